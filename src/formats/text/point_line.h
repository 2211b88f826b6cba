#pragma once
// The point line of a CloudCompare text, X Y Z R G B separated by blanks, taken apart by the two
// parsers: the strict one cuts at single blanks, the lenient one lets a few blanks more stand
// between the values. Views only: nothing is copied or converted.
#include <string_view>

namespace harlowe {

// One point line taken apart. The views point into the line (and stay valid as long as it).
struct ParsedPoint {
  std::string_view x, y, z;
  std::string_view r, g, b;  // the colour fields; b takes what the parser leaves for it
};

// Cuts X, Y and Z at single blanks and, with fieldCount 6, R and G; B is the whole rest of the
// line. False when a cut finds no blank.
bool ParsePointStrict(std::string_view line, int fieldCount, ParsedPoint& out);

// Cuts like the strict parser but drops up to 3 blanks after X, Y and Z, then up to 5 more
// before R and up to 5 after R and after G; one trailing blank of B is removed.
bool ParsePointLenient(std::string_view line, ParsedPoint& out);

}  // namespace harlowe
