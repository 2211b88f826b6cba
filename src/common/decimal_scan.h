#pragma once
// A number text taken apart once into its sign, digits and exponent. Every reading of a coordinate
// starts from this scan: its double and float, its exact value in whole nanometres, its text in
// millimetres, whether the CAD takes it for a number.
#include <array>
#include <cstdint>
#include <string_view>

namespace harlowe::text {

// The powers of ten that fit 64 bits, 10^0 to 10^19, and the same as doubles (each one exact).
inline constexpr std::array<std::uint64_t, 20> kPowersOfTen = [] {
  std::array<std::uint64_t, 20> p{};
  p[0] = 1;
  for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
  return p;
}();
inline constexpr std::array<double, 20> kPowersOfTenAsDoubles = [] {
  std::array<double, 20> p{};
  for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<double>(kPowersOfTen[i]);
  return p;
}();

// Exponents are read up to this size; a larger one means the same to every reading.
inline constexpr std::int64_t kExponentCap = 1'000'000'000'000;

// A number text of the form [sign] digits [. digits] [mark [sign] digits]: at least one digit
// before the mark, which is e, E, d or D. Its value is the digits of whole and fraction read as
// one whole number, times 10^(exponent - digits of the fraction).
struct DecimalScan {
  std::string_view text;             // the number as written, sign and exponent included
  std::string_view whole, fraction;  // the digits before and after the point
  std::uint64_t significand = 0;     // the digits as one whole number, for at most 19 digits
  std::int64_t exponent = 0;         // saturated at kExponentCap
  char mark = 0;                     // the exponent's mark; 0 without an exponent
  bool negative = false;
  bool plus = false;  // written with "+"

  std::size_t digits() const { return whole.size() + fraction.size(); }
  // The place of the last digit: the value is the digits times 10^lowPlace().
  std::int64_t lowPlace() const { return exponent - static_cast<std::int64_t>(fraction.size()); }
  // Up to 15 digits and no exponent: the usual coordinate, whose digits and scale are exact in a
  // double, which every unit can draw.
  bool plain() const { return mark == 0 && digits() <= 15; }
  // The digit at 10^place (0 outside the digits).
  int digitAt(std::int64_t place) const;
  // The places of the highest and the lowest digit that is not 0; false when every digit is 0.
  bool extent(std::int64_t& high, std::int64_t& low) const;
  bool zero() const {
    std::int64_t high = 0, low = 0;
    return !extent(high, low);
  }
};

// Scans a number of that form from p on, as far as the form goes (an exponent mark without
// digits is not taken), and leaves p after it. False, with p unchanged, when no digit stands
// before the mark. Inline: coordinates are scanned by the million.
inline bool ScanDecimalAt(const char*& p, const char* end, DecimalScan& out);
// The whole text as one number of that form, nothing around it.
inline bool ScanDecimal(std::string_view text, DecimalScan& out) {
  const char* p = text.data();
  const char* const end = p + text.size();
  return ScanDecimalAt(p, end, out) && p == end;
}
// The same with blanks and TABs around the number allowed.
bool ScanPaddedDecimal(std::string_view text, DecimalScan& out);

// The nearest double of the number: ±infinity beyond the range of a double, ±0 below it.
double NearestDouble(const DecimalScan& s);

// The number times 10^places rounded to a whole number, halves up (toward +infinity): so a
// number moved by a whole number of units is rounded to its rounded value moved as much. False
// when the magnitude reaches limit (at most 10^19).
inline bool ScaledWhole(const DecimalScan& s, int places, std::uint64_t limit, std::int64_t& out);

// ---- inline parts

namespace detail {

// The exponent from p on (after the mark): where it ends, nullptr when no digit follows its sign.
struct Exponent {
  const char* end;
  std::int64_t value;
};
Exponent ScanExponent(const char* p, const char* end);

bool ScaledWholeGeneral(const DecimalScan& s, int places, std::uint64_t limit, std::int64_t& out);

// Digits from p on, as far as they go, added to v (modulo 2^64: only up to 19 of them count).
inline const char* ScanDigits(const char* p, const char* end, std::uint64_t& v) {
  while (p < end && static_cast<unsigned>(*p - '0') < 10)
    v = v * 10 + static_cast<unsigned>(*p++ - '0');
  return p;
}

}  // namespace detail

inline bool ScanDecimalAt(const char*& p, const char* end, DecimalScan& out) {
  const char* const start = p;
  const char* q = p;
  out.negative = q < end && *q == '-';
  out.plus = q < end && *q == '+';
  q += out.negative | out.plus;
  std::uint64_t v = 0;
  const char* const wholeFrom = q;
  q = detail::ScanDigits(q, end, v);
  out.whole = std::string_view(wholeFrom, static_cast<std::size_t>(q - wholeFrom));
  out.fraction = {};
  if (q < end && *q == '.') {
    const char* const fractionFrom = ++q;
    q = detail::ScanDigits(q, end, v);
    out.fraction = std::string_view(fractionFrom, static_cast<std::size_t>(q - fractionFrom));
  }
  if (out.whole.empty() && out.fraction.empty()) return false;
  out.significand = v;
  out.mark = 0;
  out.exponent = 0;
  if (q < end && (*q == 'e' || *q == 'E' || *q == 'd' || *q == 'D')) {
    const detail::Exponent e = detail::ScanExponent(q + 1, end);
    if (e.end) {
      out.mark = *q;
      out.exponent = e.value;
      q = e.end;
    }
  }
  out.text = std::string_view(start, static_cast<std::size_t>(q - start));
  p = q;
  return true;
}

// ScaledWhole for a number of up to 19 digits moved left by up to 19 places, within 64 bits
// (the usual coordinate), with no call: false for any other number, which ScaledWhole takes.
inline bool ScaledWholeShort(const DecimalScan& s, int places, std::uint64_t limit,
                             std::int64_t& out) {
  const std::int64_t shift = s.lowPlace() + places;
  std::uint64_t magnitude = 0;
  if (s.digits() > 19 || shift < 0 || shift > 19 ||
      __builtin_mul_overflow(s.significand, kPowersOfTen[static_cast<std::size_t>(shift)],
                             &magnitude) ||
      magnitude >= limit)
    return false;
  out = s.negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  return true;
}

inline bool ScaledWhole(const DecimalScan& s, int places, std::uint64_t limit, std::int64_t& out) {
  return ScaledWholeShort(s, places, limit, out) ||
         detail::ScaledWholeGeneral(s, places, limit, out);
}

}  // namespace harlowe::text
