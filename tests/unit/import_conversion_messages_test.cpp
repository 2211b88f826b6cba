// What the user is told after a conversion: one table of the classes of bad input.
#include <gtest/gtest.h>

#include "import/conversion_messages.h"
#include "tests/support/cp932_codepage.h"

namespace harlowe {
namespace {

// The file name quoted on the ファイル line of every message; its non-ASCII folder shows the name is
// passed through unchanged.
const char* kFile = "C:\\データ\\scan.txt";

// Returns an empty string when ConversionMessage gives no message, so a normal end compares equal
// to "".
std::string messageFor(const ConversionResult& r) {
  test::Cp932CodePage cp;
  const auto m = ConversionMessage(r, kFile, cp);
  return m ? m->text : std::string();
}

TEST(ConversionMessage, NormalEndSaysNothing) {
  // finished(10): ten points drawn normally yields no message at all.
  EXPECT_EQ(messageFor(ConversionResult::finished(10)), "");
}

TEST(ConversionMessage, StopAtALineWarnsWithLineTextReasonAndPointsDrawn) {
  test::Cp932CodePage cp;
  const auto m = ConversionMessage(
      ConversionResult::stopped(5000, MakeBadLine(5001, "1.5 2 3 abc 0 0", LineProblem::BadColour)),
      kFile, cp);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->icon, platform::MessageIcon::Warning);
  EXPECT_EQ(m->text,
            "入力ファイルの 5001 行目を点として読み込めないため、そこで読み込みを終えました。\n"
            "5001 行目より前の 5000 点を描画します。5001 行目から後の点は描画しません。\n\n"
            "ファイル : C:\\データ\\scan.txt\n"
            "5001 行目 : 1.5 2 3 abc 0 0\n"
            "理由 : 色（R G B）に 0～255 の数値でない値があります。");
}

// Each class of input that has no point: the reason the user reads.
TEST(ConversionMessage, NothingToDrawSaysWhyAndSendsNothing) {
  // A bad first line with no point before it; these results carry NoPointLine, which the check in
  // the loop relies on.
  auto line = [](const std::string& text, LineProblem problem) {
    return ConversionResult::noPointLine(MakeBadLine(1, text, problem));
  };
  // linesRead feeds the count quoted in the text: 10 gives "ファイルの行数（10 行）".
  ConversionResult beyond = ConversionResult::nothing(NothingReason::StepBeyondInput);
  beyond.linesRead = 10;
  auto ptxLine = [](const std::string& text, LineProblem problem) {
    return ConversionResult::noPointLine(MakeBadLine(11, text, problem, LineFormat::PtxPoint));
  };
  auto ptxHeader = [](std::int64_t n, const std::string& text, LineProblem problem) {
    return ConversionResult::noPointLine(MakeBadLine(n, text, problem, LineFormat::PtxHeader),
                                         NothingReason::PtxHeaderLine);
  };
  // Sets one count into both linesRead and expectedPoints; the expected texts show which one each
  // reason reports, e.g. 19404 vertices, 120 lines, 700 points or 9 lines.
  auto with = [](NothingReason reason, const std::string& detail, std::int64_t count) {
    ConversionResult r = ConversionResult::nothing(reason);
    r.detail = detail;
    r.linesRead = count;
    r.expectedPoints = count;
    return r;
  };
  // NothingInShells with 7 lines read gives "ファイルの 7 行には…".
  ConversionResult shells = ConversionResult::nothing(NothingReason::NothingInShells);
  shells.linesRead = 7;
  struct Case {
    ConversionResult result;
    // Only this part has to occur in the message, since the loop checks it with find.
    std::string expected;  // a part of the text
  } cases[] = {
      {ConversionResult::nothing(NothingReason::EmptyInput), "ファイルに点のデータがありません。"},
      {line("//X Y Z R G B", LineProblem::NotANumber), "見出しの行のようです。"},
      {line("X,Y,Z,R,G,B", LineProblem::TooFewFields), "見出しの行のようです。"},
      {line("1.5,2,3,4,5,6", LineProblem::TooFewFields), "数値がカンマなどで区切られています。"},
      {line("1.5 2 3", LineProblem::TooFewFields), "色（R G B）がありません。"},
      {line("1.5 2 3 4", LineProblem::TooFewFields), "数値が足りません（4 個）。"},
      {line("", LineProblem::TooFewFields), "空の行です。"},
      {line("X Y Z 11111111111111111111", LineProblem::TooLong),
       "行が長すぎます（1 MB を超えています）。各行には X Y Z R G B"},
      {line("nan nan nan 1 2 3", LineProblem::NotANumber), "座標（X Y Z）に数値でない値（nan"},
      {line("-inf 2 3 4 5 6", LineProblem::NotANumber), "座標（X Y Z）に数値でない値（nan"},
      {line("1e999 2 3 4 5 6", LineProblem::NotANumber), "座標（X Y Z）に数値でない値（nan"},
      {line("1.5  2 3 4 5 6", LineProblem::NotANumber), "空白が2つ以上続いているため、空の値"},
      {line("1.00000000001 2 3 4 5 6", LineProblem::DigitsApart), "桁数の多すぎる値"},
      {line(std::string("1\0.\0005", 5), LineProblem::TooFewFields), "テキストではないデータ"},
      {line("\xFF\xFE"
            "1",
            LineProblem::NotANumber),
       "テキストではないデータ"},
      {ConversionResult::nothing(NothingReason::StepBelowOne), "間引き値が１より小さいため"},
      {beyond, "間引き値がファイルの行数（10 行）より大きいため"},
      {shells, "ファイルの 7 行には、この条件に合う点がありません。"},
      {ConversionResult::nothing(NothingReason::CannotRead, "C:\\d\\a.txt"),
       "変換できませんでした。CADへは何も送りません。\n\nファイル : C:\\データ\\scan.txt\n"
       "ファイルを読み込めません。\nC:\\d\\a.txt"},
      {with(NothingReason::PlyBinary, "binary_little_endian", 0),
       "変換できませんでした。CADへは何も送りません。\n\nファイル : C:\\データ\\scan.txt\n"
       "バイナリ形式の PLY ファイル（binary_little_endian）です。読み込めるのは ASCII 形式の PLY "
       "だけです。"},
      {with(NothingReason::PlyProperties, "float x, float y, float z, float nx", 0),
       "このファイルの頂点 : float x, float y, float z, float nx\n必要な並び : 先頭から x y z "
       "red green blue の順で、red green blue は 0～255 の整数（uchar など。16 ビットの ushort、"
       "short は不可）"},
      {with(NothingReason::PlyNoVertexLines, "", 19404),
       "PLY のヘッダーでは頂点が 19404 個ありますが、ファイルに頂点の行がありません。"},
      {with(NothingReason::PlyEndsBeforeVertices, "face 37244", 120),
       "描画できる点がないため、CADへは何も送りません。\n\nファイル : C:\\データ\\scan.txt\n"
       "ファイルが、PLY のヘッダーで頂点（element "
       "vertex）より前にある要素の途中で終わっているため、"
       "頂点の行がありません。\n頂点より前の要素と個数 : face 37244\nファイルにあるその要素の行 : "
       "120 行\n"},
      {with(NothingReason::StepBeyondPoints, "", 700), "間引き値が描画できる点の数（700 点）"},
      {with(NothingReason::PtxShortHeader, "", 9),
       "変換できませんでした。CADへは何も送りません。\n\nファイル : C:\\データ\\scan.txt\n"
       "PTX ファイルの先頭の見出し（10 行）がそろっていません。ファイルは 9 行しかありません。"},
      {ptxHeader(8, "-0.5 0.86", LineProblem::NotANumber),
       "変換できませんでした。CADへは何も送りません。\n\nファイル : C:\\データ\\scan.txt\n"
       "PTX ファイルの 8 行目（変換行列の 2 行目）に3つの数値がありません。\n8 行目 : -0.5 0.86"},
      {ptxHeader(7, "1\t0\t0\t0", LineProblem::NotANumber),
       "PTX ファイルの 7 行目（変換行列の 1 行目）の数値が、空白ではなくタブで区切られています。\n"
       "7 行目 : 1 0 0 0\nPTX の 7～10 行目には変換行列を1行に4つの数値で、空白で区切って"},
      {ptxHeader(3, "0 0 0 0 0 0", LineProblem::TooLong),
       "PTX ファイルの 3 行目（先頭 10 行の見出し）が長すぎます（1 MB を超えています）。"},
      {ptxLine("160", LineProblem::TooFewFields),
       "2つ目のスキャンの始まり（列数の行）のようです。"},
      {ptxLine("1.5 2.5 3.5 0.25", LineProblem::TooFewFields),
       "色（R G B）がありません。各行には x y z 強度 R G B の7つの数値"},
      {ptxLine("", LineProblem::TooFewFields), "空の行です。各行には x y z 強度 R G B"},
      {ptxLine("1 2 3 0.5 4 5", LineProblem::TooFewFields),
       "数値が足りません（6 個）。各行には x y z 強度 R G B"},
      {ptxLine("1\t2\t3\t0.5\t4\t5\t6", LineProblem::TooFewFields),
       "数値が空白ではなくタブで区切られています。各行には x y z 強度 R G B"},
      // A scalar field or normals after R G B, counted on the whole line.
      {line("1.5 2 3 10 20 30 3.25", LineProblem::BadColour),
       "理由 : 1行に 7 個の数値があります。読み込むのは X Y Z R G B の6つだけです。"},
      {line("-35100.627800000000 120010.250000000000 45.125000000000 10 20 30 0.000000000000 "
            "0.577350000000 0.577350000000 0.577350000000",
            LineProblem::BadColour),
       "理由 : 1行に 10 個の数値があります。"},
      {line("1 2 3 0.5 0.5 0.5 3", LineProblem::BadColour),
       "理由 : 色（R G B）に 0～255 の数値でない値があります。1行に 7 個の数値があります。"},
  };
  test::Cp932CodePage cp;
  // Every case must give an Error message containing its part; on failure the expected part or the
  // actual text is printed.
  for (const Case& c : cases) {
    const auto m = ConversionMessage(c.result, kFile, cp);
    ASSERT_TRUE(m) << c.expected;
    EXPECT_EQ(m->icon, platform::MessageIcon::Error) << c.expected;
    EXPECT_NE(m->text.find(c.expected), std::string::npos) << m->text;
    if (c.result.badLine && c.result.reason == NothingReason::NoPointLine) {
      EXPECT_EQ(m->text.rfind("描画できる点がないため、CADへは何も送りません。\n\nファイル : ", 0),
                0u)
          << m->text;
      const std::string n = std::to_string(c.result.badLine->number);
      EXPECT_NE(m->text.find(n + " 行目を点として読み込めません。\n" + n + " 行目 : "),
                std::string::npos);
    }
  }
}

// A file whose points are not those its header counts is drawn as it is, after a warning.
TEST(ConversionMessage, PointsOtherThanTheHeaderCountsWarnWithBothCounts) {
  // Counts unlike the header are Warnings, compared in full: 10000 of 19404 vertices, or 600 point
  // lines against the 160 × 120 = 19200 grid, with 553 points drawn.
  const struct Case {
    ConversionResult result;
    std::string text;
  } cases[] = {
      {ConversionResult::fewerThanHeader(10000, 19404),
       "ファイルの頂点の数がヘッダーの頂点数より少ないため、ファイルの終わりで読み込みを終えま"
       "した。\nヘッダーの頂点数 : 19404\nファイルにある頂点 : 10000\nファイルにある 10000 "
       "点を描画します。ファイルが途中で切れていないか確かめてください。\n\n"
       "ファイル : C:\\データ\\scan.txt"},
      {ConversionResult::gridDiffers(553, 600, 160, 120),
       "PTX ファイルの点の行が、ヘッダーの列数 × 行数より少ないため、ファイルの終わりで読み込み"
       "を終えました。\nヘッダーの列数 × 行数 : 160 × 120 = 19200\nファイルにある点の行 : 600\n"
       "ファイルにある点の行をすべて読み込み、553 点を描画します。ファイルが途中で切れていないか"
       "確かめてください。\n\nファイル : C:\\データ\\scan.txt"},
  };
  test::Cp932CodePage cp;
  for (const Case& c : cases) {
    const auto m = ConversionMessage(c.result, kFile, cp);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->icon, platform::MessageIcon::Warning);
    EXPECT_EQ(m->text, c.text);
  }
}

// NUL and ESC become '?' and a tab becomes a space, so the quoted line stays printable on one
// line.
TEST(ShownLineStart, ControlCharactersAreVisibleAndLongLinesAreCut) {
  test::Cp932CodePage cp;
  EXPECT_EQ(ShownLineStart(std::string("a\0b\x1b"
                                       "c\td",
                                       7),
                           cp),
            "a?b?c d");
  // In CP932 the trail byte 0x5C is a backslash in ASCII, so the line must be read by character
  // and the pair kept whole as 表.
  EXPECT_EQ(ShownLineStart("\x95\x5c", cp), "表");
  // 90 characters are cut to the first 60 plus "…", while exactly 60 are kept whole, so 60 is the
  // largest length shown uncut.
  const std::string shown = ShownLineStart(std::string(90, '7'), cp);
  EXPECT_EQ(shown, std::string(60, '7') + "…");
  EXPECT_EQ(ShownLineStart(std::string(60, '7'), cp), std::string(60, '7'));
}

}  // namespace
}  // namespace harlowe
