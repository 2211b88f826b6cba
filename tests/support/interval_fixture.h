#pragma once
// The fixture of the equal-interval converter tests: the converter fixture with an input that
// every write makes the run's input again, the files left beside it, and the opening and flush
// texts of a script with one function.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "import/conversion_result.h"
#include "tests/support/converter_fixture.h"
#include "tests/support/decimal_texts.h"

namespace harlowe::test {

// The group start message and the opening of the first function and its first batch line.
inline const char* kFirstBatchStart =
    "(princ \"\\nデータを読み込んでいます。しばらくお待ちください。\")\n"
    "(terpri)\n"
    "(defun Ent_GO1()\n"
    "(setq enlist1 nil)\n"
    "(setq enlist1 (append enlist1 ";

// The flush of a group of one function.
inline const char* kFlushOfOne =
    "(princ \"\\n点群を描画しています。しばらくお待ちください。\")\n(terpri)\n"
    "(ent_go1)\n(setq n nil)\n(foreach n enlist1 (entmake n))\n(setq enlist1 nil)\n"
    "(setq ent_go1 nil)\n(gc)\n";

// The records of a script body: X, Y, Z and the colour texts of each POINT, in order.
inline std::vector<std::array<std::string, 4>> drawnRecords(const std::string& body) {
  std::vector<std::array<std::string, 4>> records;
  const std::string start = "(10 ";
  for (auto at = body.find(start); at != std::string::npos; at = body.find(start, at + 1)) {
    std::array<std::string, 4> r;
    std::size_t from = at + start.size();
    for (int f = 0; f < 4; ++f) {
      const std::size_t end = body.find_first_of(" )", from);
      r[static_cast<std::size_t>(f)] = body.substr(from, end - from);
      from = end + (f == 2 ? 8 : 1);  // after Z comes ")(420 . "
    }
    records.push_back(r);
  }
  return records;
}

class IntervalConverterTest : public ConverterTest {
 protected:
  IntervalConverterTest() : ConverterTest("scan.txt") { s.DrawUnit = "m"; }

  // Writes the input and makes it the run's input again (the full converter moves InputPath).
  void input(const std::string& bytes) {
    ConverterTest::input(bytes);
    resetInput();
  }
  // The files beside the input, other than the input and the log.
  std::vector<std::string> workFiles() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(data(""))) {
      const std::string name = e.path().filename().string();
      if (name != inputName_ && name != "QMR_実行.log") names.push_back(name);
    }
    return names;
  }
  // What the progress window was asked to do when: shown, given a stage text, unloaded.
  std::vector<std::string> windowSteps() const {
    std::vector<std::string> out;
    for (const auto& e : events)
      if (e.rfind("progress.stage:", 0) == 0 || e == "progress.unload" || e == "progress.show")
        out.push_back(e);
    return out;
  }
  using End = ConversionResult::End;

  // The real sample of data/ moved by tenths of a millimetre, as a survey export of the same scan
  // at site coordinates would hold it, with its four decimals.
  static std::string movedSample(std::int64_t dx, std::int64_t dy, std::int64_t dz) {
    std::istringstream lines(readFileBytes(std::filesystem::path(HARLOWE_SOURCE_DIR) / "data" /
                                           "table_mug_stereo_cc_space_lf.txt"));
    std::string moved, x, y, z, colour;
    while (lines >> x >> y >> z && std::getline(lines, colour))
      moved += movedText(x, dx) + " " + movedText(y, dy) + " " + movedText(z, dz) + colour + "\n";
    return moved;
  }

  // The records that the exact rule draws from a text of point lines X Y Z R G B with up to four
  // decimals, worked out plainly in tenths of a millimetre: full, each kept line drops every
  // later line, at most 1,200 lines on and not yet dropped, that is closer than the interval;
  // quick, the first line is the reference, and a later line is kept by the rule of the shells.
  static std::vector<std::array<std::string, 4>> exactRule(const std::string& text, float interval,
                                                           bool quick) {
    std::vector<std::array<std::string, 4>> lines;
    std::vector<std::array<std::int64_t, 3>> at;
    std::istringstream in(text);
    for (std::array<std::string, 4> l; in >> l[0] >> l[1] >> l[2];) {
      int r, g, b;
      in >> r >> g >> b;
      l[3] = std::to_string(r * 65536 + g * 256 + b);
      lines.push_back(l);
      at.push_back({tenThousandths(l[0]), tenThousandths(l[1]), tenThousandths(l[2])});
    }
    auto squared = [&](std::size_t i, std::size_t j) {
      unsigned __int128 d = 0;
      for (std::size_t a = 0; a < 3; ++a) {
        const auto m = static_cast<std::uint64_t>(std::abs(at[i][a] - at[j][a]));
        d += static_cast<unsigned __int128>(m) * m;
      }
      return d;
    };
    std::vector<bool> kept(lines.size(), !quick);  // the quick reference is not drawn
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (quick && i > 0) kept[i] = exactShellKeeps(squared(0, i), 10, interval);
      for (std::size_t j = i + 1; !quick && kept[i] && j < lines.size() && j <= i + 1200; ++j)
        if (kept[j] && exactCloser(squared(i, j), 10, interval)) kept[j] = false;
    }
    std::vector<std::array<std::string, 4>> records;
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (kept[i]) records.push_back(lines[i]);
    return records;
  }

  // The sample drawn at 2.5, 10 and 100 mm keeps the points of the exact rule; moved so that its
  // first X is 9,999.9995 m, or by (45,123.4567, -145,678.9123, 12.3456) m (also in
  // millimetres), it keeps exactly the points of the unmoved sample, each drawn at its moved
  // coordinates. With a stray far point first, or a point near the origin first and the scan at
  // survey coordinates after it, it keeps the points of the exact rule.
  template <class Convert>
  void expectExactThinningOfTheSample(Convert convert, bool quick) {
    const std::int64_t kmX = 451'234'567, kmY = -1'456'789'123, kmZ = 123'456;
    const std::string sample = movedSample(0, 0, 0), near10km = movedSample(100'003'814, 0, 0),
                      survey = movedSample(kmX, kmY, kmZ);
    auto run = [&](const std::string& text, float interval, const char* unit) {
      input(text);
      s.ThinningInterval = interval;
      s.DrawUnit = unit;
      convert();
      return drawnRecords(body());
    };
    for (const float interval : {2.5f, 10.0f, 100.0f}) {
      const auto unmoved = run(sample, interval, "m");
      EXPECT_EQ(unmoved, exactRule(sample, interval, quick)) << interval;
      EXPECT_GT(unmoved.size(), 10u) << interval;
      auto expected = unmoved;
      for (auto& r : expected) r[0] = movedText(r[0], 100'003'814);
      EXPECT_EQ(run(near10km, interval, "m"), expected) << interval;
      expected = unmoved;
      for (auto& r : expected) {
        r[0] = movedText(r[0], kmX), r[1] = movedText(r[1], kmY), r[2] = movedText(r[2], kmZ);
      }
      EXPECT_EQ(run(survey, interval, "m"), expected) << interval;
      for (auto& r : expected)
        for (int a = 0; a < 3; ++a) r[a] = millimetreText(r[a]);
      EXPECT_EQ(run(survey, interval, "mm"), expected) << interval;
    }
    for (const std::string& text :
         {"500000 500000 0 255 0 0\n" + sample, "0.5 0.5 0.5 255 0 0\n" + survey}) {
      EXPECT_EQ(run(text, 10, "m"), exactRule(text, 10, quick)) << text.substr(0, 24);
    }
  }
};

}  // namespace harlowe::test
