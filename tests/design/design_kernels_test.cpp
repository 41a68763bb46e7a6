/*
 * Checks the steps that edit a spectrum: turning a frequency into a bin number, filling a range of
 * bins with one amplitude, and smoothing with a moving average. The fill tests take their limits
 * from the checked conversion, as a notch or band would. Smoothing is compared bit for bit with a
 * slow reference written here, and its refusals must leave the spectrum as it was. To make an
 * allocation fail on demand, the program's nothrow array new is replaced by one that obeys a flag.
 */
#include "design/design_kernels.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstddef>
#include <limits>
#include <new>
#include <string>
#include <vector>

namespace {

// Makes the smoothing's temporary array fail to allocate, to see that the spectrum survives.
bool gFailNothrowArrays = false;

}  // namespace

// This replaces the nothrow array new for the whole test program, not just for the smoothing. With
// the flag down it takes memory from the ordinary array new, so the usual delete[] still matches.
// The exception has to be caught here, since one leaving a noexcept function would end the
// program.
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  if (gFailNothrowArrays) return nullptr;
  try {
    return ::operator new[](size);
  } catch (...) {
    return nullptr;
  }
}

namespace {

constexpr double kBandKHz = 10000.0;
constexpr int kBins = 262144;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(BinOfFrequency, TruncatesTowardZero) {
  struct Case {
    double kHz;
    int bin;
  };
  // One bin is 0.03814697265625 kHz wide; the notch examples 1 and 100 kHz give 26 and 2621.
  const Case cases[] = {{0.0, 0},          {1.0, 26},  {100.0, 2621}, {9999.99, 262143},
                        {10000.0, 262144}, {-0.03, 0}, {-1.0, -26}};
  // Truncation and rounding down differ below zero: -1 kHz is -26.2 bins and gives -26, not -27,
  // and -0.03 kHz is about -0.79 bins and gives 0. Within the range of int both conversions must
  // agree.
  for (const Case& c : cases) {
    EXPECT_EQ(design::BinOfFrequency(c.kHz, kBandKHz, kBins), c.bin) << c.kHz;
    EXPECT_EQ(design::BinOfFrequencyChecked(c.kHz, kBandKHz, kBins), c.bin) << c.kHz;
  }
}

TEST(BinOfFrequency, DividesBeforeMultiplying) {
  // 0.3 / 0.1 * 10 is 29.999999999999996 in double; (0.3 * 10) / 0.1 would be 30.
  EXPECT_EQ(design::BinOfFrequency(0.3, 0.1, 10), 29);
}

TEST(BinOfFrequency, OutOfRangeProductsAreDefined) {
  // The plain conversion has no way to report failure, so it stops at the limits of int and gives
  // 0 for NaN. A zero bandwidth divides 1.0 to infinity and so ends at INT_MAX.
  EXPECT_EQ(design::BinOfFrequency(1e30, kBandKHz, kBins), INT_MAX);
  EXPECT_EQ(design::BinOfFrequency(-1e30, kBandKHz, kBins), INT_MIN);
  EXPECT_EQ(design::BinOfFrequency(1.0, 0.0, kBins), INT_MAX);
  EXPECT_EQ(design::BinOfFrequency(kNaN, kBandKHz, kBins), 0);

  // The checked conversion stops at the 64-bit limits for a finite product, and is empty when the
  // result is infinite or NaN. 1e10 kHz is 1000000 bands of 262144 bins, which int could not hold.
  EXPECT_EQ(design::BinOfFrequencyChecked(1e30, kBandKHz, kBins), LLONG_MAX);
  EXPECT_EQ(design::BinOfFrequencyChecked(-1e30, kBandKHz, kBins), LLONG_MIN);
  EXPECT_EQ(design::BinOfFrequencyChecked(1e10, kBandKHz, kBins), 262144000000LL);
  EXPECT_FALSE(design::BinOfFrequencyChecked(kNaN, kBandKHz, kBins));
  EXPECT_FALSE(design::BinOfFrequencyChecked(kInf, kBandKHz, kBins));
  EXPECT_FALSE(design::BinOfFrequencyChecked(1.0, 0.0, kBins));  // zero bandwidth
  EXPECT_FALSE(design::BinOfFrequencyChecked(0.0, 0.0, kBins));
}

TEST(FillBins, SetsStartUpToButNotIncludingEnd) {
  std::vector<double> spectrum(kBins, 7.0);
  // Dereferencing the result needs a value in it, which finite frequencies and a nonzero bandwidth
  // give. The bins are 26 and 2621, so 26 to 2620 are filled.
  const long long s = *design::BinOfFrequencyChecked(1.0, kBandKHz, kBins);
  const long long e = *design::BinOfFrequencyChecked(100.0, kBandKHz, kBins);
  design::FillBins(spectrum, s, e, 0.0);
  EXPECT_EQ(spectrum[25], 7.0);
  EXPECT_EQ(spectrum[26], 0.0);
  EXPECT_EQ(spectrum[2620], 0.0);
  EXPECT_EQ(spectrum[2621], 7.0);
}

TEST(FillBins, AmplitudeReplacesOldValues) {
  std::vector<double> spectrum(16, 100.0);
  design::FillBins(spectrum, 4, 8, 50.0);
  for (std::size_t i = 0; i < spectrum.size(); ++i) {
    EXPECT_EQ(spectrum[i], (i >= 4 && i < 8) ? 50.0 : 100.0) << i;
  }
}

TEST(FillBins, ClampsToTheSpectrum) {
  struct Case {
    long long start, end;
    std::size_t first, last;  // expected filled bins [first, last)
  };
  // Equal or reversed limits fill nothing, and so does a range wholly outside the spectrum. The
  // length of LLONG_MIN..LLONG_MAX does not fit in long long, so the limits must be clamped before
  // one is subtracted from the other.
  const Case cases[] = {
      {-5, 3, 0, 3},  {6, 100, 6, 10},  {LLONG_MIN, LLONG_MAX, 0, 10}, {4, 4, 0, 0}, {7, 2, 0, 0},
      {10, 20, 0, 0}, {-20, -10, 0, 0}, {LLONG_MAX, LLONG_MAX, 0, 0},
  };
  for (const Case& c : cases) {
    // One spare bin on each side shows that nothing is written around the spectrum.
    std::vector<double> storage(12, 1.0);
    design::FillBins(std::span<double>(storage).subspan(1, 10), c.start, c.end, 9.0);
    EXPECT_EQ(storage.front(), 1.0);
    EXPECT_EQ(storage.back(), 1.0);
    for (std::size_t i = 0; i < 10; ++i) {
      EXPECT_EQ(storage[i + 1], (i >= c.first && i < c.last) ? 9.0 : 1.0)
          << c.start << ".." << c.end << " bin " << i;
    }
  }
}

TEST(FillBins, BandBeyondTheSpectrumStopsAtTheLastBin) {
  // 500 .. 10000 kHz with a 1000 kHz band.
  std::vector<double> storage(kBins + 1, 0.0);
  std::span<double> spectrum(storage.data(), kBins);
  // 500 kHz is half the band and gives bin 131072, while 10000 kHz gives 2621440, ten times the
  // spectrum's size. The one extra element in storage shows whether the fill stopped in time.
  design::FillBins(spectrum, *design::BinOfFrequencyChecked(500.0, 1000.0, kBins),
                   *design::BinOfFrequencyChecked(10000.0, 1000.0, kBins), 100.0);
  EXPECT_EQ(storage[131071], 0.0);
  EXPECT_EQ(storage[131072], 100.0);
  EXPECT_EQ(storage[kBins - 1], 100.0);
  EXPECT_EQ(storage[kBins], 0.0);
}

// The running sum exactly as the smoothing defines it, written the slow way.
std::vector<double> SmoothReference(const std::vector<double>& s, int w) {
  const std::size_t n = s.size();
  // Bins on each side of the window's centre. The window must be odd and from 1 to n, otherwise
  // the indexes below leave the arrays.
  const std::size_t h = static_cast<std::size_t>(w - 1) / 2;
  std::vector<double> t(n);
  for (std::size_t i = 0; i < h; ++i) t[i] = s[i];
  t[h] = 0.0;
  for (int i = 0; i < w; ++i) t[h] += s[static_cast<std::size_t>(i)];
  std::size_t i = h + 1;
  while (i < n - h) {
    // t[i - 1] must still be the undivided sum when the next sum is made from it, so it is divided
    // only afterwards. The order of adding and subtracting also matters: another grouping rounds
    // differently and would break the bit-for-bit comparison.
    t[i] = (t[i - 1] + s[i + h]) - s[i - h - 1];
    t[i - 1] = t[i - 1] / w;
    ++i;
  }
  // The last centre has no successor in the loop to divide it. With a window as large as the
  // spectrum the loop never runs, and this divides the only sum.
  t[n - h - 1] = t[n - h - 1] / w;
  std::vector<double> out = s;
  // Only bins with a full window around them are replaced; h bins at each end keep their input
  // values.
  for (std::size_t j = h; j < n - h; ++j) out[j] = t[j];
  return out;
}

TEST(SmoothSpectrum, SingleBinSpreadsOverThreeBins) {
  std::vector<double> spectrum(2000, 0.0);
  spectrum[1000] = 100.0;
  ASSERT_EQ(design::SmoothSpectrum(spectrum, 3), design::SmoothStatus::kDone);
  for (std::size_t i = 0; i < spectrum.size(); ++i) {
    if (i >= 999 && i <= 1001) {
      EXPECT_NEAR(spectrum[i], 100.0 / 3, 1e-12) << i;
    } else {
      EXPECT_EQ(spectrum[i], 0.0) << i;
    }
  }
}

TEST(SmoothSpectrum, StepBecomesARamp) {
  std::vector<double> spectrum(4000, 0.0);
  for (std::size_t i = 1000; i < spectrum.size(); ++i) spectrum[i] = 100.0;
  ASSERT_EQ(design::SmoothSpectrum(spectrum, 5), design::SmoothStatus::kDone);
  // The window at bin 998 covers 996 to 1000 and holds one bin of 100, which gives 20; each step
  // to the right takes in one more, until bin 1002 lies wholly on the step.
  const double ramp[] = {0.0, 20.0, 40.0, 60.0, 80.0, 100.0, 100.0};
  for (int k = 0; k < 7; ++k) EXPECT_NEAR(spectrum[997 + k], ramp[k], 1e-12) << 997 + k;
}

TEST(SmoothSpectrum, FlatStaysFlat) {
  std::vector<double> spectrum(10000, 100.0);
  ASSERT_EQ(design::SmoothSpectrum(spectrum, 9), design::SmoothStatus::kDone);
  // Exact equality is right here: the sums stay at 900, which double holds exactly, and 900 / 9 is
  // 100.
  for (double v : spectrum) ASSERT_EQ(v, 100.0);
}

TEST(SmoothSpectrum, EdgeBinsKeepTheirValues) {
  std::vector<double> spectrum(5000);
  for (std::size_t i = 0; i < spectrum.size(); ++i) spectrum[i] = static_cast<double>(i % 37);
  const std::vector<double> before = spectrum;
  ASSERT_EQ(design::SmoothSpectrum(spectrum, 1001), design::SmoothStatus::kDone);
  // A window of 1001 reaches 500 bins to each side, so bin 500 is the first one with a full
  // window.
  for (std::size_t i = 0; i < 500; ++i) {
    EXPECT_EQ(spectrum[i], before[i]) << i;
    EXPECT_EQ(spectrum[spectrum.size() - 1 - i], before[before.size() - 1 - i]) << i;
  }
  EXPECT_NE(spectrum[500], before[500]);
}

TEST(SmoothSpectrum, MatchesTheRunningSumToTheLastBit) {
  std::vector<double> spectrum(3001);
  unsigned state = 12345;
  for (double& v : spectrum) {
    // Unsigned arithmetic wraps by definition, so the fixed start gives the same values in every
    // run. They are hundredths from 0 to 100, mostly not exact in binary, so a different order of
    // operations can show in the last bits.
    state = state * 1103515245u + 12345u;
    v = (state >> 8) % 10001 / 100.0;
  }
  // The windows run from a single bin to the whole spectrum; 2999 leaves just three centres. Even
  // window 1 is compared with the reference rather than the input, as its running sum also adds
  // and subtracts with rounding.
  for (int w : {1, 3, 7, 101, 1501, 2999, 3001}) {
    std::vector<double> smoothed = spectrum;
    ASSERT_EQ(design::SmoothSpectrum(smoothed, w), design::SmoothStatus::kDone) << w;
    const std::vector<double> expected = SmoothReference(spectrum, w);
    for (std::size_t i = 0; i < spectrum.size(); ++i) {
      ASSERT_EQ(smoothed[i], expected[i]) << "window " << w << " bin " << i;
    }
  }
}

// A bad window is refused with the reason the operator is told, and the spectrum is unchanged.
TEST(SmoothSpectrum, BadWindowsAreRefusedWithTheirReasonAndLeaveTheSpectrumUnchanged) {
  struct Case {
    int window;
    std::size_t bins;
    design::SmoothStatus status;
    const char* says;
  };
  // 0 and INT_MIN are even as well, yet are reported as below 1, so that reason comes before
  // evenness. An empty spectrum refuses even the smallest window.
  const Case cases[] = {
      {4, 100, design::SmoothStatus::kWindowEven, "The smoothing window 4 is even"},
      {0, 100, design::SmoothStatus::kWindowBelowOne, "The smoothing window 0 is below 1."},
      {-3, 100, design::SmoothStatus::kWindowBelowOne, "window -3 is below 1"},
      {INT_MIN, 100, design::SmoothStatus::kWindowBelowOne, "is below 1"},
      {101, 100, design::SmoothStatus::kWindowTooLarge,
       "The smoothing window 101 is larger than the spectrum's 100 bins."},
      {INT_MAX, 100, design::SmoothStatus::kWindowTooLarge, "larger than the spectrum's 100 bins"},
      {1, 0, design::SmoothStatus::kWindowTooLarge, "larger than the spectrum's 0 bins"},
  };
  for (const Case& c : cases) {
    std::vector<double> spectrum(c.bins);
    for (std::size_t i = 0; i < spectrum.size(); ++i) spectrum[i] = (i % 2) ? 100.0 : 0.0;
    const std::vector<double> before = spectrum;
    EXPECT_EQ(design::SmoothWindowStatus(c.window, c.bins), c.status) << c.window;
    EXPECT_NE(design::SmoothWindowRefusal(c.window, c.bins).find(c.says), std::string::npos)
        << design::SmoothWindowRefusal(c.window, c.bins);
    EXPECT_EQ(design::SmoothSpectrum(spectrum, c.window), c.status) << c.window;
    EXPECT_EQ(spectrum, before) << c.window;
  }
  for (int window : {1, 3, 99}) {
    // For an acceptable window kDone means that nothing stands against it, and the refusal text is
    // empty.
    EXPECT_EQ(design::SmoothWindowStatus(window, 100), design::SmoothStatus::kDone) << window;
    EXPECT_EQ(design::SmoothWindowRefusal(window, 100), "") << window;
  }
}

TEST(SmoothSpectrum, WindowAsLargeAsTheSpectrumAveragesTheMiddleBin) {
  std::vector<double> spectrum = {3.0, 0.0, 6.0, 0.0, 6.0};
  ASSERT_EQ(design::SmoothSpectrum(spectrum, 5), design::SmoothStatus::kDone);
  // The reach is 2 bins, so only the middle one has a full window: (3 + 0 + 6 + 0 + 6) / 5 = 3.
  EXPECT_EQ(spectrum, (std::vector<double>{3.0, 0.0, 3.0, 0.0, 6.0}));
}

TEST(SmoothSpectrum, FailedAllocationLeavesTheSpectrumUnchanged) {
  std::vector<double> spectrum(64);
  spectrum[30] = 100.0;
  const std::vector<double> before = spectrum;
  // The flag is up only around the one call and goes down before the checks, since it would fail
  // nothrow array allocations elsewhere in the program too.
  gFailNothrowArrays = true;
  const design::SmoothStatus status = design::SmoothSpectrum(spectrum, 3);
  gFailNothrowArrays = false;
  EXPECT_EQ(status, design::SmoothStatus::kNoMemory);
  EXPECT_EQ(spectrum, before);
}

}  // namespace
