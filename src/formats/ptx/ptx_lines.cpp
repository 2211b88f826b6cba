#include "formats/ptx/ptx_lines.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "common/decimal_scan.h"
#include "common/file_io.h"
#include "common/line_reader.h"
#include "common/progress.h"
#include "common/text_util.h"

namespace harlowe {

namespace {

// Bytes per line assumed when a count of lines read is turned into a fraction of the file's
// length.
constexpr double kAssumedLineLength = 37.0;
// The block is written out once it holds this much; it is allocated 4096 bytes larger, so a line
// past the threshold usually fits without a resize.
constexpr std::size_t kBlock = 1 << 20;
constexpr int kBlanks = 6;  // a point with colour has six

// PTX files of any system: a line ends at CR LF, a lone CR or a lone LF.
io::LineReader ptxReader() {
  return io::LineReader(1 << 20, io::kPointLineLimit, io::LineEnds::Any);
}

}  // namespace

bool IsZeroNumber(std::string_view t) {
  text::DecimalScan s;
  return text::ScanDecimal(t, s) && s.zero();
}

PtxLineKind ClassifyPtxLine(std::string_view line, const std::size_t* at, int blanks) {
  // Six blanks mean the line holds at least six characters, so line[0] below exists.
  if (blanks < 6) return PtxLineKind::TooFewBlanks;
  // Nearly every point begins with a character that no zero begins with.
  const char first = line[0];
  if (first != '0' && first != '.' && first != '-' && first != '+') return PtxLineKind::Point;
  // "0 0 0 0.5 0 0 0" is Missing, while "0.5 0 0 0.5 9 9 9" is a Point because its x is not zero.
  const std::string_view x = line.substr(0, at[0]);
  const std::string_view y = line.substr(at[0] + 1, at[1] - at[0] - 1);
  const std::string_view z = line.substr(at[1] + 1, at[2] - at[1] - 1);
  return IsZeroNumber(x) && IsZeroNumber(y) && IsZeroNumber(z) ? PtxLineKind::Missing
                                                               : PtxLineKind::Point;
}

// A length of 0 (an empty file) is taken as 1, so check never divides by zero.
PtxLineProgress::PtxLineProgress(PtxProgress progress, std::int64_t length)
    : progress_(progress), length_(static_cast<double>(std::max<std::int64_t>(length, 1))) {}

void PtxLineProgress::check(std::int64_t lines) {
  float fraction = static_cast<float>(static_cast<double>(lines) * kAssumedLineLength / length_);
  if (fraction >= 1.0f) fraction = 1.0f;
  redrawProgressSingle(progress_.window, progress_.ui, fraction, progress_.lastDrawn);
  const float last = progress_.lastDrawn;
  // Once the last drawn fraction is within 0.05 of 1, the capped fraction can no longer grow by
  // more than 0.05, so no later count needs checking.
  if (!(1.0f - last > 0.05f)) {
    next_ = std::numeric_limits<std::int64_t>::max();  // the capped fraction cannot draw again
    return;
  }
  // Below this count the exact fraction lies further below last + 0.05 than any rounding of it.
  const double below = (static_cast<double>(last) + 0.05 - 1e-6) * length_ / kAssumedLineLength;
  next_ = std::max(lines + 1, static_cast<std::int64_t>(below));
}

std::optional<std::int64_t> ReadPtxCount(std::string_view line) {
  const auto first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos) return std::nullopt;
  const std::string_view digits = line.substr(first, line.find_last_not_of(" \t") + 1 - first);
  // Nine digits keep count below 10^9, so count * 10 cannot overflow; a sign or any other
  // character fails.
  if (digits.size() > 9) return std::nullopt;
  std::int64_t count = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    count = count * 10 + (c - '0');
  }
  return count;
}

PtxPrePass CopyPtxPoints(const std::string& inputPath, const std::string& workPath,
                         PtxProgress progress) {
  PtxPrePass pre;
  const std::int64_t length = io::fileLength(inputPath);
  io::LineReader reader = ptxReader();
  if (length < 0 || !reader.open(inputPath)) {
    pre.status = io::CopyStatus::InputFailed;
    return pre;
  }
  io::OutputFile out;
  if (!out.open(workPath)) {
    pre.status = io::CopyStatus::OutputFailed;
    return pre;
  }
  std::string_view line;
  std::optional<std::int64_t> counts[2];
  io::ReadResult r = io::ReadResult::Line;
  // r keeps the last read result, so a header cut short by the end of data or a failed read also
  // keeps the point loop below from reading.
  while (pre.headerLines < kPtxHeaderLines && (r = reader.next(line)) == io::ReadResult::Line) {
    ++pre.headerLines;
    if (reader.cut()) {
      pre.headerLine =
          MakeBadLine(pre.headerLines, line, LineProblem::TooLong, LineFormat::PtxHeader);
      break;
    }
    if (pre.headerLines <= 2) counts[pre.headerLines - 1] = ReadPtxCount(line);
    const int row = static_cast<int>(pre.headerLines) - 6;
    if (row >= 1 && !ReadPtxMatrixRow(line, row, pre.matrix, pre.translation)) {
      pre.headerLine =
          MakeBadLine(pre.headerLines, line, LineProblem::NotANumber, LineFormat::PtxHeader);
      break;
    }
    out.writeLine(line);
  }
  if (counts[0] && counts[1]) pre.grid = PtxGrid{*counts[0], *counts[1]};

  // Point lines are gathered in a block that goes to the file in one write.
  std::vector<char> block(kBlock + 4096);
  std::size_t used = 0;
  std::int64_t lines = pre.headerLines;
  PtxLineProgress shown(progress, length);
  std::size_t at[kBlanks];
  while (r == io::ReadResult::Line && !pre.headerLine &&
         (r = reader.next(line)) == io::ReadResult::Line) {
    ++lines;
    if (reader.cut()) {
      pre.stoppedAt = MakeBadLine(lines, line, LineProblem::TooLong, LineFormat::PtxPoint);
      break;
    }
    const PtxLineKind kind = ClassifyPtxLine(line, at, text::BlankPositions(line, kBlanks, at));
    if (kind == PtxLineKind::TooFewBlanks) {
      pre.stoppedAt = MakeBadLine(lines, line, LineProblem::TooFewFields, LineFormat::PtxPoint);
      break;
    }
    // Missing points count as point lines but write nothing.
    ++pre.pointLines;
    if (kind == PtxLineKind::Point) {
      // x y z, a blank, and everything after the intensity.
      const std::size_t head = at[2], tail = line.size() - at[3] - 1;
      // For "1.5 2 3 0.7 10 20 30" the blanks lie at 3, 5, 7 and 11, so head is 7 ("1.5 2 3"),
      // tail is 8 ("10 20 30"), and 18 bytes go out with CR LF; resize keeps the gathered bytes.
      if (block.size() - used < head + tail + 3) block.resize(used + head + tail + 3);
      char* o = block.data() + used;
      std::copy_n(line.data(), head, o);
      o[head] = ' ';
      std::copy_n(line.data() + at[3] + 1, tail, o + head + 1);
      o[head + 1 + tail] = '\r';
      o[head + 2 + tail] = '\n';
      used += head + tail + 3;
      if (used >= kBlock) {
        out.write(std::string_view(block.data(), used));
        used = 0;
      }
    }
    shown.at(lines);
  }
  out.write(std::string_view(block.data(), used));
  if (r == io::ReadResult::Failed) pre.status = io::CopyStatus::InputFailed;
  // A read failure keeps its status over a failed close.
  if (!out.close() && pre.status == io::CopyStatus::Done) pre.status = io::CopyStatus::OutputFailed;
  return pre;
}

std::optional<BadLine> LocatePtxPointLine(const std::string& inputPath, std::int64_t workLine,
                                          LineProblem problem) {
  io::LineReader reader = ptxReader();
  if (!reader.open(inputPath)) return std::nullopt;
  std::string_view line;
  std::int64_t number = 0, points = 0;
  std::size_t at[kBlanks];
  while (reader.next(line) == io::ReadResult::Line) {
    ++number;
    // The header is skipped unchecked; only Point lines are counted, because Missing lines were
    // never written.
    if (number <= kPtxHeaderLines) continue;
    const PtxLineKind kind = ClassifyPtxLine(line, at, text::BlankPositions(line, kBlanks, at));
    // The same stop as the copy, so a workLine past the copied points finds nothing and gives
    // nullopt.
    if (reader.cut() || kind == PtxLineKind::TooFewBlanks) break;
    if (kind == PtxLineKind::Point && ++points == workLine)
      return MakeBadLine(number, line, problem, LineFormat::PtxPoint);
  }
  return std::nullopt;
}

}  // namespace harlowe
