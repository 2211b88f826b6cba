#include "formats/bad_line.h"

namespace harlowe {

namespace {

// Values separated by blanks or TABs, as a person counts them.
std::int64_t fieldCount(std::string_view line) {
  std::int64_t fields = 0;
  bool inField = false;
  for (char c : line) {
    const bool separator = c == ' ' || c == '\t';
    if (!separator && !inField) ++fields;
    inField = !separator;
  }
  return fields;
}

}  // namespace

BadLine MakeBadLine(std::int64_t number, std::string_view text, LineProblem problem,
                    LineFormat format) {
  return BadLine{number, std::string(text.substr(0, kBadLineBytes)), problem, format,
                 fieldCount(text)};
}

}  // namespace harlowe
