#pragma once
// The quick equal-interval thinning of CloudCompare text: each point is measured against one
// reference point only (the first of the file), and the points kept form thin spherical shells
// around it. Every distance is decided exactly, from the coordinates in whole nanometres (PointNm)
// and the exact value of the interval, a 32-bit float in millimetres; only a far point is
// measured in double precision.
#include <cstdint>

#include "formats/text/coordinates.h"

namespace harlowe {

// The keep rule of the quick thinning for an interval I in millimetres: with k the quotient of
// the distance and I, each first rounded to the nearest whole number (halves to the even one)
// and the quotient truncated toward zero, a distance d is kept when k × I − 5 < d < k × I + 5.
// An interval that rounds to 0 keeps every point, and so does a whole-number interval of 1 to
// 5 mm, whose k leaves every distance within 5 mm of k × I. Any other interval counts k with its
// rounded value but centres the band on k × I, so the band drifts off the distances as they grow:
// beyond some distance nothing is kept (about 25 mm at 2.5 mm, 65 mm at 4.6 mm, 37 cm at 10.4 mm).
class ShellBand {
 public:
  explicit ShellBand(float intervalMm);
  // The rule for the exact distance whose square in nm² is given: the rounding and both
  // comparisons are decided exactly.
  bool keepsSquared(SquaredNm squaredNm) const;
  // The rule for a distance in millimetres given as a double, compared in double precision.
  bool keeps(double distanceMm) const;

 private:
  std::int64_t quotient(std::uint64_t roundedDistance) const;  // k, for a distance that is not
                                                               // beyond the interval's reach
  double interval_;
  std::int64_t rounded_ = 0;
  double divisor_ = 0, reciprocal_ = 0;  // |rounded_| and its reciprocal
  bool keepAll_ = false;
  bool intervalBeyondDistances_ = false;  // |I| beyond every distance that has a whole number
  // I = mantissa × 2^(centreShift - fractionBits): the centre k × I in nm, times 2^fractionBits,
  // is k × mantissa × 10^6 × 2^centreShift, a whole number.
  std::int64_t mantissa_ = 0;
  int centreShift_ = 0, fractionBits_ = 0;
};

}  // namespace harlowe
