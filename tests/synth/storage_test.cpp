// The storage kept between syntheses (the complex path's record arrays, the
// transform's plan), the big arrays' storage, and the shortcuts that spare the
// synthesis work must not change a result.
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "../support/address_space_limit.h"
#include "core/big_arrays.h"

#include "synth/buffer.h"
#include "synth/fft.h"
#include "synth/swift_kernels.h"
#include "complex_synthesis.h"
#include "synth_reference.h"
#include "test_designs.h"

namespace {

using synth::SynthStatus;
using synth_test::PathOptions;

std::vector<double> Waveform(const std::vector<double>& spectrum, const PathOptions& options) {
  std::vector<double> waveform(2 * spectrum.size(), std::nan(""));
  EXPECT_EQ(synth_test::Synthesize(spectrum, options, waveform).status, SynthStatus::kOk);
  return waveform;
}

void ExpectSameWaveform(const std::vector<double>& a, const std::vector<double>& b,
                        const char* when) {
  ASSERT_EQ(a.size(), b.size()) << when;
  // The FFT may round the last bit differently from plan to plan; anything a
  // stale array could leave behind is many orders larger.
  for (std::size_t i = 0; i < a.size(); ++i) ASSERT_NEAR(a[i], b[i], 1e-12) << when << " " << i;
}

// A synthesis after others of the same size (whose arrays it reuses), of
// another size (which frees them) and after the storage is released gives
// the waveform of the first one, on both transform paths.
TEST(SynthesisStorage, ReusedArraysGiveTheSameWaveform) {
  const std::vector<synth_test::Design> designs = synth_test::RealisticDesigns(8192);
  const std::vector<double>& first = designs[1].spectrum;   // wide band with gaps
  const std::vector<double>& second = designs[0].spectrum;  // narrow band
  const std::vector<double> larger = synth_test::RealisticDesigns(16384)[3].spectrum;
  for (bool realOutput : {true, false}) {
    for (int threads : {1, 4}) {
      PathOptions options{-1, false, 0.0f, threads, realOutput};
      synth_test::ReleaseComplexStorage();
      const std::vector<double> expected = Waveform(first, options);
      const std::vector<double> other = Waveform(second, options);
      ExpectSameWaveform(Waveform(first, options), expected, "same size again");
      Waveform(larger, options);
      ExpectSameWaveform(Waveform(second, options), other, "after another size");
      synth_test::ReleaseComplexStorage();
      ExpectSameWaveform(Waveform(first, options), expected, "after release");
    }
  }
}

// Bins of magnitude 0 skip their sin/cos: the record still has the values
// of s cos(phi) and s sin(phi) computed bin by bin, for every design.
TEST(SynthesisStorage, ZeroBinsGiveTheRecordOfTheStepByStepPath) {
  for (const synth_test::Design& design : synth_test::RealisticDesigns(std::size_t{1} << 15)) {
    const std::vector<double>& spectrum = design.spectrum;
    const std::size_t bins = spectrum.size();
    for (int direction : {1, -1}) {
      const synth_reference::StepRecord reference =
          synth_reference::StepByStepRecord(spectrum, direction);
      std::vector<double> fusedRe(2 * bins, 7.0), fusedIm(2 * bins, 7.0);
      synth_test::BuildPhasedRecord(spectrum, direction, fusedRe, fusedIm, 3);
      EXPECT_EQ(fusedRe, reference.re) << design.name << " " << direction;
      EXPECT_EQ(fusedIm, reference.im) << design.name << " " << direction;
    }
  }
}

// The real-output path pairs bin k with bin N - k (and bin N/2 with itself):
// at the smallest sizes, where those cases make up the whole record, its
// waveform is that of the complex transform taken step by step.
TEST(SynthesisStorage, HalfLengthPathAtTheSmallestSizes) {
  for (std::size_t bins : {1u, 2u, 4u, 8u, 64u}) {
    std::vector<double> spectrum(bins);
    for (std::size_t i = 0; i < bins; ++i) spectrum[i] = 1.0 + static_cast<double>((i * 7) % 5);
    for (int direction : {1, -1}) {
      const std::vector<double> re =
          synth_reference::StepByStepWaveform(spectrum, direction, false, 0.0f);
      ASSERT_EQ(re.size(), 2 * bins);
      ExpectSameWaveform(Waveform(spectrum, {direction, false, 0.0f, 1, true}), re, "half length");
    }
  }
}

// The workspace waveform's resize: zeros after the kept elements, at sizes
// below and above the huge-page threshold, growing and shrinking.
TEST(ResizeInHugePages, ZerosAfterTheKeptElements) {
  struct Case {
    std::size_t from;
    std::size_t to;
  };
  const Case cases[] = {{0, 10}, {5, 1000}, {5, std::size_t{1} << 20}, {1000, 10}, {0, 0}};
  for (const Case& c : cases) {
    core::BigArray v(c.from);
    for (std::size_t i = 0; i < c.from; ++i) v[i] = 1.5 + static_cast<double>(i);
    ASSERT_TRUE(synth::ResizeInHugePages(v, c.to)) << c.from << " " << c.to;
    ASSERT_EQ(v.size(), c.to);
    for (std::size_t i = 0; i < c.to; ++i)
      ASSERT_EQ(v[i], i < c.from ? 1.5 + static_cast<double>(i) : 0.0) << c.from << " " << i;
  }
  // Grown again within its storage after a shrink, over values written before: zeros there too
  // (only a fresh mapping holds them already).
  core::BigArray v(std::size_t{1} << 20, 7.0);
  ASSERT_TRUE(synth::ResizeInHugePages(v, 10));
  ASSERT_TRUE(synth::ResizeInHugePages(v, std::size_t{1} << 20));
  for (std::size_t i = 0; i < v.size(); ++i) ASSERT_EQ(v[i], i < 10 ? 7.0 : 0.0) << i;
}

// Whether the kernel may back the mapping holding `address` with huge pages (smaps'
// THPeligible), or nullopt when it does not say.
std::optional<bool> HugePageEligible(const void* address) {
  std::ifstream maps("/proc/self/smaps");
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  bool inside = false;
  for (std::string line; std::getline(maps, line);) {
    std::uintptr_t begin = 0, end = 0;
    if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR " ", &begin, &end) == 2 &&
        line.find(':') > line.find(' ')) {
      inside = begin <= at && at < end;
    } else if (inside && line.rfind("THPeligible:", 0) == 0) {
      return line.find('1') != std::string::npos;
    }
  }
  return std::nullopt;
}

// From 2 MiB up the design's arrays start on a huge page and their mapping is advised into huge
// pages, so every 2 MiB of them is one page when the kernel has it; the values survive a growth
// that moves them, and smaller arrays come from the allocator.
TEST(BigArray, StorageFromTwoMiBStartsOnAHugePageAndIsAdvised) {
  const std::size_t hugePage = core::kHugePageBytes;
  for (std::size_t count : {hugePage / 8, hugePage / 8 + 1, 5 * hugePage / 8}) {
    core::BigArray v(1000, 0.0);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<double>(i) + 0.25;
    ASSERT_TRUE(core::ResizeBigArray(v, count)) << count;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(v.data()) % hugePage, 0u) << count;
    if (const std::optional<bool> eligible = HugePageEligible(v.data())) {
      EXPECT_TRUE(*eligible) << count;
    }
    for (std::size_t i = 0; i < count; ++i)
      ASSERT_EQ(v[i], i < 1000 ? static_cast<double>(i) + 0.25 : 0.0) << count << " " << i;
  }
  const core::BigArray small(1000, 1.0);
  EXPECT_EQ(small, std::vector<double>(1000, 1.0));
}

// The synthesis's working arrays come from the same storage: from 2 MiB up on a huge page of
// their own and advised, touched on several threads or one; below, aligned to 64 bytes.
TEST(AllocateDoubles, SameStorageAsTheBigArrays) {
  const std::size_t hugePage = core::kHugePageBytes;
  for (std::size_t count : {hugePage / 8, hugePage / 8 + 1, 5 * hugePage / 8}) {
    for (int threads : {1, 4}) {
      const synth::DoubleBuffer buffer = synth::AllocateDoubles(count, threads);
      ASSERT_TRUE(buffer) << count;
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer.get()) % hugePage, 0u) << count;
      if (const std::optional<bool> eligible = HugePageEligible(buffer.get())) {
        EXPECT_TRUE(*eligible) << count;
      }
      buffer[0] = 1.0;
      buffer[count - 1] = 2.0;
      EXPECT_EQ(buffer[0] + buffer[count - 1], 3.0);
    }
  }
  for (std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{1000}}) {
    const synth::DoubleBuffer buffer = synth::AllocateDoubles(count);
    ASSERT_TRUE(buffer) << count;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer.get()) % 64, 0u) << count;
  }
  EXPECT_FALSE(synth::AllocateDoubles(std::size_t{1} << 60));
}

TEST(ResizeInHugePages, ImpossibleSizeLeavesTheVector) {
  core::BigArray v = {1.0, 2.0};
  EXPECT_FALSE(synth::ResizeInHugePages(v, std::size_t{1} << 60));
  EXPECT_EQ(v, (core::BigArray{1.0, 2.0}));
}

}  // namespace

// A complex-path synthesis of 2^21 bins keeps its record (two arrays of 2^22
// doubles, 64 MiB) for the next one of its size. With the address space
// allowed to grow by only 8 MiB, a big allocation of 56 MiB fails while
// nothing is kept, and succeeds when the record is there to be given back.
TEST(KeptArrays, AreGivenBackWhenAnAllocationWouldOtherwiseFail) {
  if (kAddressSanitizer) GTEST_SKIP() << "the sanitizer reserves the address space this limits";
  constexpr std::size_t kBins = std::size_t{1} << 21;
  constexpr std::size_t kAsked = std::size_t{7} << 20;  // doubles: 56 MiB
  std::vector<double> spectrum(kBins, 0.0);
  std::fill(spectrum.begin() + 100, spectrum.begin() + 50000, 100.0);
  for (bool kept : {false, true}) {
    if (kept) {
      PathOptions options;
      options.realOutputFft = false;
      options.threads = 1;
      std::vector<double> waveform(2 * kBins);
      ASSERT_EQ(synth_test::Synthesize(spectrum, options, waveform).status, SynthStatus::kOk);
      ASSERT_EQ(core::KeptArrayBytes(), 2 * 2 * kBins * sizeof(double));
    }
    bool allocated = false;
    {
      AddressSpaceLimit limit(std::size_t{8} << 20);
      if (!limit.active()) GTEST_SKIP() << "cannot limit the address space";
      allocated = synth::AllocateDoubles(kAsked) != nullptr;
    }
    EXPECT_EQ(allocated, kept) << kept;
    EXPECT_EQ(core::KeptArrayBytes(), 0u) << kept;
  }
}
