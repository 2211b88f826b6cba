/*
 * Holds one table of five converter rows, each pairing a converter id with its function, input
 * kind, choice condition, log texts and script layout. The open-dialog helpers read the file-type
 * table instead. ChooseConverter picks a row from the input kind and the thinning settings.
 * ConverterSet::run then looks that id up again through ConverterOf and calls the row's function
 * with the platform it was built with.
 */
#include "import/converter_table.h"

#include <algorithm>

namespace harlowe {

namespace {

using Setting = LogTexts::Setting;
using End = LogTexts::End;

constexpr const char* kLogTitle = "QMR 変換ログファイル";
constexpr const char* kRunTime = "実行日時 ";

// Row order matters: ChooseConverter takes the first row whose kind matches and whose condition
// holds. The three kind-5 text rows have conditions that exclude each other and between them cover
// every interval value.
constexpr ConverterRow kConverters[] = {
    {ConverterId::TxtSubSample,
     ConvertTxtSubSample,
     5,
     ChosenWhen::NoInterval,
     {kLogTitle, "開始日時 ", "実行種類 :　単純間引き", Setting::Step, End::LinesAndPoints},
     kTextLayout},
    {ConverterId::TxtQuickInterval,
     ConvertTxtQuickInterval,
     5,
     ChosenWhen::QuickInterval,
     {kLogTitle, kRunTime, "実行種類　:　等間隔間引き（簡易型）", Setting::Interval, End::Time},
     kTextLayout},
    {ConverterId::TxtFullInterval,
     ConvertTxtFullInterval,
     5,
     ChosenWhen::FullInterval,
     {kLogTitle, kRunTime, "実行種類　:　等間隔間引き", Setting::Interval, End::Time},
     kTextLayout},
    {ConverterId::PlyVertices,
     ConvertPlyVertices,
     3,
     ChosenWhen::Always,
     {"QMR 変換ログファイル(Mesh)", kRunTime, "実行種類 : PLY（メッシュ）描画", Setting::None,
      End::Points},
     kTextLayout},
    {ConverterId::PtxSubSample,
     ConvertPtxSubSample,
     1,
     ChosenWhen::Always,
     {"QMR 変換ログファイル(PTX)", kRunTime, "実行種類 :　単純間引き", Setting::Step, End::None},
     kPtxLayout},
};

bool holds(ChosenWhen when, const RunSettings& s) {
  switch (when) {
    case ChosenWhen::Always:
      return true;
    case ChosenWhen::NoInterval:
      // An exact float comparison: only an interval of exactly 0 counts as no interval. For
      // example, 0.5f goes to the quick or full row, depending on QuickInterval.
      return s.ThinningInterval == 0.0f;
    case ChosenWhen::QuickInterval:
      return s.ThinningInterval != 0.0f && s.QuickInterval == 1;
    case ChosenWhen::FullInterval:
      return s.ThinningInterval != 0.0f && s.QuickInterval != 1;
  }
  return false;
}

}  // namespace

const FileType* FileTypeOfFilter(int filterIndex) {
  // Filter indices are 1-based. Index 3 gives the PTX entry, while 0 or 4 gives nullptr.
  if (filterIndex < 1 || filterIndex > static_cast<int>(std::size(kFileTypes))) return nullptr;
  return &kFileTypes[filterIndex - 1];
}

std::string OpenDialogFilter() {
  std::string filter;
  for (const FileType& t : kFileTypes) filter += t.filter;
  return filter;
}

const ConverterRow& ConverterOf(ConverterId id) {
  // Returns the first row carrying the id; each id appears once in the table.
  return *std::find_if(std::begin(kConverters), std::end(kConverters),
                       [id](const ConverterRow& c) { return c.id == id; });
}

ConverterId ChooseConverter(const RunSettings& s) {
  const bool known = std::any_of(std::begin(kFileTypes), std::end(kFileTypes),
                                 [&](const FileType& t) { return t.inputKind == s.InputKind; });
  // An unknown kind, say 7, is replaced by the first file type's kind, 5, so the text rows are
  // then chosen by the thinning settings.
  const std::int16_t kind = known ? s.InputKind : kFileTypes[0].inputKind;
  for (const ConverterRow& c : kConverters)
    if (c.inputKind == kind && holds(c.chosenWhen, s)) return c.id;
  return kConverters[0].id;
}

ConversionResult ConverterSet::run(ConverterId id, RunSettings& s) {
  return ConverterOf(id).convert(s, p_);
}

}  // namespace harlowe
