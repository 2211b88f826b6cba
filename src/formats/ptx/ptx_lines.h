#pragma once
// PTX input: one scan with colours. Ten header lines (columns, rows, scanner position, three
// scanner axes, then the four lines of the 4 × 4 transformation matrix), then one point per
// line, "x y z intensity r g b", in the scanner's own frame. Scanner software writes a cell
// without a measurement as a point at the origin ("0 0 0 0.5 0 0 0"): such missing points are
// left out.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/file_io.h"
#include "formats/bad_line.h"
#include "formats/ptx/ptx_matrix.h"
#include "platform/ui.h"

namespace harlowe {

inline constexpr int kPtxHeaderLines = 10;

// True when the text is a number whose value is 0: "0", "0.000000", "-0.0", ".0", "0e5".
bool IsZeroNumber(std::string_view text);

enum class PtxLineKind {
  Point,         // a point with colour
  Missing,       // x, y and z all 0: no measurement
  TooFewBlanks,  // fewer than six blanks: no point with colour (an empty line, a second scan)
};

// What a line after the header is, given the positions of its first blanks (at most six).
PtxLineKind ClassifyPtxLine(std::string_view line, const std::size_t* at, int blanks);

struct PtxProgress {
  platform::ProgressWindow& window;
  platform::Ui& ui;
  float& lastDrawn;
};

// The progress of a pass over PTX lines: lines × 37 / length as a 32-bit float, capped at 1,
// drawn when it has grown by more than 0.05 in float arithmetic. The fraction only grows with
// the lines, so it is worked out only from the first line count at which it can have grown
// that much: a pass over millions of lines then costs a comparison per line.
class PtxLineProgress {
 public:
  PtxLineProgress(PtxProgress progress, std::int64_t length);
  void at(std::int64_t lines) {
    if (lines >= next_) check(lines);
  }

 private:
  void check(std::int64_t lines);
  PtxProgress progress_;
  double length_;
  std::int64_t next_ = 0;
};

// The columns and rows of a scan, its first two header lines.
struct PtxGrid {
  std::int64_t columns = 0, rows = 0;
};

// A header line that holds a count: a whole number of at most nine digits (no scan has more
// cells a side), blanks around it allowed.
std::optional<std::int64_t> ReadPtxCount(std::string_view line);

// What the pre-pass found.
struct PtxPrePass {
  io::CopyStatus status = io::CopyStatus::Done;
  std::int64_t headerLines = 0;       // below kPtxHeaderLines: the file is too short
  std::optional<BadLine> headerLine;  // a matrix line without three numbers, a line too long
  std::optional<BadLine> stoppedAt;   // the line after the header that ended the points
  std::int64_t pointLines = 0;        // the lines after the header before stoppedAt
  std::optional<PtxGrid> grid;        // when lines 1 and 2 are counts
  PtxMatrix matrix;
  PtxTranslation translation;
};

// Copies the input into the work file: its ten header lines unchanged (the matrix read from
// them), then each point line without its intensity ("x y z r g b"), the missing points left
// out, up to the first line that is no point with colour or longer than io::kPointLineLimit.
// Lines may end in CR LF, CR or LF; the work file's end in CR LF. Progress after each point
// line: lines × 37 / input length.
PtxPrePass CopyPtxPoints(const std::string& inputPath, const std::string& workPath,
                         PtxProgress progress);

// The input line of the n-th point line of the work file (counted from 1 after its header),
// for the message about a line that could not be drawn; nullopt when the input no longer has it.
std::optional<BadLine> LocatePtxPointLine(const std::string& inputPath, std::int64_t workLine,
                                          LineProblem problem);

}  // namespace harlowe
