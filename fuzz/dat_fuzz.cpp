// Stored data files: any bytes read as the .dat conversion reads them, for no generator and for
// either generator family, from a seekable stream (as a file) and from one that cannot seek.
#include <cmath>
#include <cstdint>
#include <istream>
#include <sstream>
#include <string>

#include "fuzz/fuzz_support.h"
#include "synth/dat_reader.h"

namespace {

const synth::DatGenerator kChoices[] = {std::nullopt, core::Generator::kTektronix,
                                        core::Generator::kNationalInstruments};

void CheckResult(const synth::DatReadResult& dat, synth::DatGenerator choice, std::size_t size) {
  FUZZ_REQUIRE(dat.opened);
  FUZZ_REQUIRE(dat.ok == dat.error.empty());
  if (!dat.ok) {
    FUZZ_REQUIRE(dat.samples.empty());
    return;
  }
  // Every sample is backed by four bytes of the file.
  FUZZ_REQUIRE(dat.numPoints > 0);
  FUZZ_REQUIRE(dat.samples.size() == static_cast<std::size_t>(dat.numPoints));
  FUZZ_REQUIRE(dat.samples.size() <= size / 4);
  bool anyNonZero = false;
  for (double sample : dat.samples) {
    FUZZ_REQUIRE(std::isfinite(sample));
    FUZZ_REQUIRE(static_cast<double>(static_cast<float>(sample)) == sample);
    anyNonZero = anyNonZero || sample != 0.0;
  }
  FUZZ_REQUIRE(anyNonZero);
  if (!choice) {
    FUZZ_REQUIRE(dat.bandwidthKHz == 320.0);
  } else {
    // A bandwidth on the clock grid is a whole number of kHz that the correction keeps.
    const double clockKHz = choice == core::Generator::kNationalInstruments ? 40000.0 : 25000.0;
    FUZZ_REQUIRE(dat.bandwidthKHz >= 1.0 && dat.bandwidthKHz <= clockKHz);
    FUZZ_REQUIRE(dat.bandwidthKHz == std::floor(dat.bandwidthKHz));
    FUZZ_REQUIRE(synth::FixBandwidth(choice, dat.bandwidthKHz) == dat.bandwidthKHz);
  }
}

bool SameReading(const synth::DatReadResult& a, const synth::DatReadResult& b) {
  return a.ok == b.ok && a.numPoints == b.numPoints && a.bandwidthKHz == b.bandwidthKHz &&
         a.samples == b.samples;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const synth::DatGenerator choice : kChoices) {
    std::istringstream file{std::string(bytes), std::ios::binary};
    const synth::DatReadResult dat = synth::ReadDat(file, choice);
    CheckResult(dat, choice, size);

    // A file buffer refilling a few bytes at a time reads the same, message included.
    const auto read = [choice](std::istream& in) { return synth::ReadDat(in, choice); };
    const synth::DatReadResult again = fuzz::ReadInChunks(bytes, true, read);
    FUZZ_REQUIRE(SameReading(dat, again) && dat.error == again.error);

    // Without seeking the size is learnt only by reading: the message may differ, the outcome
    // may not.
    const synth::DatReadResult streamed = fuzz::ReadInChunks(bytes, false, read);
    CheckResult(streamed, choice, size);
    FUZZ_REQUIRE(SameReading(dat, streamed));
  }
  // The count and the bandwidth are read right after their keys' colons.
  fuzz::AtFieldStarts(bytes, ":", fuzz::CheckScanInteger);
  fuzz::AtFieldStarts(bytes, ":", fuzz::CheckScanDouble);
  return 0;
}
