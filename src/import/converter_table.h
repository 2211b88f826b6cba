#pragma once
// The file types of the open dialog and the five converters, in one table. Everything that
// differs between them is read from here: the dialog's filter and what the start procedure shows
// for a file type and the input kind it sets; which converter it then runs, and that converter's
// log texts and script layout. The converters themselves are in converters/, one file each.
#include <cstdint>
#include <string>
#include <string_view>

#include "import/conversion_log.h"
#include "import/conversion_result.h"
#include "import/point_script.h"
#include "import/run_settings.h"
#include "import/services.h"

namespace harlowe {

// ---- the file types, in the order of the open dialog's list (filter index 1, 2, 3)

// The forms the start procedure shows for a file type before the layer form, in this order: the
// export guidance, then (after InputKind is set) the thinning form.
enum class GuidanceForm { None, Text, Ply };       // Form9, Form9_ori
enum class ThinningForm { None, Full, StepOnly };  // Form3; StepOnly hides its interval frame

struct FileType {
  std::string_view filter;      // its part of the dialog's filter: "name|pattern|"
  std::string_view nameEnding;  // a chosen name must end in it (any case), or empty
  std::int16_t inputKind;       // InputKind
  GuidanceForm guidance;
  ThinningForm thinning;
};

inline constexpr FileType kFileTypes[] = {
    {"CloudCompare Text FILE(*.txt)|*.txt|", "txt", 5, GuidanceForm::Text, ThinningForm::Full},
    {"PLYファイル（エッジ抽出/メッシュ）(*.ply)|*.ply|", "", 3, GuidanceForm::Ply,
     ThinningForm::None},
    {" PTX FILE(*.ptx)|*.ptx|", "", 1, GuidanceForm::None, ThinningForm::StepOnly},
};

// The file type of a filter index of the open dialog; nullptr for an index outside the list.
const FileType* FileTypeOfFilter(int filterIndex);

// The open dialog's filter: every file type's part, in order.
std::string OpenDialogFilter();

// ---- the converters

// Each converter writes the log, makes its work files beside the input, writes ENT_GO.lsp,
// splits it and completes the log; a line that cannot be a point ends the points there, and the
// result names it. The work files are deleted at the end.

// CloudCompare text, every n-th point (n = SubSampleStep): of every n consecutive point lines
// the last is drawn, from the normalised copy "<input>.dosasc".
ConversionResult ConvertTxtSubSample(RunSettings& s, Platform& p);

// CloudCompare text, quick equal interval: the first point of the file is the reference, and of
// the other points those whose distance from it lies within 5 mm of a multiple of the interval
// (ThinningInterval, millimetres; shell_band.h) are drawn. One pass, constant work per point:
// the normalised copy is thinned into "<input>.dosasc.dist", which is drawn.
ConversionResult ConvertTxtQuickInterval(RunSettings& s, Platform& p);

// CloudCompare text, full equal interval: a point is dropped when it lies closer than the
// interval (ThinningInterval, millimetres) to a kept point at most 1,200 points before it in the
// file (window_thinning.h). The normalised copy becomes the record file (which then takes its
// name), whose kept points go into "<input>.dosasc.final", which is drawn. On return
// ThinningInterval holds metres.
ConversionResult ConvertTxtFullInterval(RunSettings& s, Platform& p);

// ASCII PLY: every vertex becomes one POINT; faces and other elements are never read and nothing
// is thinned out. The input is copied into "<input>.dosasc" with CR LF line ends, and the first
// six values of each vertex line go into the vertex list "<input>.dosasc.final", which is drawn.
// A binary file, or vertices that are not x y z red green blue with integer colours, are refused
// before anything is copied; a file that ends before the header's count draws what it holds.
ConversionResult ConvertPlyVertices(RunSettings& s, Platform& p);

// PTX: of the point lines of one scan every n-th one (n = SubSampleStep), moved by the scan's
// transformation matrix, with its true colour. The scan is copied into "<input>.temp" without its
// missing points and intensities, which is drawn. A step below 1, a header of fewer than ten
// lines or a matrix line without three numbers are refused before anything is drawn. The log
// keeps its head only.
ConversionResult ConvertPtxSubSample(RunSettings& s, Platform& p);

using ConverterFunction = ConversionResult (*)(RunSettings& s, Platform& p);

// When the start procedure chooses a converter for its input kind: always, or by the thinning
// the thinning form left (ThinningInterval compared with 0 as a float, QuickInterval with 1).
enum class ChosenWhen { Always, NoInterval, QuickInterval, FullInterval };

struct ConverterRow {
  ConverterId id;
  ConverterFunction convert;
  std::int16_t inputKind;
  ChosenWhen chosenWhen;
  LogTexts log;
  PointScriptLayout layout;
};

// Every converter, one row each.
const ConverterRow& ConverterOf(ConverterId id);

// The converter the start procedure runs for the run settings: the first one for the input kind
// whose condition holds. An input kind that no file type sets is taken for the first file type's.
ConverterId ChooseConverter(const RunSettings& s);

class ConverterSet final : public Converters {
 public:
  explicit ConverterSet(Platform& p) : p_(p) {}
  ConversionResult run(ConverterId id, RunSettings& s) override;

 private:
  Platform& p_;
};

}  // namespace harlowe
