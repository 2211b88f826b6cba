#include "common/text_util.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace harlowe::text {

bool cutAtBlank(std::string_view& rest, std::string_view& field) {
  const auto blank = rest.find(' ');
  if (blank == std::string_view::npos) return false;
  field = rest.substr(0, blank);
  rest.remove_prefix(blank + 1);
  return true;
}

// A point line has its blanks within its first 40 or so bytes, so it is read a word at a time:
// with SSE2 sixteen bytes are compared at once; otherwise eight, where each byte that is a blank
// sets the top bit of its byte in a mask (exactly, with no carry between bytes). The set bits
// are taken in order.
int BlankPositions(std::string_view line, int wanted, std::size_t* at) {
  const char* s = line.data();
  const std::size_t n = line.size();
  int found = 0;
  std::size_t i = 0;
  auto take = [&](std::uint64_t mask, std::size_t from, int shift) {
    while (mask != 0 && found < wanted) {
      at[found++] = from + static_cast<std::size_t>(std::countr_zero(mask) >> shift);
      mask &= mask - 1;
    }
  };
#if defined(__SSE2__)
  const __m128i blanks = _mm_set1_epi8(' ');
  auto blankMask = [&](std::size_t from) {
    const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + from));
    return static_cast<std::uint64_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(w, blanks)));
  };
  for (; i + 16 <= n && found < wanted; i += 16) take(blankMask(i), i, 0);
  if (found == wanted) return found;
  if (n >= 16 && i < n) {
    // The last sixteen bytes of the line, without those already looked at.
    take(blankMask(n - 16) >> (i - (n - 16)), i, 0);
    return found;
  }
#else
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kBlanks = 0x2020202020202020ull, kLow7 = 0x7F7F7F7F7F7F7F7Full;
    for (; i + 8 <= n && found < wanted; i += 8) {
      std::uint64_t w;
      std::memcpy(&w, s + i, sizeof w);
      const std::uint64_t x = w ^ kBlanks;  // blanks are now zero bytes
      take(~(((x & kLow7) + kLow7) | x | kLow7), i, 3);
    }
    if (found == wanted) return found;
  }
#endif
  for (; i < n && found < wanted; ++i) {
    if (s[i] == ' ') at[found++] = i;
  }
  return found;
}

std::string replaceAll(std::string_view s, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    if (!from.empty() && s.substr(i, from.size()) == from) {
      out += to;
      i += from.size();
    } else {
      out += s[i++];
    }
  }
  return out;
}

std::string lispEscape(std::string_view s) {
  // In UTF-8 the bytes '\\' and '"' only ever stand for themselves.
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out;
}

std::size_t utf8Count(std::string_view s) {
  std::size_t n = 0;
  for (char c : s) n += isUtf8Continuation(c) ? 0 : 1;
  return n;
}

std::size_t utf8Offset(std::string_view s, std::size_t index) {
  std::size_t pos = 0;
  for (std::size_t i = 0; i < index && pos < s.size(); ++i) {
    ++pos;
    while (pos < s.size() && isUtf8Continuation(s[pos])) ++pos;
  }
  return pos;
}

std::size_t utf8LastStart(std::string_view s) {
  std::size_t pos = s.empty() ? 0 : s.size() - 1;
  while (pos > 0 && isUtf8Continuation(s[pos])) --pos;
  return pos;
}

std::size_t decodeUtf8(std::string_view s, std::size_t i, char32_t& c) {
  auto b = static_cast<unsigned char>(s[i]);
  std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  c = n == 1 ? b : b & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) {
    auto t = static_cast<unsigned char>(s[i + k]);
    if ((t & 0xC0) != 0x80) return 0;
    c = (c << 6) | (t & 0x3F);
  }
  return n;
}

std::size_t utf16Length(std::string_view utf8) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c = 0;
    const std::size_t n = decodeUtf8(utf8, i, c);
    // A malformed byte becomes one replacement character; beyond the basic plane, a pair.
    units += n != 0 && c >= 0x10000 ? 2 : 1;
    i += n != 0 ? n : 1;
  }
  return units;
}

}  // namespace harlowe::text
