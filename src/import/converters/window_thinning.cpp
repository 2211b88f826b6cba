#include "import/converters/window_thinning.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

#include "common/number_text.h"

namespace harlowe {

namespace {

constexpr SquaredNm kSquaredMax = ~SquaredNm{0};

bool sameKey(const std::int64_t a[3], const std::int64_t b[3]) {
  return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

}  // namespace

std::int64_t WindowThinning::CellNm(float intervalMm) {
  constexpr std::int64_t kWidest = std::int64_t{1} << 62;
  if (!(intervalMm > 0)) return 1;
  std::uint64_t m = 0;
  int e = 0;
  text::splitFloat(intervalMm, m, e);
  const std::uint64_t n = m * kNmPerMm;  // below 2^44
  if (e >= 0) return e >= 18 ? kWidest : std::min(static_cast<std::int64_t>(n << e), kWidest);
  if (e <= -64) return 1;
  const std::uint64_t whole = (n >> -e) + ((n & ((std::uint64_t{1} << -e) - 1)) != 0);
  return std::max<std::int64_t>(1, static_cast<std::int64_t>(whole));
}

SquaredNm WindowThinning::SquaredLimit(float intervalMm) {
  if (!(intervalMm > 0)) return 0;
  std::uint64_t m = 0;
  int e = 0;
  text::splitFloat(intervalMm, m, e);
  const SquaredNm n = static_cast<SquaredNm>(m * m) * (kNmPerMm * kNmPerMm);  // below 2^88
  const int shift = 2 * e;
  if (shift >= 0) return shift >= 128 || n > (kSquaredMax >> shift) ? kSquaredMax : n << shift;
  if (shift <= -128) return 1;  // below 1 nm²: only points at one place are closer
  return (n >> -shift) + ((n & ((SquaredNm{1} << -shift) - 1)) != 0);
}

std::uint64_t WindowThinning::RandomSeed() {
  std::uint64_t seed =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) *
      0x9E3779B97F4A7C15ull;
  try {
    std::random_device device;
    seed ^= static_cast<std::uint64_t>(device()) << 32 ^ device();
  } catch (...) {
    // No source of randomness: the clock alone still varies from run to run.
  }
  return seed;
}

// Three odd multipliers from the seed (splitmix64), which moves on.
WindowThinning::Multipliers::Multipliers(std::uint64_t& seed) {
  for (std::uint64_t& m : a) {
    std::uint64_t z = (seed += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    m = (z ^ (z >> 31)) | 1;
  }
}

std::size_t WindowThinning::Chain(const std::int64_t key[3], std::uint64_t seed) {
  return Multipliers::chainOf(Multipliers(seed).sum(key));
}

WindowThinning::WindowThinning(float intervalMm, std::uint64_t seed)
    : limit_(SquaredLimit(intervalMm)),
      intervalM_(static_cast<double>(intervalMm) / 1000),
      compares_(intervalMm > 0),
      cellNm_(CellNm(intervalMm)),
      cellInverse_(1.0 / static_cast<double>(cellNm_)),
      seed_(seed),
      hash_(seed_),
      nm_(kRing),
      farMetres_(kRing),
      far_(kRing),
      marked_(kRing),
      cell_(kRing),
      next_(kRing),
      prev_(kRing),
      cells_(kRing),
      chains_(kChains, -1) {
  for (std::int32_t c = 0; c < static_cast<std::int32_t>(kRing); ++c)
    cells_[c].next = c + 1 < static_cast<std::int32_t>(kRing) ? c + 1 : -1;
  rechain();
}

void WindowThinning::redraw() {
  ++redraws_;
  hash_ = Multipliers(seed_);
  rechain();
}

// The sums of the cells around any cell follow from the multipliers: a cell's sum plus these.
void WindowThinning::rechain() {
  int i = 0;
  for (std::int64_t a = -1; a <= 1; ++a)
    for (std::int64_t b = -1; b <= 1; ++b)
      for (std::int64_t c = -1; c <= 1; ++c) {
        const std::int64_t step[3] = {a, b, c};
        around_[i++] = hash_.sum(step);
      }
  // The cells in play spread over the chains of the new hash.
  std::fill(chains_.begin(), chains_.end(), -1);
  for (std::int64_t r = decided_ + 1; r <= added_; ++r) {
    const std::int32_t c = cell_[r & (kRing - 1)];
    // Each cell once: at the point at the head of its list.
    if (c < 0 || marked_[r & (kRing - 1)] || cells_[c].points != (r & (kRing - 1))) continue;
    Cell& cell = cells_[c];
    cell.chain = Multipliers::chainOf(hash_.sum(cell.key));
    cell.next = chains_[cell.chain];
    chains_[cell.chain] = c;
  }
}

// ⌊nm / cell width⌋. The product with the reciprocal errs by less than 0.375 for cells of 4 µm
// and more (|nm| < 2^62), so its truncation is at most two off; exact steps correct it. Narrower
// cells divide.
std::int64_t WindowThinning::cellNumber(std::int64_t nm) const {
  if (cellNm_ < 4096) return nm / cellNm_ - (nm % cellNm_ < 0);
  auto q = static_cast<std::int64_t>(static_cast<double>(nm) * cellInverse_);
  std::int64_t rest = nm - q * cellNm_;
  for (; rest < 0; rest += cellNm_) --q;
  for (; rest >= cellNm_; rest -= cellNm_) ++q;
  return q;
}

bool WindowThinning::cellOf(std::int32_t slot, std::int64_t key[3]) const {
  if (far_[slot]) return false;
  for (std::size_t a = 0; a < 3; ++a) key[a] = cellNumber(nm_[slot][a]);
  return true;
}

void WindowThinning::link(std::int32_t slot) {
  std::int64_t key[3];
  std::int32_t* first = &outsiders_;
  bool crowded = false;
  cell_[slot] = -1;
  if (!cellOf(slot, key)) {
    ++outside_;
  } else {
    const std::uint32_t chain = Multipliers::chainOf(hash_.sum(key));
    int length = 0;
    std::int32_t c = chains_[chain];
    for (; c >= 0 && !sameKey(cells_[c].key, key); c = cells_[c].next) ++length;
    if (c < 0) {  // a new cell at the head of its chain
      c = free_;
      Cell& cell = cells_[c];
      free_ = cell.next;
      std::copy(key, key + 3, cell.key);
      cell.points = -1;
      cell.chain = chain;
      cell.next = chains_[chain];
      chains_[chain] = c;
    }
    cell_[slot] = c;
    first = &cells_[c].points;
    crowded = length >= kChainLimit;
  }
  if (*first >= 0) prev_[*first] = slot;
  next_[slot] = *first;
  prev_[slot] = -1;
  *first = slot;
  if (crowded) redraw();
}

void WindowThinning::unlink(std::int32_t slot) {
  const std::int32_t before = prev_[slot], after = next_[slot], c = cell_[slot];
  if (after >= 0) prev_[after] = before;
  if (before >= 0) {
    next_[before] = after;
    return;
  }
  if (c < 0) {
    outsiders_ = after;
    return;
  }
  cells_[c].points = after;
  if (after >= 0) return;
  // The cell is empty: out of its chain, into the free cells.
  std::int32_t* link = &chains_[cells_[c].chain];
  while (*link != c) link = &cells_[*link].next;
  *link = cells_[c].next;
  cells_[c].next = free_;
  free_ = c;
}

void WindowThinning::insert(const PointNm& point) {
  ++added_;
  const auto slot = static_cast<std::int32_t>(added_ & (kRing - 1));
  nm_[slot] = point.nm;
  far_[slot] = point.far;
  if (point.far) farMetres_[slot] = point.metres;
  marked_[slot] = 0;
  if (compares_) link(slot);
}

bool WindowThinning::closer(std::int32_t a, std::int32_t b) const {
  if (!(far_[a] | far_[b])) return SquaredDistanceNm(nm_[a], nm_[b]) < limit_;
  PointNm p, q;
  p.nm = nm_[a], p.far = far_[a], p.metres = farMetres_[a];
  q.nm = nm_[b], q.far = far_[b], q.metres = farMetres_[b];
  return DistanceMetres(p, q) < intervalM_;
}

// Drops a point in play that lies closer to the pivot than the interval.
void WindowThinning::drop(std::int32_t j) {
  marked_[j] = 1;
  unlink(j);  // may free its cell, but touches no other point of its list
}

// The points of a cell against a pivot in the grid: neither is far.
void WindowThinning::compareCell(std::int32_t first, std::int32_t pivot) {
  for (std::int32_t j = first; j >= 0;) {
    const std::int32_t following = next_[j];
    if (SquaredDistanceNm(nm_[pivot], nm_[j]) < limit_) drop(j);
    j = following;
  }
}

bool WindowThinning::decide() {
  ++decided_;
  const auto slot = static_cast<std::int32_t>(decided_ & (kRing - 1));
  if (marked_[slot]) return false;  // dropped, and out of the grid since
  if (!compares_) return true;
  // The pivot leaves the cells: what remains there lies within the 1,200 points after it.
  const std::int32_t own = cell_[slot];
  std::int64_t key[3];
  if (own >= 0) std::copy(cells_[own].key, cells_[own].key + 3, key);
  unlink(slot);
  if (own < 0) {
    // Outside the grid: the whole window, as the plain loop compares it.
    for (std::int64_t r = decided_ + 1; r <= added_; ++r) {
      const auto j = static_cast<std::int32_t>(r & (kRing - 1));
      if (!marked_[j] && closer(slot, j)) drop(j);
    }
    return true;
  }
  const std::uint64_t sum = hash_.sum(key);
  int i = 0;
  for (std::int64_t a = -1; a <= 1; ++a) {
    for (std::int64_t b = -1; b <= 1; ++b) {
      for (std::int64_t c = -1; c <= 1; ++c) {
        const std::int64_t near[3] = {key[0] + a, key[1] + b, key[2] + c};
        std::int32_t n = chains_[Multipliers::chainOf(sum + around_[i++])];
        while (n >= 0 && !sameKey(cells_[n].key, near)) n = cells_[n].next;
        if (n >= 0) compareCell(cells_[n].points, slot);
      }
    }
  }
  for (std::int32_t j = outsiders_; j >= 0;) {
    const std::int32_t following = next_[j];
    if (closer(slot, j)) drop(j);
    j = following;
  }
  return true;
}

}  // namespace harlowe
