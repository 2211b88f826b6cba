#include "import/choose_input.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "common/file_io.h"
#include "import/converter_table.h"

namespace harlowe {
namespace {

// The ending is ASCII, and no byte of a multi-byte UTF-8 character is, so bytes compare as
// characters.
bool endsWithNoCase(std::string_view path, std::string_view ending) {
  if (path.size() < ending.size()) return false;
  const std::string_view tail = path.substr(path.size() - ending.size());
  return std::equal(tail.begin(), tail.end(), ending.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  });
}

[[noreturn]] void quitRun(const RunSettings& s, Platform& p) {
  // Markers for the CAD-side scripts that the run was cancelled; a folder that cannot be written
  // changes nothing for the user, who has cancelled anyway.
  io::writeWholeFile(s.AppDir + "qmr_status.dat", "OK\r\n");
  io::writeWholeFile(s.AppDir + "quit_status.dat", "QUIT\r\n");
  platform::endProgram(p.system, 0);
}

}  // namespace

void ChooseInputFile(RunSettings& s, Platform& p) {
  platform::OpenDialogSettings settings{kOpenDialogTitle, OpenDialogFilter(), kOfnReadOnly};
  if (!p.fileDialog.showOpen(settings)) quitRun(s, p);

  s.InputPath = p.fileDialog.fileName();
  const FileType* type = FileTypeOfFilter(p.fileDialog.filterIndex());
  if (type && !type->nameEnding.empty() && !endsWithNoCase(s.InputPath, type->nameEnding)) {
    p.ui.messageBox(kNotCloudCompareText, platform::kAppTitle, platform::MessageIcon::None);
    s.InputPath.clear();
    s.SubSampleStep = 0;
    return;
  }
  // The dialog does not insist that a typed name exists; catching it here brings the user back
  // to the dialog instead of failing later inside a converter.
  if (!io::fileExists(s.InputPath)) {
    p.ui.messageBox(s.InputPath + "\n" + kInputFileMissing, platform::kAppTitle,
                    platform::MessageIcon::Error);
    s.InputPath.clear();
  }
}

}  // namespace harlowe
