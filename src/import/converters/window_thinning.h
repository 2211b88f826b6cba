#pragma once
// The full equal-interval thinning of CloudCompare text, greedy in file order: a point that is
// still kept becomes a pivot and drops every later point, at most 1,200 points on, that lies
// closer to it than the interval; a dropped point never drops anything itself. Every distance is
// decided exactly, from the coordinates in whole nanometres (PointNm) and the exact value of the
// interval, a 32-bit float in millimetres: a scan keeps the same points wherever it lies and
// whatever stray point it holds. Only a far point (beyond 4.6 million km) is measured in double
// precision.
#include <array>
#include <cstdint>
#include <vector>

#include "formats/text/coordinates.h"

namespace harlowe {

inline constexpr std::int64_t kThinningWindow = 1200;

// The full thinning, fed with the points in file order. A point's fate is final once the 1,200
// points after it are known (or the input has ended), and it is reported then, in file order,
// through the callback given to add and finish: onDecided(recordNumber, kept), numbers from 1.
// A point is closer than the interval I when its squared distance in nm² is below ⌈(I × 10^6)²⌉.
//
// Only the last 1,201 points are held. Instead of comparing a pivot with each of the 1,200 points
// after it, the points still in play are kept in a grid of cubic cells of whole nanometres, at
// least as wide as the interval, and only those in the 27 cells around the pivot are compared: a
// point two cells away or more is farther than a cell's width, so the marks are exactly those of
// the plain comparison. A far point stays out of the grid: it is compared with every pivot, and
// as a pivot with every point in play, as the plain loop does.
//
// The cells in play are found through a table of 4,096 chains. Its hash is drawn at random for
// each thinning from a universal family (the cell numbers times random multipliers, summed, the
// top 12 bits), so that no input can make many cells share a chain: whatever the cells, the
// chain a cell is looked up in holds fewer than 1.6 of them on average. Should one ever hold more
// than kChainLimit, other multipliers are drawn and the cells spread anew. The sum's linearity
// gives the chains of the 27 cells around a pivot by additions alone.
class WindowThinning {
 public:
  // A ring of records wide enough for the window and the pivot; callers may keep what belongs
  // to record r in slot r & (kRing - 1) until r has been reported.
  static constexpr std::int64_t kRing = 2048;
  static constexpr int kChainBits = 12;
  static constexpr std::size_t kChains = std::size_t{1} << kChainBits;
  static constexpr int kChainLimit = 24;

  // intervalMm: the interval in millimetres. seed: where the hash's multipliers are drawn from (a
  // test gives its own).
  explicit WindowThinning(float intervalMm, std::uint64_t seed = RandomSeed());

  template <class OnDecided>
  void add(const PointNm& point, OnDecided&& onDecided) {
    insert(point);
    if (added_ > kThinningWindow) {
      const bool kept = decide();
      onDecided(decided_, kept);
    }
  }
  template <class OnDecided>
  void finish(OnDecided&& onDecided) {
    while (decided_ < added_) {
      const bool kept = decide();
      onDecided(decided_, kept);
    }
  }

  // The width of the grid's cells in nm for an interval in millimetres: ⌈I × 10^6⌉, at least 1,
  // at most 2^62 (then every point lies in one of two neighbouring cells).
  static std::int64_t CellNm(float intervalMm);
  // ⌈(I × 10^6)²⌉ for an interval of I mm, saturated; 0 for an interval that is not positive.
  static SquaredNm SquaredLimit(float intervalMm);
  // The chain of a cell under the first multipliers drawn from a seed (a test builds cells that
  // share one).
  static std::size_t Chain(const std::int64_t key[3], std::uint64_t seed);
  static std::uint64_t RandomSeed();
  // What the thinning has seen: points outside the grid, and draws of other multipliers.
  std::int64_t pointsOutsideGrid() const { return outside_; }
  std::int64_t redraws() const { return redraws_; }

 private:
  struct Cell {
    std::int64_t key[3];
    std::int32_t points;  // first slot of the cell's points
    std::int32_t next;    // the next cell of its chain, or of the free cells
    std::uint32_t chain;
  };
  struct Multipliers {
    std::uint64_t a[3];
    explicit Multipliers(std::uint64_t& seed);
    std::uint64_t sum(const std::int64_t key[3]) const {
      return a[0] * static_cast<std::uint64_t>(key[0]) + a[1] * static_cast<std::uint64_t>(key[1]) +
             a[2] * static_cast<std::uint64_t>(key[2]);
    }
    static std::uint32_t chainOf(std::uint64_t sum) {
      return static_cast<std::uint32_t>(sum >> (64 - kChainBits));
    }
  };

  void insert(const PointNm& point);
  bool decide();                                              // decides record decided_ + 1
  bool cellOf(std::int32_t slot, std::int64_t key[3]) const;  // false: outside the grid
  std::int64_t cellNumber(std::int64_t nm) const;
  void link(std::int32_t slot);
  void unlink(std::int32_t slot);
  void redraw();   // other multipliers
  void rechain();  // the cells in play spread over the chains of the hash
  bool closer(std::int32_t a, std::int32_t b) const;  // also for far points
  void drop(std::int32_t j);
  void compareCell(std::int32_t first, std::int32_t pivot);

  SquaredNm limit_;
  double intervalM_;  // for far points
  bool compares_;     // a positive interval: anything can be dropped at all
  std::int64_t cellNm_;
  double cellInverse_;
  std::uint64_t seed_;
  Multipliers hash_;
  std::uint64_t around_[27];  // the sums of the 27 cells around a cell, less its own
  std::int64_t added_ = 0, decided_ = 0;
  std::int64_t outside_ = 0, redraws_ = 0;
  std::vector<std::array<std::int64_t, 3>> nm_;
  std::vector<std::array<double, 3>> farMetres_;  // of the far points
  std::vector<std::uint8_t> far_, marked_;
  std::vector<std::int32_t> cell_;  // per slot: its cell, or -1 outside the grid
  std::vector<std::int32_t> next_, prev_;
  std::vector<Cell> cells_;  // at most one per point in play
  std::vector<std::int32_t> chains_;
  std::int32_t free_ = 0;        // the first free cell
  std::int32_t outsiders_ = -1;  // the points outside the grid, as one list
};

}  // namespace harlowe
