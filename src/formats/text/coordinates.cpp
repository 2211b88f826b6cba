#include "formats/text/coordinates.h"

#include <cmath>

#include "common/decimal_scan.h"
#include "common/decimal_text.h"
#include "common/text_util.h"

namespace harlowe {

namespace {

// Whether a number text lies within the range of a double (or below it, where the CAD reads
// zero, which is where the point is). Apart, so that the scan of the usual case stays local.
[[gnu::noinline]] bool withinDoubles(std::string_view t) {
  text::DecimalScan s;
  return text::ScanDecimal(t, s) && !std::isinf(text::NearestDouble(s));
}

// A coordinate text that goes into the script as it stands must be a number to the CAD's reader:
// [sign] digits [. [digits]] or [sign] . digits, then an optional exponent e [sign] digits, and
// finite. Anything else would stand in the record as a symbol, an empty place or the dot of a
// dotted pair: the CAD would refuse the point, draw it somewhere else, or fail on the whole
// piece of script.
bool isCadNumber(std::string_view t) {
  text::DecimalScan s;
  if (!text::ScanDecimal(t, s) || s.mark == 'd' || s.mark == 'D') return false;
  // Only an exponent or some 309 digits before the point can leave the double range.
  return (s.mark == 0 && s.whole.size() < 300) || withinDoubles(t);
}

// Why ScaleCoordinateText does not take a coordinate text, whose padded scan is s, in the unit.
std::optional<LineProblem> coordinateProblem(std::string_view text, const text::DecimalScan& s,
                                             std::string_view drawUnit) {
  if (drawUnit != "mm") {
    if (isCadNumber(text)) return std::nullopt;
    return LineProblem::NotANumber;
  }
  // A coordinate is a number whose float, and that float times 1000, are finite: the same test
  // as the thinnings make.
  const auto single = static_cast<float>(text::NearestDouble(s));
  if (!std::isfinite(single) ||
      !std::isfinite(static_cast<float>(static_cast<double>(single) * 1000.0)))
    return LineProblem::NotANumber;
  // Its text in millimetres holds every digit; zero (or a value below the float range) is 0.
  if (single != 0 && text::DecimalSpan(s, 3) > text::kDecimalSpanLimit)
    return LineProblem::DigitsApart;
  return std::nullopt;
}

std::optional<LineProblem> coordinateProblem(std::string_view text, std::string_view drawUnit,
                                             text::DecimalScan& s) {
  if (!text::ScanPaddedDecimal(text, s)) return LineProblem::NotANumber;
  return coordinateProblem(text, s, drawUnit);
}

}  // namespace

bool ScaleCoordinateText(std::string_view text, std::string_view drawUnit, std::string& scratch,
                         std::string_view& result) {
  if (drawUnit != "mm") {
    result = text;
    return isCadNumber(text);
  }
  text::DecimalScan s;
  if (coordinateProblem(text, drawUnit, s)) return false;
  if (static_cast<float>(text::NearestDouble(s)) == 0) {
    scratch.assign(1, '0');  // zero, or a value below the float range: 0 as the thinnings read it
  } else {
    text::WriteDecimalSum(s, 3, nullptr, 0, scratch);  // its span was checked
  }
  result = scratch;
  return true;
}

bool ScaleCoordinateText(std::string_view text, std::string_view drawUnit, std::string& out) {
  std::string_view result;
  if (!ScaleCoordinateText(text, drawUnit, out, result)) return false;
  if (result.data() != out.data()) out.assign(result);
  return true;
}

std::optional<LineProblem> CoordinateProblem(std::string_view text, std::string_view drawUnit) {
  text::DecimalScan s;
  return coordinateProblem(text, drawUnit, s);
}

double PointNm::metresAt(int axis) const {
  const auto a = static_cast<std::size_t>(axis);
  return far ? metres[a] : static_cast<double>(nm[a]) * 1e-9;
}

bool ReadPointNm(std::string_view line, std::string_view drawUnit, PointNm& point,
                 LineProblem& problem) {
  // One pass over the usual form, three plain decimals each ended by a blank, within the limit;
  // any other form (an exponent, many digits, blanks around a number, a field that is no number,
  // a far point) takes the general road below, which gives the same values for the usual form.
  // A plain decimal is a number to the CAD and stays finite in millimetres: every unit draws it.
  const char* p = line.data();
  const char* const end = p + line.size();
  text::DecimalScan s;
  int i = 0;
  for (; i < 3 && text::ScanDecimalAt(p, end, s) && p < end && *p == ' ' && s.plain() &&
         text::ScaledWholeShort(s, 9, kNanometreLimit, point.nm[static_cast<std::size_t>(i)]);
       ++i)
    ++p;
  point.far = false;
  if (i == 3) return true;

  std::size_t at[3];
  if (text::BlankPositions(line, 3, at) < 3) {
    problem = LineProblem::TooFewFields;
    return false;
  }
  text::DecimalScan scans[3];
  std::size_t from = 0;
  for (std::size_t f = 0; f < 3; ++f) {
    // A coordinate beyond the range of a 32-bit float (1e39 m) is no number to the thinnings.
    const auto bad = coordinateProblem(line.substr(from, at[f] - from), drawUnit, scans[f]);
    if (bad || !std::isfinite(static_cast<float>(text::NearestDouble(scans[f])))) {
      problem = bad.value_or(LineProblem::NotANumber);
      return false;
    }
    point.far = point.far || !text::ScaledWhole(scans[f], 9, kNanometreLimit, point.nm[f]);
    from = at[f] + 1;
  }
  for (std::size_t f = 0; point.far && f < 3; ++f) point.metres[f] = text::NearestDouble(scans[f]);
  return true;
}

double DistanceMetres(const PointNm& a, const PointNm& b) {
  double sum = 0;
  for (int i = 0; i < 3; ++i) {
    const double d = a.metresAt(i) - b.metresAt(i);
    sum += d * d;
  }
  return std::sqrt(sum);
}

}  // namespace harlowe
