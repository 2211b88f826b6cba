/*
 * Builds the conversion log as LogLine values and writes it beside the input. WriteLogHead creates
 * or empties the file and writes the head. The path it returns is then given to AppendLogLines,
 * with blocks from LogEndLines, LogReasonLines or the two count lines. Every line passes through
 * writeLines, which fills in time stamps only when the line is written and converts each line to
 * the ANSI code page.
 */
#include "import/conversion_log.h"

#include "common/file_io.h"
#include "common/number_text.h"
#include "import/run_settings.h"

namespace harlowe {

namespace {

constexpr const char* kLogFileName = "QMR_実行.log";
constexpr const char* kEndTimeLabel = "修了日時 ";

// A blank line and the end time: how every log with end lines ends.
void appendEndTime(std::vector<LogLine>& lines) {
  lines.push_back(LogLine::plain(" "));
  lines.push_back(LogLine::dateTime(kEndTimeLabel));
}

// Opens the file fresh or for appending and writes each line as its label followed by its value,
// or by the current time from system for a time-stamp line. It returns the result of closing the
// file, or false at once when the file cannot be opened.
bool writeLines(const std::string& path, bool append, const std::vector<LogLine>& lines,
                platform::System& system, const platform::CodePage& codePage) {
  io::OutputFile out;
  if (!out.open(path, append)) return false;
  for (const LogLine& l : lines)
    out.writeLine(codePage.toAnsi(l.label + (l.timeStamp ? system.nowText() : l.value)));
  return out.close();
}

}  // namespace

LogLine LogLine::joined(std::string label, std::string value) {
  return LogLine{std::move(label), std::move(value)};
}
LogLine LogLine::printed(std::string label, float value) {
  return joined(std::move(label), text::logNumber(value));
}
LogLine LogLine::printed(std::string label, std::int64_t value) {
  return joined(std::move(label), text::logNumber(value));
}
LogLine LogLine::count(std::string label, std::int64_t value) {
  return joined(std::move(label), text::decimal(value));
}
// The value stays empty because writeLines puts the time in at writing, so the line shows the time
// it reaches the file rather than the time it was built.
LogLine LogLine::dateTime(std::string label) { return LogLine{std::move(label), {}, true}; }

std::string ConversionLogPath(std::string_view inputPath) {
  // In UTF-8 the byte "\" only ever stands for itself, so searching bytes is safe.
  const auto slash = inputPath.rfind('\\');
  // Example: for "D:\scans\cloud.txt" the log is "D:\scans\QMR_実行.log", and for "cloud.txt" it is
  // the bare name.
  if (slash == std::string_view::npos) return kLogFileName;
  return std::string(inputPath.substr(0, slash + 1)) + kLogFileName;
}

std::string WriteLogHead(const LogTexts& texts, const RunSettings& s, platform::System& system,
                         const platform::CodePage& codePage) {
  std::vector<LogLine> head;
  head.push_back(LogLine::plain(texts.title));
  head.push_back(LogLine::dateTime(texts.dateLabel));
  head.push_back(LogLine::plain(" "));
  head.push_back(LogLine::plain(texts.kind));
  head.push_back(LogLine::joined("データ File名 :", s.InputPath));
  switch (texts.setting) {
    case LogTexts::Setting::Step:
      head.push_back(LogLine::printed("間引き値 :", std::int64_t{s.SubSampleStep}));
      break;
    case LogTexts::Setting::Interval:
      head.push_back(LogLine::printed("等間隔間引き値 :", s.ThinningInterval));
      break;
    case LogTexts::Setting::None:
      break;
  }
  head.push_back(LogLine::joined("指定描画レイヤー :", s.TargetLayer));
  const std::string path = ConversionLogPath(s.InputPath);
  // The result of writing is not looked at; the path is returned either way, so later appends aim
  // at the same file.
  writeLines(path, false, head, system, codePage);
  return path;
}

bool AppendLogLines(const std::string& logPath, const std::vector<LogLine>& lines,
                    platform::System& system, const platform::CodePage& codePage) {
  return writeLines(logPath, true, lines, system, codePage);
}

std::vector<LogLine> LogEndLines(const LogTexts& texts, const LogCounts& counts) {
  std::vector<LogLine> lines;
  switch (texts.end) {
    case LogTexts::End::LinesAndPoints:
      lines.push_back(LogLine::plain(" "));
      lines.push_back(LogLine::count("  総点数 : ", counts.linesRead));
      lines.push_back(LogLine::count("描画点数 : ", counts.pointsWritten));
      break;
    case LogTexts::End::Points:
      lines.push_back(LogLine::plain(" "));
      lines.push_back(LogLine::count("描画点数 : ", counts.pointsWritten));
      break;
    case LogTexts::End::Time:
      break;
    case LogTexts::End::None:
      // None returns before appendEndTime, so such a log gets no end time at all. Time reaches
      // appendEndTime with no other line, which gives just the blank line and the date.
      return lines;
  }
  appendEndTime(lines);
  return lines;
}

std::vector<LogLine> LogReasonLines(std::string_view reason) {
  std::vector<LogLine> lines{LogLine::plain(" ")};
  // Splits the reason at each LF. On the last piece end is npos and substr clamps the length, so
  // the rest of the text is taken. Example: "a\n\nb" gives a blank, "a", a blank for the empty
  // middle line and "b", then the blank and the end time.
  for (std::size_t from = 0;;) {
    const std::size_t end = reason.find('\n', from);
    const std::string_view line = reason.substr(from, end - from);
    lines.push_back(LogLine::plain(line.empty() ? " " : std::string(line)));
    if (end == std::string_view::npos) break;
    from = end + 1;
  }
  appendEndTime(lines);
  return lines;
}

LogLine LogRecordCountLine(std::int64_t records) { return LogLine::count("総点群数 : ", records); }
LogLine LogKeptCountLine(std::int64_t kept) { return LogLine::count("描画点群数 : ", kept); }

}  // namespace harlowe
