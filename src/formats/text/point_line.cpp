#include "formats/text/point_line.h"

#include "common/text_util.h"

namespace harlowe {

namespace {

void dropBlanks(std::string_view& rest, std::size_t most) {
  std::size_t i = 0;
  while (i < most && i < rest.size() && rest[i] == ' ') ++i;
  rest.remove_prefix(i);
}

// The six fields of a line cut at the given five blanks; B is the rest of the line.
void fieldsAt(std::string_view line, const std::size_t at[5], ParsedPoint& out) {
  const char* s = line.data();
  auto field = [s](std::size_t from, std::size_t to) {
    return std::string_view(s + from, to - from);
  };
  out.x = field(0, at[0]);
  out.y = field(at[0] + 1, at[1]);
  out.z = field(at[1] + 1, at[2]);
  out.r = field(at[2] + 1, at[3]);
  out.g = field(at[3] + 1, at[4]);
  out.b = field(at[4] + 1, line.size());
}

}  // namespace

bool ParsePointStrict(std::string_view line, int fieldCount, ParsedPoint& out) {
  out = ParsedPoint{};
  const int cuts = fieldCount == 3 ? 3 : 5;
  std::size_t at[5];
  if (text::BlankPositions(line, cuts, at) < cuts) return false;
  if (fieldCount == 3) {
    out.x = line.substr(0, at[0]);
    out.y = line.substr(at[0] + 1, at[1] - at[0] - 1);
    out.z = line.substr(at[1] + 1, at[2] - at[1] - 1);
    return true;
  }
  fieldsAt(line, at, out);
  return true;
}

bool ParsePointLenient(std::string_view line, ParsedPoint& out) {
  // A line with single blanks between its first six fields (the usual case) leaves no blank to
  // drop: it is cut as the strict parser cuts it, less one trailing blank of B.
  std::size_t at[5];
  if (text::BlankPositions(line, 5, at) == 5) {
    bool single = true;
    for (std::size_t b : at) single = single && (b + 1 == line.size() || line[b + 1] != ' ');
    if (single) {
      fieldsAt(line, at, out);
      if (!out.b.empty() && out.b.back() == ' ') out.b.remove_suffix(1);
      return true;
    }
  }
  std::string_view rest = line;
  out = ParsedPoint{};
  if (!text::cutAtBlank(rest, out.x)) return false;
  dropBlanks(rest, 3);
  if (!text::cutAtBlank(rest, out.y)) return false;
  dropBlanks(rest, 3);
  if (!text::cutAtBlank(rest, out.z)) return false;
  dropBlanks(rest, 3);
  dropBlanks(rest, 5);
  if (!text::cutAtBlank(rest, out.r)) return false;
  dropBlanks(rest, 5);
  if (!text::cutAtBlank(rest, out.g)) return false;
  dropBlanks(rest, 5);
  if (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
  out.b = rest;
  return true;
}

}  // namespace harlowe
