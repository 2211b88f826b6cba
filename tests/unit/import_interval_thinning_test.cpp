// The two equal-interval thinnings on their own: the quick keep rule, and the full window
// thinning against a plain transcription of its loop, both with exact distances.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "import/converters/shell_band.h"
#include "import/converters/window_thinning.h"
#include "tests/support/decimal_texts.h"

namespace harlowe {
namespace {

constexpr double kNmPerMm = 1e6;

SquaredNm squared(std::uint64_t v) { return static_cast<SquaredNm>(v) * v; }

TEST(ShellBand, KeepsTheBandAroundEachMultiple) {
  struct Case {
    float interval;
    double distance;
    bool kept;
  } cases[] = {
      {100, 96, false},      // k = 0 although within 5 mm of 100
      {100, 99.4, false},    // rounds to 99: k = 0
      {100, 99.5, true},     // rounds to 100 (the even neighbour): k = 1
      {100, 104.9, true},    //
      {100, 105, false},     // strictly less
      {100, 200.2, true},    //
      {100, 0, true},        // the band around 0 holds everything closer than 5 mm
      {2.5f, 10, true},      // divided by 2 (2.5 to the even neighbour), band from 7.5 to 17.5
      {2.5f, 17.5, false},   // 18 / 2 = 9, band from 17.5 (strict) to 27.5
      {0.5f, 1234.5, true},  // an interval that rounds to 0 keeps every point
      {0.4f, 77, true},      //
      {-0.5f, 77, true},     //
      {-100, 150, false},    // a negative interval: k = -1, k × I = 100
      {-100, 102, true},     //
      // A distance far beyond 32 bits still has its shell.
      {1000, 3000000002.0, true},
      {1000, 3000000006.0, false},
      {1e30f, 4, true},  // k = 0 for every distance
      {1e30f, 6, false},
  };
  for (const Case& c : cases) {
    const ShellBand band(c.interval);
    EXPECT_EQ(band.keeps(c.distance), c.kept) << c.interval << " " << c.distance;
    const auto nm = static_cast<std::uint64_t>(std::llround(c.distance * kNmPerMm));
    EXPECT_EQ(band.keepsSquared(squared(nm)), c.kept) << c.interval << " " << c.distance;
  }
  // Distances in doubles that have no whole number of millimetres, or lie before the reference.
  EXPECT_TRUE(ShellBand(100).keeps(-4.9));
  EXPECT_FALSE(ShellBand(100).keeps(1e19));
  EXPECT_FALSE(ShellBand(100).keeps(INFINITY));
  // A nanometre² off the ties and the edges: the exact distance decides.
  const ShellBand hundred(100), twoAndAHalf(2.5f);
  EXPECT_FALSE(hundred.keepsSquared(squared(99'500'000) - 1));  // just below 99.5: k = 0
  EXPECT_TRUE(hundred.keepsSquared(squared(99'500'000) + 1));
  EXPECT_TRUE(hundred.keepsSquared(squared(105'000'000) - 1));
  EXPECT_TRUE(twoAndAHalf.keepsSquared(squared(17'500'000) + 1));
  EXPECT_FALSE(twoAndAHalf.keepsSquared(squared(98'500'000) + 1));  // beyond the drifting band
  // Whole-number intervals of 1 to 5 mm keep every point.
  for (float interval : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f})
    for (double d = 0; d < 400; d += 0.37) {
      EXPECT_TRUE(ShellBand(interval).keeps(d)) << d;
      EXPECT_TRUE(ShellBand(interval).keepsSquared(squared(static_cast<std::uint64_t>(d * 1e6))));
    }
}

TEST(ShellBand, SameAsTheExactRuleOnRandomDistances) {
  std::mt19937_64 rng(9);
  for (int i = 0; i < 200'000; ++i) {
    // Intervals in steps of 1/8 mm, some negative, and 10.4 (not a binary fraction).
    const float interval =
        i % 10 == 0
            ? 10.4f
            : static_cast<float>(static_cast<double>(rng() % 8000) * (rng() % 3 ? 1 : -1) / 8);
    // Distances at and next to the multiples and their band edges, and anywhere, to 10 km.
    const double ri = std::fabs(std::nearbyint(interval));
    const double mm = rng() % 2 ? ri * static_cast<double>(rng() % 10000) +
                                      (static_cast<double>(rng() % 24001) - 12000) / 2000
                                : static_cast<double>(rng() % 10'000'000'000ull) / 1000;
    if (mm < 0) continue;
    SquaredNm d = squared(static_cast<std::uint64_t>(mm * kNmPerMm));
    const int nudge = static_cast<int>(rng() % 3) - 1;  // a nm² off
    if (d > 0 || nudge > 0) d = nudge < 0 ? d - 1 : d + static_cast<unsigned>(nudge);
    ASSERT_EQ(ShellBand(interval).keepsSquared(d), test::exactShellKeeps(d, 1'000'000, interval))
        << interval << " " << mm;
  }
}

using Cloud = std::vector<std::array<std::int64_t, 3>>;
constexpr std::int64_t kFar = INT64_MAX;  // a coordinate of a far point (10^12 m)

PointNm pointOf(const std::array<std::int64_t, 3>& c) {
  PointNm p;
  p.nm = c;
  for (std::size_t a = 0; a < 3; ++a) {
    p.far = p.far || c[a] == kFar;
    p.metres[a] = c[a] == kFar ? 1e12 : static_cast<double>(c[a]) * 1e-9;
  }
  return p;
}

// Closer than the interval, exactly; a far point by doubles in metres.
bool closer(const PointNm& a, const PointNm& b, float interval) {
  if (a.far || b.far) return interval > 0 && DistanceMetres(a, b) < interval / 1000.0;
  return test::exactCloser(SquaredDistanceNm(a.nm, b.nm), 1'000'000, interval);
}

// The loop as it reads: each kept record in turn compares the 1,200 records after it and marks
// those closer than the interval.
std::vector<bool> plainThinning(const Cloud& cloud, float interval) {
  const auto n = static_cast<std::int64_t>(cloud.size());
  std::vector<bool> dropped(cloud.size());
  for (std::int64_t i = 0; i < n; ++i) {
    if (dropped[i]) continue;
    const std::int64_t end = std::min(i + kThinningWindow, n - 1);
    for (std::int64_t j = i + 1; j <= end; ++j)
      if (!dropped[j] && closer(pointOf(cloud[i]), pointOf(cloud[j]), interval)) dropped[j] = true;
  }
  std::vector<bool> kept(cloud.size());
  for (std::size_t i = 0; i < cloud.size(); ++i) kept[i] = !dropped[i];
  return kept;
}

// What the window thinning saw of a cloud: points outside the grid, hashes drawn again.
struct WindowStats {
  std::int64_t outside = 0, redraws = 0;
};

std::vector<bool> windowThinning(const Cloud& cloud, float interval, WindowStats* stats = nullptr,
                                 std::uint64_t seed = WindowThinning::RandomSeed()) {
  WindowThinning thinning(interval, seed);
  std::vector<bool> kept;
  auto decided = [&](std::int64_t record, bool k) {
    EXPECT_EQ(record, static_cast<std::int64_t>(kept.size()) + 1);
    kept.push_back(k);
  };
  for (const auto& c : cloud) thinning.add(pointOf(c), decided);
  thinning.finish(decided);
  if (stats) *stats = {thinning.pointsOutsideGrid(), thinning.redraws()};
  return kept;
}

std::vector<int> keptRecords(const std::vector<bool>& kept) {
  std::vector<int> r;
  for (std::size_t i = 0; i < kept.size(); ++i)
    if (kept[i]) r.push_back(static_cast<int>(i) + 1);
  return r;
}

TEST(WindowThinning, CasesOfTheLoop) {
  constexpr std::int64_t mm = 1'000'000;
  // A, B, C on a line 60 mm apart: B lies within 100 mm of A and of C, A and C do not.
  EXPECT_EQ(keptRecords(windowThinning(Cloud{{0, 0, 0}, {60 * mm, 0, 0}, {120 * mm, 0, 0}}, 100)),
            (std::vector<int>{1, 3}));
  // Two points 50 mm apart: the earlier one stays.
  EXPECT_EQ(keptRecords(windowThinning(Cloud{{mm, mm, mm}, {51 * mm, mm, mm}}, 100)),
            (std::vector<int>{1}));
  // A distance equal to the interval keeps both, one nanometre less does not; 10.4 mm is
  // 10.3999996185302734375 mm as a float.
  EXPECT_EQ(keptRecords(windowThinning(Cloud{{0, 0, 0}, {0, 250 * mm, 0}}, 250)),
            (std::vector<int>{1, 2}));
  EXPECT_EQ(keptRecords(windowThinning(Cloud{{0, 0, 0}, {0, 250 * mm - 1, 0}}, 250)),
            (std::vector<int>{1}));
  EXPECT_EQ(
      keptRecords(windowThinning(Cloud{{0, 0, 0}, {10'399'999, 0, 0}, {0, 10'400'000, 0}}, 10.4f)),
      (std::vector<int>{1, 3}));
  EXPECT_EQ(keptRecords(windowThinning(Cloud{{0, 0, 0}, {6'000'000, 8'000'000, 0}}, 10)),
            (std::vector<int>{1, 2}));  // exactly 10 mm
  // A negative interval (and 0) drops nothing, not even equal points.
  for (float interval : {-1.0f, 0.0f})
    EXPECT_EQ(keptRecords(windowThinning(Cloud{{0, 0, 0}, {0, 0, 0}}, interval)),
              (std::vector<int>{1, 2}));

  // Equal points at records 1, 1201 and 1202, the others far apart: record 1201 (= 1 + 1200) is
  // compared with record 1 and dropped; record 1202 is not, and stays.
  Cloud apart(1300);
  for (std::size_t i = 0; i < apart.size(); ++i)
    apart[i] = {static_cast<std::int64_t>(i) * 10'000 * mm, 0, 0};
  apart[1200] = apart[1201] = apart[0];
  std::vector<int> expected;
  for (int i = 1; i <= 1300; ++i)
    if (i != 1201) expected.push_back(i);
  EXPECT_EQ(keptRecords(windowThinning(apart, 1)), expected);

  // An interval larger than every distance keeps records 1, 1202, 2403, ...
  const Cloud near(5000, {500 * mm, 500 * mm, 500 * mm});
  EXPECT_EQ(keptRecords(windowThinning(near, 1e30f)),
            (std::vector<int>{1, 1202, 2403, 3604, 4805}));
}

// The window thinning gives exactly the marks of the plain loop, on clouds made to have many
// distances at or near the interval: coordinates on a coarse lattice, far from the origin or
// near it, duplicates, far points among the others, and intervals from below every distance to
// above all of them.
TEST(WindowThinning, SameMarksAsThePlainLoopOnRandomClouds) {
  std::mt19937_64 rng(20261208);
  auto pick = [&](int below) { return static_cast<int>(rng() % static_cast<unsigned>(below)); };
  int grids = 0, mixed = 0;
  for (int cloud = 0; cloud < 2500; ++cloud) {
    const int n = cloud % 100 == 0 ? 1500 + pick(1500) : 1 + pick(cloud % 7 == 0 ? 1400 : 200);
    const double stepMm = std::pow(10.0, 3 - pick(4));  // lattice of 1 m to 1 mm
    const auto step = static_cast<std::int64_t>(stepMm * kNmPerMm);
    const int span = 1 + pick(60);
    const std::int64_t offset =
        pick(3) == 0 ? 0
                     : (pick(2) ? 1 : -1) * static_cast<std::int64_t>(std::pow(10.0, 9 + pick(10)));
    Cloud p(static_cast<std::size_t>(n));
    for (auto& q : p) {
      if (&q != &p[0] && pick(10) == 0) {
        q = p[static_cast<std::size_t>(pick(static_cast<int>(&q - &p[0])))];  // a duplicate
        continue;
      }
      for (std::int64_t& v : q) v = offset + step * (pick(2 * span + 1) - span);
      if (cloud % 5 == 0 && pick(200) == 0) q[static_cast<std::size_t>(pick(3))] = kFar;
    }
    float interval;
    switch (pick(6)) {
      case 0:
        interval = static_cast<float>(stepMm * pick(4));
        break;  // on the lattice
      case 1:
        interval = static_cast<float>(stepMm * std::sqrt(2.0 + pick(3)));
        break;
      case 2:
        interval = static_cast<float>(stepMm * span * 10);
        break;  // above all
      case 3:
        interval = static_cast<float>(stepMm / (3 + pick(5)));
        break;  // below all
      case 4:
        interval = -static_cast<float>(stepMm);
        break;
      default:
        interval = static_cast<float>(stepMm * (0.5 + pick(1000) / 100.0));
        break;
    }
    WindowStats stats;
    const auto fast = windowThinning(p, interval, &stats);
    if (interval > 0) (stats.outside == 0 ? grids : mixed)++;
    ASSERT_EQ(fast, plainThinning(p, interval))
        << "cloud " << cloud << ": n " << n << ", step " << stepMm << " mm, offset " << offset
        << " nm, interval " << interval;
  }
  EXPECT_GT(grids, 1000);
  EXPECT_GT(mixed, 20);  // a far point among points in the grid
}

// 1,300 cells (more than the window holds) that share one chain of the table under the hash
// drawn first from a seed: other hashes are drawn, and the marks stay those of the plain loop.
TEST(WindowThinning, CellsThatShareAChainThinAsThePlainLoop) {
  const float interval = 10;
  const std::int64_t cell = WindowThinning::CellNm(interval);
  ASSERT_EQ(cell, 10'000'000);
  const std::uint64_t seed = 42;
  Cloud cells;
  for (std::int64_t n = 0; cells.size() < 1300; ++n) {
    const std::int64_t key[3] = {2 * (n % 200), 2 * (n / 200 % 200), 2 * (n / 40000)};
    if (WindowThinning::Chain(key, seed) != 0) continue;
    cells.push_back({key[0] * cell + cell / 2, key[1] * cell + cell / 2, key[2] * cell + cell / 2});
  }
  // Each cell twice in a row, the second time just within the interval of the first: every
  // other point is dropped.
  Cloud cloud;
  for (int round = 0; round < 3; ++round) {
    for (const auto& c : cells) {
      cloud.push_back(c);
      cloud.push_back({c[0], c[1], c[2] + cell * 9 / 10});
    }
  }
  WindowStats stats;
  const auto kept = windowThinning(cloud, interval, &stats, seed);
  EXPECT_EQ(kept, plainThinning(cloud, interval));
  EXPECT_EQ(stats.outside, 0);
  EXPECT_GT(stats.redraws, 0);
}

}  // namespace
}  // namespace harlowe
