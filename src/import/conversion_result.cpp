#include "import/conversion_result.h"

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

ConversionResult ResultOfBody(std::int64_t points, std::optional<BadLine> stoppedAt) {
  if (stoppedAt) {
    if (points == 0) return ConversionResult::noPointLine(std::move(*stoppedAt));
    return ConversionResult::stopped(points, std::move(*stoppedAt));
  }
  if (points == 0) return ConversionResult::nothing(NothingReason::EmptyInput);
  return ConversionResult::finished(points);
}

}  // namespace harlowe
