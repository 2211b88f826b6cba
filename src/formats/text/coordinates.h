#pragma once
// The coordinates of a point line: as texts that go into the script, unchanged in metres and
// with the decimal point moved in millimetres, and as whole nanometres, in which the
// equal-interval thinnings measure every distance exactly. Coordinates travel as text from the
// input to the script; only the millimetre scaling changes a value.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formats/bad_line.h"

namespace harlowe {

// The unit rule of a coordinate text. With drawUnit exactly "mm" the text's exact decimal value
// is multiplied by 1000, its decimal point moved three places, and written as a plain decimal
// with every digit the text holds and no other ("-35100.6278" gives "-35100627.8", "1.5e-3"
// gives "1.5", "12" gives "12000", "-0.0000" gives "0"); a text that is no number, whose 32-bit
// float or that float times 1000 is not finite, or whose digits lie more than
// text::kDecimalSpanLimit places apart, fails, and a value below the float range is written 0.
// Any other unit passes the text unchanged when it is a finite number as the CAD reads numbers
// (digits with an optional sign, decimal point and exponent), and fails otherwise (an empty text
// too), so that no input can change the structure of the script or move a point.
bool ScaleCoordinateText(std::string_view text, std::string_view drawUnit, std::string& out);
// The same without a copy outside "mm": result is the text itself, or the scaled text in scratch.
bool ScaleCoordinateText(std::string_view text, std::string_view drawUnit, std::string& scratch,
                         std::string_view& result);

// Why ScaleCoordinateText does not take the text in this unit (NotANumber, or DigitsApart in
// "mm"); nullopt when it does.
std::optional<LineProblem> CoordinateProblem(std::string_view text, std::string_view drawUnit);

// ---- Coordinates as the equal-interval thinnings measure them: in whole nanometres, so that
// every distance is decided exactly, wherever the scan lies.

// Whole nanometres hold a coordinate below 2^62 nm (about 4.6 million km) in magnitude: the
// squares of three differences then add up within 128 bits.
inline constexpr std::uint64_t kNanometreLimit = std::uint64_t{1} << 62;

// A point's X, Y and Z in whole nanometres: exact for a text with up to nine decimals, and more
// decimals rounded to whole nanometres, halves up, so that a scan moved by any text of up to nine
// decimals is rounded as the unmoved one. A point with a coordinate beyond the limit is far: it
// holds its coordinates in metres as doubles instead, and its distances are doubles.
struct PointNm {
  std::array<std::int64_t, 3> nm{};
  std::array<double, 3> metres{};  // a far point's
  bool far = false;
  double metresAt(int axis) const;  // also of a point that is not far
};

// The first three blank-terminated fields of a line (X, Y and Z, cut as ParsePointStrict cuts
// them) as a PointNm; the rest of the line is not examined. False, with the problem, when the
// line has no three such fields, or one of them is a coordinate that ScaleCoordinateText does not
// take in the drawing unit (the line cannot be drawn) or whose 32-bit float is not finite.
bool ReadPointNm(std::string_view line, std::string_view drawUnit, PointNm& point,
                 LineProblem& problem);

// Nanometres in a millimetre: the unit of the distances and the unit of the interval.
inline constexpr std::uint64_t kNmPerMm = 1'000'000;

// A squared distance in nm², exact: three squared differences below 2^63 each add up below 2^128.
using SquaredNm = unsigned __int128;

// The squared distance of two points that are not far.
inline SquaredNm SquaredDistanceNm(const std::array<std::int64_t, 3>& a,
                                   const std::array<std::int64_t, 3>& b) {
  SquaredNm sum = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    const std::int64_t d = a[i] - b[i];  // both below 2^62 in magnitude
    const auto m = static_cast<std::uint64_t>(d < 0 ? -d : d);
    sum += static_cast<SquaredNm>(m) * m;
  }
  return sum;
}

// The distance of two points in metres, in double precision (for far points).
double DistanceMetres(const PointNm& a, const PointNm& b);

}  // namespace harlowe
