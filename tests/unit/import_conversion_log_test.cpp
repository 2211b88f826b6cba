// The conversion log QMR_実行.log: the head and end lines of each converter's variant, compared
// byte for byte in CP932 with CR LF line ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "common/file_io.h"
#include "import/conversion_log.h"
#include "import/converter_table.h"
#include "import/run_settings.h"
#include "tests/support/cp932_codepage.h"
#include "tests/support/fake_platform.h"
#include "tests/support/test_files.h"

namespace harlowe {
namespace {

namespace fs = std::filesystem;

using test::cp932;

class ConversionLogTest : public ::testing::Test {
 protected:
  ConversionLogTest() {
    // The random suffix keeps the folders of separate or repeated runs apart, and the destructor
    // removes the folder with everything written in it.
    dir_ = fs::temp_directory_path() / ("harlowe_log_" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
    // The log is placed up to the last backslash of the input path (see the ConversionLogPath
    // test), so joining with a backslash puts QMR_実行.log inside dir_, where log() reads it.
    s.InputPath = dir_.string() + "\\scan.txt";
    s.TargetLayer = "壁 1";
    // The head's start-time line prints this fake clock text as it stands, so the expected logs
    // can contain it literally.
    system.now = "2026/12/08 9:05:01";
  }
  ~ConversionLogTest() override { fs::remove_all(dir_); }

  // Returns the whole log as raw bytes; binary mode keeps the CR LF line ends untranslated so the
  // comparisons below stay byte exact.
  std::string log() const {
    std::ifstream in(dir_ / "QMR_実行.log", std::ios::binary);
    std::ostringstream b;
    b << in.rdbuf();
    return b.str();
  }
  // Writes the head lines for the given variant texts and returns the log path; each test passes
  // that path on to AppendLogLines.
  std::string head(const LogTexts& t) { return WriteLogHead(t, s, system, cp); }

  fs::path dir_;
  RunSettings s;
  test::EventLog events;
  test::FakeSystem system{events};
  test::Cp932CodePage cp;
};

// The sub-sample variant uses 開始日時 and prints both counts of {10, 3}, the total first, before its
// end time.
TEST_F(ConversionLogTest, EveryNthVariantWithItsCounts) {
  s.SubSampleStep = 512;
  const std::string path = head(ConverterOf(ConverterId::TxtSubSample).log);
  EXPECT_EQ(path, dir_.string() + "\\QMR_実行.log");
  // Moving the clock before the append shows that the end line takes the time of the append
  // (9:07:30), not the head's 9:05:01.
  system.now = "2026/12/08 9:07:30";
  EXPECT_TRUE(AppendLogLines(path, LogEndLines(ConverterOf(ConverterId::TxtSubSample).log, {10, 3}),
                             system, cp));
  EXPECT_EQ(log(), cp932("QMR 変換ログファイル\n"
                         "開始日時 2026/12/08 9:05:01\n"
                         " \n"
                         "実行種類 :　単純間引き\n"
                         "データ File名 :" +
                         s.InputPath +
                         "\n"
                         "間引き値 : 512 \n"
                         "指定描画レイヤー :壁 1\n"
                         " \n"
                         "  総点数 : 10\n"
                         "描画点数 : 3\n"
                         " \n"
                         "修了日時 2026/12/08 9:07:30\n"));
}

TEST_F(ConversionLogTest, QuickIntervalVariant) {
  // 2.5f prints as "2.5", and 100.0f in the next test prints as "100", so the value line carries
  // no trailing zeros.
  s.ThinningInterval = 2.5f;
  // With empty counts this variant writes no count lines, only the blank line and the end time.
  AppendLogLines(head(ConverterOf(ConverterId::TxtQuickInterval).log),
                 LogEndLines(ConverterOf(ConverterId::TxtQuickInterval).log, {}), system, cp);
  EXPECT_EQ(log(), cp932("QMR 変換ログファイル\n"
                         "実行日時 2026/12/08 9:05:01\n"
                         " \n"
                         "実行種類　:　等間隔間引き（簡易型）\n"
                         "データ File名 :" +
                         s.InputPath +
                         "\n"
                         "等間隔間引き値 : 2.5 \n"
                         "指定描画レイヤー :壁 1\n"
                         " \n"
                         "修了日時 2026/12/08 9:05:01\n"));
}

TEST_F(ConversionLogTest, FullIntervalVariantWithItsMidRunLines) {
  s.ThinningInterval = 100.0f;
  const std::string path = head(ConverterOf(ConverterId::TxtFullInterval).log);
  // The full-interval variant gets its counts as separate lines appended during the run, worded as
  // point groups (点群), not from LogEndLines.
  AppendLogLines(path, {LogRecordCountLine(10)}, system, cp);
  AppendLogLines(path, {LogKeptCountLine(3)}, system, cp);
  AppendLogLines(path, LogEndLines(ConverterOf(ConverterId::TxtFullInterval).log, {}), system, cp);
  EXPECT_EQ(log(), cp932("QMR 変換ログファイル\n"
                         "実行日時 2026/12/08 9:05:01\n"
                         " \n"
                         "実行種類　:　等間隔間引き\n"
                         "データ File名 :" +
                         s.InputPath +
                         "\n"
                         "等間隔間引き値 : 100 \n"
                         "指定描画レイヤー :壁 1\n"
                         "総点群数 : 10\n"
                         "描画点群数 : 3\n"
                         " \n"
                         "修了日時 2026/12/08 9:05:01\n"));
}

// The PLY head skips the value line whatever the settings hold, and of the counts {0, 1234} only
// the second appears, as 描画点数.
TEST_F(ConversionLogTest, PlyVariantHasNoValueLine) {
  AppendLogLines(head(ConverterOf(ConverterId::PlyVertices).log),
                 LogEndLines(ConverterOf(ConverterId::PlyVertices).log, {0, 1234}), system, cp);
  EXPECT_EQ(log(), cp932("QMR 変換ログファイル(Mesh)\n"
                         "実行日時 2026/12/08 9:05:01\n"
                         " \n"
                         "実行種類 : PLY（メッシュ）描画\n"
                         "データ File名 :" +
                         s.InputPath +
                         "\n"
                         "指定描画レイヤー :壁 1\n"
                         " \n"
                         "描画点数 : 1234\n"
                         " \n"
                         "修了日時 2026/12/08 9:05:01\n"));
}

TEST_F(ConversionLogTest, PtxVariantKeepsItsHeadOnly) {
  // A negative step is printed as it is, here with no space after the colon, unlike " 512" above.
  s.SubSampleStep = -3;
  head(ConverterOf(ConverterId::PtxSubSample).log);
  // The PTX variant returns no end lines for any counts, so the log ends after the layer line.
  EXPECT_TRUE(LogEndLines(ConverterOf(ConverterId::PtxSubSample).log, {5, 5}).empty());
  EXPECT_EQ(log(), cp932("QMR 変換ログファイル(PTX)\n"
                         "実行日時 2026/12/08 9:05:01\n"
                         " \n"
                         "実行種類 :　単純間引き\n"
                         "データ File名 :" +
                         s.InputPath +
                         "\n"
                         "間引き値 :-3 \n"
                         "指定描画レイヤー :壁 1\n"));
}

// The second head replaces the first run's log: the text starts with the Mesh head, and the first
// run's 総点数 line is gone.
TEST_F(ConversionLogTest, ANewRunReplacesTheLogAndKeepsItsFirstPath) {
  s.SubSampleStep = 1;
  AppendLogLines(head(ConverterOf(ConverterId::TxtSubSample).log),
                 LogEndLines(ConverterOf(ConverterId::TxtSubSample).log, {1, 1}), system, cp);
  // The new input lies in the same folder, so the second run writes the same log file.
  s.InputPath = dir_.string() + "\\other.txt";
  const std::string path = head(ConverterOf(ConverterId::PlyVertices).log);
  s.InputPath = "elsewhere\\work.dosasc";  // a later change does not move the log
  // The end lines go to the path the head returned; the log path is not worked out again from the
  // changed InputPath.
  AppendLogLines(path, LogEndLines(ConverterOf(ConverterId::PlyVertices).log, {0, 2}), system, cp);
  const std::string text = log();
  EXPECT_EQ(text.rfind(cp932("QMR 変換ログファイル(Mesh)\n"), 0), 0u);
  EXPECT_EQ(text.find(cp932("総点数")), std::string::npos);
  EXPECT_NE(text.find(cp932("描画点数 : 2\n")), std::string::npos);
}

TEST(ConversionLogPath, UpToTheLastBackslashOrTheCurrentFolder) {
  EXPECT_EQ(ConversionLogPath("C:\\data\\scan.txt"), "C:\\data\\QMR_実行.log");
  EXPECT_EQ(ConversionLogPath("C:\\データ\\表\\scan.txt"), "C:\\データ\\表\\QMR_実行.log");
  // With no backslash, the log name stands alone, meaning the current folder.
  EXPECT_EQ(ConversionLogPath("scan.txt"), "QMR_実行.log");
}

}  // namespace
}  // namespace harlowe
