// The PLY vertex converter (ConvertPlyVertices).
#include <optional>
#include <string>

#include "common/file_io.h"
#include "formats/ply/ply_header.h"
#include "formats/ply/ply_vertex_lines.h"
#include "formats/text/normalised_copy.h"
#include "import/conversion_log.h"
#include "import/converter_table.h"
#include "import/converters/converter_steps.h"
#include "import/converters/kept_lines_drawing.h"
#include "import/split_scripts.h"

namespace harlowe {

namespace {

// What the user is told about a header that the converter cannot take, by PlyRefusal::Why.
constexpr NothingReason kRefusals[] = {NothingReason::PlyBinary, NothingReason::EmptyInput,
                                       NothingReason::PlyProperties};

}  // namespace

ConversionResult ConvertPlyVertices(RunSettings& s, Platform& p) {
  const std::string input = s.InputPath;
  const std::string copy = NormalisedCopyPath(input);
  const std::string list = copy + ".final";
  // Work files left by an earlier run go first.
  io::removeFile(list);
  io::removeFile(copy);
  const ConverterRow& row = ConverterOf(ConverterId::PlyVertices);
  const std::string logPath = WriteLogHead(row.log, s, p.system, p.codePage);

  ShowStage(p, "ファイルデータを処理しています。－１");
  auto abandon = [&](NothingReason reason, const std::string& file) {
    io::removeFile(list);
    io::removeFile(copy);
    return NothingSent(p, reason, file);
  };
  const PlyHeaderRead scan = ReadPlyHeader(input);
  if (scan.readFailed) return abandon(NothingReason::CannotRead, input);
  const PlyHeader& header = scan.header;
  if (const std::optional<PlyRefusal> refusal = CheckPlyHeader(header)) {
    ConversionResult refused = abandon(kRefusals[static_cast<int>(refusal->why)], {});
    refused.detail = refusal->detail;
    return refused;
  }

  double lastDrawn = 0;
  const io::CopyStatus copied =
      CopyByChunks(input, copy, {p.progress, p.ui, lastDrawn}, /*capFraction=*/true);
  if (copied == io::CopyStatus::InputFailed) return abandon(NothingReason::CannotRead, input);
  if (copied == io::CopyStatus::OutputFailed) return abandon(NothingReason::CannotWrite, copy);

  const VertexPass pass = WriteVertexList(copy, list, header);
  if (pass.readFailed) return abandon(NothingReason::CannotRead, copy);
  if (pass.endedBeforeVertices) {
    ConversionResult ended = abandon(NothingReason::PlyEndsBeforeVertices, {});
    ended.detail = header.elementsBeforeVertex;
    ended.linesRead = pass.linesBefore;
    return ended;
  }
  if (pass.writeFailed) return abandon(NothingReason::CannotWrite, list);
  p.progress.unload();

  ShowStage(p, "ファイルデータを処理しています。－２");
  // The tail of the script names the vertex list.
  s.InputPath = list;
  const KeptLinesDrawing drawing = DrawKeptLines(s, p, list, row.layout, /*skipFirstLine=*/false,
                                                 "ファイルデータを処理しています。");
  if (drawing.failed) return abandon(*drawing.failed, drawing.failedFile);

  io::removeFile(list);
  io::removeFile(copy);
  p.progress.unload();
  const SplitResult split = SplitLoaderScripts(s, p);
  if (!split.ok) return ConversionResult::nothing(NothingReason::CannotWrite, split.failedFile);

  // A line that cannot be drawn lies before the end of the list, so it comes first. Line k of
  // the list is the k-th vertex line of the input.
  std::optional<BadLine> stoppedAt = drawing.stoppedAt;
  if (stoppedAt) {
    stoppedAt->number += header.lines + header.linesBeforeVertex;
  } else {
    stoppedAt = pass.badLine;
  }
  ConversionResult result = !stoppedAt && pass.found < pass.expected
                                ? ConversionResult::fewerThanHeader(drawing.points, pass.expected)
                                : ResultOfBody(drawing.points, std::move(stoppedAt));
  // A run that sends nothing gets the reason at the end of its log instead.
  if (result.sendsToCad()) {
    AppendLogLines(logPath, LogEndLines(row.log, {0, drawing.points}), p.system, p.codePage);
  }
  return result;
}

}  // namespace harlowe
