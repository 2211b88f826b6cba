/*
 * Gathers steps the converters share: showing a progress stage, abandoning a run so that nothing
 * goes to the CAD, finishing a point script from its body onward, and turning a parsed line into
 * scaled POINT texts.
 */
#include "import/converters/converter_steps.h"

#include "common/progress.h"
#include "formats/text/coordinates.h"

namespace harlowe {

void ShowStage(Platform& p, const char* text) {
  p.progress.show();
  p.progress.setStage(text);
  p.progress.repaint();
}

ConversionResult NothingSent(Platform& p, NothingReason reason, const std::string& file) {
  p.progress.unload();
  return ConversionResult::nothing(reason, file);
}

bool DrawScript(PointScriptWriter& writer, PointSource& source, io::LineReader& sourceFile,
                RunSettings& s, Platform& p) {
  writer.writeBody(source);
  fillProgress(p.progress);
  sourceFile.close();
  writer.writeEnd(s);
  // The script counts as written only if the final close succeeds.
  return writer.close();
}

std::optional<LineProblem> ScaleAndPack(const ParsedPoint& parsed, std::string_view drawUnit,
                                        PointScratch& scratch, PointTexts& point) {
  if (!ScaleCoordinateText(parsed.x, drawUnit, scratch.x, point.x) ||
      !ScaleCoordinateText(parsed.y, drawUnit, scratch.y, point.y) ||
      !ScaleCoordinateText(parsed.z, drawUnit, scratch.z, point.z)) {
    // Once any scaling fails, the coordinates are checked in x, y, z order, and the first specific
    // problem is reported. NotANumber is the fallback when none of them reports one.
    for (std::string_view text : {parsed.x, parsed.y, parsed.z})
      if (const auto problem = CoordinateProblem(text, drawUnit)) return problem;
    return LineProblem::NotANumber;
  }
  if (!PackTrueColor(parsed.r, parsed.g, parsed.b, scratch.colour)) return LineProblem::BadColour;
  // Set only after packing succeeds; it views the scratch text, which the next point overwrites.
  point.colour = scratch.colour;
  return std::nullopt;
}

}  // namespace harlowe
