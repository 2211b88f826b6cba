/*
 * Implements the recording fakes: each call appends a line to the shared event log, then answers
 * from public fields that the test scripts. Queued answers and exit codes are taken from the
 * front, so successive calls get them in order. An empty queue gives a fixed answer: No to a
 * question, Cancel from the dialog, exit code 0.
 */
#include "tests/support/fake_platform.h"

#include <algorithm>

namespace harlowe::test {

void FakeUi::messageBox(const std::string& text, const std::string& title,
                        platform::MessageIcon icon) {
  messages.push_back({text, title, icon});
  log_.push_back("message:" + text);
}

bool FakeUi::askYesNo(const std::string& text, const std::string& title) {
  // Questions go into messages with the warning icon, but are logged as "ask:" instead of
  // "message:".
  messages.push_back({text, title, platform::MessageIcon::Warning});
  log_.push_back("ask:" + text);
  if (answers.empty()) return false;
  const bool yes = answers.front();
  answers.pop_front();
  return yes;
}

void FakeUi::pumpEvents() {
  ++pumpTurns;
  log_.push_back("pump");
  // onPump runs after the turn is counted and logged, so anything it logs follows "pump".
  if (onPump) onPump();
}

std::uint32_t FakeSystem::startHidden(const std::string& commandLine,
                                      const std::string& workingFolder) {
  log_.push_back("start:" + commandLine);
  started.push_back(commandLine + " in " + workingFolder);
  // onStart runs only when the start succeeds; a start with nextPid 0 is still logged and
  // recorded.
  if (nextPid != 0 && onStart) onStart(commandLine);
  return nextPid;
}

platform::Handle FakeSystem::openProcess(std::uint32_t access, bool inheritHandle,
                                         std::uint32_t pid) {
  log_.push_back("openProcess:" + std::to_string(access) + "," + (inheritHandle ? "1" : "0") + "," +
                 std::to_string(pid));
  ++openHandles;
  // pid 4242 gives handle 0x100 + 4242 = 4498. openHandles counts opens minus closes, so a test
  // can check that each handle was closed.
  return 0x100 + pid;
}

bool FakeSystem::getExitCodeProcess(platform::Handle, std::uint32_t& code) {
  log_.push_back("exitCode");
  // A failing query takes no exit code from the queue.
  if (exitQueryFails) return false;
  if (exitCodes.empty()) {
    code = 0;
  } else {
    code = exitCodes.front();
    exitCodes.pop_front();
  }
  return true;
}

bool FakeSystem::closeHandle(platform::Handle) {
  log_.push_back("closeHandle");
  --openHandles;
  return true;
}

platform::FileLock FakeSystem::lockFile(const std::string& utf8Path) {
  log_.push_back("lock:" + utf8Path);
  // Only a Held answer counts as a lock this process holds.
  if (lockAnswer == platform::FileLock::Held) locked.push_back(utf8Path);
  return lockAnswer;
}

void FakeSystem::endProgram(int exitCode) {
  log_.push_back("end:" + std::to_string(exitCode));
  throw ProgramEnded{exitCode};
}

bool FakeFileDialog::showOpen(const platform::OpenDialogSettings& settings) {
  shown.push_back(settings);
  // The name recorded is the one left by the previous accepted answer.
  namesShown.push_back(name_);
  log_.push_back("openDialog");
  if (onShow) onShow();
  if (answers.empty()) return false;
  Answer a = answers.front();
  answers.pop_front();
  // A Cancel answer leaves the file name and filter index as they were.
  if (!a.ok) return false;
  name_ = a.fileName;
  index_ = a.filterIndex;
  return true;
}

void FakeProgressWindow::show() {
  // Resets only on the first show after construction or unload; a repeated show keeps the stage,
  // percent text and bars.
  if (!loaded) {
    loaded = true;
    stage = "処理中です。";
    percent.clear();
    widest = 0;
    bars.clear();
  }
  visible = true;
  log_.push_back("progress.show");
}

void FakeProgressWindow::setStage(const std::string& text) {
  stage = text;
  log_.push_back("progress.stage:" + text);
}

void FakeProgressWindow::drawBar(double fraction) {
  bars.push_back(fraction);
  widest = std::max(widest, fraction);
  log_.push_back("progress.bar");
}

void FakeProgressWindow::setPercentText(const std::string& text) {
  percent = text;
  log_.push_back("progress.percent:" + text);
}

void FakeProgressWindow::repaint() { log_.push_back("progress.repaint"); }

void FakeProgressWindow::unload() {
  loaded = visible = false;
  log_.push_back("progress.unload");
}

}  // namespace harlowe::test
