/*
 * Draws a work file of point lines into the script. KeptLinesSource hands the writer one POINT per
 * line and stops at the first line that cannot be drawn, keeping that line and its problem.
 * DrawKeptLines opens the writer and writes the head, then opens the kept file, optionally skips
 * its first line, and runs DrawScript. It returns the writer's point count and the stopping line,
 * or the reason and file when something could not be opened or written.
 */
#include "import/converters/kept_lines_drawing.h"

#include "common/file_io.h"
#include "common/line_reader.h"
#include "common/progress.h"
#include "formats/text/point_line.h"
#include "import/converters/converter_steps.h"
#include "import/point_script.h"

namespace harlowe {

namespace {

constexpr double kProgressThreshold = 0.05;

class KeptLinesSource : public PointSource {
 public:
  KeptLinesSource(io::LineReader& reader, const RunSettings& s, Platform& p, std::int64_t length)
      : reader_(reader), s_(s), p_(p), length_(static_cast<double>(length)) {}

  bool atEnd() override { return reader_.atEnd(); }

  PointStatus next(PointTexts& point) override {
    // Progress is bytes consumed over the file length; an empty file stays at 0. For example,
    // length 1000 and 60 consumed give 0.06, which is more than 0.05 past a last drawn 0, so the
    // bar is redrawn.
    const double fraction = length_ > 0 ? static_cast<double>(consumed_) / length_ : 0.0;
    // The redraw step makes the same test; making it here saves a call for nearly every point.
    if (fraction - lastDrawn_ > kProgressThreshold)
      redrawProgress(p_.progress, p_.ui, fraction, lastDrawn_, kProgressThreshold);
    std::string_view line;
    const io::ReadResult r = reader_.next(line);
    if (r == io::ReadResult::EndOfData) return PointStatus::EndOfData;
    // The line is counted before the failure check, so an unreadable line still gets its number.
    ++linesRead_;
    if (r == io::ReadResult::Failed) return stop({}, LineProblem::Unreadable);
    // The 2 stands for the CR LF that ends each line, so consumed bytes track the file length.
    consumed_ += static_cast<std::int64_t>(reader_.length()) + 2;
    // A cut line has already been counted in the progress before it is refused.
    if (reader_.cut()) return stop(line, LineProblem::TooLong);
    ParsedPoint parsed;
    if (!ParsePointLenient(line, parsed)) return stop(line, LineProblem::TooFewFields);
    if (const auto problem = ScaleAndPack(parsed, s_.DrawUnit, scratch_, point))
      return stop(line, *problem);
    return PointStatus::Ok;
  }

  const std::optional<BadLine>& stoppedAt() const { return stoppedAt_; }

 private:
  PointStatus stop(std::string_view line, LineProblem problem) {
    // Numbered among this source's lines only; the converter maps the number back to the input.
    stoppedAt_ = MakeBadLine(linesRead_, line, problem);
    return PointStatus::Failed;
  }

  io::LineReader& reader_;
  const RunSettings& s_;
  Platform& p_;
  double length_;
  double lastDrawn_ = 0;
  std::int64_t consumed_ = 0;
  std::int64_t linesRead_ = 0;
  std::optional<BadLine> stoppedAt_;
  PointScratch scratch_;
};

}  // namespace

KeptLinesDrawing DrawKeptLines(RunSettings& s, Platform& p, const std::string& keptPath,
                               const PointScriptLayout& layout, bool skipFirstLine,
                               const char* stageAfterHead) {
  KeptLinesDrawing d;
  // Returns d with only the reason and the file set, so points stay 0.
  auto fail = [&d](NothingReason reason, std::string file) {
    d.failed = reason;
    d.failedFile = std::move(file);
    return d;
  };
  PointScriptWriter writer(p.codePage, layout);
  if (!writer.open(s.AppDir)) return fail(NothingReason::CannotWrite, writer.path());
  writer.writeHead(s.TargetLayer);
  if (stageAfterHead) {
    p.progress.setStage(stageAfterHead);
    p.progress.repaint();
  }
  const std::int64_t length = io::fileLength(keptPath);
  // A 1 MiB buffer (1 << 20 = 1,048,576 bytes).
  io::LineReader reader(1 << 20, io::kPointLineLimit);
  // A negative length means the kept file's size could not be found; the script is closed before
  // the run gives up.
  if (length < 0 || !reader.open(keptPath)) {
    writer.close();
    return fail(NothingReason::CannotRead, keptPath);
  }
  std::string_view first;
  // The skipped line is neither counted nor added to the consumed bytes.
  if (skipFirstLine && !reader.atEnd()) reader.next(first);
  KeptLinesSource source(reader, s, p, length);
  if (!DrawScript(writer, source, reader, s, p))
    return fail(NothingReason::CannotWrite, writer.path());
  // Taken from the writer, so it counts the POINTs actually written.
  d.points = writer.pointsWritten();
  d.stoppedAt = source.stoppedAt();
  return d;
}

}  // namespace harlowe
