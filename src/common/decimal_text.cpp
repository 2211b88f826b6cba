#include "common/decimal_text.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

#include "common/number_text.h"

namespace harlowe::text {

namespace {

// One operand of the sum: a scanned number moved by a power of ten, or nothing (zero).
struct Operand {
  const DecimalScan* s = nullptr;
  int shift = 0;
  bool negative = false;
  // The digit at 10^place.
  int digit(std::int64_t place) const { return s ? s->digitAt(place - shift) : 0; }
  // The places of the highest and the lowest digit that is not 0; false for zero.
  bool extent(std::int64_t& high, std::int64_t& low) const {
    if (!s || !s->extent(high, low)) return false;
    high += shift;
    low += shift;
    return true;
  }
};

// The places that the written sum takes: from 10^low (the ones place at most) to 10^high (a place
// for a carry above the highest digit, the ones place at least). False for a sum of zeros.
bool placesOf(const Operand& a, const Operand& b, std::int64_t& high, std::int64_t& low) {
  std::int64_t aHigh = 0, aLow = 0, bHigh = 0, bLow = 0;
  const bool aDigits = a.extent(aHigh, aLow), bDigits = b.extent(bHigh, bLow);
  if (!aDigits && !bDigits) return false;
  if (!aDigits) aHigh = bHigh, aLow = bLow;
  if (!bDigits) bHigh = aHigh, bLow = aLow;
  high = std::max<std::int64_t>(std::max(aHigh, bHigh), 0) + 1;
  low = std::min<std::int64_t>(std::min(aLow, bLow), 0);
  return true;
}

}  // namespace

bool ShortDecimalOf(const DecimalScan& s, int shift, ShortDecimal& out) {
  if (s.digits() > 18) return false;
  out = {s.significand, s.lowPlace() + shift, s.negative};
  while (out.digits != 0 && out.digits % 10 == 0) out.digits /= 10, ++out.low;
  return true;
}

bool ShortDecimalOfFloat(float value, int shift, ShortDecimal& out) {
  if (value == 0) {
    out = {};
    return true;
  }
  std::uint32_t digits = 0;
  int exponent = 0;
  if (!floatTextDigits(value, digits, exponent)) return false;
  out = {digits, exponent - 6 + shift, value < 0};
  while (out.digits % 10 == 0) out.digits /= 10, ++out.low;
  return true;
}

bool WriteShortSum(const ShortDecimal& a, const ShortDecimal& b, std::string& out) {
  if (a.digits == 0 && b.digits == 0) {
    out.assign(1, '0');
    return true;
  }
  const std::int64_t low = a.digits == 0 ? b.low : b.digits == 0 ? a.low : std::min(a.low, b.low);
  if (low < -40 || low > 40) return false;
  __int128 sum = 0;  // the digits of the sum, the last at 10^low: below 2^127
  for (const ShortDecimal* part : {&a, &b}) {
    if (part->digits == 0) continue;
    const std::int64_t up = part->low - low;
    if (up > 18) return false;
    const __int128 v =
        static_cast<__int128>(part->digits) * kPowersOfTen[static_cast<std::size_t>(up)];
    sum += part->negative ? -v : v;
  }
  if (sum == 0) {
    out.assign(1, '0');
    return true;
  }
  auto m = static_cast<unsigned __int128>(sum < 0 ? -sum : sum);
  // The magnitude's digits (at most 39) end at `end`, with zeros before them up to the ones place
  // and room for the sign.
  char digits[2 + 40 + 40];
  char* const end = digits + sizeof digits;
  char* first = end;
  for (; m > ~std::uint64_t{0}; m /= 10)
    *--first = static_cast<char>('0' + static_cast<int>(m % 10));
  // The usual magnitude, below 2^64, and the leading digits of any other.
  char head[20];
  const char* headEnd = std::to_chars(head, head + sizeof head, static_cast<std::uint64_t>(m)).ptr;
  first -= headEnd - head;
  std::memcpy(first, head, static_cast<std::size_t>(headEnd - head));
  const auto fractionDigits = static_cast<std::ptrdiff_t>(low < 0 ? -low : 0);
  while (end - first <= fractionDigits) *--first = '0';
  char* point = end - fractionDigits;
  while (point - first > 1 && *first == '0') ++first;  // the zeros put before a fraction's digits
  char* last = end;
  while (last > point && last[-1] == '0') --last;
  if (sum < 0) *--first = '-';
  if (low > 0) {
    // A whole number whose last digit stands above the ones place: its zeros follow.
    out.assign(first, point);
    out.append(static_cast<std::size_t>(low), '0');
    return true;
  }
  if (last == point) {
    out.assign(first, point);
    return true;
  }
  // The point goes before the fraction's digits: the whole part moves one place to the front.
  std::memmove(first - 1, first, static_cast<std::size_t>(point - first));
  point[-1] = '.';
  out.assign(first - 1, last);
  return true;
}

std::int64_t DecimalSpan(const DecimalScan& a, int shift) {
  std::int64_t high = 0, low = 0;
  const Operand o{&a, shift, a.negative};
  return placesOf(o, {}, high, low) ? high - low : 0;
}

bool WriteDecimalSum(const DecimalScan& sa, int shiftA, const DecimalScan* sb, int shiftB,
                     std::string& out) {
  ShortDecimal x, y;
  if (ShortDecimalOf(sa, shiftA, x) && (!sb || ShortDecimalOf(*sb, shiftB, y)) &&
      WriteShortSum(x, y, out))
    return true;
  Operand a{&sa, shiftA, sa.negative}, b{sb, shiftB, sb && sb->negative};
  std::int64_t high = 0, low = 0;
  if (!placesOf(a, b, high, low)) {
    out.assign(1, '0');
    return true;
  }
  if (high - low > kDecimalSpanLimit) return false;
  std::int64_t ignored = 0;
  if (!a.extent(ignored, ignored)) a.negative = b.negative;
  if (!b.extent(ignored, ignored)) b.negative = a.negative;

  // The result's digits from 10^low up, in one pass of carries (same signs) or borrows (the
  // smaller magnitude taken from the larger one).
  const auto count = static_cast<std::size_t>(high - low + 1);
  char small[160];
  std::string large;
  char* digits = small;
  if (count > sizeof small) {
    large.resize(count);
    digits = large.data();
  }
  bool negative = a.negative;
  if (a.negative == b.negative) {
    int carry = 0;
    for (std::int64_t p = low; p <= high; ++p) {
      const int s = a.digit(p) + b.digit(p) + carry;
      digits[p - low] = static_cast<char>(s % 10);
      carry = s / 10;
    }
  } else {
    std::int64_t p = high;
    while (p >= low && a.digit(p) == b.digit(p)) --p;
    if (p < low) {
      out.assign(1, '0');
      return true;
    }
    if (a.digit(p) < b.digit(p)) std::swap(a, b);
    negative = a.negative;
    int borrow = 0;
    for (std::int64_t q = low; q <= high; ++q) {
      int s = a.digit(q) - b.digit(q) - borrow;
      borrow = s < 0;
      digits[q - low] = static_cast<char>(s + 10 * borrow);
    }
  }

  std::int64_t top = high, bottom = low;
  while (top > 0 && digits[top - low] == 0) --top;
  while (bottom < 0 && digits[bottom - low] == 0) ++bottom;
  out.clear();
  if (negative) out += '-';
  for (std::int64_t p = top; p >= 0; --p) out += static_cast<char>('0' + digits[p - low]);
  if (bottom < 0) {
    out += '.';
    for (std::int64_t p = -1; p >= bottom; --p) out += static_cast<char>('0' + digits[p - low]);
  }
  return true;
}

}  // namespace harlowe::text
