#pragma once
// Exact decimal arithmetic on number texts, for coordinates that must keep every digit they were
// written with: a text moved by a power of ten (metres to millimetres) and the sum of two texts (a
// point put back at the translation of its scan) are written as plain decimals, with no rounding,
// no noise digits and no exponent.
#include <cstdint>
#include <string>

#include "common/decimal_scan.h"

namespace harlowe::text {

// The most decimal places from the highest to the lowest digit of a sum that is written: texts
// of numbers beyond it (digits thousands of places apart) are absurd as coordinates.
inline constexpr std::int64_t kDecimalSpanLimit = 1200;

// The places that writing value(a) × 10^shift takes: from the highest digit (or the ones place)
// to the lowest (or the ones place), and one more for a carry.
std::int64_t DecimalSpan(const DecimalScan& a, int shift);

// Writes value(a) × 10^shiftA + value(b) × 10^shiftB (b may be null: nothing added) exactly as a
// plain decimal: "-" when negative, no leading zeros ("0.25"), no trailing zeros after the point,
// no point for a whole number, and "0" for zero (never "-0"). False, with out unchanged, when
// the places from the highest digit (or the ones place) to the lowest (or the ones place)
// exceed kDecimalSpanLimit.
bool WriteDecimalSum(const DecimalScan& a, int shiftA, const DecimalScan* b, int shiftB,
                     std::string& out);

// A number of at most 18 digits as a whole number (its trailing zeros dropped) times 10^low:
// the usual coordinate, whose sums are sums of whole numbers.
struct ShortDecimal {
  std::uint64_t digits = 0;
  std::int64_t low = 0;
  bool negative = false;
};
// value(s) × 10^shift in that form; false for a number of more than 18 digits.
bool ShortDecimalOf(const DecimalScan& s, int shift, ShortDecimal& out);
// The value of a float's 7-digit text (floatText) × 10^shift in that form, without writing the
// text; false where that text takes the general road (see floatTextDigits).
bool ShortDecimalOfFloat(float value, int shift, ShortDecimal& out);
// a + b written as WriteDecimalSum writes it; false when their places lie more than 18 apart or
// more than 40 from the ones place (WriteDecimalSum then takes them digit by digit).
bool WriteShortSum(const ShortDecimal& a, const ShortDecimal& b, std::string& out);

}  // namespace harlowe::text
