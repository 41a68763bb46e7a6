// Calibration files: any bytes read as the calibration dialog's load handler reads them.
#include <cmath>
#include <cstdint>
#include <istream>
#include <sstream>
#include <string>
#include <tuple>

#include "core/ini_reader.h"
#include "fuzz/fuzz_support.h"

namespace {

// Reads arbitrary bytes twice, once from a string stream and once through a buffer that refills a
// few bytes at a time and cannot seek, and ends the run if the two results differ. Between the
// readings it holds the first result's counters against one another and against the number of
// lines. Last, the double scanner is compared with strtod at the start of the bytes and after each
// colon.
bool SameEntries(const core::IniContents& a, const core::IniContents& b) {
  return a.recognisedLines == b.recognisedLines && a.nonFiniteLines == b.nonFiniteLines &&
         fuzz::SameRecords(a.entries, b.entries,
                           [](const core::IniEntry& e) { return std::tie(e.key, e.value); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::istringstream file{std::string(bytes)};
  const core::IniContents ini = core::ReadIni(file);

  FUZZ_REQUIRE(ini.recognisedLines >= 0 && ini.recognisedLines <= 3);
  FUZZ_REQUIRE(ini.recognisedLines <= fuzz::LineCount(bytes));
  // A recognised line counts either as an entry or as non-finite: 3 recognised with 1 non-finite
  // leaves 2 entries.
  FUZZ_REQUIRE(static_cast<int>(ini.entries.size()) + ini.nonFiniteLines == ini.recognisedLines);
  for (const core::IniEntry& entry : ini.entries) {
    FUZZ_REQUIRE(entry.key == core::IniKey::kSourceCoeff0 ||
                 entry.key == core::IniKey::kSourceCoeff1 ||
                 entry.key == core::IniKey::kTrapVoltage);
    FUZZ_REQUIRE(std::isfinite(entry.value));
  }

  FUZZ_REQUIRE(SameEntries(
      ini, fuzz::ReadInChunks(bytes, false, [](std::istream& in) { return core::ReadIni(in); })));

  // Values are read right after a key's colon.
  fuzz::AtFieldStarts(bytes, ":", fuzz::CheckScanDouble);
  return 0;
}
