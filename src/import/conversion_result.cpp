/*
 * Turns a body's drawn-point count and the line it stopped at, if any, into a conversion result.
 */
#include "import/conversion_result.h"

namespace harlowe {

ConversionResult ResultOfBody(std::int64_t points, std::optional<BadLine> stoppedAt) {
  if (stoppedAt) {
    // A stop before any point was drawn leaves nothing to send.
    if (points == 0) return ConversionResult::noPointLine(std::move(*stoppedAt));
    return ConversionResult::stopped(points, std::move(*stoppedAt));
  }
  if (points == 0) return ConversionResult::nothing(NothingReason::EmptyInput);
  return ConversionResult::finished(points);
}

}  // namespace harlowe
