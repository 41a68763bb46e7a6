// Peak lists: any bytes read as the Hadamard list handler reads them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <istream>
#include <sstream>
#include <string>

#include "fuzz/fuzz_support.h"
#include "sets/pks_reader.h"

namespace {

// Reads arbitrary bytes as a peak list and checks that the stop reason, the announced count and
// the number of peaks fit together. The same bytes then go through a small refilling buffer that
// cannot seek and must give equal contents. Last, the float and integer scanners are compared with
// the C library where a field may start.
constexpr int kHeaderLines = 6;  // the count line and the five lines not used

bool StoppedInHeader(sets::PksStop stop) {
  return stop == sets::PksStop::kNoHeader || stop == sets::PksStop::kNoCount ||
         stop == sets::PksStop::kShortHeader;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::istringstream file{std::string(bytes)};
  const sets::PksContents pks = sets::ReadPks(file);

  const long long peaks = static_cast<long long>(pks.peaksKHz.size());
  const long long lines = fuzz::LineCount(bytes);
  if (StoppedInHeader(pks.stop)) {
    FUZZ_REQUIRE(peaks == 0);
  } else {
    FUZZ_REQUIRE(lines >= kHeaderLines);
    FUZZ_REQUIRE(peaks <= lines - kHeaderLines);
    // A negative announced count allows no peaks, just as 0 does.
    FUZZ_REQUIRE(peaks <= std::max(0LL, pks.announcedCount));
  }
  if (pks.stop == sets::PksStop::kCountReached) {
    FUZZ_REQUIRE(peaks == std::max(0LL, pks.announcedCount));
  } else if (pks.stop == sets::PksStop::kEndOfFile || pks.stop == sets::PksStop::kBadPeakLine) {
    // Stopping early means falling short: with 5 announced, at most 4 peaks.
    FUZZ_REQUIRE(peaks < pks.announcedCount);
  }
  for (float kHz : pks.peaksKHz) FUZZ_REQUIRE(std::isfinite(kHz));

  const sets::PksContents again =
      fuzz::ReadInChunks(bytes, false, [](std::istream& in) { return sets::ReadPks(in); });
  FUZZ_REQUIRE(again.stop == pks.stop && again.announcedCount == pks.announcedCount &&
               again.peaksKHz == pks.peaksKHz);

  // Peak frequencies start after a field separator, the count after "There were".
  fuzz::AtFieldStarts(bytes, " \t\r\n", fuzz::CheckScanFloat);
  // Both words of the phrase end in e, so one scan starts at the blank before the count.
  fuzz::AtFieldStarts(bytes, "eE", fuzz::CheckScanInteger);
  return 0;
}
