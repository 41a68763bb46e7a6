// Reading of peak lists (.pks) into Hadamard list frequencies. The first line announces the
// peak count after "There were"; five lines follow that are not used; then one peak per line
// with the frequency in Hz as its fourth field. The reader only collects the frequencies; the
// Hadamard list handler inserts each into the list in order.
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/outcome.h"

namespace sets {

enum class PksStop {
  kNoHeader,      // first line missing or empty, or without "There were"
  kNoCount,       // no decimal count after "There were"
  kShortHeader,   // the file ends among the five lines after the first
  kCountReached,  // as many peak lines read as the first line announced
  kEndOfFile,     // the file ended before the announced count
  kBadPeakLine,   // a peak line without a readable, finite fourth field
};

struct PksContents {
  long long announcedCount = 0;  // the count after "There were", when there was one
  std::vector<float> peaksKHz;   // in file order; kept whatever stopped the reading
  PksStop stop = PksStop::kNoHeader;
};

// Characters kept of each line; the rest of a longer line is discarded.
inline constexpr std::size_t kPksLineChars = 1023;

// The fourth blank- or tab-separated field of a peak line scanned as a float in Hz (as strtof
// reads a number at its front), divided by 1000.0f in single precision; nullopt when the line
// has fewer than four fields or the fourth does not start with a finite number. The first three
// fields are not looked at.
std::optional<float> ScanPeakKHz(std::string_view line);

PksContents ReadPks(std::istream& in);
// Regular files only (core::InputFile); fails with why the file was not opened.
core::Result<PksContents> ReadPksFile(const std::string& path);

}  // namespace sets
