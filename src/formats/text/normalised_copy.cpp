#include "formats/text/normalised_copy.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/file_io.h"
#include "common/line_reader.h"
#include "common/progress.h"

namespace harlowe {

namespace {

constexpr double kProgressThreshold = 0.05;
constexpr std::size_t kPrescanWindow = 10'000;
constexpr std::size_t kChunk = 10'000;
// Chunks moved per read and write; the progress still advances chunk by chunk.
constexpr std::size_t kChunksPerBlock = 128;
constexpr std::int64_t kMaxChunks = 100'000'000;
constexpr double kAssumedLineLength = 35.0;
constexpr std::size_t kCopyBlock = 1 << 20;

// TABs become blanks, in place: a TAB-separated export reads like its blank-separated twin.
void tabsToBlanks(char* p, std::size_t n) {
  std::size_t i = 0;
#if defined(__SSE2__)
  // A TAB xor (TAB xor blank) is a blank; every other byte is xored with 0.
  const __m128i tab = _mm_set1_epi8('\t'), flip = _mm_set1_epi8('\t' ^ ' ');
  for (; i + 16 <= n; i += 16) {
    auto* at = reinterpret_cast<__m128i*>(p + i);
    const __m128i w = _mm_loadu_si128(at);
    _mm_storeu_si128(at, _mm_xor_si128(w, _mm_and_si128(_mm_cmpeq_epi8(w, tab), flip)));
  }
#endif
  for (; i < n; ++i)
    if (p[i] == '\t') p[i] = ' ';
}

// The line ends of a copy, block by block: every line end of the input (CR LF, a lone LF or a
// lone CR, mixed in any way, also across block boundaries) is written as CR LF, and a UTF-8
// byte-order mark before the first line is left out. Everything else passes byte for byte.
class LineEndCopy {
 public:
  // The room the converted bytes of a block of n bytes may need: a lone LF or CR becomes two.
  static std::size_t room(std::size_t n) { return 2 * n; }

  // Converts [p, end) to o on. onLineEnd() runs after each line end written; when it returns
  // false the conversion stops there, with p after that line end. False then.
  template <class OnLineEnd>
  bool convert(const char*& p, const char* end, char*& o, OnLineEnd&& onLineEnd) {
    if (first_) {
      first_ = false;
      if (std::string_view(p, static_cast<std::size_t>(end - p)).starts_with(kUtf8Bom))
        p += kUtf8Bom.size();
    }
    if (crBefore_ && p < end) {
      crBefore_ = false;
      if (*p == '\n') ++p;  // the LF of a CR LF cut by the block boundary
    }
    while (p < end) {
      const char* e = io::FindLineEnd(p, end);
      std::memcpy(o, p, static_cast<std::size_t>(e - p));
      o += e - p;
      if (e == end) {
        open_ = open_ || e > p;
        p = e;
        break;
      }
      *o++ = '\r';
      *o++ = '\n';
      open_ = false;
      if (*e == '\r') {
        if (e + 1 == end)
          crBefore_ = true;
        else if (e[1] == '\n')
          ++e;
      }
      p = e + 1;
      if (!onLineEnd()) return false;
    }
    return true;
  }

  // Bytes have been written since the last line end: the input's last line has none.
  bool lineOpen() const { return open_; }

 private:
  static constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
  bool first_ = true;
  bool crBefore_ = false;  // the block before ended with a CR
  bool open_ = false;
};

}  // namespace

std::string NormalisedCopyPath(const std::string& inputPath) { return inputPath + ".dosasc"; }

std::optional<bool> PrescanLineEnds(const std::string& inputPath) {
  io::InputFile in;
  if (!in.open(inputPath)) return std::nullopt;
  char buf[kPrescanWindow];
  const std::size_t got = in.read(buf, sizeof buf);
  if (in.failed()) return std::nullopt;
  const std::string_view window(buf, got);
  return window.find("\r\n") != std::string_view::npos;
}

io::CopyStatus CopyByLines(const std::string& inputPath, const std::string& copyPath,
                           CopyProgress progress, std::int64_t maxLines) {
  const std::int64_t length = io::fileLength(inputPath);
  io::InputFile in;
  if (length < 0 || !in.open(inputPath)) return io::CopyStatus::InputFailed;
  io::OutputFile out;
  if (!out.open(copyPath)) return io::CopyStatus::OutputFailed;

  std::vector<char> block(kCopyBlock);
  std::vector<char> converted(LineEndCopy::room(block.size()));
  LineEndCopy ends;
  std::int64_t lines = 0;
  auto lineWritten = [&] {
    ++lines;
    if (progress.lastDrawn < 1.0) {
      // The redraw step decides; the same test here saves a call for the lines it would skip.
      const double fraction =
          static_cast<double>(lines) * kAssumedLineLength / static_cast<double>(length);
      if (fraction - progress.lastDrawn > kProgressThreshold) {
        redrawProgress(progress.window, progress.ui, fraction, progress.lastDrawn,
                       kProgressThreshold, progress.turn);
      }
    }
    return lines < maxLines;
  };
  bool limitReached = maxLines <= 0;
  while (!limitReached) {
    const std::size_t got = in.read(block.data(), block.size());
    if (got == 0) break;
    tabsToBlanks(block.data(), got);
    const char* p = block.data();
    char* o = converted.data();
    limitReached = !ends.convert(p, p + got, o, lineWritten);
    out.write(std::string_view(converted.data(), static_cast<std::size_t>(o - converted.data())));
  }
  // The last line needs no line end in the input; in the copy it gets one.
  if (!limitReached && ends.lineOpen()) {
    out.write("\r\n");
    lineWritten();
  }
  const bool readFailed = in.failed();
  in.close();
  if (!out.close()) return io::CopyStatus::OutputFailed;
  return readFailed ? io::CopyStatus::InputFailed : io::CopyStatus::Done;
}

io::CopyStatus CopyByChunks(const std::string& inputPath, const std::string& copyPath,
                            CopyProgress progress, bool capFraction) {
  const std::int64_t length = io::fileLength(inputPath);
  io::InputFile in;
  if (length < 0 || !in.open(inputPath)) return io::CopyStatus::InputFailed;
  io::OutputFile out;
  if (!out.open(copyPath)) return io::CopyStatus::OutputFailed;

  std::vector<char> block(kChunk * kChunksPerBlock);
  std::vector<char> converted(LineEndCopy::room(block.size()));
  LineEndCopy ends;
  const double denominator = static_cast<double>(std::max<std::int64_t>(length, 1));
  std::int64_t chunks = 0;
  while (chunks < kMaxChunks) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(
                                 static_cast<std::int64_t>(kChunksPerBlock), kMaxChunks - chunks)) *
                             kChunk;
    const std::size_t got = in.read(block.data(), want);
    if (got == 0) break;
    // A TAB-separated file with LF line ends (as other systems write it) reads like its CR LF
    // twin, whose TABs the line copy turns into blanks.
    tabsToBlanks(block.data(), got);
    const char* p = block.data();
    char* o = converted.data();
    ends.convert(p, p + got, o, [] { return true; });
    out.write(std::string_view(converted.data(), static_cast<std::size_t>(o - converted.data())));

    const std::size_t chunksRead = (got + kChunk - 1) / kChunk;
    for (std::size_t i = 0; i < chunksRead; ++i) {
      ++chunks;
      double fraction = static_cast<double>(chunks) * static_cast<double>(kChunk) / denominator;
      if (capFraction) fraction = std::min(fraction, 1.0);
      redrawProgress(progress.window, progress.ui, fraction, progress.lastDrawn, kProgressThreshold,
                     progress.turn);
    }
    if (got < want) break;
  }
  const bool readFailed = in.failed();
  in.close();
  if (!out.close()) return io::CopyStatus::OutputFailed;
  return readFailed ? io::CopyStatus::InputFailed : io::CopyStatus::Done;
}

io::CopyStatus NormaliseTextInput(const std::string& inputPath, const std::string& copyPath,
                                  CopyProgress progress, bool capChunkFraction,
                                  bool windowForChunkCopyOnly) {
  const std::optional<bool> crlf = PrescanLineEnds(inputPath);
  if (!crlf) return io::CopyStatus::InputFailed;
  if (*crlf) return CopyByLines(inputPath, copyPath, progress);
  if (windowForChunkCopyOnly) progress.window.show();
  const io::CopyStatus copied = CopyByChunks(inputPath, copyPath, progress, capChunkFraction);
  if (windowForChunkCopyOnly) progress.window.unload();
  return copied;
}

}  // namespace harlowe
