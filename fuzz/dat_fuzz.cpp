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

constexpr int kChoices[] = {synth::kChoiceNone, synth::kChoiceTek, synth::kChoiceNI};

void CheckResult(const core::Result<synth::DatContents>& read, int choice, std::size_t size) {
  // A refusal says why; a stream is no file that fails to open, so no system error comes back.
  if (!read) {
    FUZZ_REQUIRE(!read.why().empty());
    FUZZ_REQUIRE(read.errorNumber() == 0);
    return;
  }
  const synth::DatContents& dat = *read;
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
  if (choice == synth::kChoiceNone) {
    FUZZ_REQUIRE(dat.bandwidthKHz == 320.0);
  } else {
    // A bandwidth on the clock grid is a whole number of kHz that the correction keeps.
    const double clockKHz = choice == synth::kChoiceNI ? 40000.0 : 25000.0;
    FUZZ_REQUIRE(dat.bandwidthKHz >= 1.0 && dat.bandwidthKHz <= clockKHz);
    FUZZ_REQUIRE(dat.bandwidthKHz == std::floor(dat.bandwidthKHz));
    const synth::BandwidthFix fix = synth::FixBandwidth(choice, dat.bandwidthKHz);
    FUZZ_REQUIRE(fix.status == synth::BandwidthFixStatus::kDone);
    FUZZ_REQUIRE(fix.bandwidthKHz == dat.bandwidthKHz);
  }
}

bool SameReading(const core::Result<synth::DatContents>& a,
                 const core::Result<synth::DatContents>& b) {
  if (a.ok() != b.ok()) return false;
  return !a.ok() || (a->numPoints == b->numPoints && a->bandwidthKHz == b->bandwidthKHz &&
                     a->samples == b->samples);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (int choice : kChoices) {
    std::istringstream file{std::string(bytes), std::ios::binary};
    const core::Result<synth::DatContents> dat = synth::ReadDat(file, choice);
    CheckResult(dat, choice, size);

    // A file buffer refilling a few bytes at a time reads the same, message included.
    const auto read = [choice](std::istream& in) { return synth::ReadDat(in, choice); };
    const core::Result<synth::DatContents> again = fuzz::ReadInChunks(bytes, true, read);
    FUZZ_REQUIRE(SameReading(dat, again) && dat.why() == again.why());

    // Without seeking the size is learnt only by reading: the message may differ, the outcome
    // may not.
    const core::Result<synth::DatContents> streamed = fuzz::ReadInChunks(bytes, false, read);
    CheckResult(streamed, choice, size);
    FUZZ_REQUIRE(SameReading(dat, streamed));
  }
  // The count and the bandwidth are read right after their keys' colons.
  fuzz::AtFieldStarts(bytes, ":", fuzz::CheckScanInteger);
  fuzz::AtFieldStarts(bytes, ":", fuzz::CheckScanDouble);
  return 0;
}
