#include "common/decimal_scan.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

namespace harlowe::text {

namespace {

bool isDigit(char c) { return static_cast<unsigned>(c - '0') < 10; }

bool isMark(char c) { return c == 'e' || c == 'E' || c == 'd' || c == 'D'; }

// The number as std::from_chars reads it: no "+", the mark "e". A text of such a form is
// rewritten on the stack, and only a very long one on the heap.
double fromChars(const DecimalScan& s) {
  std::string_view t = s.text;
  char small[64];
  std::string large;
  if (s.plus || s.mark == 'd' || s.mark == 'D') {
    t.remove_prefix(s.plus ? 1 : 0);
    char* copy = small;
    if (t.size() > sizeof small) {
      large.resize(t.size());
      copy = large.data();
    }
    std::replace_copy_if(t.begin(), t.end(), copy, isMark, 'e');
    t = std::string_view(copy, t.size());
  }
  double v = 0;
  if (std::from_chars(t.data(), t.data() + t.size(), v).ec == std::errc()) return v;
  // Out of range: beyond the doubles when the number is 1 or more, below them otherwise.
  std::int64_t high = 0, low = 0;
  const bool beyond = s.extent(high, low) && high >= 0;
  v = beyond ? std::numeric_limits<double>::infinity() : 0.0;
  return s.negative ? -v : v;
}

}  // namespace

int DecimalScan::digitAt(std::int64_t place) const {
  const std::int64_t fromEnd = place - lowPlace();
  const auto n = static_cast<std::int64_t>(digits());
  if (fromEnd < 0 || fromEnd >= n) return 0;
  const auto i = static_cast<std::size_t>(n - 1 - fromEnd);
  return (i < whole.size() ? whole[i] : fraction[i - whole.size()]) - '0';
}

bool DecimalScan::extent(std::int64_t& high, std::int64_t& low) const {
  const std::size_t n = digits();
  auto at = [&](std::size_t i) { return i < whole.size() ? whole[i] : fraction[i - whole.size()]; };
  std::size_t first = 0, last = n;
  while (first < n && at(first) == '0') ++first;
  if (first == n) return false;
  while (at(last - 1) == '0') --last;
  high = lowPlace() + static_cast<std::int64_t>(n - 1 - first);
  low = lowPlace() + static_cast<std::int64_t>(n - last);
  return true;
}

namespace detail {

Exponent ScanExponent(const char* p, const char* end) {
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
  std::int64_t value = 0;
  const char* const digitsFrom = p;
  for (; p < end && isDigit(*p); ++p) value = std::min(value * 10 + (*p - '0'), kExponentCap);
  if (p == digitsFrom) return {nullptr, 0};
  return {p, negative ? -value : value};
}

}  // namespace detail

bool ScanPaddedDecimal(std::string_view text, DecimalScan& out) {
  std::size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  return ScanDecimal(text.substr(b, e - b), out);
}

double NearestDouble(const DecimalScan& s) {
  // Up to 15 digits and a power of ten up to 10^19 are both exact in a double, so their product
  // or quotient, rounded once, is the nearest double of the number.
  if (s.digits() <= 15) {
    const std::int64_t place = s.lowPlace();
    if (place >= -19 && place <= 19) {
      const auto digits = static_cast<double>(static_cast<std::int64_t>(s.significand));
      const double v = place < 0 ? digits / kPowersOfTenAsDoubles[static_cast<std::size_t>(-place)]
                                 : digits * kPowersOfTenAsDoubles[static_cast<std::size_t>(place)];
      return s.negative ? -v : v;
    }
  }
  return fromChars(s);
}

bool detail::ScaledWholeGeneral(const DecimalScan& s, int places, std::uint64_t limit,
                                std::int64_t& out) {
  std::uint64_t magnitude = 0;
  bool up = false;
  const std::int64_t shift = s.lowPlace() + places;
  if (s.digits() <= 19 && shift >= -19 && shift < 0) {
    // More decimals than places: the digits divided, with the rest.
    const std::uint64_t scale = kPowersOfTen[static_cast<std::size_t>(-shift)];
    magnitude = s.significand / scale;
    const std::uint64_t rest = s.significand % scale, other = scale - rest;
    // Halves up: a positive number's magnitude rounds up from a half on, a negative one's only
    // beyond a half.
    up = s.negative ? rest > other : rest >= other;
  } else {
    // Any number, digit by digit.
    std::int64_t high = 0, low = 0;
    if (!s.extent(high, low)) {
      out = 0;
      return true;
    }
    if (high + places >= 19) return false;
    for (std::int64_t place = high; place >= -places; --place)
      magnitude = magnitude * 10 + static_cast<std::uint64_t>(s.digitAt(place));
    const int dropped = s.digitAt(-places - 1);
    const bool beyondHalf = dropped > 5 || (dropped == 5 && low < -places - 1);
    up = s.negative ? beyondHalf : dropped >= 5;
  }
  magnitude += up;
  if (magnitude >= limit) return false;
  out = s.negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  return true;
}

}  // namespace harlowe::text
