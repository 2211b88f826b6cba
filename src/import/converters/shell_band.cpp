#include "import/converters/shell_band.h"

#include <algorithm>
#include <cmath>

#include "common/number_text.h"

namespace harlowe {

namespace {

// Whole numbers of this size and below fit a 64-bit integer.
constexpr double kWholeLimit = 9.2e18;
constexpr double k2p52 = 4503599627370496.0;

// The nearest whole number of a value, halves to the even one. Below 2^52 adding and taking away
// 2^52 does it in the default rounding mode (without a library call, which the baseline x86-64
// instruction set would need here).
double roundHalfEven(double value) {
  if (value >= 0 && value < k2p52) return (value + k2p52) - k2p52;
  return std::nearbyint(value);
}

// ⌊√v⌋. The double root is within a few units of it up to 2^104 and within a part in 2^52 beyond;
// there one step of Newton's method comes within a unit, and the last steps are exact.
std::uint64_t rootOf(SquaredNm v) {
  const double approximate = static_cast<double>(static_cast<std::uint64_t>(v >> 64)) * 0x1p64 +
                             static_cast<double>(static_cast<std::uint64_t>(v));
  auto r = static_cast<std::uint64_t>(std::min(std::sqrt(approximate), 0x1p64 - 2048));
  if (r > (std::uint64_t{1} << 52)) r = static_cast<std::uint64_t>((r + v / r) / 2);
  while (static_cast<SquaredNm>(r) * r > v) --r;
  while (static_cast<SquaredNm>(r + 1) * (r + 1) <= v) ++r;
  return r;
}

// The sign of √v − x / 2^t for x >= 0, with root = ⌊√v⌋ and rest = v − root² (t at most 31).
int compareRoot(std::uint64_t root, SquaredNm rest, SquaredNm x, int t) {
  const SquaredNm whole = x >> t, part = x & ((SquaredNm{1} << t) - 1);
  if (root != whole) return root > whole ? 1 : -1;
  if (part == 0) return rest != 0;
  // √v against root + part / 2^t: v − root² against 2 × root × part / 2^t + part² / 2^2t.
  const SquaredNm left = rest << (2 * t);
  const SquaredNm right = ((static_cast<SquaredNm>(root) * part) << (t + 1)) + part * part;
  return left > right ? 1 : left < right ? -1 : 0;
}

}  // namespace

ShellBand::ShellBand(float intervalMm) : interval_(intervalMm) {
  const double rounded = std::nearbyint(interval_);  // halves to even in the default mode
  if (std::fabs(rounded) < kWholeLimit) {
    rounded_ = static_cast<std::int64_t>(rounded);
    keepAll_ = rounded_ == 0;
    divisor_ = std::fabs(rounded);
    reciprocal_ = 1 / divisor_;
  } else {
    intervalBeyondDistances_ = true;
  }
  if (keepAll_ || intervalBeyondDistances_) return;  // k = 0: the centre is 0
  // |I| > 0.5 here, so I = m × 2^e with e > -25: the centre needs at most 24 fraction bits.
  std::uint64_t m = 0;
  int e = 0;
  text::splitFloat(std::fabs(intervalMm), m, e);
  while (m % 2 == 0) m /= 2, ++e;
  mantissa_ = intervalMm < 0 ? -static_cast<std::int64_t>(m) : static_cast<std::int64_t>(m);
  fractionBits_ = std::max(0, -e);
  centreShift_ = std::max(0, e);
}

std::int64_t ShellBand::quotient(std::uint64_t roundedDistance) const {
  if (intervalBeyondDistances_ || static_cast<double>(roundedDistance) < divisor_) return 0;
  // Whole numbers below 2^52: the quotient by the reciprocal is at most one off, and the
  // products that correct it are exact; no division on this road.
  const auto d = static_cast<double>(roundedDistance);
  double q = std::floor(d * reciprocal_);
  if ((q + 1) * divisor_ <= d) {
    q += 1;
  } else if (q * divisor_ > d) {
    q -= 1;
  }
  return static_cast<std::int64_t>(rounded_ < 0 ? -q : q);
}

bool ShellBand::keepsSquared(SquaredNm squaredNm) const {
  if (keepAll_) return true;
  // Nearly every distance is decided in double precision: below 2^104 nm² the distance in mm
  // errs by less than a part in 2^50, the centre k × I by less than a part in 2^52. Only one
  // within that of a half millimetre or of a band edge is decided with whole numbers.
  if (squaredNm < (SquaredNm{1} << 104)) {
    const auto high = static_cast<std::int64_t>(squaredNm >> 64);
    const auto low = static_cast<std::uint64_t>(squaredNm);
    const double mm = std::sqrt(static_cast<double>(high) * 0x1p64 + static_cast<double>(low)) *
                      (1.0 / static_cast<double>(kNmPerMm));
    const double slack = mm * 0x1p-48;
    // Whole half millimetres (below 2^53, truncated as positive values are).
    const auto h = static_cast<std::uint64_t>(static_cast<std::int64_t>(2 * (mm - slack)));
    if (h == static_cast<std::uint64_t>(static_cast<std::int64_t>(2 * (mm + slack)))) {
      const double centre = static_cast<double>(quotient(h / 2 + h % 2)) * interval_;
      const double edge = (centre + 5) * 0x1p-48;
      if (mm + slack < centre - 5 - edge || mm - slack > centre + 5 + edge) return false;
      if (mm - slack > centre - 5 + edge && mm + slack < centre + 5 - edge) return true;
    }
  }
  const std::uint64_t root = rootOf(squaredNm);
  const SquaredNm rest = squaredNm - static_cast<SquaredNm>(root) * root;
  // The distance in whole half millimetres, then rounded to whole millimetres: from a half on
  // up, but a distance of exactly a half goes to the even neighbour.
  const std::uint64_t halves = root / (kNmPerMm / 2);
  std::uint64_t mm = halves / 2;
  if (halves % 2 == 1 && (root != halves * (kNmPerMm / 2) || rest != 0 || mm % 2 == 1)) ++mm;
  const std::int64_t k = quotient(mm);
  // The band k × I ± 5 mm in nm times 2^fractionBits_, where k × I >= 0 (k takes I's sign).
  const auto centre = static_cast<SquaredNm>(static_cast<__int128>(k) * mantissa_) * kNmPerMm
                      << centreShift_;
  const SquaredNm half = static_cast<SquaredNm>(5 * kNmPerMm) << fractionBits_;
  const bool aboveLow = centre < half || compareRoot(root, rest, centre - half, fractionBits_) > 0;
  return aboveLow && compareRoot(root, rest, centre + half, fractionBits_) < 0;
}

bool ShellBand::keeps(double distanceMm) const {
  if (keepAll_) return true;
  const double rounded = roundHalfEven(distanceMm);
  // A distance without a whole number of millimetres in 64 bits (a coordinate far outside any
  // survey, or a difference that overflowed) lies in no shell.
  if (!(rounded < kWholeLimit)) return false;
  std::int64_t k = 0;
  if (intervalBeyondDistances_) {
    k = 0;
  } else if (rounded >= 0 && rounded < k2p52 && divisor_ < k2p52) {
    k = quotient(static_cast<std::uint64_t>(rounded));
  } else {
    k = static_cast<std::int64_t>(rounded) / rounded_;
  }
  const double centre = static_cast<double>(k) * interval_;
  // Both comparisons made, without a branch between them: lines in and out of the band alternate
  // at random.
  return (centre - 5 < distanceMm) & (distanceMm < centre + 5);
}

}  // namespace harlowe
