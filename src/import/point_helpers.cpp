#include "import/point_helpers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

#include "common/decimal_text.h"
#include "common/number_text.h"
#include "common/text_util.h"

namespace harlowe {

namespace {

// A colour field as the legacy conversion read it: a number with blanks around it, rounded
// down; then it must be a colour value from 0 to 255. A value outside would pack into a colour
// the CAD refuses (the point would be lost while counted as drawn) or into a neighbour's bits.
std::optional<int> colourField(std::string_view t) {
  if (!t.empty() && t.size() <= 3) {  // plain digits, the normal case, skip the general reader
    int v = 0;
    bool digits = true;
    for (char c : t) {
      if (c < '0' || c > '9') {
        digits = false;
        break;
      }
      v = v * 10 + (c - '0');
    }
    if (digits) return v <= 255 ? std::optional<int>(v) : std::nullopt;
  }
  const auto v = text::parseNumber(t);
  if (!v) return std::nullopt;
  const double whole = std::floor(*v);
  if (!(whole >= 0 && whole <= 255)) return std::nullopt;
  return static_cast<int>(whole);
}

}  // namespace

bool PackTrueColorFields(std::string_view r, std::string_view g, std::string_view b,
                         std::string& out) {
  const auto rv = colourField(r);
  if (!rv) return false;
  const auto gv = colourField(g);
  if (!gv) return false;
  const auto bv = colourField(b);
  if (!bv) return false;
  char buf[16];
  const auto res = std::to_chars(buf, buf + sizeof buf, *rv * 65536 + *gv * 256 + *bv);
  out.assign(buf, res.ptr);
  return true;
}

bool PackTrueColor(std::string_view colourText, std::string& out) {
  std::string_view rest = colourText, r, g;
  if (!text::cutAtBlank(rest, r) || !text::cutAtBlank(rest, g)) return false;
  return PackTrueColorFields(r, g, rest, out);
}

float PointDistance(float dx, float dy, float dz) {
  const double x = dx, y = dy, z = dz;
  return static_cast<float>(std::sqrt((x * x + y * y) + z * z));
}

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
    zero_[a] = s.zero();
    isShort_[a] = text::ShortDecimalOf(s, 0, short_[a]);
    texts_[a].assign(s.text);
  }
  return true;
}

bool PtxTranslation::place(int axis, std::string_view coordinate, bool millimetres,
                           std::string& out) const {
  const auto a = static_cast<std::size_t>(axis);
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
  char buf[text::kFloatTextMax];
  return place(axis, std::string_view(buf, text::floatTextTo(coordinate, buf)), millimetres, out);
}

}  // namespace harlowe
