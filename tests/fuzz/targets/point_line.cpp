// The point-line parsers, the unit scaling of coordinate texts and the packing of the colour, on
// every line of the input (cut at LF), with what each promises checked.
#include "formats/text/point_line.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/number_text.h"
#include "common/text_util.h"
#include "formats/text/coordinates.h"
#include "import/point_script.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

using namespace harlowe;

// Returns true for the empty text too. The set has no blank and no 'd' or 'D', so a passing text
// holds only the characters of a plain or E-exponent number.
bool coordinateText(std::string_view t) {
  for (char c : t)
    if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e'))
      return false;
  return true;
}

// The digits of a number text's mantissa without the leading and trailing zeros ("-0.0120e5"
// gives "12").
std::string significantDigits(std::string_view t) {
  std::string digits;
  // Scanning stops at the exponent mark, so the exponent's digits never count as significant.
  for (char c : t.substr(0, t.find_first_of("eEdD"))) {
    if (c >= '0' && c <= '9') digits += c;
  }
  const auto first = digits.find_first_not_of('0');
  // A mantissa that is all zeros, or has no digit, has no significant digit.
  if (first == std::string::npos) return "";
  return digits.substr(first, digits.find_last_not_of('0') + 1 - first);
}

void checkScaling(std::string_view field) {
  std::string out;
  // Each of these units must act as outside mm, the capitalised "MM" included. This also pins that
  // only the exact "mm" scales.
  for (const char* unit : {"m", "", "MM"}) {
    if (ScaleCoordinateText(field, unit, out)) {
      FUZZ_CHECK(out == field, "outside mm a coordinate passes unchanged");
      FUZZ_CHECK(coordinateText(out), "a coordinate text holds number characters only");
    }
  }
  if (!ScaleCoordinateText(field, "mm", out)) return;
  FUZZ_CHECK(!out.empty() && coordinateText(out), "a scaled coordinate is a number text");
  const auto value = text::parseNumber(field);
  const auto scaled = text::parseNumber(out);
  FUZZ_CHECK(value && scaled, "only numbers scale, into numbers");
  // Values too small for a float, such as 1e-50, land here and must be written as the bare "0".
  if (static_cast<float>(*value) == 0) {
    FUZZ_CHECK(out == "0", "a value that is 0 as a float is written 0");
    return;
  }
  FUZZ_CHECK(out.find_first_of("eE") == std::string::npos, "a scaled coordinate has no exponent");
  // In mm, "1.25e-2" becomes "12.5": the point moves while the digits 125 stay.
  FUZZ_CHECK(significantDigits(out) == significantDigits(field),
             "a scaled coordinate keeps the digits of the text, and no other");
  const double expected = *value * 1000.0;
  // The relative tolerance leaves room for the rounding when each text is parsed into a double.
  FUZZ_CHECK(std::fabs(*scaled - expected) <= std::fabs(expected) * 1e-15,
             "the scaled text is the value times 1000");
}

// The colour fields as one text, "R G B".
std::string colourText(const ParsedPoint& p) {
  return std::string(p.r) + " " + std::string(p.g) + " " + std::string(p.b);
}

// The colour text cut again at its first two blanks (B takes the rest) packs as the fields do.
void checkColour(std::string_view joined, std::string_view r, std::string_view g,
                 std::string_view b) {
  std::string packed, fields;
  std::string_view rest = joined, r2, g2;
  // The rejoined text is cut at its first two blanks, and B takes the rest. The result must match
  // what the separate fields give, in success and in output.
  const bool ok = text::cutAtBlank(rest, r2) && text::cutAtBlank(rest, g2) &&
                  PackTrueColor(r2, g2, rest, packed);
  FUZZ_CHECK(ok == PackTrueColor(r, g, b, fields), "both colour entries agree");
  if (!ok) return;
  FUZZ_CHECK(packed == fields, "both colour entries agree");
  FUZZ_CHECK(!packed.empty() && coordinateText(packed), "a packed colour is a number text");
  const auto rv = text::parseNumber(r), gv = text::parseNumber(g), bv = text::parseNumber(b);
  FUZZ_CHECK(rv && gv && bv, "only numbers pack");
  // Each part is floored before packing: R 1.7, G 2, B 3 gives 65536 + 512 + 3 = 66051.
  const double expected = std::floor(*rv) * 65536.0 + std::floor(*gv) * 256.0 + std::floor(*bv);
  const auto value = text::parseNumber(packed);
  FUZZ_CHECK(value && std::fabs(*value - expected) <= std::fabs(expected) * 1e-14,
             "the packed colour is R * 65536 + G * 256 + B");
}

void checkLine(std::string_view line) {
  ParsedPoint strict, three, lenient;
  const bool six = ParsePointStrict(line, 6, strict);
  const bool xyz = ParsePointStrict(line, 3, three);
  const std::size_t blanks = static_cast<std::size_t>(std::count(line.begin(), line.end(), ' '));
  // Success must depend on the blank count alone: at least five blanks for six fields, at least
  // three for three.
  FUZZ_CHECK(six == (blanks >= 5) && xyz == (blanks >= 3), "a cut fails only without a blank");
  if (six) {
    // Joining the strict fields with single blanks must give the line back. So the cut uses up
    // only the separators, and B keeps everything after the fifth blank.
    FUZZ_CHECK(std::string(strict.x) + " " + std::string(strict.y) + " " + std::string(strict.z) +
                       " " + colourText(strict) ==
                   line,
               "the strict fields put back together give the line");
    FUZZ_CHECK(strict.x == three.x && strict.y == three.y && strict.z == three.z,
               "three and six fields cut X, Y and Z alike");
    checkColour(colourText(strict), strict.r, strict.g, strict.b);
  }
  if (xyz) {
    for (std::string_view f : {three.x, three.y, three.z}) {
      FUZZ_CHECK(f.find(' ') == std::string_view::npos, "a cut field holds no blank");
      checkScaling(f);
    }
  }
  // Every field of the lenient parser except B must be free of blanks. Only its X is checked for
  // scaling.
  if (ParsePointLenient(line, lenient)) {
    for (std::string_view f : {lenient.x, lenient.y, lenient.z, lenient.r, lenient.g})
      FUZZ_CHECK(f.find(' ') == std::string_view::npos, "a cut field holds no blank");
    checkScaling(lenient.x);
    checkColour(colourText(lenient), lenient.r, lenient.g, lenient.b);
  }
}

}  // namespace

HARLOWE_FUZZ_TARGET(point_line, 4 * 1024, "txt ply ptx malformed") {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  // At most 64 lines are checked per input. A last line with no LF is checked as well, while a
  // trailing LF adds no empty line.
  for (int i = 0; i < 64 && !rest.empty(); ++i) {
    const auto lf = rest.find('\n');
    checkLine(rest.substr(0, lf));
    rest = lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1);
  }
}
