// Number texts taken apart: exact decimal sums and whole nanometres.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "common/decimal_text.h"

namespace harlowe::text {
namespace {

struct SumCase {
  const char* text;
  int shift;
  const char* added;  // nullptr: nothing added
  int addedShift;
  const char* sum;  // nullptr: not written
};

TEST(DecimalText, SumsAreWrittenExactlyAsPlainDecimals) {
  const SumCase cases[] = {
      {"-0.2422", 0, "-120", 3, "-120000.2422"},
      {"-0.2422", 0, "120", 3, "119999.7578"},  // borrows through the whole part
      {"-242.2", 0, "-120", 6, "-120000242.2"},
      {"1.234568E+07", 0, "35", 3, "12380680"},
      {"1E-05", 0, "-120", 3, "-119999.99999"},
      {"999.5", 0, "1", 0, "1000.5"},  // carries into a new digit
      {"-35000.3819", 0, "35", 3, "-0.3819"},
      {"35000", 0, "-35", 3, "0"},
      {"-0.000", 0, nullptr, 0, "0"},
      {"0012.5000", 3, nullptr, 0, "12500"},
      {"+.5d1", 0, nullptr, 0, "5"},
      {" 7 ", -2, nullptr, 0, "0.07"},
      {"-9999.9995", 3, "0.5", 0, "-9999999"},  // two texts with their own decimals
      {"1.2e-3", 0, "+10500.", 0, "10500.0012"},
      {"1e1300", 0, nullptr, 0, nullptr},  // digits more than the limit of places apart
      {"1e-1300", 0, "-35", 3, nullptr},
  };
  for (const SumCase& c : cases) {
    DecimalScan a, b;
    ASSERT_TRUE(ScanPaddedDecimal(c.text, a)) << c.text;
    ASSERT_TRUE(!c.added || ScanDecimal(c.added, b)) << c.added;
    std::string out = "unchanged";
    EXPECT_EQ(WriteDecimalSum(a, c.shift, c.added ? &b : nullptr, c.addedShift, out),
              c.sum != nullptr)
        << c.text;
    EXPECT_EQ(out, c.sum ? c.sum : "unchanged") << c.text;
  }
  DecimalScan d;
  for (const char* bad :
       {"", ".", "-", "1e", "1.2.3", "e5", "--1", "1 2", "0x10", "inf", " 1", "1\t", "+-1"})
    EXPECT_FALSE(ScanDecimal(bad, d)) << bad;
}

// A number times 10^places rounded to whole units, halves up: the nanometres of a coordinate.
TEST(DecimalScan, ScaledWholeNumbersRoundHalvesUp) {
  const struct {
    const char* text;
    std::int64_t nm;  // INT64_MIN: beyond the limit of 2^62
  } cases[] = {
      {"-0.3819", -381'900'000},
      {"+2d1", 20'000'000'000},
      {"0.0000000005", 1},  // half a nanometre rounds up
      {"-0.0000000005", 0},
      {"-0.00000000050000000001", -1},
      {"-12.3456789016", -12'345'678'902},
      {"4611686018.427387903", 4'611'686'018'427'387'903},  // 2^62 - 1
      {"4611686018.4273879035", INT64_MIN},                 // rounds to 2^62
      {"1e-99999999999999", 0},
      {"00000000000000000000000012.5", 12'500'000'000},  // more digits than 64 bits hold
  };
  for (const auto& c : cases) {
    DecimalScan s;
    ASSERT_TRUE(ScanDecimal(c.text, s)) << c.text;
    std::int64_t nm = 0;
    EXPECT_EQ(ScaledWhole(s, 9, std::uint64_t{1} << 62, nm), c.nm != INT64_MIN) << c.text;
    if (c.nm != INT64_MIN) {
      EXPECT_EQ(nm, c.nm) << c.text;
    }
  }
}

// The text of N / 10^f plus k × 10^e, worked out with 128-bit whole numbers.
std::string reference(__int128 n, int f, std::int64_t k, int e) {
  __int128 scale = 1;
  for (int i = 0; i < f; ++i) scale *= 10;
  __int128 total = n;
  __int128 addend = k;
  for (int i = 0; i < e + f; ++i) addend *= 10;
  total += addend;
  const bool negative = total < 0;
  if (negative) total = -total;
  auto digits = [](__int128 v) {
    std::string s;
    do {
      s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
      v /= 10;
    } while (v != 0);
    return s;
  };
  std::string fraction = digits(total % scale + scale).substr(1);  // f digits
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  const std::string out = digits(total / scale) + (fraction.empty() ? "" : "." + fraction);
  return negative ? "-" + out : out;
}

TEST(DecimalText, RandomSumsMatchWholeNumberArithmetic) {
  std::mt19937_64 rng(18);
  std::string out;
  for (int i = 0; i < 200'000; ++i) {
    const auto n = static_cast<std::int64_t>(rng() % 1'000'000'000'000'000ull) *
                   (rng() % 2 ? 1 : -1) / static_cast<std::int64_t>(rng() % 1'000'000 + 1);
    const int f = static_cast<int>(rng() % 10);
    const std::int64_t k =
        static_cast<std::int64_t>(rng() % 2'000'000'000'000ull) - 1'000'000'000'000;
    const int e = static_cast<int>(rng() % 7);
    // N / 10^f written plainly, or as digits with an exponent.
    std::string whole = std::to_string(n < 0 ? -n : n);
    std::string text;
    if (rng() % 2) {
      whole.insert(
          0, static_cast<std::size_t>(std::max<int>(0, f + 1 - static_cast<int>(whole.size()))),
          '0');
      text = whole;
      if (f) text.insert(text.size() - static_cast<std::size_t>(f), 1, '.');
    } else {
      text = whole + "e-" + std::to_string(f);
    }
    if (n < 0) text.insert(0, 1, '-');
    DecimalScan d, added;
    const std::string kText = std::to_string(k);
    ASSERT_TRUE(ScanDecimal(text, d)) << text;
    ASSERT_TRUE(ScanDecimal(kText, added));
    ASSERT_TRUE(WriteDecimalSum(d, 0, &added, e, out)) << text;
    // The nanometres of the text alone, where they fit: its digits moved nine places.
    std::int64_t nm = 0;
    if (f <= 9 && ScaledWhole(d, 9, std::uint64_t{1} << 62, nm)) {
      ASSERT_EQ(nm, n * static_cast<std::int64_t>(kPowersOfTen[static_cast<std::size_t>(9 - f)]))
          << text;
    }
    ASSERT_EQ(out, reference(n, f, k, e)) << text << " + " << k << "e" << e;
  }
}

}  // namespace
}  // namespace harlowe::text
