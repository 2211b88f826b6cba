/*
 * Writes the record file of the full equal-interval converter from the normalised copy and reads
 * it back in order. WriteThinningRecords checks each line with CheckPointLine and stops at the
 * first line that fails. For every line that passes it writes a 32-byte header (X, Y, Z, then the
 * text length with kFarMark set for a far point) followed by the line's text. RecordReader reads
 * the records back through one buffer that it refills and grows, so a record's text view lasts
 * only until the next read.
 */
#include "import/converters/thinning_records.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/line_reader.h"
#include "common/progress.h"
#include "formats/text/point_line.h"
#include "import/point_script.h"

namespace harlowe {

namespace {

constexpr double kProgressThreshold = 0.05;
constexpr std::size_t kHeader = 32;
// Marks a far point in the top bit of the length word, so the header stays at 32 bytes; lengths
// must stay below 2^63.
constexpr std::uint64_t kFarMark = std::uint64_t{1} << 63;

}  // namespace

std::optional<LineProblem> CheckPointLine(std::string_view line, std::string_view drawUnit,
                                          PointNm& point, std::string& scratch) {
  ParsedPoint parsed;
  // The strict six-field parse supplies the colour fields; the coordinates are read again with the
  // unit scaling.
  if (!ParsePointStrict(line, 6, parsed)) return LineProblem::TooFewFields;
  LineProblem problem;
  if (!ReadPointNm(line, drawUnit, point, problem)) return problem;
  if (!PackTrueColor(parsed.r, parsed.g, parsed.b, scratch)) return LineProblem::BadColour;
  return std::nullopt;
}

RecordPass WriteThinningRecords(const std::string& copyPath, const std::string& recordsPath,
                                std::string_view drawUnit, Platform& p) {
  RecordPass pass;
  const std::int64_t total = io::fileLength(copyPath);
  io::LineReader reader(1 << 20, io::kPointLineLimit);
  if (total < 0 || !reader.open(copyPath)) return {io::CopyStatus::InputFailed, 0, {}};
  io::OutputFile out;
  if (!out.open(recordsPath)) return {io::CopyStatus::OutputFailed, 0, {}};

  double lastDrawn = 0;
  std::int64_t bytes = 0;
  std::string scratch;
  std::string_view line;
  for (io::ReadResult r; (r = reader.next(line)) != io::ReadResult::EndOfData;) {
    if (r == io::ReadResult::Failed) {
      pass.stoppedAt = MakeBadLine(pass.records + 1, {}, LineProblem::Unreadable);
      break;
    }
    PointNm point;
    if (reader.cut()) {
      pass.stoppedAt = MakeBadLine(pass.records + 1, line, LineProblem::TooLong);
      break;
    }
    if (auto problem = CheckPointLine(line, drawUnit, point, scratch)) {
      pass.stoppedAt = MakeBadLine(pass.records + 1, line, *problem);
      break;
    }
    ++pass.records;
    char header[kHeader];
    const std::uint64_t size = line.size() | (point.far ? kFarMark : 0);
    if (point.far) {
      std::memcpy(header, point.metres.data(), 24);
    } else {
      std::memcpy(header, point.nm.data(), 24);
    }
    std::memcpy(header + 24, &size, 8);
    out.write(std::string_view(header, kHeader));
    out.write(line);

    bytes += static_cast<std::int64_t>(line.size());
    // Only line lengths are summed while the total counts line ends too; the cap keeps the
    // fraction at or below 1.
    const double fraction = std::min(static_cast<double>(bytes) / static_cast<double>(total), 1.0);
    if (fraction - lastDrawn > kProgressThreshold) {
      redrawProgress(p.progress, p.ui, fraction, lastDrawn, kProgressThreshold,
                     PumpTurn::AfterRepaint);
    }
  }
  reader.close();
  // The records counted and stoppedAt are still returned; only the status marks the failed close.
  if (!out.close()) pass.status = io::CopyStatus::OutputFailed;
  return pass;
}

bool RecordReader::open(const std::string& path) {
  pos_ = len_ = 0;
  failed_ = false;
  return in_.open(path);
}

bool RecordReader::ensure(std::size_t bytes) {
  if (len_ - pos_ >= bytes) return true;
  // Keeps the unread bytes by moving them to the front, which invalidates any text view handed out
  // before.
  std::memmove(buf_.data(), buf_.data() + pos_, len_ - pos_);
  len_ -= pos_;
  pos_ = 0;
  if (buf_.size() < bytes) buf_.resize(bytes);
  while (len_ < bytes) {
    const std::size_t got = in_.read(buf_.data() + len_, buf_.size() - len_);
    if (got == 0) break;
    len_ += got;
  }
  return len_ >= bytes;
}

bool RecordReader::next(ThinningRecord& r) {
  if (!ensure(kHeader)) {
    // Leftover bytes too few for a header, for example 10, mean a cut record rather than the end.
    failed_ = in_.failed() || len_ != pos_;  // a cut header is no clean end
    return false;
  }
  const char* h = buf_.data() + pos_;
  std::uint64_t size;
  std::memcpy(&size, h + 24, 8);
  r.point.far = (size & kFarMark) != 0;
  size &= ~kFarMark;
  if (r.point.far) {
    std::memcpy(r.point.metres.data(), h, 24);
  } else {
    std::memcpy(r.point.nm.data(), h, 24);
  }
  // A header whose text runs past the end of the file is a cut record.
  if (!ensure(kHeader + size)) {
    failed_ = true;
    return false;
  }
  r.text = std::string_view(buf_.data() + pos_ + kHeader, size);
  pos_ += kHeader + size;
  return true;
}

}  // namespace harlowe
