// Calibration files: any bytes read as the calibration dialog's load handler reads them.
#include <cmath>
#include <cstdint>
#include <istream>
#include <sstream>
#include <string>

#include "core/ini_reader.h"
#include "fuzz/fuzz_support.h"

namespace {

bool SameEntries(const core::IniReadResult& a, const core::IniReadResult& b) {
  if (a.recognisedLines != b.recognisedLines || a.nonFiniteLines != b.nonFiniteLines ||
      a.entries.size() != b.entries.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.entries.size(); ++i) {
    if (a.entries[i].key != b.entries[i].key || a.entries[i].value != b.entries[i].value) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::istringstream file{std::string(bytes)};
  const core::IniReadResult ini = core::ReadIni(file);

  FUZZ_REQUIRE(ini.opened);
  FUZZ_REQUIRE(ini.recognisedLines >= 0 && ini.recognisedLines <= 3);
  FUZZ_REQUIRE(ini.recognisedLines <= fuzz::LineCount(bytes));
  FUZZ_REQUIRE(static_cast<int>(ini.entries.size()) + ini.nonFiniteLines == ini.recognisedLines);
  for (const core::IniEntry& entry : ini.entries) {
    FUZZ_REQUIRE(entry.key == core::IniKey::kSourceCoeff0 ||
                 entry.key == core::IniKey::kSourceCoeff1 ||
                 entry.key == core::IniKey::kTrapVoltage);
    FUZZ_REQUIRE(std::isfinite(entry.value));
  }

  fuzz::ChunkedBuffer chunks(bytes, fuzz::ChunkOf(bytes), false);
  std::istream chunked(&chunks);
  FUZZ_REQUIRE(SameEntries(ini, core::ReadIni(chunked)));

  // Values are read right after a key's colon.
  fuzz::AtFieldStarts(bytes, ":", fuzz::CheckScanDouble);
  return 0;
}
