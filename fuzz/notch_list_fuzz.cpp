// Notch list files: any bytes read as the notch list handler reads them, every notch that counts
// then placed and filled on small spectra as the frequency notch places it, between canaries.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <istream>
#include <span>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "design/design_kernels.h"
#include "design/notch_list_reader.h"
#include "fuzz/fuzz_support.h"

namespace {

// A NaN with a payload of its own: the reader passes no NaN on, so no fill can write it.
constexpr std::uint64_t kCanaryBits = 0x7ff8'dead'beef'0001ULL;
constexpr std::size_t kGuardBins = 8;
constexpr double kUntouched = 100.0;

struct Band {
  int numBins;
  double bandwidthKHz;
};
// Ordinary, single-bin and odd spectra, and bandwidths that push every bin product to its
// limits (or, at 0, leave no finite bin at all).
constexpr Band kBands[] = {{64, 10000.0}, {1, 1.0}, {37, 0.5}, {16, 1e-300}, {16, 1e300}, {8, 0.0}};

bool IsCanary(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits == kCanaryBits;
}

void ApplyToSpectrum(const design::NotchListContents& list, const Band& band) {
  double canary;
  std::memcpy(&canary, &kCanaryBits, sizeof canary);
  const std::size_t bins = static_cast<std::size_t>(band.numBins);
  std::vector<double> guarded(kGuardBins + bins + kGuardBins, canary);
  const std::span<double> spectrum(guarded.data() + kGuardBins, bins);
  for (double& bin : spectrum) bin = kUntouched;

  for (const design::NotchLine& line : list.notches) {
    // The handler puts the lower frequency first.
    const double low = std::fmin(line.lowKHz, line.highKHz);
    const double high = std::fmax(line.lowKHz, line.highKHz);
    const std::optional<design::BinRange> range =
        design::FrequencyNotchBins(low, high, band.bandwidthKHz, band.numBins);
    if (!range) continue;
    if (band.bandwidthKHz > 0.0) FUZZ_REQUIRE(range->start <= range->end);
    design::FillBins(spectrum, range->start, range->end, line.amplitude);
  }

  for (std::size_t i = 0; i < kGuardBins; ++i) {
    FUZZ_REQUIRE(IsCanary(guarded[i]));
    FUZZ_REQUIRE(IsCanary(guarded[kGuardBins + bins + i]));
  }
  for (double bin : spectrum) FUZZ_REQUIRE(std::isfinite(bin));
}

bool SameNotches(const design::NotchListContents& a, const design::NotchListContents& b) {
  return a.linesRead == b.linesRead && a.nonFiniteLines == b.nonFiniteLines &&
         fuzz::SameRecords(a.notches, b.notches, [](const design::NotchLine& n) {
           return std::tie(n.lowKHz, n.highKHz, n.amplitude);
         });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::istringstream file{std::string(bytes)};
  const design::NotchListContents list = design::ReadNotchList(file);

  FUZZ_REQUIRE(list.linesRead == fuzz::LineCount(bytes));
  FUZZ_REQUIRE(static_cast<long long>(list.notches.size()) + list.nonFiniteLines <= list.linesRead);
  for (const design::NotchLine& line : list.notches) {
    FUZZ_REQUIRE(std::isfinite(line.lowKHz) && std::isfinite(line.highKHz) &&
                 std::isfinite(line.amplitude));
  }

  // The same file delivered a few bytes at a time reads the same.
  FUZZ_REQUIRE(SameNotches(list, fuzz::ReadInChunks(bytes, false, [](std::istream& in) {
                             return design::ReadNotchList(in);
                           })));

  fuzz::AtFieldStarts(bytes, " \t\n\v\f\r", fuzz::CheckScanDouble);
  for (const Band& band : kBands) ApplyToSpectrum(list, band);
  return 0;
}
