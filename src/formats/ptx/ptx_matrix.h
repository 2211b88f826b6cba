#pragma once
// Where the points of a PTX scan go: the transformation matrix of its header, whose rotation
// turns a point in single precision, and the translation, which is added to the text of the
// turned point exactly in decimal.
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "common/decimal_text.h"
#include "common/number_text.h"

namespace harlowe {

// A coordinate text as one decimal number (blanks around it allowed) taken to the nearest 32-bit
// float, as the transformation takes it; false for any other text and for a value beyond the
// float range. Inline: it runs for every coordinate of a scan.
inline bool CoordinateFloat(std::string_view text, float& value) {
  const auto number = text::parseNumber(text);
  if (!number) return false;
  value = static_cast<float>(*number);
  return std::isfinite(value);
}

// The transformation of one scan: (r, c) is the c-th number of the r-th matrix line of the
// header, r = 1..4, c = 1..3 (index 0 and c = 4 are not used).
struct PtxMatrix {
  float m[5][5] = {};
  float& operator()(int r, int c) { return m[r][c]; }
  float operator()(int r, int c) const { return m[r][c]; }
};

struct PtxPoint {
  float x = 0, y = 0, z = 0;
};

// The row vector (x, y, z, 1) times the matrix, in single precision, rounded after every
// product and every partial sum, left to right.
PtxPoint TransformPtxPoint(const PtxMatrix& m, float x, float y, float z);

// The translation of a scan (its fourth matrix line) as the header writes it. A point is turned
// by the rest of the matrix in single precision, and the translation is added to the text of the
// result exactly in decimal: the 7 significant digits of a float are spent on the scan, not on
// where it lies, and a survey position keeps every digit it was written with.
class PtxTranslation {
 public:
  // Takes the three number texts; false when one is no number, or has digits so far apart that
  // sums with it could not be written (see text::kDecimalSpanLimit).
  bool read(std::string_view x, std::string_view y, std::string_view z);
  // The translation along the axis (0 to 2) is 0: the point's text stands as it is.
  bool zero(int axis) const { return zero_[static_cast<std::size_t>(axis)]; }
  // The translation along the axis plus a coordinate text in metres, or in millimetres (the
  // translation then counts 1000 times), exactly, as a plain decimal into out. False when the
  // coordinate text is no number.
  bool place(int axis, std::string_view coordinate, bool millimetres, std::string& out) const;
  // The same with the coordinate text given as the float it is the 7-digit text of (floatText),
  // which the sum then need not write and read again.
  bool place(int axis, float coordinate, bool millimetres, std::string& out) const;

 private:
  std::array<std::string, 3> texts_;
  std::array<text::ShortDecimal, 3> short_{};  // in metres, of a translation of up to 18 digits
  std::array<bool, 3> isShort_{}, zero_{true, true, true};
};

// Row r (1 to 4) of the matrix from its header line (line 6 + r): the first three of its
// blank-separated numbers, as 32-bit floats. Row 4 also gives the translation's texts. False
// when the line does not hold three numbers.
bool ReadPtxMatrixRow(std::string_view line, int r, PtxMatrix& m, PtxTranslation& translation);

}  // namespace harlowe
