// The one scan of a number text and every reading derived from it, on every line of the input
// (cut at LF), each against a plain reference of what it must give: the grammar of a number, the
// C library's correctly rounded strtod for the double and the float, the digits moved by hand for
// the millimetre text and the nanometres, and the CAD's and the PTX's tests of a number.
#include "common/decimal_scan.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "common/decimal_text.h"
#include "common/number_text.h"
#include "formats/ptx/ptx_lines.h"
#include "formats/text/coordinates.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

using namespace harlowe;

bool digit(char c) { return c >= '0' && c <= '9'; }

// A number text taken apart by hand: sign, the digits of the mantissa without its point, where
// the point stood, and the exponent (capped far beyond any double).
struct Reference {
  bool negative = false;
  std::string digits;
  long long pointAt = 0;  // the digits before the point
  long long exponent = 0;
  char mark = 0;
};

// [+|-] mantissa [(e|E|d|D) [+|-] digits]: the mantissa digits with at most one point, and one
// digit at least; nothing else.
std::optional<Reference> reference(std::string_view t) {
  Reference r;
  std::size_t markAt = t.find_first_of("eEdD");
  std::string_view mantissa = t.substr(0, markAt);
  if (!mantissa.empty() && (mantissa[0] == '+' || mantissa[0] == '-')) {
    r.negative = mantissa[0] == '-';
    mantissa.remove_prefix(1);
  }
  int points = 0;
  for (char c : mantissa) {
    if (c == '.') {
      if (++points > 1) return std::nullopt;
      r.pointAt = static_cast<long long>(r.digits.size());
    } else if (digit(c)) {
      r.digits += c;
    } else {
      return std::nullopt;
    }
  }
  if (r.digits.empty()) return std::nullopt;
  if (points == 0) r.pointAt = static_cast<long long>(r.digits.size());
  if (markAt == std::string_view::npos) return r;
  r.mark = t[markAt];
  std::string_view e = t.substr(markAt + 1);
  bool negative = false;
  if (!e.empty() && (e[0] == '+' || e[0] == '-')) {
    negative = e[0] == '-';
    e.remove_prefix(1);
  }
  if (e.empty()) return std::nullopt;
  for (char c : e) {
    if (!digit(c)) return std::nullopt;
    if (r.exponent < 1'000'000'000) r.exponent = r.exponent * 10 + (c - '0');
  }
  if (negative) r.exponent = -r.exponent;
  return r;
}

// The double of the text as strtod reads it (which takes neither "+" before nor "d" in it).
double strtodOf(const Reference& r) {
  std::string t(r.negative ? "-" : "");
  t.append(r.digits, 0, static_cast<std::size_t>(r.pointAt)).append(".");
  t.append(r.digits, static_cast<std::size_t>(r.pointAt)).append("e");
  t.append(std::to_string(r.exponent));
  errno = 0;
  return std::strtod(t.c_str(), nullptr);
}

// The place of the highest and lowest digit that is not 0 of the value times 10^shift.
bool extent(const Reference& r, int shift, long long& high, long long& low) {
  const auto first = r.digits.find_first_not_of('0');
  if (first == std::string::npos) return false;
  const auto last = r.digits.find_last_not_of('0');
  const long long ones = r.pointAt + r.exponent + shift;  // digits before the moved point
  high = ones - 1 - static_cast<long long>(first);
  low = ones - 1 - static_cast<long long>(last);
  return true;
}

// The value times 10^shift as a plain decimal, by moving the point (within the span limit).
std::string moved(const Reference& r, int shift) {
  long long high = 0, low = 0;
  if (!extent(r, shift, high, low)) return "0";
  std::string whole, fraction;
  for (long long p = std::max(high, 0LL); p >= 0; --p) {
    const long long i = r.pointAt + r.exponent + shift - 1 - p;
    whole += i >= 0 && i < static_cast<long long>(r.digits.size()) ? r.digits[i] : '0';
  }
  for (long long p = -1; p >= low; --p) {
    const long long i = r.pointAt + r.exponent + shift - 1 - p;
    fraction += i >= 0 && i < static_cast<long long>(r.digits.size()) ? r.digits[i] : '0';
  }
  std::string text(r.negative ? "-" : "");
  text.append(whole);
  if (!fraction.empty()) text.append(".").append(fraction);
  return text;
}

// The value times 10^9 rounded to whole units, halves up; nullopt at 2^62 or more.
std::optional<long long> nanometres(const Reference& r) {
  long long high = 0, low = 0;
  if (!extent(r, 9, high, low)) return 0;
  if (high >= 19) return std::nullopt;
  unsigned __int128 m = 0;
  for (long long p = std::max(high, 0LL); p >= 0; --p) {
    const long long i = r.pointAt + r.exponent + 8 - p;
    m = m * 10 + static_cast<unsigned>(
                     i >= 0 && i < static_cast<long long>(r.digits.size()) ? r.digits[i] - '0' : 0);
  }
  const long long dropped = r.pointAt + r.exponent + 9;  // index of the digit at 10^-1
  const int first = dropped >= 0 && dropped < static_cast<long long>(r.digits.size())
                        ? r.digits[dropped] - '0'
                        : 0;
  const bool more = low < -1;
  if (r.negative ? first > 5 || (first == 5 && more) : first >= 5) ++m;
  if (m >= (static_cast<unsigned __int128>(1) << 62)) return std::nullopt;
  return r.negative ? -static_cast<long long>(m) : static_cast<long long>(m);
}

void checkText(std::string_view t) {
  const auto r = reference(t);
  text::DecimalScan s;
  FUZZ_CHECK(text::ScanDecimal(t, s) == r.has_value(), "the scan takes exactly the grammar");
  FUZZ_CHECK(IsZeroNumber(t) == (r && r->digits.find_first_not_of('0') == std::string::npos),
             "a zero of the PTX is a number whose digits are all 0");

  // The double, blanks and tabs around allowed.
  const auto from = t.find_first_not_of(" \t"), to = t.find_last_not_of(" \t");
  const std::string_view padded =
      from == std::string_view::npos ? std::string_view() : t.substr(from, to - from + 1);
  const auto p = reference(padded);
  const auto parsed = text::parseNumber(t);
  if (!p) {
    FUZZ_CHECK(!parsed, "no number, no value");
  } else {
    const double v = strtodOf(*p);
    FUZZ_CHECK(parsed.has_value() == !std::isinf(v), "a number beyond the doubles has no value");
    FUZZ_CHECK(!parsed || (*parsed == v && std::signbit(*parsed) == std::signbit(v)),
               "the value is the correctly rounded double");
    float single = 0;
    FUZZ_CHECK(CoordinateFloat(t, single) == std::isfinite(static_cast<float>(v)) &&
                   (!std::isfinite(static_cast<float>(v)) || single == static_cast<float>(v)),
               "the float is the double's nearest");
    if (t.find_first_of(" \t") == std::string_view::npos)
      FUZZ_CHECK(
          text::leadingNumber(t) == v || (std::isnan(v) && std::isnan(text::leadingNumber(t))),
          "the leading number of a number text is its value");
  }

  // Outside mm: the text itself, when the CAD reads it as a finite number.
  std::string out;
  const bool cad = r && r->mark != 'd' && r->mark != 'D' && !std::isinf(strtodOf(*r));
  FUZZ_CHECK(ScaleCoordinateText(t, "m", out) == cad && (!cad || out == t),
             "outside mm a CAD number passes unchanged, nothing else");

  // In mm: every digit moved three places, when the float and its thousandfold are finite and
  // the digits lie within the span limit.
  bool mm = false;
  std::string expected;
  if (p) {
    const auto single = static_cast<float>(strtodOf(*p));
    long long high = 0, low = 0;
    const bool digits = extent(*p, 3, high, low);
    const long long span = digits ? std::max(high, 0LL) + 1 - std::min(low, 0LL) : 0;
    mm = std::isfinite(single) &&
         std::isfinite(static_cast<float>(static_cast<double>(single) * 1000.0)) &&
         (single == 0 || span <= text::kDecimalSpanLimit);
    if (mm) expected = single == 0 ? "0" : moved(*p, 3);
    if (expected == "-0") expected.erase(0, 1);
    // A float's 7-digit text taken as digits for a sum without being written: its own digits.
    text::ShortDecimal fromFloat;
    std::string sum;
    if (std::isfinite(single) && text::ShortDecimalOfFloat(single, 3, fromFloat))
      FUZZ_CHECK(text::WriteShortSum(fromFloat, {}, sum) &&
                     sum == moved(*reference(text::floatText(single)), 3),
                 "the digits of a float's text are those of the text");
  }
  FUZZ_CHECK(ScaleCoordinateText(t, "mm", out) == mm, "mm takes a number it can write exactly");
  FUZZ_CHECK(!mm || out == expected, "the millimetre text is the digits moved three places");
  FUZZ_CHECK(CoordinateProblem(t, "mm").has_value() == !mm, "the problem tells the refusal");

  // The nanometres of the thinnings.
  if (text::ScanPaddedDecimal(t, s)) {
    std::int64_t nm = 0;
    const auto want = nanometres(*p);
    const bool got = text::ScaledWhole(s, 9, std::uint64_t{1} << 62, nm);
    FUZZ_CHECK(got == want.has_value() && (!got || nm == *want),
               "the nanometres are the value rounded, halves up");
  }
}

}  // namespace

HARLOWE_FUZZ_TARGET(decimal_scan, 4 * 1024, "numbers malformed") {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  for (int i = 0; i < 64 && !rest.empty(); ++i) {
    const auto lf = rest.find('\n');
    checkText(rest.substr(0, lf));
    rest = lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1);
  }
}
