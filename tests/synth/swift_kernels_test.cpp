#include "synth/swift_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include "complex_synthesis.h"
#include "synth/fft.h"
#include "synth_reference.h"
#include "test_designs.h"

namespace {

using synth::SynthOptions;
using synth::SynthResult;
using synth::SynthStatus;
using synth_test::PathOptions;

const double kOneBelowOne = 1.0 - std::ldexp(1.0, -53);  // 1 - 2^-53

using synth_reference::StepByStepWaveform;

// Through the program's path or, with realOutputFft off or a work asked for, the complex one.
SynthResult Synthesize(const std::vector<double>& spectrum, std::vector<double>& waveform,
                       PathOptions options, synth_test::SynthWork* work = nullptr) {
  waveform.assign(2 * spectrum.size(), std::numeric_limits<double>::quiet_NaN());
  return synth_test::Synthesize(spectrum, options, waveform, work);
}

std::vector<int16_t> NICodes(const std::vector<double>& w) {
  std::vector<int16_t> codes(w.size());
  synth::CodeNI(w, codes);
  return codes;
}

std::vector<uint16_t> TekCodes(const std::vector<double>& w) {
  std::vector<uint16_t> codes(w.size());
  synth::CodeTek(w, codes);
  return codes;
}

std::vector<double> SmallDesign(std::size_t bins) {
  std::vector<double> spectrum(bins, 0.0);
  synth_test::Notch(spectrum, 10000.0, 1000.0, 3000.0, 100.0);
  synth_test::Notch(spectrum, 10000.0, 6000.0, 6500.0, 40.0);
  synth_test::Smooth(spectrum, 3);
  return spectrum;
}

int ZeroCrossings(const std::vector<double>& w, std::size_t begin, std::size_t end) {
  int crossings = 0;
  for (std::size_t i = begin + 1; i < end; ++i)
    if ((w[i - 1] < 0.0) != (w[i] < 0.0)) ++crossings;
  return crossings;
}

TEST(SumOfSquares, SquaresAndTotal) {
  const std::vector<double> spectrum = {1.0, -2.0, 0.5, 0.0};
  std::vector<double> squares(4);
  EXPECT_EQ(synth_reference::SumOfSquares(spectrum, squares), 5.25);
  EXPECT_EQ(squares, (std::vector<double>{1.0, 4.0, 0.25, 0.0}));
}

TEST(PhaseLaw, RunningSumsAndBracketsInTheirWrittenOrder) {
  const std::vector<double> squares = {1.0, 4.0, 0.0, 9.0};
  std::vector<double> phase(4);
  synth_reference::PhaseLaw(squares, 14.0, -1, phase);
  // E = 1, 5, 5, 14; G = 1, 6, 11, 25; half = 2, quarter = 1, N = 4.
  const double g[4] = {1.0, 6.0, 11.0, 25.0};
  for (int i = 0; i < 4; ++i) {
    const double expected = ((-1 * 2 * 3.14159) * (2.0 * g[i] / 14.0 + 1.0 * i)) / 4;
    EXPECT_EQ(phase[i], expected) << i;
  }
}

TEST(BuildRecord, LowerHalfPolarUpperHalfZero) {
  const std::vector<double> spectrum = {2.0, 3.0};
  const std::vector<double> phase = {0.5, 5.0e7};
  std::vector<double> re(4, 9.0), im(4, 9.0);
  synth_reference::BuildRecord(spectrum, phase, re, im);
  EXPECT_EQ(re[0], 2.0 * std::cos(0.5));
  EXPECT_EQ(im[1], 3.0 * std::sin(5.0e7));
  EXPECT_EQ(re[2], 0.0);
  EXPECT_EQ(im[3], 0.0);
}

// The compiler may fuse sin and cos of one argument into sincos; glibc's
// results must be the same bits as the separate calls at large phases.
TEST(BuildRecord, SameBitsAsSeparateSinAndCosCalls) {
  double (*volatile cosine)(double) = std::cos;
  double (*volatile sine)(double) = std::sin;
  std::mt19937 generator(3);
  std::uniform_real_distribution<double> angle(-6.0e7, 6.0e7);
  const std::size_t n = 100000;
  std::vector<double> spectrum(n, 1.0), phase(n), re(n), im(n);
  for (double& p : phase) p = angle(generator);
  synth_reference::BuildRecord(spectrum, phase, re, im);
  for (std::size_t i = 0; i < n; ++i) {
    ASSERT_EQ(re[i], cosine(phase[i])) << phase[i];
    ASSERT_EQ(im[i], sine(phase[i])) << phase[i];
  }
}

TEST(BuildPhasedRecord, FusedStepsGiveTheReferenceBits) {
  const std::vector<double> spectrum = SmallDesign(std::size_t{1} << 17);
  const std::size_t bins = spectrum.size();
  for (int direction : {1, -1}) {
    const synth_reference::StepRecord reference =
        synth_reference::StepByStepRecord(spectrum, direction);
    for (int threads : {1, 8}) {
      std::vector<double> fusedRe(2 * bins, 7.0), fusedIm(2 * bins, 7.0);
      EXPECT_EQ(synth_test::BuildPhasedRecord(spectrum, direction, fusedRe, fusedIm, threads),
                reference.total);
      EXPECT_EQ(fusedRe, reference.re) << direction << " " << threads;
      EXPECT_EQ(fusedIm, reference.im) << direction << " " << threads;
    }
  }
}

TEST(SynthesizeWaveform, MatchesTheStepByStepReference) {
  const std::vector<double> spectrum = SmallDesign(8192);
  for (int direction : {1, -1}) {
    for (bool flatTop : {false, true}) {
      std::vector<double> waveform;
      PathOptions options{direction, flatTop, 99.0f, 1, false};
      ASSERT_EQ(Synthesize(spectrum, waveform, options).status, SynthStatus::kOk);
      const std::vector<double> expected = StepByStepWaveform(spectrum, direction, flatTop, 99.0f);
      for (std::size_t i = 0; i < waveform.size(); ++i)
        ASSERT_NEAR(waveform[i], expected[i], 1e-14) << direction << flatTop << " " << i;
    }
  }
}

// Threads split the element-wise passes and the FFT; only the FFT's rounding
// may change (its plan depends on the thread count), far below a code step.
TEST(SynthesizeWaveform, ThreadsGiveTheSameCodes) {
  const std::vector<double> spectrum = SmallDesign(std::size_t{1} << 18);
  std::vector<double> one, many;
  PathOptions options{-1, false, 0.0f, 1, false};
  ASSERT_EQ(Synthesize(spectrum, one, options).status, SynthStatus::kOk);
  options.threads = 8;
  ASSERT_EQ(Synthesize(spectrum, many, options).status, SynthStatus::kOk);
  for (std::size_t i = 0; i < one.size(); ++i) ASSERT_NEAR(many[i], one[i], 1e-13) << i;
  EXPECT_EQ(NICodes(many), NICodes(one));
  EXPECT_EQ(TekCodes(many), TekCodes(one));
}

// Edge case: 262144 bins give 524288 samples; the spectrum is read only.
TEST(SynthesizeWaveform, DoublesThePointCountAndLeavesTheSpectrum) {
  const std::vector<double> spectrum = SmallDesign(262144);
  const std::vector<double> copy = spectrum;
  std::vector<double> waveform;
  const SynthResult result = Synthesize(spectrum, waveform, {-1, false, 0.0f, 0, true});
  ASSERT_EQ(result.status, SynthStatus::kOk);
  EXPECT_EQ(waveform.size(), 524288u);
  EXPECT_EQ(spectrum, copy);
  for (double x : waveform) ASSERT_TRUE(std::isfinite(x));
}

TEST(SynthesizeWaveform, PeakIsPlusOrMinusOneWithinOneRounding) {
  for (int direction : {1, -1}) {
    const std::vector<double> spectrum = SmallDesign(16384);
    std::vector<double> waveform;
    const SynthResult result = Synthesize(spectrum, waveform, {direction, false, 0.0f, 1, true});
    ASSERT_EQ(result.status, SynthStatus::kOk);
    EXPECT_GT(result.peak, 0.0);
    double largest = 0.0;
    for (double x : waveform) {
      ASSERT_LE(std::fabs(x), 1.0);
      largest = std::max(largest, std::fabs(x));
    }
    EXPECT_TRUE(largest == 1.0 || largest == kOneBelowOne) << largest;
  }
}

TEST(SynthesizeWaveform, FlatTopAt99ClipsExactlyThere) {
  const std::vector<double> spectrum = SmallDesign(16384);
  std::vector<double> plain, clipped;
  ASSERT_EQ(Synthesize(spectrum, plain, {-1, false, 0.0f, 1, true}).status, SynthStatus::kOk);
  ASSERT_EQ(Synthesize(spectrum, clipped, {-1, true, 99.0f, 1, true}).status, SynthStatus::kOk);
  int atTop = 0;
  for (std::size_t i = 0; i < plain.size(); ++i) {
    if (plain[i] > 0.99) {
      ASSERT_EQ(clipped[i], 0.99);
      ++atTop;
    } else if (plain[i] < -0.99) {
      ASSERT_EQ(clipped[i], -0.99);
      ++atTop;
    } else {
      ASSERT_EQ(clipped[i], plain[i]);
    }
  }
  EXPECT_GT(atTop, 0);
}

TEST(FlatTop, PercentIsSinglePrecision) {
  std::vector<double> w = {1.0, 0.99900001, 0.5, -0.9995, -1.0};
  synth_reference::FlatTop(w, 99.9f);
  const double hi = static_cast<double>(99.9f) / 100;
  EXPECT_NE(hi, 0.999);
  EXPECT_NEAR(hi, 0.999000015258789, 1e-15);
  EXPECT_EQ(w[0], hi);
  EXPECT_EQ(w[1], 0.99900001);  // below 0.999000015...: kept
  EXPECT_EQ(w[2], 0.5);
  EXPECT_EQ(w[3], -hi);
  EXPECT_EQ(w[4], -hi);
}

// Up: frequency rises with the sample index. With equal energy in a low and a
// high band, bin i is swept near sample N E_i / S + N / 2 (Up) or
// 3N / 2 - N E_i / S (Down), so one half of the excitation carries each band.
TEST(SynthesizeWaveform, SweepDirectionDecidesWhereEachBandIsExcited) {
  const std::size_t bins = 16384;
  std::vector<double> spectrum(bins, 0.0);
  for (std::size_t i = bins / 16; i < bins / 8; ++i) spectrum[i] = 100.0;             // low
  for (std::size_t i = bins / 2; i < bins / 2 + bins / 16; ++i) spectrum[i] = 100.0;  // high
  std::vector<double> up, down;
  ASSERT_EQ(Synthesize(spectrum, up, {1, false, 0.0f, 1, true}).status, SynthStatus::kOk);
  ASSERT_EQ(Synthesize(spectrum, down, {-1, false, 0.0f, 1, true}).status, SynthStatus::kOk);
  // Low band: 1/32 cycle per sample, about 1/16 crossing per sample; high: 1/2.
  const std::size_t n = bins;
  const int upFirst = ZeroCrossings(up, n / 2 + n / 16, n - n / 16);
  const int upSecond = ZeroCrossings(up, n + n / 16, 3 * n / 2 - n / 16);
  const int downFirst = ZeroCrossings(down, n / 2 + n / 16, n - n / 16);
  const int downSecond = ZeroCrossings(down, n + n / 16, 3 * n / 2 - n / 16);
  EXPECT_LT(upFirst * 4, upSecond) << upFirst << " " << upSecond;
  EXPECT_LT(downSecond * 4, downFirst) << downFirst << " " << downSecond;
}

// Display Actual Output: two forward transforms give 2N x[(2N - k) mod 2N].
TEST(ActualOutput, DoubleTransformIsTheRecordReversedAndScaledBy2N) {
  const std::size_t bins = 1024;
  std::mt19937 generator(9);
  std::uniform_real_distribution<double> amplitude(0.0, 100.0);
  std::vector<double> spectrum(bins);
  for (double& s : spectrum) s = amplitude(generator);
  std::vector<double> waveform;
  synth_test::SynthWork work;
  ASSERT_EQ(Synthesize(spectrum, waveform, {-1, true, 50.0f, 1, true}, &work).status,
            SynthStatus::kOk);
  ASSERT_EQ(work.length, 2 * bins);
  std::vector<double> magnitude(2 * bins);
  ASSERT_TRUE(synth_test::ActualOutput(work, magnitude, 1));
  const double scale = 2.0 * bins;
  const double tolerance = 1e-9 * scale * 100.0;
  EXPECT_NEAR(magnitude[0], scale * spectrum[0], tolerance);
  for (std::size_t k = 1; k <= bins; ++k) ASSERT_NEAR(magnitude[k], 0.0, tolerance) << k;
  for (std::size_t j = 1; j < bins; ++j)
    ASSERT_NEAR(magnitude[2 * bins - j], scale * spectrum[j], tolerance) << j;
}

// The plot from the spectrum itself is the double transform's, up to the
// transforms' rounding, at every point.
TEST(ActualOutput, FromTheSpectrumEqualsTheDoubleTransform) {
  const std::size_t bins = 4096;
  std::mt19937 generator(5);
  std::uniform_real_distribution<double> amplitude(0.0, 100.0);
  std::vector<double> spectrum(bins);
  for (double& s : spectrum) s = amplitude(generator);
  std::fill(spectrum.begin() + 1000, spectrum.begin() + 1500, 0.0);
  std::vector<double> waveform;
  synth_test::SynthWork work;
  ASSERT_EQ(Synthesize(spectrum, waveform, {1, false, 0.0f, 1, true}, &work).status,
            SynthStatus::kOk);
  std::vector<double> transformed(2 * bins), direct(2 * bins, std::nan(""));
  ASSERT_TRUE(synth_test::ActualOutput(work, transformed, 1));
  synth::ActualOutputOfSpectrum(spectrum, direct, 4);
  const double largest = *std::max_element(transformed.begin(), transformed.end());
  for (std::size_t k = 0; k < 2 * bins; ++k)
    ASSERT_NEAR(direct[k], transformed[k], 1e-12 * largest) << k;
  EXPECT_EQ(direct[1], 0.0);
  EXPECT_EQ(direct[2 * bins - 1], 2.0 * bins * spectrum[1]);
}

// The plot's values made from the spectrum into N values are the bits of the 2N magnitudes taken
// over the bins, on any number of threads; signs, zeros and an all-zero spectrum included.
TEST(ActualOutput, OverBinsStraightFromTheSpectrumIsTheSameBits) {
  const std::size_t bins = std::size_t{1} << 18;  // chunks of 2^17 on several threads
  std::mt19937 generator(11);
  std::uniform_real_distribution<double> amplitude(-100.0, 100.0);
  std::vector<double> random(bins);
  for (double& s : random) s = amplitude(generator);
  std::fill(random.begin() + 5000, random.begin() + 9000, 0.0);
  const std::vector<std::vector<double>> spectra = {random, std::vector<double>(bins, 0.0),
                                                    std::vector<double>(4, 3.0)};
  for (const std::vector<double>& spectrum : spectra) {
    std::vector<double> magnitude(2 * spectrum.size());
    synth::ActualOutputOfSpectrum(spectrum, magnitude, 1);
    const std::span<const double> expected = synth::OutputOverBins(magnitude);
    for (int threads : {1, 4}) {
      std::vector<double> out(spectrum.size(), std::nan(""));
      synth::ActualOutputOverBins(spectrum, out, threads);
      ASSERT_EQ(out.size(), expected.size());
      EXPECT_EQ(0, std::memcmp(out.data(), expected.data(), out.size() * sizeof(double)))
          << spectrum.size() << " bins on " << threads << " threads";
    }
  }
}

// The output is the spectrum's own bits exactly for a design at or above 0 whose peak is 100 %,
// and the test says so exactly when the values written would be those bits.
TEST(ActualOutput, IsTheSpectrumItselfOnlyWhenEveryBitAgrees) {
  const std::size_t bins = std::size_t{1} << 18;  // chunks of 2^17 on several threads
  std::mt19937 generator(13);
  std::uniform_real_distribution<double> amplitude(0.0, 100.0);
  std::vector<double> percent(bins);
  for (double& s : percent) s = amplitude(generator);
  percent[bins / 2] = 100.0;
  const auto changed = [&](std::size_t at, double value) {
    std::vector<double> s = percent;
    s[at] = value;
    return s;
  };
  std::vector<double> halved = percent;
  for (double& s : halved) s *= 0.5;
  std::vector<double> thirds = percent;
  for (double& s : thirds) s /= 3.0;
  struct Case {
    const char* name;
    std::vector<double> spectrum;
    bool itself;
  };
  const std::vector<Case> cases = {
      {"peak 100 %", percent, true},
      {"peak 50 %: doubled", halved, false},
      {"peak 33.3 %: rounded", thirds, false},
      {"a bin below 0", changed(bins - 1, -2.5), false},
      {"a negative zero", changed(7, -0.0), false},
      {"a bin above 100 %", changed(3, 150.0), false},
      {"all zero", std::vector<double>(bins, 0.0), true},
      {"four bins", {100.0, 0.0, 25.0, 12.5}, true},
  };
  for (const Case& c : cases) {
    std::vector<double> out(c.spectrum.size(), std::nan(""));
    synth::ActualOutputOverBins(c.spectrum, out, 1);
    const bool same = std::memcmp(out.data(), c.spectrum.data(), out.size() * sizeof(double)) == 0;
    EXPECT_EQ(same, c.itself) << c.name;
    for (int threads : {1, 4})
      EXPECT_EQ(synth::ActualOutputOverBinsIsTheSpectrum(c.spectrum, threads), c.itself)
          << c.name << " on " << threads << " threads";
  }
}

TEST(ActualOutput, MayWriteOverTheRealArray) {
  const std::vector<double> spectrum = SmallDesign(1024);
  std::vector<double> waveform, separate(2048);
  synth_test::SynthWork first, second;
  ASSERT_EQ(Synthesize(spectrum, waveform, {-1, false, 0.0f, 1, true}, &first).status,
            SynthStatus::kOk);
  ASSERT_EQ(Synthesize(spectrum, waveform, {-1, false, 0.0f, 1, true}, &second).status,
            SynthStatus::kOk);
  ASSERT_TRUE(synth_test::ActualOutput(first, separate, 1));
  ASSERT_TRUE(synth_test::ActualOutput(second, synth::AsSpan(second.re, second.length), 1));
  // Two plans of one length may round differently (fft.h), hence the tolerance.
  for (std::size_t k = 0; k < 2048; ++k) ASSERT_NEAR(second.re[k], separate[k], 1e-9);
}

// An all-zero spectrum gives 0/0 in the phase law and
// a zero peak; the kernel yields a defined all-zero waveform and says why.
TEST(SynthesizeWaveform, EmptySpectrumGivesZerosAndTheEmptyFlag) {
  const std::vector<double> spectrum(4096, 0.0);
  for (bool realOutput : {true, false}) {
    std::vector<double> waveform;
    synth_test::SynthWork work;
    synth_test::SynthWork* wanted = realOutput ? nullptr : &work;
    const SynthResult result =
        Synthesize(spectrum, waveform, {-1, true, 99.0f, 0, realOutput}, wanted);
    EXPECT_EQ(result.status, SynthStatus::kEmptySpectrum);
    for (double x : waveform) ASSERT_EQ(x, 0.0);
    EXPECT_EQ(NICodes(waveform), std::vector<int16_t>(8192, 0));
    if (wanted != nullptr) {
      ASSERT_EQ(work.length, 8192u);
      for (std::size_t i = 0; i < work.length; ++i) ASSERT_EQ(work.re[i], 0.0);
    }
  }
}

TEST(SynthesizeWaveform, NonFiniteSpectrumGivesZerosAndTheBadFlag) {
  std::vector<double> spectrum(1024, 10.0);
  spectrum[100] = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> waveform;
  EXPECT_EQ(Synthesize(spectrum, waveform, {-1, false, 0.0f, 1, true}).status,
            SynthStatus::kBadSpectrum);
  for (double x : waveform) ASSERT_EQ(x, 0.0);
}

TEST(SynthesizeWaveform, BadSizesLeaveTheWaveform) {
  const std::vector<double> notPowerOfTwo(1000, 1.0);
  std::vector<double> waveform(2000, 7.0);
  EXPECT_EQ(synth::SynthesizeWaveform(notPowerOfTwo, {}, waveform).status, SynthStatus::kBadSize);
  const std::vector<double> spectrum(1024, 1.0);
  std::vector<double> tooShort(2047, 7.0);
  EXPECT_EQ(synth::SynthesizeWaveform(spectrum, {}, tooShort).status, SynthStatus::kBadSize);
  EXPECT_EQ(waveform, std::vector<double>(2000, 7.0));
  EXPECT_EQ(tooShort, std::vector<double>(2047, 7.0));
}

// The waveform made while the sums are taken holds the bits of a synthesis into a waveform at
// hand, for every design, direction and flat top, and for the empty and the non-finite spectrum;
// a waveform that cannot be had, or one of the wrong size, is refused, and a spectrum of no
// power of two is refused before anything is made.
TEST(SynthesizeWaveformInto, SameBitsAsIntoAWaveformAtHand) {
  const std::size_t bins = std::size_t{1} << 16;
  std::vector<synth_test::Design> designs = synth_test::RealisticDesigns(bins);
  designs.push_back({"empty", std::vector<double>(bins, 0.0)});
  designs.push_back({"nan", std::vector<double>(bins, 10.0)});
  designs.back().spectrum[77] = std::numeric_limits<double>::quiet_NaN();
  for (const synth_test::Design& design : designs) {
    for (const SynthOptions options :
         {SynthOptions{-1, false, 0.0f, 0}, SynthOptions{1, true, 99.0f, 3}}) {
      SCOPED_TRACE(design.name + " direction " + std::to_string(options.direction));
      std::vector<double> atHand(2 * bins, 0.0);
      const SynthResult expected = synth::SynthesizeWaveform(design.spectrum, options, atHand);
      std::vector<double> made;
      const SynthResult result = synth::SynthesizeWaveformInto(design.spectrum, options, [&] {
        made.assign(2 * bins, 7.0);
        return std::span<double>(made);
      });
      EXPECT_EQ(result.status, expected.status);
      EXPECT_EQ(result.peak, expected.peak);
      ASSERT_EQ(made.size(), atHand.size());
      EXPECT_EQ(std::memcmp(made.data(), atHand.data(), made.size() * sizeof(double)), 0);
    }
  }
  const std::vector<double> spectrum(1024, 1.0);
  EXPECT_EQ(synth::SynthesizeWaveformInto(spectrum, {}, [] { return std::span<double>(); }).status,
            SynthStatus::kOutOfMemory);
  std::vector<double> tooShort(2047, 7.0);
  EXPECT_EQ(synth::SynthesizeWaveformInto(spectrum, {}, [&] { return std::span<double>(tooShort); })
                .status,
            SynthStatus::kBadSize);
  EXPECT_EQ(tooShort, std::vector<double>(2047, 7.0));
  bool made = false;
  EXPECT_EQ(synth::SynthesizeWaveformInto(std::vector<double>(1000, 1.0), {},
                                          [&] {
                                            made = true;
                                            return std::span<double>();
                                          })
                .status,
            SynthStatus::kBadSize);
  EXPECT_FALSE(made);
}

// Batches may synthesize several members at once from different threads.
TEST(SynthesizeWaveform, ConcurrentSynthesesAgree) {
  const std::vector<double> spectrum = SmallDesign(32768);
  std::vector<double> expected;
  ASSERT_EQ(Synthesize(spectrum, expected, {-1, false, 0.0f, 2, true}).status, SynthStatus::kOk);
  std::vector<std::vector<double>> results(6);
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t)
    threads.emplace_back([&, t] { Synthesize(spectrum, results[t], {-1, false, 0.0f, 2, true}); });
  for (std::thread& thread : threads) thread.join();
  for (const std::vector<double>& result : results) EXPECT_EQ(result, expected);
}

// How two syntheses of one design differ once coded: at the peak sample
// (|x| = 1 or 1 - 2^-53: x * (1 / m) rounds either way, depending on the last
// bit of m, which no two FFTs share) and elsewhere.
struct CodeAgreement {
  int peakDifferences = 0;
  int otherDifferences = 0;
  int largestStep = 0;
  double largestDifference = 0.0;
};

CodeAgreement CompareCodes(const std::vector<double>& a, const std::vector<double>& b) {
  CodeAgreement agreement;
  const std::vector<int16_t> niA = NICodes(a), niB = NICodes(b);
  const std::vector<uint16_t> tekA = TekCodes(a), tekB = TekCodes(b);
  for (std::size_t i = 0; i < a.size(); ++i) {
    agreement.largestDifference = std::max(agreement.largestDifference, std::fabs(a[i] - b[i]));
    const int step = std::max(std::abs(niA[i] - niB[i]), std::abs(tekA[i] - tekB[i]));
    if (step == 0) continue;
    agreement.largestStep = std::max(agreement.largestStep, step);
    const bool peak = std::fabs(a[i]) >= kOneBelowOne || std::fabs(b[i]) >= kOneBelowOne;
    ++(peak ? agreement.peakDifferences : agreement.otherDifferences);
  }
  return agreement;
}

// The real-output (c2r) transform against the complex one, and the complex
// one on 1 thread against 16, on realistic designs: every code agrees except,
// now and then, the peak sample, by one code (NI 32767 against 32766). That
// sample depends on the last bit of the peak in either comparison, so the
// c2r path is as faithful as a change of FFT thread count.
TEST(SynthesizeWaveform, RealOutputAndThreadCountsChangeAtMostThePeakCode) {
  int peaksReal = 0, peaksThreads = 0, peaksAgain = 0, plansDiffered = 0, cases = 0;
  for (std::size_t bins : {std::size_t{1} << 19, std::size_t{1} << 21}) {
    for (const synth_test::Design& design : synth_test::RealisticDesigns(bins)) {
      for (int direction : {1, -1}) {
        std::vector<double> complexOne, complexMany, realMany, complexAgain;
        ASSERT_EQ(
            Synthesize(design.spectrum, complexOne, {direction, false, 0.0f, 1, false}).status,
            SynthStatus::kOk);
        ASSERT_EQ(
            Synthesize(design.spectrum, complexMany, {direction, false, 0.0f, 16, false}).status,
            SynthStatus::kOk);
        ASSERT_EQ(Synthesize(design.spectrum, realMany, {direction, false, 0.0f, 16, true}).status,
                  SynthStatus::kOk);
        ASSERT_EQ(
            Synthesize(design.spectrum, complexAgain, {direction, false, 0.0f, 1, false}).status,
            SynthStatus::kOk);
        const CodeAgreement real = CompareCodes(realMany, complexMany);
        const CodeAgreement threads = CompareCodes(complexMany, complexOne);
        const CodeAgreement again = CompareCodes(complexAgain, complexOne);
        for (const CodeAgreement& agreement : {real, threads, again}) {
          EXPECT_LT(agreement.largestDifference, 1e-12) << design.name << " " << bins;
          EXPECT_EQ(agreement.otherDifferences, 0) << design.name << " " << bins;
          EXPECT_LE(agreement.largestStep, 1) << design.name << " " << bins;
        }
        peaksReal += real.peakDifferences;
        peaksThreads += threads.peakDifferences;
        peaksAgain += again.peakDifferences;
        if (again.largestDifference != 0.0) ++plansDiffered;
        ++cases;
      }
    }
  }
  std::cout << "peak code differs in " << peaksReal << " of " << cases
            << " syntheses (c2r vs complex), " << peaksThreads << " (complex, 16 vs 1 threads), "
            << peaksAgain << " (complex, the same call again; its doubles differed in "
            << plansDiffered << ")\n";
}

TEST(Normalize, ReciprocalOfTheLargerMagnitude) {
  std::vector<double> w = {0.5, -4.0, 2.0};
  EXPECT_EQ(synth::Normalize(w), 4.0);
  EXPECT_EQ(w, (std::vector<double>{0.125, -1.0, 0.5}));
  std::vector<double> positive = {3.0, -1.0};
  EXPECT_EQ(synth::Normalize(positive), 3.0);
  EXPECT_EQ(positive[0], 3.0 * (1 / 3.0));
}

TEST(Normalize, ZeroPeakLeavesTheSamples) {
  std::vector<double> w(10, 0.0);
  EXPECT_EQ(synth::Normalize(w), 0.0);
  EXPECT_EQ(w, std::vector<double>(10, 0.0));
}

TEST(Normalize, ThreadsFindTheSameExtremes) {
  std::vector<double> w(1 << 20);
  std::mt19937 generator(4);
  std::normal_distribution<double> value;
  for (double& x : w) x = value(generator);
  w[777777] = -9.0;
  const synth::Extremes one = synth::FindExtremes(w, 1);
  const synth::Extremes many = synth::FindExtremes(w, 7);
  EXPECT_EQ(one.max, many.max);
  EXPECT_EQ(one.min, -9.0);
  EXPECT_EQ(many.min, -9.0);
}

// The extremes are those of one scan from the first sample, to the bit: a NaN first sample stays,
// later NaNs are passed over, and of zeros of either sign the first is kept; on any number of
// threads.
TEST(Normalize, ExtremesAreThoseOfOneScan) {
  const double nan = std::nan("");
  const auto scan = [](const std::vector<double>& w) {
    synth::Extremes e{w[0], w[0]};
    for (double x : w) {
      e.max = x > e.max ? x : e.max;
      e.min = x < e.min ? x : e.min;
    }
    return e;
  };
  const auto same = [](double a, double b) {
    return std::isnan(a) ? std::isnan(b) : a == b && std::signbit(a) == std::signbit(b);
  };
  std::vector<std::vector<double>> tables = {{nan, 5, -7}, {2, nan, 9, -3, nan, 4}, {-0.0, 0.0}};
  // Long runs whose largest or smallest is a zero of either sign, met first at various places, in
  // chunks of 2^17 samples on several threads.
  for (std::size_t at : {0u, 1u, 3u, 4u, 5u, 6u, 200001u}) {
    std::vector<double> w(std::size_t{1} << 19);
    for (std::size_t i = 0; i < w.size(); ++i) w[i] = i % 7 == 6 ? nan : -1.0 - (i % 5);
    w[at] = at % 2 ? 0.0 : -0.0;
    w[at + 1] = at % 2 ? -0.0 : 0.0;
    tables.push_back(w);
    for (double& x : w) x = -x;
    tables.push_back(w);
  }
  for (const std::vector<double>& w : tables)
    for (int threads : {1, 3, 8}) {
      const synth::Extremes got = synth::FindExtremes(w, threads), want = scan(w);
      EXPECT_TRUE(same(got.max, want.max) && same(got.min, want.min))
          << w.size() << " samples on " << threads << ": " << got.max << " " << got.min;
    }
}

// Full scale, the middle, and the truncation edge just below full scale.
TEST(SampleCodes, FullScaleMiddleAndTruncationEdge) {
  struct Case {
    double x;
    int16_t ni;
    uint16_t tek;
  };
  const Case cases[] = {
      {-1.0, -32767, 0},         {-0.5, -16383, 1023}, {0.0, 0, 2047},
      {0.5, 16383, 3071},        {1.0, 32767, 4095},   {kOneBelowOne, 32766, 4095},
      {-kOneBelowOne, -32766, 0}};
  for (const Case& c : cases) {
    int16_t ni;
    uint16_t tek;
    synth::CodeNI(std::span<const double>(&c.x, 1), std::span<int16_t>(&ni, 1));
    synth::CodeTek(std::span<const double>(&c.x, 1), std::span<uint16_t>(&tek, 1));
    EXPECT_EQ(ni, c.ni) << c.x;
    EXPECT_EQ(tek, c.tek) << c.x;
  }
}

// Out-of-range samples are limited; NaN must not reach the integer conversion
// (undefined behaviour) and becomes the code of 0.
TEST(SampleCodes, LimitsAndNaN) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<double> w = {2.0,  -2.0, 1e300,
                                 -inf, inf,  std::numeric_limits<double>::quiet_NaN()};
  EXPECT_EQ(NICodes(w), (std::vector<int16_t>{32767, -32767, 32767, -32767, 32767, 0}));
  EXPECT_EQ(TekCodes(w), (std::vector<uint16_t>{4095, 0, 4095, 0, 4095, 2047}));
}

}  // namespace
