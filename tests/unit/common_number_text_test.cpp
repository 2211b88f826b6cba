/*
 * Pins down how numbers are read from text and written back as text, using fixed edge cases and
 * large randomized comparisons. leadingNumber takes the longest number at the start of a text and
 * gives 0 when none reads. parseNumber accepts a whole text of one decimal or gives no value. The
 * rounding and narrowing helpers refuse values they cannot hold. floatText and its relatives write
 * seven significant digits. Each randomized test checks against an independent reference (printf's
 * "%.6e" for float texts, from_chars for decimals), and the tests share no state.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "common/number_text.h"

using namespace harlowe::text;

TEST(LeadingNumber, ReadsDecimalsWithSignPointAndExponent) {
  EXPECT_EQ(leadingNumber("12"), 12);
  EXPECT_EQ(leadingNumber("-2.5"), -2.5);
  EXPECT_EQ(leadingNumber("+7"), 7);
  EXPECT_EQ(leadingNumber(".5"), 0.5);
  EXPECT_EQ(leadingNumber("5."), 5);
  EXPECT_EQ(leadingNumber("1e3"), 1000);
  EXPECT_EQ(leadingNumber("1.5E+2"), 150);
  EXPECT_EQ(leadingNumber("25e-1"), 2.5);
  // d and D work as exponent markers in the same way as e and E: 1d3 is 1000 and 2D-1 is 0.2.
  EXPECT_EQ(leadingNumber("1d3"), 1000);
  EXPECT_EQ(leadingNumber("2D-1"), 0.2);
  EXPECT_EQ(leadingNumber("0.1"), 0.1);  // the double nearest 0.1, not a float
}

TEST(LeadingNumber, IgnoresBlanksTabsAndLineFeedsAnywhere) {
  EXPECT_EQ(leadingNumber("1 2 3"), 123);
  EXPECT_EQ(leadingNumber(" 1\t2"), 12);
  EXPECT_EQ(leadingNumber("\n- 1 . 5"), -1.5);
  EXPECT_EQ(leadingNumber("1 e 3"), 1000);
  // Blanks are skipped inside the &H prefix as well, so "& H 1 0" reads as &H10, which is 16.
  EXPECT_EQ(leadingNumber("& H 1 0"), 16);
  // A carriage return is not one of them: it ends the number.
  EXPECT_EQ(leadingNumber("1\r2"), 1);
}

// The reading keeps the longest prefix that forms a number, so "1e" and "1e+" fall back to 1
// because their exponent has no digits.
TEST(LeadingNumber, StopsAtTheFirstCharacterThatCannotContinue) {
  EXPECT_EQ(leadingNumber("12abc"), 12);
  EXPECT_EQ(leadingNumber("1.2.3"), 1.2);
  EXPECT_EQ(leadingNumber("1e"), 1);
  EXPECT_EQ(leadingNumber("1e+"), 1);
  EXPECT_EQ(leadingNumber("1e3e4"), 1000);
  EXPECT_EQ(leadingNumber("3-4"), 3);
  EXPECT_EQ(leadingNumber("1,5"), 1);
}

TEST(LeadingNumber, NoNumberGivesZero) {
  // Each of these texts fails before any digit is taken: "&Hg" has no hex digit and "+-1" has a
  // second sign. Each gives 0, not an error.
  for (const char* t : {"", "abc", "-", "+", ".", "-.", "e5", "&", "&H", "&Hg", "&O9", "+-1"}) {
    EXPECT_EQ(leadingNumber(t), 0) << t;
  }
}

// A value that fits in 16 bits is taken as a signed 16-bit number: &H8000 is 32768 - 65536 =
// -32768. A wider value is taken as a signed 32-bit number, so &H10000 stays 65536 while
// &HFFFFFFFF becomes -1.
TEST(LeadingNumber, HexAndOctalAreSixteenBitWhenTheyFitThere) {
  EXPECT_EQ(leadingNumber("&H10"), 16);
  EXPECT_EQ(leadingNumber("&hff"), 255);
  EXPECT_EQ(leadingNumber("&H7FFF"), 32767);
  EXPECT_EQ(leadingNumber("&H8000"), -32768);
  EXPECT_EQ(leadingNumber("&HFFFF"), -1);
  EXPECT_EQ(leadingNumber("&H10000"), 65536);
  EXPECT_EQ(leadingNumber("&HFFFFFFFF"), -1);
  EXPECT_EQ(leadingNumber("&H7FFFFFFF"), 2147483647);
  EXPECT_EQ(leadingNumber("&HFFFFFFFF1"), -1);  // a digit past 32 bits ends the number
  EXPECT_EQ(leadingNumber("&O17"), 15);
  // A bare & followed by digits reads as octal, the same as &O.
  EXPECT_EQ(leadingNumber("&17"), 15);
  EXPECT_EQ(leadingNumber("&o177777"), -1);
  // 8 is not an octal digit, so the reading stops after &O17, which is 15.
  EXPECT_EQ(leadingNumber("&O178"), 15);
  EXPECT_EQ(leadingNumber("&HFFz"), 255);
}

// Overflow gives an infinity with its sign kept and underflow gives 0. Digits far beyond double
// precision still keep the magnitude, and 400 leading zeros before a 7 still read as 7.
TEST(LeadingNumber, ExtremesStayInDoublePrecision) {
  EXPECT_EQ(leadingNumber("1e400"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(leadingNumber("-1e400"), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(leadingNumber("1e-400"), 0);
  EXPECT_EQ(leadingNumber("0.000000000000000000001e-400"), 0);
  EXPECT_EQ(leadingNumber("12345678901234567890"), 12345678901234567890.0);
  std::string longText = "1" + std::string(300, '0');
  EXPECT_EQ(leadingNumber(longText), 1e300);
  EXPECT_EQ(leadingNumber(std::string(400, '0') + "7"), 7);
}

// The whole text must be the number, apart from blanks and TABs around it. A line feed, an inner
// blank, a hex form, inf, nan or a value that overflows gives no value. Underflow gives 0.
TEST(ParseNumber, AcceptsExactlyOneDecimalNumber) {
  EXPECT_EQ(parseNumber("12"), 12);
  EXPECT_EQ(parseNumber("  -35.12345\t"), -35.12345);
  EXPECT_EQ(parseNumber("+1.5"), 1.5);
  EXPECT_EQ(parseNumber(".5"), 0.5);
  EXPECT_EQ(parseNumber("5."), 5);
  EXPECT_EQ(parseNumber("1e3"), 1000);
  EXPECT_EQ(parseNumber("1.5E-1"), 0.15);
  EXPECT_EQ(parseNumber("2d2"), 200);
  EXPECT_EQ(parseNumber("1e-400"), 0);
  for (const char* t : {"", "  ", "abc", "1 2", "1,5", "12abc", "-", ".", "1e", "1e+", "inf", "nan",
                        "0x10", "&H10", "--1", "+-1", "1\n", "1e400", "- 1"}) {
    EXPECT_FALSE(parseNumber(t).has_value()) << t;
  }
}

// Exact halves go to the even integer: 2.5 gives 2, 3.5 gives 4 and -0.5 gives 0. A value a hair
// off a half rounds the usual way.
TEST(RoundToInt, HalvesGoToTheEvenNeighbour) {
  EXPECT_EQ(roundToInt16(2.5), 2);
  EXPECT_EQ(roundToInt16(3.5), 4);
  EXPECT_EQ(roundToInt16(-2.5), -2);
  EXPECT_EQ(roundToInt16(-3.5), -4);
  EXPECT_EQ(roundToInt16(0.5), 0);
  EXPECT_EQ(roundToInt16(-0.5), 0);
  EXPECT_EQ(roundToInt16(2.4999999), 2);
  EXPECT_EQ(roundToInt16(2.5000001), 3);
  EXPECT_EQ(roundToInt32(1e9 + 0.5), 1000000000);
  EXPECT_EQ(roundToInt32(-1e9 - 1.5), -1000000002);
}

// The range is checked after rounding. 32767.5 rounds to the even 32768, which is outside int16,
// so it is refused. -32768.5 rounds to -32768 and is kept. -32768.6 rounds to -32769 and is
// refused.
TEST(RoundToInt, RangeEdges) {
  EXPECT_EQ(roundToInt16(32767.4), 32767);
  EXPECT_EQ(roundToInt16(32766.5), 32766);
  EXPECT_FALSE(roundToInt16(32767.5));
  EXPECT_EQ(roundToInt16(-32768.5), -32768);
  EXPECT_FALSE(roundToInt16(-32769.5));
  EXPECT_FALSE(roundToInt16(-32768.6));
  EXPECT_FALSE(roundToInt16(40000));
  EXPECT_EQ(roundToInt32(2147483647.4), 2147483647);
  EXPECT_FALSE(roundToInt32(2147483647.5));
  // -2147483647 - 1 writes INT32_MIN without a literal whose positive value would first overflow
  // int.
  EXPECT_EQ(roundToInt32(-2147483648.5), -2147483647 - 1);
  EXPECT_FALSE(roundToInt32(-2147483649.5));
  const double inf = std::numeric_limits<double>::infinity();
  for (double v : {inf, -inf, std::nan("")}) {
    EXPECT_FALSE(roundToInt16(v));
    EXPECT_FALSE(roundToInt32(v));
  }
}

// The result is the nearest float. 9999.9999 is closer to 10000.0f than to the float below it. A
// magnitude beyond the float range or a value that is not finite gives nothing, while underflow
// goes to 0.0f.
TEST(ToFloat32, NearestFloatOrNothing) {
  EXPECT_EQ(toFloat32(0.1), 0.1f);
  EXPECT_EQ(toFloat32(9999.9999), 10000.0f);
  EXPECT_EQ(toFloat32(3.4e38), 3.4e38f);
  EXPECT_FALSE(toFloat32(1e39));
  EXPECT_FALSE(toFloat32(-1e39));
  EXPECT_FALSE(toFloat32(std::nan("")));
  EXPECT_FALSE(toFloat32(std::numeric_limits<double>::infinity()));
  EXPECT_EQ(toFloat32(1e-50), 0.0f);
}

// The coordinate examples: the float of the decimal, times 1000 in float arithmetic.
static float milli(float metres) { return metres * 1000.0f; }

// floatText keeps seven significant digits, so 1234.5678 m becomes 1234567.8 and is written
// "1234568". 12345.678 m becomes 12345678, which is at least 10^7, so it switches to E notation.
TEST(FloatText, ScaledCoordinateExamples) {
  EXPECT_EQ(floatText(milli(1.5f)), "1500");
  EXPECT_EQ(floatText(milli(12.3456f)), "12345.6");
  EXPECT_EQ(floatText(milli(-35.12345f)), "-35123.45");
  EXPECT_EQ(floatText(milli(1234.5678f)), "1234568");
  EXPECT_EQ(floatText(milli(12345.678f)), "1.234568E+07");
  EXPECT_EQ(floatText(milli(9999.9999f)), "1E+07");
}

// Negative zero is written without a sign, and leading zeros do not count among the seven digits,
// as 1/3 gives "0.3333333".
TEST(FloatText, PlainValues) {
  EXPECT_EQ(floatText(0.0f), "0");
  EXPECT_EQ(floatText(-0.0f), "0");
  EXPECT_EQ(floatText(2.5f), "2.5");
  EXPECT_EQ(floatText(0.1f), "0.1");
  EXPECT_EQ(floatText(0.25f), "0.25");
  EXPECT_EQ(floatText(-0.5f), "-0.5");
  EXPECT_EQ(floatText(100.0f), "100");
  EXPECT_EQ(floatText(1.0f / 3.0f), "0.3333333");
  EXPECT_EQ(floatText(2.0f / 3.0f), "0.6666667");
  EXPECT_EQ(floatText(123456.7f), "123456.7");
}

// When the seven-digit rounding reaches 10^7, the text becomes d.dddddd E+XX with trailing zeros
// dropped. 129999.97 rounded at its seventh digit carries up to 1300000, which is written
// "130000".
TEST(FloatText, SevenDigitRoundingAndTheSwitchToENotation) {
  EXPECT_EQ(floatText(9999999.0f), "9999999");
  EXPECT_EQ(floatText(10000000.0f), "1E+07");
  EXPECT_EQ(floatText(-10000000.0f), "-1E+07");
  EXPECT_EQ(floatText(129999.97f), "130000");  // the carry runs through every digit
  EXPECT_EQ(floatText(12345678.0f), "1.234568E+07");
  EXPECT_EQ(floatText(100000000.0f), "1E+08");
  EXPECT_EQ(floatText(3.4028235e38f), "3.402823E+38");
  EXPECT_EQ(floatText(1234567.4f), "1234567");
  EXPECT_EQ(floatText(1234567.5f), "1234568");  // an exact half: to the even digit
  EXPECT_EQ(floatText(1234568.5f), "1234568");
  EXPECT_EQ(floatText(0.1234567891f), "0.1234568");
}

// The plain form holds down to a decimal exponent of -4, so 0.0001 stays plain. Below that, E
// notation with a two-digit exponent takes over.
TEST(FloatText, SmallMagnitudes) {
  EXPECT_EQ(floatText(0.0001f), "0.0001");
  EXPECT_EQ(floatText(0.00015f), "0.00015");
  EXPECT_EQ(floatText(0.00001f), "1E-05");
  EXPECT_EQ(floatText(0.000015f), "1.5E-05");
  EXPECT_EQ(floatText(-0.000012345678f), "-1.234568E-05");
  EXPECT_EQ(floatText(1e-30f), "1E-30");
}

// A non-negative number gets a blank where a minus would stand and one blank after it. -0 counts
// as non-negative.
TEST(LogNumber, BlankOrMinusInFrontAndOneBlankBehind) {
  EXPECT_EQ(logNumber(100.0f), " 100 ");
  EXPECT_EQ(logNumber(2.5f), " 2.5 ");
  EXPECT_EQ(logNumber(-3.0f), "-3 ");
  EXPECT_EQ(logNumber(0.0f), " 0 ");
  EXPECT_EQ(logNumber(-0.0f), " 0 ");
  EXPECT_EQ(logNumber(std::int64_t{512}), " 512 ");
  EXPECT_EQ(logNumber(std::int64_t{-7}), "-7 ");
  EXPECT_EQ(logNumber(std::int64_t{0}), " 0 ");
}

// INT64_MIN is the one value whose magnitude does not fit in int64.
TEST(Decimal, PlainDigits) {
  EXPECT_EQ(decimal(1234), "1234");
  EXPECT_EQ(decimal(-5), "-5");
  EXPECT_EQ(decimal(0), "0");
  EXPECT_EQ(decimal(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

// ---- The fast paths for plain decimals and 7-digit float texts, checked against independent
// references over many values: C's printf for the float texts, from_chars for the decimals.

namespace {

// The 7-digit text built from printf's correctly rounded "%.6e" of the float's value.
std::string referenceFloatText(float v) {
  // Zero of either sign returns "0" before any sign is added, matching floatText's unsigned zero.
  if (v == 0) return "0";
  char buf[64];
  // Only the magnitude is formatted, so the buffer holds just digits, a point and the exponent.
  // The sign is added separately below.
  std::snprintf(buf, sizeof buf, "%.6e", std::fabs(static_cast<double>(v)));
  std::string digits;
  const char* p = buf;
  // This collects the mantissa without its point: "1.234568e+07" gives the digits "1234568" and
  // the exponent 7.
  for (; *p != 'e'; ++p)
    if (*p != '.') digits += *p;
  // After the exponent is read, trailing zeros are trimmed, but one digit always remains, so
  // "1.000000e+07" leaves "1".
  const int exponent = std::atoi(p + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out = v < 0 ? "-" : "";
  // The exponent comes after printf's rounding, so a value that rounds up to 1.000000e+07 already
  // takes the E form here.
  if (exponent < -4 || exponent >= 7) {
    out += digits.substr(0, 1);
    if (digits.size() > 1) out.append(".").append(digits, 1);
    char e[16];
    // The exponent is written with its sign and at least two digits: E+07, E-05, E+38.
    std::snprintf(e, sizeof e, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    out += e;
  } else if (exponent < 0) {
    // For exponent -3 and digits "15", -exponent - 1 = 2 zeros follow "0.", which gives "0.0015".
    out.append("0.").append(static_cast<std::size_t>(-exponent - 1), '0').append(digits);
  } else {
    // intLen digits go before the point. With fewer digits, zeros pad the integer part: digits
    // "13" at exponent 5 give "130000".
    const auto intLen = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= intLen) {
      out.append(digits).append(intLen - digits.size(), '0');
    } else {
      out.append(digits, 0, intLen).append(".").append(digits, intLen);
    }
  }
  return out;
}

// memcpy reinterprets the raw bits without the undefined behaviour of a pointer cast.
float floatOfBits(std::uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

}  // namespace

// Random bit patterns cover every exponent, subnormals included. NaN and infinity patterns are
// skipped and not counted.
TEST(FloatText, MatchesTheCorrectlyRoundedTextOverManyFloats) {
  std::mt19937 rng(20261208);
  int checked = 0;
  for (int i = 0; i < 400'000; ++i) {
    const float v = floatOfBits(static_cast<std::uint32_t>(rng()));
    if (!std::isfinite(v)) continue;
    ASSERT_EQ(floatText(v), referenceFloatText(v)) << std::hexfloat << v;
    ++checked;
  }
  // Patterns with all exponent bits set are 1 in 256, so about 398,400 of the 400,000 draws should
  // be finite.
  EXPECT_GT(checked, 390'000);
  // Millimetre coordinates as scans give them, and the neighbours of every power of ten, where
  // the number of digits changes and a rounding can carry into a new digit.
  for (int i = 0; i < 200'000; ++i) {
    // These are uniform values from -1e6 to 1e6, scaled by 1000 in float arithmetic as milli does.
    const float v = static_cast<float>(static_cast<double>(rng()) / 4294967296.0 * 2e6 - 1e6);
    ASSERT_EQ(floatText(v * 1000.0f), referenceFloatText(v * 1000.0f)) << std::hexfloat << v;
  }
  for (int k = -12; k <= 25; ++k) {
    // For each power of ten from 10^-12 to 10^25, forty floats on each side are checked, plus the
    // negatives above it, where the digit count changes.
    const float p = static_cast<float>(std::pow(10.0, k));
    float below = p, above = p;
    for (int step = 0; step < 40; ++step) {
      ASSERT_EQ(floatText(below), referenceFloatText(below)) << std::hexfloat << below;
      ASSERT_EQ(floatText(above), referenceFloatText(above)) << std::hexfloat << above;
      ASSERT_EQ(floatText(-above), referenceFloatText(-above)) << std::hexfloat << above;
      // below steps toward zero and above steps toward larger values, one float at a time.
      below = std::nextafter(below, 0.0f);
      above = std::nextafter(above, 1e38f);
    }
  }
}

TEST(FloatText, ExactHalvesGoToTheEvenDigitAtEveryMagnitude) {
  EXPECT_EQ(floatText(8388607.5f), "8388608");  // 2^23 - 0.5: 7 is odd, up
  EXPECT_EQ(floatText(8388606.5f), "8388606");  // 6 is even, down
  // 16777215 has eight digits, and its eighth digit 5 is an exact half. The seventh digit 1 is
  // odd, so it rounds up to 1.677722.
  EXPECT_EQ(floatText(16777215.0f), "1.677722E+07");
  EXPECT_EQ(floatText(0.5f), "0.5");
  // This literal rounds to the float 1.0 itself, because 5e-8 is under half the float spacing at
  // 1.
  EXPECT_EQ(floatText(1.00000005f), "1");
  EXPECT_EQ(floatText(1e19f), "1E+19");  // beyond the integer range of the fast path
  EXPECT_EQ(floatText(-3.4028235e38f), "-3.402823E+38");
  EXPECT_EQ(floatText(1.4e-45f), "1.401298E-45");  // the smallest float
  // Infinity is written as "1.#INF", not in any standard C++ spelling.
  EXPECT_EQ(floatText(std::numeric_limits<float>::infinity()), "1.#INF");
}

// floatTextTo fills a caller buffer of kFloatTextMax bytes and returns the length. The text must
// fit and match floatText exactly.
TEST(FloatText, FloatTextToWritesTheSameTextIntoABuffer) {
  char buf[kFloatTextMax];
  for (float v : {0.0f, -0.0f, 1500.0f, -35123.45f, 1.234568e7f, 1e-30f, -3.4028235e38f}) {
    const std::size_t n = floatTextTo(v, buf);
    ASSERT_LE(n, kFloatTextMax);
    EXPECT_EQ(std::string(buf, n), floatText(v));
  }
}

// The random decimals have 1 to 17 digits, a sign or none, and a point anywhere or none. They are
// compared bit for bit with from_chars, so that -0 and +0 are told apart.
TEST(ParseNumber, PlainDecimalsGiveTheCorrectlyRoundedDouble) {
  std::mt19937_64 rng(7);
  for (int i = 0; i < 300'000; ++i) {
    std::string t = rng() % 2 ? "-" : "";
    const int digits = 1 + static_cast<int>(rng() % 17);  // past the 15 digits of the fast path
    // point runs from 0 to digits + 1. At 0 the text starts with ".", at digits the point ends it,
    // and at digits + 1 no point is written.
    const int point = static_cast<int>(rng() % static_cast<unsigned>(digits + 2));
    for (int d = 0; d < digits; ++d) {
      if (d == point) t += '.';
      t += static_cast<char>('0' + rng() % 10);
    }
    if (point == digits) t += '.';
    double expected = 0;
    std::from_chars(t.data(), t.data() + t.size(), expected);
    const auto got = parseNumber(t);
    ASSERT_TRUE(got) << t;
    ASSERT_EQ(std::memcmp(&*got, &expected, sizeof expected), 0) << t;  // -0 stays -0
  }
  // A plus sign and leading zeros are accepted. A second point or an inner sign makes the whole
  // text invalid.
  EXPECT_EQ(parseNumber("+12.5"), 12.5);
  EXPECT_EQ(parseNumber("007"), 7);
  EXPECT_EQ(parseNumber("0.000000000000001"), 1e-15);
  EXPECT_FALSE(parseNumber("1.2.3"));
  EXPECT_FALSE(parseNumber("-"));
  EXPECT_FALSE(parseNumber("."));
  EXPECT_FALSE(parseNumber("-."));
  EXPECT_FALSE(parseNumber("1-2"));
}
