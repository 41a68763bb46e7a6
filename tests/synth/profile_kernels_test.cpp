/*
 * Checks the spectral profile computed from coded excitation waveforms against values that can be
 * derived by hand. Most tests run one chain: Synthesize turns a design of N amplitudes into 2N
 * samples, Codes converts these to 16-bit file codes for one generator type, and Profile fills a
 * request and returns band, notches, levels and clipping figures. DesignCases supplies designs
 * together with their expected bins, and several tests pick a case by its index, so its order
 * matters. The remaining tests feed hand-made codes, write and read back files, or parse the text
 * and CSV output. Fixed grids and exact bin numbers make the expected results independent of the
 * code under test.
 */
#include "synth/profile_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "design/design_kernels.h"
#include "synth/profile_report.h"
#include "synth/swf_file.h"
#include "synth/swift_kernels.h"
#include "test_designs.h"

namespace {

using synth::ExcitationProfile;
using synth::Generator;
using synth::ProfileRequest;

constexpr Generator kNI = Generator::kNationalInstruments;
constexpr Generator kTek = Generator::kTektronix;
// Computed at start-up rather than constexpr, because std::acos is not a constant expression in
// standard C++ of this vintage.
const double kPi = std::acos(-1.0);

// The codes a .swf file of this waveform holds, by the file writer's coders.
std::vector<uint16_t> Codes(const std::vector<double>& waveform, Generator generator) {
  // Both generators end up as uint16_t so that one vector type can stand for the file's payload.
  // The bits mean different things: unsigned codes for Tektronix, the two's-complement pattern of
  // a signed code for NI.
  std::vector<uint16_t> raw(waveform.size());
  if (generator == kTek) {
    synth::CodeTek(waveform, raw);
  } else {
    std::vector<int16_t> codes(waveform.size());
    synth::CodeNI(waveform, codes);
    // A span owns nothing, so the values are copied into raw while the local codes vector is still
    // alive.
    const std::span<const uint16_t> bits = synth::RawCodes(codes);
    raw.assign(bits.begin(), bits.end());
  }
  return raw;
}

// N design bins give 2N samples. A status other than kOk is recorded with EXPECT, since the ASSERT
// macros need a function returning void; the caller therefore still receives a waveform of the
// full length after a failure.
std::vector<double> Synthesize(const std::vector<double>& design, bool flatTop = false,
                               float percent = 0.0f) {
  std::vector<double> waveform(2 * design.size());
  synth::SynthOptions options;
  options.flatTop = flatTop;
  options.percent = percent;
  EXPECT_EQ(synth::SynthesizeWaveform(design, options, waveform).status, synth::SynthStatus::kOk);
  return waveform;
}

// Leaving design empty makes the profile find band and notches in the measured spectrum; passing
// one makes the design decide them. Named ranges take precedence over both for the notches, as
// NamedNotchesTakeTheBinsOfTheNotchRule checks.
ExcitationProfile Profile(const std::vector<uint16_t>& codes, Generator generator,
                          double bandwidthKHz, const std::vector<double>& design = {},
                          const std::vector<synth::KHzRange>& named = {}) {
  ProfileRequest request;
  request.codes = codes;
  request.generator = generator;
  request.bandwidthKHz = bandwidthKHz;
  request.design = design;
  request.namedNotches = named;
  return synth::ProfileOfCodes(request);
}

// Besides labelling traces, the result is used as a file stem in FileProfileEqualsInMemoryProfile,
// so the two names must stay distinct and valid in a path.
const char* Name(Generator g) { return g == kTek ? "Tektronix" : "NI"; }

// --- Known spectra --------------------------------------------------------

// A full-scale cosine on bin k is exactly periodic in the 2N samples, so every
// other bin holds only the coding error e (|e| below one code step q on the
// +-1 scale). By Parseval no single bin can hold more than the whole error
// energy, 2N * 2N * q^2 against |X[k]|^2 = N^2: nothing comes within
// 10 log10(1 / (4 q^2)) dB of the peak, 84 dB for the 16-bit grid and 60 dB for
// the 12-bit one.
TEST(ExcitationProfile, FullScaleSineHasItsPeakAtItsBinAndNothingNear) {
  // The margin is how far below the peak the other bins must lie. It sits a little under the
  // theoretical 84 and 60 dB, at 80 and 57.
  struct Case {
    Generator generator;
    std::size_t bins;
    std::size_t k;
    double phase;
    double marginDb;
  };
  const Case cases[] = {
      {kNI, 1024, 1, 0.0, 80.0},        {kNI, 1024, 37, 0.3, 80.0},
      {kNI, 4096, 2048, 0.0, 80.0},     {kNI, 4096, 4095, 1.1, 80.0},
      {kNI, 8192, 1000, kPi / 2, 80.0}, {kNI, 1000, 250, 0.7, 80.0},  // not a power of two
      {kTek, 1024, 37, 0.3, 57.0},      {kTek, 4096, 1500, kPi / 2, 57.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(Name(c.generator)) + " bins " + std::to_string(c.bins) + " k " +
                 std::to_string(c.k));
    std::vector<double> wave(2 * c.bins);
    // The product k * n is reduced modulo the length as an integer, before any floating-point
    // step, so the angle stays below one turn plus the phase. For k = 4095 and n = 8191 of 8192
    // samples the product 33542145 becomes 4097, and no precision is lost to large arguments.
    for (std::size_t n = 0; n < wave.size(); ++n)
      wave[n] = std::cos(2.0 * kPi * static_cast<double>(c.k * n % wave.size()) /
                             static_cast<double>(wave.size()) +
                         c.phase);
    const ExcitationProfile p = Profile(Codes(wave, c.generator), c.generator, 1000.0);
    ASSERT_TRUE(p.ok()) << p.error;
    ASSERT_EQ(p.levelDb.size(), c.bins);
    // With everything else at least 57 dB down, far below the 1 % (-40 dB) threshold, the excited
    // band shrinks to the single bin k.
    EXPECT_EQ(p.bandFirstBin, c.k);
    EXPECT_EQ(p.bandLastBin, c.k);
    // Levels are relative to the mean power of the excited bins. Here that is one bin, which is
    // its own reference and must read 0 dB.
    EXPECT_NEAR(p.levelDb[c.k], 0.0, 1e-9);
    for (std::size_t j = 1; j < c.bins; ++j)  // the DC bin holds the Tektronix offset
      if (j != c.k) {
        ASSERT_LT(p.levelDb[j], -c.marginDb) << "bin " << j;
      }
    // The signed NI codes carry no such offset, so their DC bin has to meet the same margin as the
    // rest.
    if (c.generator == kNI) {
      EXPECT_LT(p.levelDb[0], -c.marginDb);
    }
    EXPECT_TRUE(p.notches.empty());
    // Bin k lies at k times the bandwidth over the number of bins: bin 37 of 1024 over 1000 kHz is
    // 36.1328125 kHz.
    EXPECT_NEAR(p.bandLowKHz, static_cast<double>(c.k) * 1000.0 / static_cast<double>(c.bins),
                1e-9);
    // A full-scale sine's RMS is 1 / sqrt 2; its samples need not touch the crest.
    double sampledPeak = 0.0;
    // The expected peak is taken from the samples, not assumed to be 1. With 1000 bins, k = 250
    // and phase 0.7 there are only 8 samples per period, and the largest magnitude among them is
    // about 0.9964.
    for (double x : wave) sampledPeak = std::max(sampledPeak, std::fabs(x));
    EXPECT_NEAR(p.peak, sampledPeak, c.generator == kNI ? 1.0 / 32767 : 2.0 / 4095);
    EXPECT_NEAR(p.rms, std::sqrt(0.5), 1e-3);
    EXPECT_NEAR(p.crestFactor, sampledPeak / std::sqrt(0.5), 3e-3);
  }
}

// --- Designs and their notches ----------------------------------------------

struct NotchBins {
  // Both ends belong to the notch, so first 500 and last 502 means 3 bins.
  std::size_t first, last;
};

// A design with the answers expected for it. Band limits are inclusive like those of the notches,
// and the notches are listed in ascending frequency because they are compared index by index with
// the profile's.
struct DesignCase {
  std::string name;
  std::vector<double> design;
  double bandwidthKHz;
  std::size_t bandFirst, bandLast;
  std::vector<NotchBins> notches;
};

// Designs whose notches follow from how they were built: a notch of zeros
// from bin a to bin b keeps a .. b; smoothing over w bins eats (w - 1) / 2 bins
// at each edge (a mean that includes a non-zero neighbour is 1/w of it or more,
// far above 1 %).
std::vector<DesignCase> DesignCases() {
  // Other tests address the returned cases by position: 2 is the sharp notch, 3 the same notch
  // smoothed, 4 the ejection design with gaps. New cases belong at the end, otherwise those tests
  // silently run on a different design.
  constexpr std::size_t kBins = 16384;
  const double band = 1000.0;
  const auto bin = [&](double kHz) { return synth_test::BinOf(kHz, band, kBins); };
  std::vector<DesignCase> cases;

  std::vector<double> flat(kBins, 0.0);
  // The notch helper writes a given amplitude into a frequency range. Used with 100 on an all-zero
  // design it creates the excited band; used with 0 further down it cuts a notch.
  synth_test::Notch(flat, band, 0.5, 500.0, 100.0);
  cases.push_back({"flat band", flat, band, bin(0.5), bin(500.0), {}});

  std::vector<double> whole(kBins, 100.0);
  cases.push_back({"whole band", whole, band, 0, kBins - 1, {}});

  std::vector<double> notched = flat;
  synth_test::Notch(notched, band, 1.0, 100.0, 0.0);
  cases.push_back(
      {"notch 1..100 kHz", notched, band, bin(0.5), bin(500.0), {{bin(1.0), bin(100.0)}}});
  // Smoothing changes the vector in place, after the unsmoothed case has been stored as its own
  // copy. A three-bin mean touching one bin of 100 is 33.3, so each edge moves by one bin: the
  // band grows outwards by one and the notch loses one at either end.
  synth_test::Smooth(notched, 3);
  cases.push_back({"notch 1..100 kHz, smooth 3",
                   notched,
                   band,
                   bin(0.5) - 1,
                   bin(500.0) + 1,
                   {{bin(1.0) + 1, bin(100.0) - 1}}});

  // 20 .. 4000 kHz with gaps at 200 .. 210 and 500 .. 520 kHz, smoothed over 5.
  const auto at10MHz = [](double kHz) { return synth_test::BinOf(kHz, 10000.0, kBins); };
  // The design is looked up by name, and the frequencies below restate how it is built. With
  // smoothing over 5 bins a mean holding a single 100 is still 20, which moves each edge by (5 -
  // 1) / 2 = 2 bins.
  for (const synth_test::Design& d : synth_test::RealisticDesigns(kBins))
    if (d.name == "ejection_with_gaps")
      cases.push_back(
          {d.name,
           d.spectrum,
           10000.0,
           at10MHz(20.0) - 2,
           at10MHz(4000.0) + 2,
           {{at10MHz(200.0) + 2, at10MHz(210.0) - 2}, {at10MHz(500.0) + 2, at10MHz(520.0) - 2}}});
  return cases;
}

TEST(ExcitationProfile, DesignNotchesAreTheRunsTheDesignCutOut) {
  for (const DesignCase& c : DesignCases()) {
    for (Generator g : {kNI, kTek}) {
      SCOPED_TRACE(c.name + " " + Name(g));
      const ExcitationProfile p =
          Profile(Codes(Synthesize(c.design), g), g, c.bandwidthKHz, c.design);
      ASSERT_TRUE(p.ok()) << p.error;
      EXPECT_TRUE(p.bandFromDesign);
      EXPECT_EQ(p.notchSource, synth::NotchSource::kDesign);
      EXPECT_EQ(p.bandFirstBin, c.bandFirst);
      EXPECT_EQ(p.bandLastBin, c.bandLast);
      // A fatal check, because the loop below indexes both lists with the same i.
      ASSERT_EQ(p.notches.size(), c.notches.size());
      std::size_t notchBins = 0;
      for (std::size_t i = 0; i < c.notches.size(); ++i) {
        EXPECT_EQ(p.notches[i].firstBin, c.notches[i].first) << "notch " << i;
        EXPECT_EQ(p.notches[i].lastBin, c.notches[i].last) << "notch " << i;
        // Zero bins: whatever leaks in stays far below the 1 % (-40 dB) the rule cut at.
        EXPECT_LT(p.notches[i].depthDb, -50.0) << "notch " << i;
        notchBins += p.notches[i].Bins();
      }
      // An index of -1 marks a profile without notches; otherwise it is a zero-based position in
      // the notch list.
      if (c.notches.empty()) {
        EXPECT_EQ(p.worstNotch, -1);
      } else {
        ASSERT_GE(p.worstNotch, 0);
        // The worst notch is the shallowest one, hence the largest depth value: -55 dB is worse
        // than -70 dB.
        for (const synth::ProfileNotch& n : p.notches)
          EXPECT_LE(n.depthDb, p.notches[static_cast<std::size_t>(p.worstNotch)].depthDb);
      }
      // The reference average covers the excited band without its notches, so the notch bins must
      // be taken off the inclusive band width.
      EXPECT_EQ(p.referenceBins, c.bandLast - c.bandFirst + 1 - notchBins);
      // The excited bins average 0 dB by definition; the measured mean of their
      // levels in dB (a mean of logarithms) lies a little below.
      double sum = 0.0;
      // Levels are turned back into power ratios before adding, as only the mean of powers is 1 by
      // construction. The sum runs over the whole band and the notch share is subtracted
      // afterwards.
      for (std::size_t k = c.bandFirst; k <= c.bandLast; ++k)
        sum += std::pow(10.0, p.levelDb[k] / 10.0);
      const double inNotches = [&] {
        double s = 0.0;
        for (const synth::ProfileNotch& n : p.notches)
          for (std::size_t k = n.firstBin; k <= n.lastBin; ++k)
            s += std::pow(10.0, p.levelDb[k] / 10.0);
        return s;
      }();
      EXPECT_NEAR((sum - inNotches) / static_cast<double>(p.referenceBins), 1.0, 1e-9);

      // The same rule on the measured spectrum finds the same band and notches
      // to within a bin or two (the Tektronix mean offset in the DC bin must
      // not stretch the band down to 0 Hz).
      const ExcitationProfile measured = Profile(Codes(Synthesize(c.design), g), g, c.bandwidthKHz);
      ASSERT_TRUE(measured.ok()) << measured.error;
      EXPECT_EQ(measured.notchSource, synth::NotchSource::kMeasured);
      // The bins are compared as doubles, so the difference is correct whichever of the two
      // unsigned numbers is larger.
      EXPECT_NEAR(static_cast<double>(measured.bandFirstBin), static_cast<double>(c.bandFirst),
                  2.0);
      EXPECT_NEAR(static_cast<double>(measured.bandLastBin), static_cast<double>(c.bandLast), 2.0);
      ASSERT_EQ(measured.notches.size(), c.notches.size());
      for (std::size_t i = 0; i < c.notches.size(); ++i) {
        EXPECT_NEAR(static_cast<double>(measured.notches[i].firstBin),
                    static_cast<double>(c.notches[i].first), 2.0);
        EXPECT_NEAR(static_cast<double>(measured.notches[i].lastBin),
                    static_cast<double>(c.notches[i].last), 2.0);
      }
    }
  }
}

// The rule's edges: runs of 3 bins or more at or below 1 % of the peak.
TEST(ExcitationProfile, NotchRuleTakesRunsOfThreeBinsAtOrBelowOnePercent) {
  // Each case differs from its neighbours in one property, either the run length around 3 or the
  // value around 1 % of the peak, so a failure points to one side of the rule.
  constexpr std::size_t kBins = 4096;
  struct Case {
    std::string name;
    std::size_t runBins;
    double runValue;  // percent; the peak is 100
    std::size_t notches;
  };
  const Case cases[] = {
      {"2 zero bins", 2, 0.0, 0},
      {"3 zero bins", 3, 0.0, 1},
      {"40 zero bins", 40, 0.0, 1},
      {"3 bins at 1 %", 3, 1.0, 1},
      {"3 bins just above 1 %", 3, 1.0001, 0},
      {"3 negative bins", 3, -5.0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> design(kBins, 0.0);
    // The band is bins 100 to 1099, exactly 1000 bins at the peak of 100. The threshold is
    // therefore a design value of 1.0, which still counts as notch while 1.0001 does not.
    for (std::size_t k = 100; k < 1100; ++k) design[k] = 100.0;
    // Overwrites part of the band, so this must follow the line that fills it. The run starts well
    // inside the band; at its edge it would shorten the band instead of forming a notch.
    for (std::size_t k = 500; k < 500 + c.runBins; ++k) design[k] = c.runValue;
    const ExcitationProfile p = Profile(Codes(Synthesize(design), kNI), kNI, 1000.0, design);
    ASSERT_TRUE(p.ok()) << p.error;
    EXPECT_EQ(p.bandFirstBin, 100u);
    EXPECT_EQ(p.bandLastBin, 1099u);
    ASSERT_EQ(p.notches.size(), c.notches);
    if (c.notches == 1) {
      EXPECT_EQ(p.notches[0].firstBin, 500u);
      EXPECT_EQ(p.notches[0].lastBin, 500 + c.runBins - 1);
      EXPECT_EQ(p.referenceBins, 1000 - c.runBins);
    } else {
      // A run that does not qualify stays part of the excited band and still counts in the
      // reference, even when its two bins are zero.
      EXPECT_EQ(p.referenceBins, 1000u);
    }
  }
}

// Decoding undoes the file's coding to within one code step.
TEST(ExcitationProfile, DecodingInvertsTheCodingWithinOneStep) {
  // One code step on the +-1 scale: the NI codes reach 32767 on either side of zero, while the
  // 4096 Tektronix codes divide the span of 2 into 4095 steps.
  struct Case {
    Generator generator;
    double step;
  };
  for (const Case c : {Case{kNI, 1.0 / 32767}, Case{kTek, 2.0 / 4095}}) {
    SCOPED_TRACE(Name(c.generator));
    std::vector<double> samples;
    // Dividing an integer by 1000.0 hits -1, 0 and 1 exactly, which adding up steps of 0.001 would
    // not. The two ends are checked for exact decoding below.
    for (int i = -1000; i <= 1000; ++i) samples.push_back(i / 1000.0);
    const std::vector<uint16_t> codes = Codes(samples, c.generator);
    for (std::size_t i = 0; i < samples.size(); ++i) {
      const double decoded = synth::DecodeSample(codes[i], c.generator);
      // A whole step is allowed, not half of one, because the coders truncate rather than round.
      ASSERT_LE(std::fabs(decoded - samples[i]), c.step) << samples[i];
    }
    EXPECT_EQ(synth::DecodeSample(codes.front(), c.generator), -1.0);
    EXPECT_EQ(synth::DecodeSample(codes.back(), c.generator), 1.0);
  }
}

// The design curve is on the profile's scale: its excited bins average 0 dB
// (a flat design: exactly 0 dB), zeros sit at the floor.
TEST(ExcitationProfile, DesignCurveSharesTheProfileScale) {
  for (const DesignCase& c : DesignCases()) {
    SCOPED_TRACE(c.name);
    const ExcitationProfile p =
        Profile(Codes(Synthesize(c.design), kNI), kNI, c.bandwidthKHz, c.design);
    ASSERT_TRUE(p.ok()) << p.error;
    const std::vector<double> level = synth::DesignLevelDb(c.design, p);
    ASSERT_EQ(level.size(), c.design.size());
    // Only where the excited bins are all equal does each one sit at the mean, 0 dB. Smoothed
    // designs have slopes at their edges, so for them just the average is checked.
    const bool twoLevels = std::all_of(c.design.begin(), c.design.end(),
                                       [](double d) { return d == 0.0 || d == 100.0; });
    double sum = 0.0;
    for (std::size_t k = 0; k < c.design.size(); ++k) {
      // Zero amplitude has no finite level in dB; the curve must give the floor constant exactly,
      // not merely something very low.
      if (c.design[k] == 0.0) {
        ASSERT_EQ(level[k], synth::kProfileFloorDb) << k;
      }
      if (twoLevels && c.design[k] == 100.0) {
        ASSERT_NEAR(level[k], 0.0, 1e-12) << k;
      }
      // Powers are averaged, not decibels, to match how the profile defines its reference.
      if (c.design[k] != 0.0) sum += std::pow(10.0, level[k] / 10.0);
    }
    EXPECT_NEAR(sum / static_cast<double>(p.referenceBins), 1.0, 1e-9);
  }
  // A default-constructed profile has no bins to match the three of this design, and the curve
  // comes back empty.
  EXPECT_TRUE(synth::DesignLevelDb(std::vector<double>(3, 1.0), ExcitationProfile{}).empty());
}

// The 12-bit grid's coding error is 16 times that of the 16-bit grid (24 dB);
// inside a notch it is all there is.
TEST(ExcitationProfile, TwelveBitGridGivesShallowerNotches) {
  for (const DesignCase& c : DesignCases()) {
    if (c.notches.empty()) continue;
    SCOPED_TRACE(c.name);
    const std::vector<double> wave = Synthesize(c.design);
    const ExcitationProfile ni = Profile(Codes(wave, kNI), kNI, c.bandwidthKHz, c.design);
    const ExcitationProfile tek = Profile(Codes(wave, kTek), kTek, c.bandwidthKHz, c.design);
    ASSERT_TRUE(ni.ok() && tek.ok());
    // Both notch lists come from the same design and must agree in length before one index is used
    // for both.
    ASSERT_EQ(ni.notches.size(), tek.notches.size());
    // Depth is negative, so shallower means larger. Only 3 dB of the theoretical 24 are demanded,
    // which leaves room for differences between designs.
    for (std::size_t i = 0; i < ni.notches.size(); ++i)
      EXPECT_GT(tek.notches[i].depthDb, ni.notches[i].depthDb + 3.0) << "notch " << i;
  }
}

// Operator-named ranges take the bins a frequency notch of that range fills.
TEST(ExcitationProfile, NamedNotchesTakeTheBinsOfTheNotchRule) {
  constexpr int kBins = 16384;
  const double band = 1000.0;
  std::vector<double> design(kBins, 0.0);
  const auto fill = [&](double lo, double hi, double amplitude) {
    const auto r = design::FrequencyNotchBins(lo, hi, band, kBins);
    design::FillBins(design, r->start, r->end, amplitude);
  };
  fill(0.5, 500.0, 100.0);
  // Must come after the band is filled: in the opposite order the band's 100 would overwrite the
  // zeros and no notch would remain.
  fill(1.0, 100.0, 0.0);
  const std::vector<uint16_t> codes = Codes(Synthesize(design), kNI);
  const ExcitationProfile found = Profile(codes, kNI, band, design);
  ASSERT_TRUE(found.ok());
  ASSERT_EQ(found.notches.size(), 1u);

  const auto expected = design::FrequencyNotchBins(1.0, 100.0, band, kBins);
  // The ends may be given in either order; both spellings must select the same bins.
  for (const synth::KHzRange range : {synth::KHzRange{1.0, 100.0}, synth::KHzRange{100.0, 1.0}}) {
    const ExcitationProfile named = Profile(codes, kNI, band, design, {range});
    ASSERT_TRUE(named.ok()) << named.error;
    // The design is passed as well, yet the named range decides the notches.
    EXPECT_EQ(named.notchSource, synth::NotchSource::kNamed);
    ASSERT_EQ(named.notches.size(), 1u);
    EXPECT_EQ(named.notches[0].firstBin, static_cast<std::size_t>(expected->start));
    // The range from FrequencyNotchBins is half-open, with end one past the last bin, while a
    // profile notch includes its last bin.
    EXPECT_EQ(named.notches[0].lastBin, static_cast<std::size_t>(expected->end - 1));
    // The same bins as found from the design: the same depth.
    EXPECT_EQ(named.notches[0].firstBin, found.notches[0].firstBin);
    EXPECT_EQ(named.notches[0].lastBin, found.notches[0].lastBin);
    EXPECT_DOUBLE_EQ(named.notches[0].depthDb, found.notches[0].depthDb);
  }
  // A range above the excited band measures the leakage there, against the
  // whole band as reference.
  const ExcitationProfile above =
      Profile(codes, kNI, band, design, {{600.0, 1000.0}, {1.0, 100.0}});
  ASSERT_TRUE(above.ok()) << above.error;
  // The notches keep the order in which they were named, so index 0 is the 600 to 1000 kHz range
  // although it lies higher.
  ASSERT_EQ(above.notches.size(), 2u);
  // An upper end equal to the bandwidth is accepted and stops at the last bin, 16383.
  EXPECT_EQ(above.notches[0].lastBin, static_cast<std::size_t>(kBins - 1));
  // Bins outside the excited band were never part of the reference, so only the 1 to 100 kHz range
  // reduces it, just as in the profile found from the design.
  EXPECT_EQ(above.referenceBins, found.referenceBins);
  EXPECT_LT(above.notches[0].depthDb, -60.0);
}

// --- Clipping -------------------------------------------------------------

// A flat top at 90 % holds every clipped sample at the code of +-0.9; the
// profile's count must be the count of those codes in the file.
TEST(ExcitationProfile, ClippedShareCountsTheSamplesAtTheClipLevel) {
  const DesignCase c = DesignCases()[3];  // notch 1..100 kHz, smooth 3
  struct Case {
    Generator generator;
    bool flatTop;
  };
  for (const Case k : {Case{kNI, true}, Case{kTek, true}, Case{kNI, false}, Case{kTek, false}}) {
    SCOPED_TRACE(std::string(Name(k.generator)) + (k.flatTop ? " flat top 90" : " no flat top"));
    const std::vector<double> wave = Synthesize(c.design, k.flatTop, 90.0f);
    const std::vector<uint16_t> codes = Codes(wave, k.generator);
    const ExcitationProfile p = Profile(codes, k.generator, c.bandwidthKHz, c.design);
    ASSERT_TRUE(p.ok());
    if (k.flatTop) {
      // These are compared with == against the samples below, so they are computed in double
      // precision from the float percentage. A literal 0.9f would differ from 0.9 in double and
      // match nothing.
      const double hi = static_cast<double>(90.0f) / 100;
      const double lo = (-1 * static_cast<double>(90.0f)) / 100;
      // The clip level goes through the same coder as the waveform. For NI, 0.9 * 32767 = 29490.3
      // is truncated to 29490.
      const std::vector<uint16_t> level = Codes({lo, hi}, k.generator);
      std::size_t atLevel = 0, exactlyClipped = 0;
      for (std::size_t i = 0; i < codes.size(); ++i) {
        // Each comparison adds 0 or 1, giving the number of samples at the clip codes and,
        // separately, the number exactly at the clip value.
        atLevel += codes[i] == level[0] || codes[i] == level[1];
        exactlyClipped += wave[i] == hi || wave[i] == lo;
      }
      EXPECT_EQ(p.clippedSamples, atLevel);
      EXPECT_DOUBLE_EQ(p.clippedShare, static_cast<double>(atLevel) / codes.size());
      // The profile reports codes as the generator understands them. An NI code stored as 36046 is
      // the signed value -29490; a Tektronix code is already non-negative and passes unchanged.
      const auto asSigned = [&](uint16_t code) {
        return k.generator == kNI ? static_cast<int>(static_cast<int16_t>(code)) : int{code};
      };
      EXPECT_EQ(p.lowestCode, asSigned(level[0]));
      EXPECT_EQ(p.highestCode, asSigned(level[1]));
      // Truncation also puts the few samples just inside the level on its code.
      EXPECT_GE(atLevel, exactlyClipped);
      // Guards against an empty test: the flat top must really have clipped a number of samples
      // for the count to mean something.
      EXPECT_GT(exactlyClipped, 10u);
      EXPECT_NEAR(p.peak, hi, k.generator == kNI ? 1.0 / 32767 : 2.0 / 4095);
    } else {
      // Only the sample(s) touching each peak.
      EXPECT_GE(p.clippedSamples, 2u);
      EXPECT_LE(p.clippedSamples, 6u);
    }
  }
}

// Extremes spread over blocks of samples that are counted apart: the count
// must be that of the whole waveform's lowest and highest codes.
TEST(ExcitationProfile, ClippedCountIsTheWholeWaveformsAcrossBlocks) {
  // 197120 samples: three full blocks of 65536 and a short last one of 512. The number is even, as
  // a profile requires.
  const std::size_t n = 3 * 65536 + 512;
  // A fixed seed keeps the codes the same on each run. They stay within +-1000, so the planted
  // values below are certain to be the extremes.
  std::mt19937 random(21);
  std::uniform_int_distribution<int> code(-1000, 1000);
  struct Case {
    const char* name;
    std::vector<int16_t> codes;
  };
  std::vector<Case> cases;
  std::vector<int16_t> spread(n);
  for (int16_t& c : spread) c = static_cast<int16_t>(code(random));
  spread[5] = -3000;                                              // lowest, in the first block only
  spread[2 * 65536 + 9] = 2000;                                   // highest, in the third only
  spread[n - 1] = 2000;                                           // and in the short last one
  for (std::size_t i = 65536; i < 2 * 65536; ++i) spread[i] = 7;  // a block of one code
  // The count here is 3: one sample at -3000 and two at 2000.
  cases.push_back({"extremes in different blocks", spread});
  std::vector<int16_t> flat = spread;
  for (std::size_t i = 65536; i < 2 * 65536; ++i) flat[i] = 2000;  // one code, the highest
  // Now 65539 samples count: the full second block, the two planted highest codes and the single
  // lowest one.
  cases.push_back({"a block of the highest code only", flat});
  // Lowest and highest code coincide, and a sample must not be counted once for each: the result
  // is n, not 2n.
  cases.push_back({"one code throughout", std::vector<int16_t>(n, 300)});
  // Supplying a design fixes the excited band, so the profile does not depend on finding one in
  // random codes.
  std::vector<double> design(n / 2, 0.0);
  for (std::size_t k = 100; k < 2000; ++k) design[k] = 100.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::span<const uint16_t> raw = synth::RawCodes(c.codes);
    const ExcitationProfile p =
        Profile(std::vector<uint16_t>(raw.begin(), raw.end()), kNI, 10000.0, design);
    ASSERT_TRUE(p.ok()) << p.error;
    const auto [low, high] = std::minmax_element(c.codes.begin(), c.codes.end());
    // A plain count over the whole vector serves as the reference; a sample equal to either
    // extreme counts once.
    const std::size_t direct = static_cast<std::size_t>(std::count_if(
        c.codes.begin(), c.codes.end(), [&](int16_t v) { return v == *low || v == *high; }));
    EXPECT_EQ(p.lowestCode, *low);
    EXPECT_EQ(p.highestCode, *high);
    EXPECT_EQ(p.clippedSamples, direct);
    EXPECT_EQ(p.clippedShare, static_cast<double>(direct) / static_cast<double>(n));
  }
}

// The record kept from one profile for the next of its size holds the last
// waveform's samples: a profile after another one of the same or of another
// size must give the same bits as the first.
TEST(ExcitationProfile, KeptStorageGivesTheFreshResult) {
  const DesignCase c = DesignCases()[3];
  const std::vector<double> wave = Synthesize(c.design);
  const std::vector<uint16_t> codes = Codes(wave, kNI);
  // Same length as codes but other contents, so leftovers from it would show up in the next
  // result.
  const std::vector<uint16_t> other = Codes(Synthesize(c.design, true, 50.0f), kNI);
  // Half the length forces a change of size between two profiles of the full waveform.
  const std::vector<uint16_t> shorter(codes.begin(), codes.begin() + codes.size() / 2);
  const ExcitationProfile first = Profile(codes, kNI, c.bandwidthKHz, c.design);
  ASSERT_TRUE(first.ok());
  for (const std::vector<uint16_t>* between : {&other, &shorter, &codes}) {
    // No design is passed, because a design must have half as many bins as there are samples and
    // would be refused for the shorter waveform.
    ASSERT_TRUE(Profile(*between, kNI, c.bandwidthKHz).ok());
    const ExcitationProfile again = Profile(codes, kNI, c.bandwidthKHz, c.design);
    ASSERT_TRUE(again.ok());
    // Compared for equality without tolerance: leftovers from the profile in between might alter
    // only the last bits.
    EXPECT_TRUE(std::equal(first.levelDb.begin(), first.levelDb.end(), again.levelDb.begin(),
                           again.levelDb.end()));
    EXPECT_EQ(again.referencePower, first.referencePower);
    EXPECT_EQ(again.aboveBandDb, first.aboveBandDb);
    EXPECT_EQ(again.rms, first.rms);
    ASSERT_EQ(again.notches.size(), first.notches.size());
    for (std::size_t i = 0; i < first.notches.size(); ++i)
      EXPECT_EQ(again.notches[i].depthDb, first.notches[i].depthDb);
  }
}

// --- The file -------------------------------------------------------------

TEST(ExcitationProfile, FileProfileEqualsInMemoryProfile) {
  // The random suffix keeps test runs that share the temporary directory apart.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("profile-test-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  const DesignCase c = DesignCases()[4];  // ejection with gaps
  const std::vector<double> wave = Synthesize(c.design);
  for (Generator g : {kNI, kTek}) {
    SCOPED_TRACE(Name(g));
    const std::string path = (dir / (std::string(Name(g)) + ".swf")).string();
    ASSERT_TRUE(
        synth::WriteSwf(path, static_cast<int>(wave.size()), c.bandwidthKHz, g, wave).ok());
    const core::Result<synth::SwfContents> read = synth::ReadSwf(path);
    ASSERT_TRUE(read.ok()) << read.why();
    const std::vector<uint16_t> memory = Codes(wave, g);
    // The writer codes the waveform on its own; its codes must be identical to those of the
    // helper, otherwise comparing the two profiles would say nothing about reading the file.
    ASSERT_EQ(read->codes, memory);
    // The file reader reports the bandwidth in Hz, the request wants kHz.
    const ExcitationProfile fromFile =
        Profile(read->codes, g, read->bandwidthHz / 1000.0, c.design);
    const ExcitationProfile fromMemory = Profile(memory, g, c.bandwidthKHz, c.design);
    ASSERT_TRUE(fromFile.ok() && fromMemory.ok());
    EXPECT_EQ(fromFile.bandFirstBin, fromMemory.bandFirstBin);
    EXPECT_EQ(fromFile.bandLastBin, fromMemory.bandLastBin);
    ASSERT_EQ(fromFile.notches.size(), fromMemory.notches.size());
    for (std::size_t i = 0; i < fromFile.notches.size(); ++i) {
      EXPECT_EQ(fromFile.notches[i].firstBin, fromMemory.notches[i].firstBin);
      EXPECT_EQ(fromFile.notches[i].lastBin, fromMemory.notches[i].lastBin);
      EXPECT_NEAR(fromFile.notches[i].depthDb, fromMemory.notches[i].depthDb, 1e-9);
    }
    // Count, peak and RMS follow from the identical codes, so they are compared exactly, unlike
    // the levels in dB.
    EXPECT_EQ(fromFile.clippedSamples, fromMemory.clippedSamples);
    EXPECT_EQ(fromFile.peak, fromMemory.peak);
    EXPECT_EQ(fromFile.rms, fromMemory.rms);
    ASSERT_EQ(fromFile.levelDb.size(), fromMemory.levelDb.size());
    for (std::size_t k = 0; k < fromFile.levelDb.size(); ++k)
      ASSERT_NEAR(fromFile.levelDb[k], fromMemory.levelDb[k], 1e-9) << k;
  }
  std::filesystem::remove_all(dir);
}

// --- Bad input --------------------------------------------------------------

TEST(ExcitationProfile, BadInputIsAnErrorNamingTheProblem) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> wave(64);
  // 64 samples with 5 full periods put the whole signal into bin 5 of 32, the bin the valid design
  // excites.
  for (std::size_t n = 0; n < wave.size(); ++n) wave[n] = std::cos(2.0 * kPi * 5.0 * n / 64.0);
  const std::vector<uint16_t> good = Codes(wave, kNI);
  std::vector<double> design(32, 0.0);
  design[5] = 100.0;
  std::vector<double> nanDesign = design;
  nanDesign[7] = nan;
  // Each row is meant to break one requirement and leave the others intact, so the text in
  // expected identifies which check answered.
  struct Case {
    std::string name;
    std::vector<uint16_t> codes;
    double bandwidthKHz;
    std::vector<double> design;
    std::vector<synth::KHzRange> named;
    std::string expected;  // part of the error text
  };
  // At 1000 kHz over 32 bins a bin is 31.25 kHz wide. A range from 100 to 100 kHz has no width and
  // selects none, while 0 to 1000 kHz takes all of them and leaves no excited bin to serve as
  // reference.
  const std::vector<Case> cases = {
      {"empty", {}, 1000.0, {}, {}, "no samples"},
      {"odd count",
       std::vector<uint16_t>(good.begin(), good.end() - 1),
       1000.0,
       {},
       {},
       "not even"},
      {"bandwidth 0", good, 0.0, {}, {}, "bandwidth"},
      {"bandwidth below 0", good, -10.0, {}, {}, "bandwidth"},
      {"bandwidth NaN", good, nan, {}, {}, "bandwidth"},
      {"bandwidth infinite", good, inf, {}, {}, "bandwidth"},
      {"design of another length", good, 1000.0, std::vector<double>(31, 1.0), {}, "31 bins"},
      {"design not finite", good, 1000.0, nanDesign, {}, "not a finite"},
      {"design empty", good, 1000.0, std::vector<double>(32, 0.0), {}, "no bin above 0"},
      {"silent waveform", std::vector<uint16_t>(64, 0), 1000.0, {}, {}, "silent"},
      {"named end not a number", good, 1000.0, design, {{nan, 10.0}}, "not a number"},
      {"named range beyond the band", good, 1000.0, design, {{10.0, 2000.0}}, "outside the band"},
      {"named range below 0", good, 1000.0, design, {{-5.0, 10.0}}, "outside the band"},
      {"named range of no bin", good, 1000.0, design, {{100.0, 100.0}}, "holds no bin"},
      {"named range covers the band", good, 1000.0, design, {{0.0, 1000.0}}, "whole excited band"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ExcitationProfile p = Profile(c.codes, kNI, c.bandwidthKHz, c.design, c.named);
    EXPECT_FALSE(p.ok());
    EXPECT_NE(p.error.find(c.expected), std::string::npos) << p.error;
    // A failed profile must not carry partial results that a caller could mistake for valid ones.
    EXPECT_TRUE(p.levelDb.empty());
    EXPECT_TRUE(p.notches.empty());
  }
}

// --- Text forms -----------------------------------------------------------

double NumberAfter(const std::string& line, const std::string& key) {
  // Finds the first occurrence of the key and reads the number right after it; std::stod skips
  // leading blanks and stops at the first character that does not fit. A missing key records a
  // failure and yields NaN, which also fails the caller's comparison.
  const std::size_t at = line.find(key);
  EXPECT_NE(at, std::string::npos) << key << " in " << line;
  return at == std::string::npos ? std::numeric_limits<double>::quiet_NaN()
                                 : std::stod(line.substr(at + key.size()));
}

TEST(ExcitationProfile, FigureLinesCarryTheRecord) {
  const DesignCase c = DesignCases()[4];  // two notches
  const ExcitationProfile p =
      Profile(Codes(Synthesize(c.design), kNI), kNI, c.bandwidthKHz, c.design);
  ASSERT_TRUE(p.ok());
  const std::vector<std::string> lines = synth::FormatProfileLines(p);
  std::vector<std::string> notchLines;
  // Searching backwards from position 0 can only match at the start of the line, so this is a
  // prefix test. It leaves out the line starting with "Worst notch: ".
  for (const std::string& line : lines)
    if (line.rfind("Notch ", 0) == 0) notchLines.push_back(line);
  ASSERT_EQ(notchLines.size(), p.notches.size());
  for (std::size_t i = 0; i < p.notches.size(); ++i) {
    const synth::ProfileNotch& n = p.notches[i];
    const std::string& line = notchLines[i];
    // Notches are numbered from 1 in the text but from 0 in the record.
    EXPECT_EQ(line.rfind("Notch " + std::to_string(i + 1) + ": ", 0), 0u) << line;
    // The tolerances are half a unit of the last printed digit: 5e-7 for six decimals in kHz,
    // 0.005 for two decimals in dB. The bin count is an integer and must match exactly.
    EXPECT_NEAR(NumberAfter(line, ": "), n.lowKHz, 5e-7) << line;
    EXPECT_NEAR(NumberAfter(line, " to "), n.highKHz, 5e-7) << line;
    EXPECT_EQ(NumberAfter(line, "kHz, "), static_cast<double>(n.Bins())) << line;
    EXPECT_NEAR(NumberAfter(line, "depth "), n.depthDb, 0.005) << line;
    EXPECT_NE(line.find(" dB"), std::string::npos);
  }
  // These flags make sure both lines were present; without them a missing line would leave its
  // check unexecuted and the test passing.
  bool worst = false, clipped = false;
  for (const std::string& line : lines) {
    if (line.rfind("Worst notch: ", 0) == 0) {
      worst = true;
      EXPECT_EQ(NumberAfter(line, "Worst notch: "), p.worstNotch + 1.0);
    }
    if (line.rfind("Clipped samples: ", 0) == 0) {
      clipped = true;
      EXPECT_EQ(NumberAfter(line, "Clipped samples: "), static_cast<double>(p.clippedSamples));
    }
  }
  EXPECT_TRUE(worst);
  EXPECT_TRUE(clipped);

  // A figure that rounds to zero prints without a sign: a mean level of -4e-9 is 0.000000.
  ExcitationProfile slight = p;
  slight.meanLevel = -4e-9;
  // Plain printf formatting would print this value as -0.000000, so the whole line is searched for
  // verbatim.
  const std::vector<std::string> slightLines = synth::FormatProfileLines(slight);
  EXPECT_NE(
      std::find(slightLines.begin(), slightLines.end(), "Mean (DC) level: 0.000000 of full scale"),
      slightLines.end());

  ExcitationProfile failed;
  failed.error = "the sample count 3 is not even";
  // For a failed profile the error line is the entire output, with no figures beside it.
  EXPECT_EQ(synth::FormatProfileLines(failed),
            std::vector<std::string>{"Error: the sample count 3 is not even"});
}

TEST(ExcitationProfile, CsvHoldsEveryBinAndReadsBackExactly) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("profile-csv-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  // The sharp notch on the Tektronix grid gives a wide spread of levels to write out and read
  // back.
  const DesignCase c = DesignCases()[2];
  const ExcitationProfile p =
      Profile(Codes(Synthesize(c.design), kTek), kTek, c.bandwidthKHz, c.design);
  ASSERT_TRUE(p.ok());
  const std::string path = (dir / "profile.csv").string();
  const core::Outcome written = synth::WriteProfileCsv(path, p);
  ASSERT_TRUE(written.ok()) << written.why();
  std::ifstream in(path);
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line, "bin,frequency_kHz,level_dB");
  std::size_t k = 0;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string bin, kHz, dB;
    // The last field is read without a separator and takes the rest of the line, so any surplus
    // column would end up in it.
    ASSERT_TRUE(std::getline(fields, bin, ',') && std::getline(fields, kHz, ',') &&
                std::getline(fields, dB));
    ASSERT_EQ(std::stoull(bin), k);
    // Exact equality requires the file to carry enough digits to restore each double, up to 17
    // significant ones.
    ASSERT_EQ(std::stod(kHz), synth::BinFrequencyKHz(k, p.bandwidthKHz, p.bins)) << line;
    ASSERT_EQ(std::stod(dB), p.levelDb[k]) << line;
    ++k;
  }
  // One row per bin including DC; this catches a file that ends early, which the loop alone would
  // accept.
  EXPECT_EQ(k, p.bins);

  // Nothing is written for a failed profile; a missing directory is reported.
  ExcitationProfile failed;
  failed.error = "there are no samples";
  const std::string none = (dir / "none.csv").string();
  const core::Outcome refused = synth::WriteProfileCsv(none, failed);
  EXPECT_FALSE(refused.ok());
  EXPECT_EQ(refused.why(), "no profile to write: there are no samples");
  // The refusal has to come before the file is opened, as no empty file may be left behind.
  EXPECT_FALSE(std::filesystem::exists(none));
  // The writer does not create missing parent directories; it reports the system's error text and
  // keeps the error number for the caller.
  const core::Outcome missing = synth::WriteProfileCsv((dir / "no" / "such.csv").string(), p);
  EXPECT_FALSE(missing.ok());
  EXPECT_EQ(missing.why(), "No such file or directory");
  EXPECT_EQ(missing.errorNumber(), ENOENT);
  std::filesystem::remove_all(dir);
}

}  // namespace
