#pragma once
// What a conversion did, as every converter reports it. A converter never shows a message: the
// start procedure turns the result into what the user sees (nothing, a warning before the
// delivery, or an error and no delivery), so that all converters speak alike.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formats/bad_line.h"

namespace harlowe {

// Why a conversion has nothing to draw.
enum class NothingReason {
  EmptyInput,             // the input holds no line at all
  NoPointLine,            // the first line to draw is no point (badLine says which and why)
  StepBelowOne,           // every n-th point with n below 1
  StepBeyondInput,        // n is larger than the number of lines: every line was skipped
  NothingInShells,        // quick equal interval: no point but the reference lies in a shell
  CannotRead,             // `file` could not be opened or read
  CannotWrite,            // `file` could not be created or written
  StepBeyondPoints,       // n is larger than the number of points (linesRead): PTX
  PlyBinary,              // a binary PLY; `detail` is its format word
  PlyProperties,          // the vertices are not x y z red green blue with integer colours;
                          // `detail` lists what they hold ("float x, float y, ...")
  PlyNoVertexLines,       // the header counts expectedPoints vertices, the file holds none
  PlyEndsBeforeVertices,  // the file ends inside the elements declared before the vertices:
                          // `detail` names them, linesRead says how many of their lines it holds
  PtxShortHeader,         // fewer than ten lines: linesRead says how many
  PtxHeaderLine,          // a header line that cannot be read (badLine says which and why): a
                          // matrix line without three numbers, any line beyond the line limit
};

struct ConversionResult {
  enum class End {
    Finished,         // the input was read to its end
    StoppedEarly,     // the points before `badLine` are drawn, the rest is not
    FewerThanHeader,  // the file ended before the expectedPoints its header counts: the
                      // pointsDrawn found are drawn
    GridDiffers,      // PTX: the file holds linesRead point lines, not the columns × rows of
                      // its header; every line was read and pointsDrawn are drawn
    NothingDrawn,     // no point can be drawn: nothing may go to the CAD
  };

  End end = End::Finished;
  std::int64_t pointsDrawn = 0;
  std::optional<BadLine> badLine;  // StoppedEarly; NothingDrawn with NoPointLine, PtxHeaderLine
  NothingReason reason = NothingReason::EmptyInput;  // NothingDrawn
  std::string file;                                  // CannotRead, CannotWrite
  // StepBeyondInput, NothingInShells: the lines of the input; StepBeyondPoints: the points;
  // PtxShortHeader: the lines of the file; PlyEndsBeforeVertices: the lines after the header;
  // GridDiffers: the point lines after the header, missing points included
  std::int64_t linesRead = 0;
  std::int64_t expectedPoints = 0;     // FewerThanHeader, PlyNoVertexLines
  std::string detail;                  // PlyBinary, PlyProperties, PlyEndsBeforeVertices
  std::int64_t columns = 0, rows = 0;  // GridDiffers: the header's

  static ConversionResult finished(std::int64_t points) {
    ConversionResult r;
    r.pointsDrawn = points;
    return r;
  }
  static ConversionResult stopped(std::int64_t points, BadLine line) {
    ConversionResult r;
    r.end = End::StoppedEarly;
    r.pointsDrawn = points;
    r.badLine = std::move(line);
    return r;
  }
  static ConversionResult nothing(NothingReason reason, std::string file = {}) {
    ConversionResult r;
    r.end = End::NothingDrawn;
    r.reason = reason;
    r.file = std::move(file);
    return r;
  }
  static ConversionResult noPointLine(BadLine line,
                                      NothingReason reason = NothingReason::NoPointLine) {
    ConversionResult r = nothing(reason);
    r.badLine = std::move(line);
    return r;
  }
  static ConversionResult fewerThanHeader(std::int64_t found, std::int64_t expected) {
    ConversionResult r;
    if (found == 0) {
      r = nothing(NothingReason::PlyNoVertexLines);
    } else {
      r.end = End::FewerThanHeader;
      r.pointsDrawn = found;
    }
    r.expectedPoints = expected;
    return r;
  }

  static ConversionResult gridDiffers(std::int64_t points, std::int64_t lines, std::int64_t columns,
                                      std::int64_t rows) {
    ConversionResult r;
    r.end = End::GridDiffers;
    r.pointsDrawn = points;
    r.linesRead = lines;
    r.columns = columns;
    r.rows = rows;
    return r;
  }

  bool sendsToCad() const { return end != End::NothingDrawn; }
};

// The result of a body that drew `points` and, when it stopped at a line, that line: a stop
// before any point means nothing can be drawn.
ConversionResult ResultOfBody(std::int64_t points, std::optional<BadLine> stoppedAt);

}  // namespace harlowe
