/*
 * Applies a PTX header's transformation. ReadPtxMatrixRow fills the float matrix row by row and
 * hands row 4's texts to PtxTranslation::read. TransformPtxPoint turns a point in single
 * precision, and place adds the stored translation to a coordinate exactly in decimal, first by a
 * short-decimal sum, then by the general sum of the kept text.
 */
#include "formats/ptx/ptx_matrix.h"

#include "common/decimal_text.h"
#include "common/number_text.h"

namespace harlowe {

PtxPoint TransformPtxPoint(const PtxMatrix& m, float x, float y, float z) {
  // One rounding per operation: each step is stored in a float before the next one (the
  // build uses ISO C++ mode, so the compiler does not fuse a multiply and an add).
  auto column = [&](int c) {
    float s = x * m(1, c);
    s = s + y * m(2, c);
    s = s + z * m(3, c);
    s = s + m(4, c);
    return s;
  };
  // Column c gives output axis c: x' = x·m(1,1) + y·m(2,1) + z·m(3,1) + m(4,1).
  return {column(1), column(2), column(3)};
}

bool PtxTranslation::read(std::string_view x, std::string_view y, std::string_view z) {
  const std::string_view texts[3] = {x, y, z};
  for (std::size_t a = 0; a < 3; ++a) {
    text::DecimalScan s;
    // Room for the digits of any coordinate text beside the translation's, in millimetres.
    if (!text::ScanPaddedDecimal(texts[a], s) ||
        text::DecimalSpan(s, 3) > text::kDecimalSpanLimit - 200)
      return false;
    // A false return leaves the axes before the failing one already overwritten.
    zero_[a] = s.zero();
    isShort_[a] = text::ShortDecimalOf(s, 0, short_[a]);
    texts_[a].assign(s.text);
  }
  return true;
}

bool PtxTranslation::place(int axis, std::string_view coordinate, bool millimetres,
                           std::string& out) const {
  const auto a = static_cast<std::size_t>(axis);
  // In millimetres the translation moves three decimal places (1000 times), while the coordinate
  // is summed as it stands.
  const int shift = millimetres ? 3 : 0;
  text::DecimalScan translation, point;
  if (!text::ScanDecimal(coordinate, point)) return false;
  text::ShortDecimal moved = short_[a], placed;
  moved.low += shift;
  if (isShort_[a] && text::ShortDecimalOf(point, 0, placed) &&
      text::WriteShortSum(moved, placed, out))
    return true;
  return text::ScanDecimal(texts_[a], translation) &&
         text::WriteDecimalSum(translation, shift, &point, 0, out);
}

bool PtxTranslation::place(int axis, float coordinate, bool millimetres, std::string& out) const {
  const auto a = static_cast<std::size_t>(axis);
  text::ShortDecimal moved = short_[a], point;
  moved.low += millimetres ? 3 : 0;
  if (isShort_[a] && text::ShortDecimalOfFloat(coordinate, 0, point) &&
      text::WriteShortSum(moved, point, out))
    return true;
  // Otherwise the float's text is written out and summed by the text overload.
  char buf[text::kFloatTextMax];
  return place(axis, std::string_view(buf, text::floatTextTo(coordinate, buf)), millimetres, out);
}

bool ReadPtxMatrixRow(std::string_view line, int r, PtxMatrix& m, PtxTranslation& translation) {
  std::string_view rest = line, texts[3];
  for (int c = 1; c <= 3; ++c) {
    // Fields are cut at single blanks, and the third runs to the next blank, so "1000.25 2000.5 10
    // 1" gives "1000.25", "2000.5" and "10".
    const auto blank = rest.find(' ');
    if (blank == std::string_view::npos && c < 3) return false;
    texts[c - 1] = rest.substr(0, blank);
    if (!CoordinateFloat(texts[c - 1], m(r, c))) return false;
    if (blank != std::string_view::npos) rest.remove_prefix(blank + 1);
  }
  return r != 4 || translation.read(texts[0], texts[1], texts[2]);
}

}  // namespace harlowe
