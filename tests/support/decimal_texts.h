#pragma once
// Decimal texts worked out as a person would, with whole numbers and by moving the point: the
// references for tests of coordinates that must keep every digit and of exact distances.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace harlowe::test {

// A decimal text (sign, digits, point, up to four decimals) in units of 10^-4 (tenths of a
// millimetre for metres), worked out with whole numbers: "-0.3819" gives -3819.
inline std::int64_t tenThousandths(const std::string& text) {
  const auto point = text.find('.');
  const std::size_t decimals = point == std::string::npos ? 0 : text.size() - point - 1;
  std::string digits = text;
  if (point != std::string::npos) digits.erase(point, 1);
  digits.append(4 - decimals, '0');
  return std::stoll(digits);
}

// A decimal text moved by a number of tenths of a millimetre, written with four decimals:
// movedText("-0.3819", -350000000) is "-35000.3819".
inline std::string movedText(const std::string& text, std::int64_t tenthsOfMm) {
  const std::int64_t value = tenThousandths(text) + tenthsOfMm;
  const bool negative = value < 0 || (value == 0 && text[0] == '-');
  const std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : value;
  std::string fraction = std::to_string(magnitude % 10000);
  fraction.insert(0, 4 - fraction.size(), '0');
  return (negative ? "-" : "") + std::to_string(magnitude / 10000) + "." + fraction;
}

// ⌊√v⌋, by halving.
inline std::uint64_t floorRoot(unsigned __int128 v) {
  std::uint64_t low = 0, high = std::uint64_t{1} << 63;
  while (low < high) {
    const std::uint64_t mid = low + (high - low + 1) / 2;
    if (static_cast<unsigned __int128>(mid) * mid <= v) {
      low = mid;
    } else {
      high = mid - 1;
    }
  }
  return low;
}

// ---- The equal-interval rules with whole numbers, for squared distances d in units² where a
// millimetre is `unit` units (even), and the interval taken exactly as p / 2^twos mm.

inline void exactInterval(float interval, std::int64_t& p, int& twos) {
  int e = 0;
  const double f = std::frexp(static_cast<double>(interval), &e);
  p = static_cast<std::int64_t>(std::ldexp(f, 24));
  twos = 24 - e;
  while (p % 2 == 0 && twos > 0) p /= 2, --twos;
}

// Full: closer than the interval, d < (I × unit)², by d × 4^twos against (p × unit)² (for the
// distances and intervals of the tests: d × 4^twos within 128 bits, or plainly far beyond).
inline bool exactCloser(unsigned __int128 d, std::int64_t unit, float interval) {
  using Wide = unsigned __int128;
  if (!(interval > 0)) return false;
  std::int64_t p = 0;
  int twos = 0;
  exactInterval(interval, p, twos);
  const Wide big = static_cast<Wide>(p) * static_cast<Wide>(unit), square = big * big;
  if (twos < 0) return twos <= -20 || d < square << (-2 * twos);
  if (d == 0 || twos == 0) return d < square;
  if (2 * twos >= 128 || (d >> (128 - 2 * twos)) != 0) return false;
  return d << (2 * twos) < square;
}

// Quick: with √d rounded to whole millimetres n (halves to even) and k = n / round(I), kept when
// (k × I - 5) × unit < √d < (k × I + 5) × unit, both sides squared.
inline bool exactShellKeeps(unsigned __int128 d, std::int64_t unit, float interval) {
  using Wide = unsigned __int128;
  const auto ri = static_cast<std::int64_t>(std::nearbyint(interval));
  if (ri == 0) return true;
  const std::uint64_t h = floorRoot(4 * d) / static_cast<std::uint64_t>(unit);  // half mm
  const auto half = static_cast<Wide>(h) * static_cast<Wide>(unit / 2);
  const bool tie = half * half == d;
  const std::uint64_t n = h % 2 == 0 ? h / 2 : tie && (h / 2) % 2 == 0 ? h / 2 : h / 2 + 1;
  const std::int64_t k = static_cast<std::int64_t>(n) / ri;
  std::int64_t p = 0;
  int twos = 0;
  exactInterval(interval, p, twos);
  const __int128 q = static_cast<__int128>(1) << twos;
  auto side = [&](int sign) {  // the sign of √d − c / q
    const __int128 c = (static_cast<__int128>(k) * p + sign * 5 * q) * unit;
    if (c < 0) return 1;
    const Wide left = d * static_cast<Wide>(q * q),
               right = static_cast<Wide>(c) * static_cast<Wide>(c);
    return left > right ? 1 : left < right ? -1 : 0;
  };
  return side(-1) > 0 && side(1) < 0;
}

// A decimal text (sign, digits, point, digits) times 1000, by moving its point: no leading or
// trailing zeros, no point for a whole number ("-0.0856" gives "-85.6", "0.0000" gives "0").
inline std::string millimetreText(const std::string& text) {
  const bool negative = text[0] == '-';
  std::string digits = text.substr(negative ? 1 : 0);
  std::size_t point = digits.find('.');
  if (point == std::string::npos) {
    point = digits.size();
  } else {
    digits.erase(point, 1);
  }
  point += 3;
  if (digits.size() < point) digits.append(point - digits.size(), '0');
  std::string whole = digits.substr(0, point), fraction = digits.substr(point);
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
  fraction.erase(fraction.find_last_not_of('0') + 1);
  const std::string out = whole + (fraction.empty() ? "" : "." + fraction);
  return negative && out != "0" ? "-" + out : out;
}

}  // namespace harlowe::test
