#pragma once
// Number and text rules shared by the whole program: how a leading number is read from a text,
// how values are rounded into 16- and 32-bit integers, and how a 32-bit float is written.
// Nothing here depends on the user's locale: "." is always the decimal point.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace harlowe::text {

// The leading number of a text: blanks, tabs and line feeds are ignored wherever they stand,
// "." is the decimal point, an exponent (1e3, 1E+3, 1d3) is understood, "&H" introduces a
// hexadecimal and "&O" (or "&") an octal number; reading stops at the first character that
// cannot continue the number; a text that does not begin with a number gives 0 ("12abc" is 12).
double leadingNumber(std::string_view text);

// A whole text as one decimal number, blanks (and tabs) around it allowed, nothing else:
// nullopt for an empty text, letters, or a second number ("1 2"). Used where a text that is not
// one number must be refused rather than read as far as its number goes (the delay value, colour
// fields, coordinates to scale).
std::optional<double> parseNumber(std::string_view text);

// Rounding to the nearest integer, a half going to the even neighbour. nullopt when the
// rounded value does not fit the type (or the value is not finite).
std::optional<std::int16_t> roundToInt16(double value);
std::optional<std::int32_t> roundToInt32(double value);

// The nearest 32-bit float of a double; nullopt on overflow to infinity (or a NaN input).
std::optional<float> toFloat32(double value);

// A positive 32-bit float as m × 2^e with m a whole number below 2^24: its exact value in whole
// numbers.
void splitFloat(float value, std::uint64_t& m, int& e);

// The text of a 32-bit float: at most 7 significant digits, "." as decimal point, a leading "-"
// when negative, no trailing zeros, no decimal point for whole values, and E notation with a
// sign and two exponent digits from 1E+07 upward (1.234568E+07) and below 1E-04 (1.5E-05).
// Zero is "0". Examples: 1500, 12345.6, -35123.45, 1234568, 1.234568E+07, 0.25.
std::string floatText(float value);
// The same text written into out, which holds at least kFloatTextMax characters; returns its
// length. For loops that write millions of numbers without building a string each time.
inline constexpr std::size_t kFloatTextMax = 16;  // "-1.#INF", "-1.234568E+38": 13 at most
std::size_t floatTextTo(float value, char* out);

// The value of that text as |value| = digits × 10^(exponent − 6), digits of exactly seven places
// (1000000 to 9999999): for sums with the text that do not write it first. False where the
// text takes the general road (zero, below 1E-05, 2^63 and above, not finite).
bool floatTextDigits(float value, std::uint32_t& digits, int& exponent);

// The printed-number form of the conversion log: one leading blank (or "-" for a negative value)
// and one trailing blank around the digits: " 100 ", " 2.5 ", "-3 ".
std::string logNumber(float value);
std::string logNumber(std::int64_t value);

// Plain decimal digits of an integer, "-" when negative ("1234").
std::string decimal(std::int64_t value);

}  // namespace harlowe::text
