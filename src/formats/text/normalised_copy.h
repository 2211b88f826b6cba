#pragma once
// The normalised copy of a CloudCompare text beside it: the input's lines with CR LF line ends
// and blanks between the values, whatever system wrote it. A CR LF file goes through the line
// copy, any other through the chunk copy; the PLY converter copies its input by chunks too.
#include <cstdint>
#include <optional>
#include <string>

#include "common/file_io.h"
#include "common/progress.h"
#include "platform/ui.h"

namespace harlowe {

// The normalised copy of an input: "<input>.dosasc" beside it.
std::string NormalisedCopyPath(const std::string& inputPath);

// True when the first 10,000 bytes of the input hold a CR LF (line copy), false otherwise (chunk
// copy; an empty input too); nullopt when the input cannot be read.
std::optional<bool> PrescanLineEnds(const std::string& inputPath);

// Where a copy reports its progress: the redraw step with threshold 0.05 and, unless the caller
// says otherwise, the pump turn before the drawing. lastDrawn is the caller's last drawn fraction.
struct CopyProgress {
  platform::ProgressWindow& window;
  platform::Ui& ui;
  double& lastDrawn;
  PumpTurn turn = PumpTurn::BeforeDrawing;
};

// The line limit of the line copy: far beyond any file (10,100,000,000 lines).
inline constexpr std::int64_t kSubSampleMaxLines = 10'100'000'000;

// Both copies write every line end of the input (CR LF, a lone LF or a lone CR, mixed in any
// way) as CR LF and leave out a UTF-8 byte-order mark before the first line, so that the copy's
// lines are the input's lines whatever system wrote or joined them.

// Line copy: every line with each TAB turned into one blank, ended by CR LF (the last line too);
// stops after maxLines lines.
// Progress after each line written: lines × 35 / input length, while the last drawn fraction is
// below 1.
io::CopyStatus CopyByLines(const std::string& inputPath, const std::string& copyPath,
                           CopyProgress progress, std::int64_t maxLines = kSubSampleMaxLines);

// The whole normalisation of a CloudCompare text: the pre-scan picks the line copy (a CR LF in
// the first 10,000 bytes) or the chunk copy (its fraction capped at 1 when capChunkFraction is
// set). With windowForChunkCopyOnly the progress window is shown for the chunk copy and unloaded
// after it, while the line copy's first redraw loads it hidden. InputFailed also when the
// pre-scan cannot read the input.
io::CopyStatus NormaliseTextInput(const std::string& inputPath, const std::string& copyPath,
                                  CopyProgress progress, bool capChunkFraction,
                                  bool windowForChunkCopyOnly = false);

// Chunk copy: the input in chunks of 10,000 bytes, each TAB turned into one blank and every other
// byte as it is, a last line without a line end left so. Progress after each chunk: chunks × 10,000
// / input length, capped at 1 when capFraction is set.
io::CopyStatus CopyByChunks(const std::string& inputPath, const std::string& copyPath,
                            CopyProgress progress, bool capFraction);

}  // namespace harlowe
