#pragma once
// The vertex lines of an ASCII PLY file: after the header and the lines of the elements declared
// before the vertices, one vertex per line, its values separated by blanks or TABs, of which the
// first six are x y z red green blue. They become the vertex list, one "X Y Z R G B" line per
// vertex, which the converter draws as a CloudCompare text.
#include <cstdint>
#include <optional>
#include <string>

#include "formats/bad_line.h"
#include "formats/ply/ply_header.h"

namespace harlowe {

// What the vertex pass found.
struct VertexPass {
  std::int64_t expected = 0;         // vertex lines the header announces
  std::int64_t found = 0;            // vertex lines written to the list
  std::optional<BadLine> badLine;    // the vertex line that ended the list
  std::int64_t linesBefore = 0;      // lines of the elements before the vertices found
  bool endedBeforeVertices = false;  // the file ended inside those elements
  bool readFailed = false, writeFailed = false;
};

// Reads the normalised copy past the header and the lines of the elements declared before the
// vertices, and writes the first six values of each vertex line into the vertex list. The values
// stay text, joined by single blanks.
VertexPass WriteVertexList(const std::string& copy, const std::string& list, const PlyHeader& h);

}  // namespace harlowe
