#pragma once
// The input line at which the points of a file stopped, and why it is no point: what every
// reader of a format reports, and what the user is told.
#include <cstdint>
#include <string>
#include <string_view>

namespace harlowe {

// Why a line of the input could not be taken as a point.
enum class LineProblem {
  TooFewFields,  // fewer blank-separated fields than the point needs (an empty line too)
  NotANumber,    // a coordinate is no (finite) number
  BadColour,     // a colour field is no number
  Unreadable,    // the file could not be read at this line
  TooLong,       // longer than any point line (io::kPointLineLimit bytes); start holds its head
  DigitsApart,   // in mm, a coordinate whose digits lie more than text::kDecimalSpanLimit places
                 // apart: its exact text cannot be written
};

// What a point line of the input holds, which decides what the user is told it needs.
enum class LineFormat {
  XyzRgb,     // CloudCompare text and PLY vertices: X Y Z R G B
  PtxPoint,   // PTX: x y z intensity r g b
  PtxHeader,  // one of the ten header lines of a PTX (the matrix in lines 7 to 10)
};

// The input line at which the points stopped.
struct BadLine {
  std::int64_t number = 0;  // as a person counts the lines of the input: from 1, headers included
  std::string start;        // the first bytes of its text, as read (see kBadLineBytes)
  LineProblem problem = LineProblem::TooFewFields;
  LineFormat format = LineFormat::XyzRgb;
  // The values of the whole line, separated by blanks or TABs: start may hold only a part of it.
  std::int64_t fields = 0;
};

// How many bytes of a bad line are kept: enough for about 60 characters in the message.
inline constexpr std::size_t kBadLineBytes = 96;

BadLine MakeBadLine(std::int64_t number, std::string_view text, LineProblem problem,
                    LineFormat format = LineFormat::XyzRgb);

}  // namespace harlowe
