// The ejection map against closed forms, against an exact propagation of the ion's equations of
// motion under the held waveform, and against brute-force scans.
#include "synth/ejection_map.h"
#include "synth/ejection_design.h"
#include "synth/ejection_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "core/calibration.h"
#include "design/design_kernels.h"
#include "synth/swift_kernels.h"

namespace {

using synth::DacModel;
using synth::EjectionMap;
using synth::EjectionMapOf;
using synth::EjectionRequest;
using synth::Generator;
using synth::Instrument;
using synth::IonStatus;
using synth::MapPoint;

using Real = long double;
using Mat = std::array<std::array<Real, 5>, 5>;

Mat Multiply(const Mat& a, const Mat& b) {
  Mat c{};
  for (int i = 0; i < 5; ++i)
    for (int k = 0; k < 5; ++k)
      for (int j = 0; j < 5; ++j) c[i][j] += a[i][k] * b[k][j];
  return c;
}

// exp(M) by scaling, a Taylor series and squaring.
Mat Exponential(Mat m) {
  constexpr int kSquarings = 12;
  for (auto& row : m)
    for (Real& v : row) v = std::ldexp(v, -kSquarings);
  Mat sum{}, term{};
  for (int i = 0; i < 5; ++i) sum[i][i] = term[i][i] = 1;
  for (int n = 1; n <= 30; ++n) {
    term = Multiply(term, m);
    for (auto& row : term)
      for (Real& v : row) v /= n;
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 5; ++j) sum[i][j] += term[i][j];
  }
  for (int s = 0; s < kSquarings; ++s) sum = Multiply(sum, sum);
  return sum;
}

struct Radii {
  double finalM, peakM;
};

// The slow obvious reference: an ion at rest at the centre, state (x, y, vx, vy) with the
// held drive g = wc beta V / (d B) as a fifth, constant state during each sample, propagated
// sample by sample with the exact matrix exponential of the linear equations
//   x'' = wc y' + wp wm x + g,  y'' = -wc x' + wp wm y
// (cyclotron motion in B and the quadrupolar trap's radial field, which split wc into the
// observed wp and the magnetron wm). The radius of the reduced-cyclotron motion at each sample
// boundary is |w' + i wm w| / (wp - wm), w = x + i y.
Radii Propagate(const std::vector<double>& x, double fs, double plusHz, const Instrument& in) {
  const Real mz = Real(in.coeffA) / plusHz + Real(in.coeffB) / (Real(plusHz) * plusHz);
  const Real twoPi = 2 * std::numbers::pi_v<Real>;
  const Real wc = twoPi * Real(in.coeffA) / mz;
  const Real wp = twoPi * Real(plusHz);
  const Real wm = wc - wp;
  const Real field = Real(in.coeffA) * Real(6.512114795548e-8);
  const Real h = Real(1) / fs;
  Mat a{};
  a[0][2] = h;
  a[1][3] = h;
  a[2][3] = wc * h;
  a[2][0] = wp * wm * h;
  a[2][4] = h;
  a[3][2] = -wc * h;
  a[3][1] = wp * wm * h;
  const Mat step = Exponential(a);
  std::array<Real, 5> s{};
  Real peak = 0;
  const auto radius = [&] {
    const Real re = s[2] - wm * s[1], im = s[3] + wm * s[0];
    return std::sqrt(re * re + im * im) / (wp - wm);
  };
  for (double v : x) {
    s[4] = wc * Real(in.beta) * Real(in.amplitudeVpp) * v / (Real(in.spacingM) * field);
    std::array<Real, 5> next{};
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 5; ++j) next[i] += step[i][j] * s[j];
    s = next;
    peak = std::max(peak, radius());
  }
  return {static_cast<double>(radius()), static_cast<double>(peak)};
}

// A small isolation design: 100 .. 300 kHz of a 500 kHz band at 100 %, a notch 145 .. 155 kHz,
// smoothed over 3 bins, synthesized Down, and the codes of both generators.
struct Fixture {
  static constexpr double kBandwidthKHz = 500.0;
  static constexpr std::size_t kBins = 1024;
  std::vector<double> design = std::vector<double>(kBins, 0.0);
  std::vector<double> waveform = std::vector<double>(2 * kBins);
  std::vector<int16_t> ni = std::vector<int16_t>(2 * kBins);
  std::vector<uint16_t> tek = std::vector<uint16_t>(2 * kBins);
  Fixture() {
    const auto fill = [&](double lo, double hi, double amplitude) {
      const auto r = design::FrequencyNotchBins(lo, hi, kBandwidthKHz, static_cast<int>(kBins));
      design::FillBins(design, r->start, r->end, amplitude);
    };
    fill(100.0, 300.0, 100.0);
    fill(145.0, 155.0, 0.0);
    design::SmoothSpectrum(design, 3);
    synth::SynthOptions options;
    synth::SynthesizeWaveform(design, options, waveform);
    synth::CodeNI(waveform, ni);
    synth::CodeTek(waveform, tek);
  }
  synth::SampleSource Source(Generator g) const {
    synth::SampleSource s;
    s.generator = g;
    s.codes = g == Generator::kTektronix ? std::span<const uint16_t>(tek) : synth::RawCodes(ni);
    return s;
  }
  std::vector<double> Decoded(Generator g) const {
    std::vector<double> x(2 * kBins);
    Source(g).Decode(0, x);
    return x;
  }
  static double Fs() { return 2.0 * kBandwidthKHz * 1000.0; }
  static double BinHz() { return Fs() / (2.0 * kBins); }
};

const Fixture& TheFixture() {
  static const Fixture f;
  return f;
}

EjectionRequest RequestFor(const Fixture& f, Generator g, const Instrument& in) {
  EjectionRequest r;
  r.source = f.Source(g);
  r.bandwidthKHz = Fixture::kBandwidthKHz;
  r.design = f.design;
  r.instrument = in;
  r.peakPointsPerRegion = 4096;  // every bin near an edge evaluated
  r.threads = 2;
  return r;
}

// An amplitude that drives the band to about twice the cell radius.
Instrument TestInstrument() {
  Instrument in;
  in.amplitudeVpp = 1200.0;  // a 2 ms waveform: about twice the cell radius in the band
  return in;
}

// Agreement to `tolerance` of the value, or of a ten-thousandth of the cell radius for the nearly
// silent ions deep in a notch, whose radii are differences of sums 1e5 times larger.
double Floor(const Instrument& in) { return 1e-4 * in.cellRadiusM; }

void ExpectRelative(double actual, double expected, double tolerance, const std::string& what,
                    double floor = 0.0) {
  EXPECT_LE(std::fabs(actual - expected), tolerance * std::max(std::fabs(expected), floor))
      << what << ": " << actual << " against " << expected;
}

TEST(EjectionClosedForms, MatchTheirFormulas) {
  // The calibration's frequencies and factor at m/z 1500 with the default calibration.
  const synth::IonFrequencies f = synth::FrequenciesOfMz(144294492.759753, -354277414.101084, 1500);
  ASSERT_TRUE(f.ok);
  EXPECT_NEAR(f.plusHz, 96193.873, 1e-3);
  EXPECT_NEAR(f.cyclotronHz, 96196.329, 1e-3);
  EXPECT_NEAR(f.minusHz, 2.4553, 1e-4);
  EXPECT_NEAR(f.TrapFactor(), 1.0000511, 1e-7);
  EXPECT_NEAR(synth::HighestTrappedMz(144294492.759753, -354277414.101084), 1.46925e7, 1e2);
  EXPECT_NEAR(synth::KineticEnergyEv(0.01, 3.0, 1000.0, 1.0), 43.418, 1e-3);

  // Sinusoids of NI codes at full scale, beta 0.72167, d 2.54 cm, B 3 T (no trapping term),
  // K 10 V, T = 1 ms, an ideal DAC: on resonance r = beta K T / (2 d B); off resonance by
  // df, |sinc(df T)| of it; a linear chirp of R Hz/s, about beta K / (2 d B sqrt R).
  Instrument in;
  in.beta = 0.72167;
  in.spacingM = 0.0254;
  in.cellRadiusM = 0.0127;
  in.amplitudeVpp = 10.0;
  in.coeffA = 3.0 / core::fieldStrengthFactor;
  in.coeffB = 0.0;
  in.dac = DacModel::kIdeal;
  constexpr double kBandwidthKHz = 1024.0, fs = 2048000.0, T = 1e-3;
  constexpr std::size_t L = 2048;
  const auto codes = [](auto phase) {
    std::vector<int16_t> c(L);
    for (std::size_t n = 0; n < L; ++n)
      c[n] = synth::CodeNISample(std::cos(phase(static_cast<double>(n) / fs)));
    return c;
  };
  const double f0 = 100000.0;
  const std::vector<int16_t> tone = codes([&](double t) { return 2 * std::numbers::pi * f0 * t; });
  EjectionRequest r;
  r.source.codes = synth::RawCodes(tone);
  r.bandwidthKHz = kBandwidthKHz;
  r.instrument = in;
  const EjectionMap m = EjectionMapOf(r);
  ASSERT_TRUE(m.ok()) << m.error;
  const double onResonance = in.beta * in.amplitudeVpp * T / (2 * in.spacingM * 3.0);
  EXPECT_NEAR(onResonance, 0.047354, 1e-6);
  ExpectRelative(m.Exact(f0).finalM, onResonance, 1e-4, "on resonance");
  MapPoint grid;
  ASSERT_TRUE(m.GridPoint(100, &grid));
  ExpectRelative(grid.finalM, onResonance, 1e-4, "on resonance, its bin");
  EXPECT_EQ(grid.status, IonStatus::kEjected);
  const struct {
    double offsetTimesT, share;
  } offsets[] = {{0.5, 0.63662}, {1.0, 0.0}, {1.5, 0.21221}, {2.5, 0.12732}};
  for (const auto& o : offsets)
    EXPECT_NEAR(m.Exact(f0 + o.offsetTimesT / T).finalM / onResonance, o.share, 2e-3)
        << "off resonance by " << o.offsetTimesT << " / T";

  const double f1 = 50000.0, f2 = 450000.0, rate = (f2 - f1) / T;
  const std::vector<int16_t> chirp =
      codes([&](double t) { return 2 * std::numbers::pi * (f1 * t + 0.5 * rate * t * t); });
  r.source.codes = synth::RawCodes(chirp);
  const EjectionMap mc = EjectionMapOf(r);
  ASSERT_TRUE(mc.ok()) << mc.error;
  const double chirped = in.beta * in.amplitudeVpp / (2 * in.spacingM * 3.0 * std::sqrt(rate));
  ExpectRelative(mc.Exact(250000.0).finalM, chirped, 0.05, "chirp");
}

TEST(EjectionMap, AgreesWithThePropagatedEquationsOfMotion) {
  const Fixture& f = TheFixture();
  const Instrument in = TestInstrument();
  const double bin = Fixture::BinHz(), fs = Fixture::Fs();
  const double notchLow = 145000.0, notchHigh = 155000.0;
  const struct {
    const char* where;
    double hz;
  } ions[] = {
      {"in band, on a bin", 220 * bin},
      {"in band, between bins", 220.37 * bin},
      {"low notch edge, on a bin", std::round(notchLow / bin) * bin},
      {"low notch edge, between bins", (std::round(notchLow / bin) + 0.5) * bin},
      {"high notch edge, between bins", (std::round(notchHigh / bin) - 0.25) * bin},
      {"notch centre", 150000.0 + 0.1 * bin},
      {"band top, between bins", (std::round(300000.0 / bin) + 0.6) * bin},
      {"image of the band, on a bin", fs - 220 * bin},
      {"image of the notch edge, between bins", fs - (std::round(notchLow / bin) + 0.5) * bin},
  };
  for (Generator g : {Generator::kNationalInstruments, Generator::kTektronix}) {
    const EjectionMap m = EjectionMapOf(RequestFor(f, g, in));
    ASSERT_TRUE(m.ok()) << m.error;
    const std::vector<double> x = f.Decoded(g);
    const char* gen = g == Generator::kTektronix ? "Tektronix" : "NI";
    for (const auto& ion : ions) {
      const Radii ref = Propagate(x, fs, ion.hz, in);
      const MapPoint p = m.Exact(ion.hz);
      ExpectRelative(p.finalM, ref.finalM, 1e-9, std::string(gen) + " final, " + ion.where,
                     Floor(in));
      ExpectRelative(p.peakM, ref.peakM, 1e-9, std::string(gen) + " largest, " + ion.where,
                     Floor(in));
      // Ions on a bin read the same from the grid.
      const double k = ion.hz / bin;
      MapPoint gp;
      if (k == std::floor(k) && m.GridPoint(static_cast<std::size_t>(k), &gp)) {
        ExpectRelative(gp.finalM, ref.finalM, 1e-9, std::string(gen) + " grid final, " + ion.where,
                       Floor(in));
        if (std::fabs(ion.hz - 0.5 * (notchLow + notchHigh)) < 20 * bin)
          ExpectRelative(gp.peakM, ref.peakM, 1e-9,
                         std::string(gen) + " grid largest, " + ion.where, Floor(in));
      }
    }
  }
}

// The sums against a direct sum in long double: random codes (the largest partial sum anywhere,
// a length not a whole number of blocks), and a linear chirp across the frequencies asked, whose
// largest partial sum is a transient in the middle of the record (most blocks are passed over
// by the bound), on one thread with many frequencies, on three with a few, and with the largest
// asked for the first few only.
TEST(EjectionSums, MatchADirectSumAtRandomFrequencies) {
  struct Case {
    const char* name;
    std::size_t samples;
    bool chirp;
    std::size_t frequencies;
    int threads;
    std::size_t followed;  // frequencies whose largest partial sum is asked for; 0: all
  };
  const Case cases[] = {
      {"random codes", 3001, false, 13, 3, 0},
      {"chirp, many frequencies", 40000, true, 37, 1, 0},
      {"chirp, a few", 40000, true, 6, 3, 0},
      {"chirp, the largest for the first 5", 40000, true, 17, 2, 5},
  };
  for (const Case& c : cases) {
    std::mt19937_64 random(7);
    std::uniform_int_distribution<int> code(-32767, 32767);
    std::vector<int16_t> codes(c.samples);
    for (std::size_t n = 0; n < codes.size(); ++n) {
      // 0.1 .. 0.4 cycles per sample over the record
      const double t = static_cast<double>(n) / static_cast<double>(codes.size());
      const double phase = 0.1 * n + 0.15 * t * n;
      codes[n] = c.chirp ? static_cast<int16_t>(
                               std::lround(30000.0 * std::cos(2.0 * std::numbers::pi * phase)))
                         : static_cast<int16_t>(code(random));
    }
    synth::SampleSource s;
    s.codes = synth::RawCodes(codes);
    std::uniform_real_distribution<double> cycles(c.chirp ? 0.15 : 0.0, c.chirp ? 0.35 : 1.0);
    std::vector<double> u(c.frequencies);
    for (double& v : u) v = cycles(random);
    if (!c.chirp) u[0] = 0.0;
    std::vector<double> fin(u.size()), peak(c.followed ? c.followed : u.size());
    synth::EvaluateSums(s, u, c.threads, fin, peak);
    for (std::size_t i = 0; i < u.size(); ++i) {
      Real re = 0, im = 0, best = 0;
      std::size_t at = 0;
      for (std::size_t n = 0; n < codes.size(); ++n) {
        const Real x = Real(codes[n]) / 32767;
        const Real angle = -2 * std::numbers::pi_v<Real> * std::fmod(Real(u[i]) * n, Real(1));
        re += x * std::cos(angle);
        im += x * std::sin(angle);
        const Real r = std::sqrt(re * re + im * im);
        if (r > best) {
          best = r;
          at = n;
        }
      }
      SCOPED_TRACE(std::string(c.name) + ", frequency " + std::to_string(i));
      // The chirp's largest partial sum lies well inside the record, above the final one.
      if (c.chirp) EXPECT_LT(at + 1000, codes.size());
      ExpectRelative(fin[i], static_cast<double>(std::sqrt(re * re + im * im)), 1e-11, "final");
      if (i < peak.size()) ExpectRelative(peak[i], static_cast<double>(best), 1e-11, "largest");
    }
  }
}

// Status changes found by evaluating every 1/16 of a bin over the band and its notch.
// The sums do not depend on how the frequencies are shared among threads: the same bits on 1 to
// 5 threads, so the same map (and CSV) on machines of any number of cores.
TEST(EjectionSums, AreTheSameOnAnyNumberOfThreads) {
  const Fixture& f = TheFixture();
  const synth::SampleSource s = f.Source(Generator::kNationalInstruments);
  std::vector<double> u(23);
  for (std::size_t i = 0; i < u.size(); ++i) u[i] = 0.1 + 0.013 * static_cast<double>(i);
  std::vector<double> fin1(u.size()), peak1(u.size());
  synth::EvaluateSums(s, u, 1, fin1, peak1);
  for (int threads = 2; threads <= 5; ++threads) {
    std::vector<double> fin(u.size()), peak(u.size());
    synth::EvaluateSums(s, u, threads, fin, peak);
    for (std::size_t i = 0; i < u.size(); ++i) {
      EXPECT_EQ(fin[i], fin1[i]) << threads << " threads, frequency " << i;
      EXPECT_EQ(peak[i], peak1[i]) << threads << " threads, frequency " << i;
    }
  }
  EjectionRequest r = RequestFor(f, Generator::kNationalInstruments, TestInstrument());
  r.threads = 1;
  const EjectionMap one = EjectionMapOf(r);
  r.threads = 3;
  const EjectionMap three = EjectionMapOf(r);
  ASSERT_TRUE(one.ok() && three.ok());
  EXPECT_EQ(one.peakSums, three.peakSums);
  ASSERT_EQ(one.exact.size(), three.exact.size());
  for (std::size_t i = 0; i < one.exact.size(); ++i) {
    EXPECT_EQ(one.exact[i].finalM, three.exact[i].finalM) << i;
    EXPECT_EQ(one.exact[i].peakM, three.exact[i].peakM) << i;
  }
}

TEST(EjectionMap, RangesMatchABruteForceScan) {
  const Fixture& f = TheFixture();
  for (const auto criterion : {synth::EjectCriterion::kPeak, synth::EjectCriterion::kFinal}) {
    Instrument in = TestInstrument();
    in.criterion = criterion;
    const EjectionMap m = EjectionMapOf(RequestFor(f, Generator::kNationalInstruments, in));
    ASSERT_TRUE(m.ok()) << m.error;
    const double bin = Fixture::BinHz();
    std::vector<double> hz;
    for (double k = 120.0; k <= 340.0; k += 1.0 / 16) hz.push_back(k * bin);
    const std::vector<MapPoint> scan = m.ExactPoints(hz, 2);
    std::vector<double> changes;  // in kHz
    for (std::size_t i = 1; i < scan.size(); ++i)
      if (scan[i].status != scan[i - 1].status)
        changes.push_back(0.5 * (scan[i].frequencyHz + scan[i - 1].frequencyHz) / 1000.0);
    ASSERT_FALSE(changes.empty());
    std::vector<double> mapped;
    for (std::size_t i = 1; i < m.ranges.size(); ++i) {
      const double kHz = m.ranges[i].highKHz;
      if (kHz > 120.0 * bin / 1000.0 && kHz < 340.0 * bin / 1000.0) mapped.push_back(kHz);
      EXPECT_NE(m.ranges[i].status, m.ranges[i - 1].status);
      EXPECT_EQ(m.ranges[i].highKHz, m.ranges[i - 1].lowKHz);
    }
    std::sort(mapped.begin(), mapped.end());
    ASSERT_EQ(mapped.size(), changes.size());
    for (std::size_t i = 0; i < changes.size(); ++i)
      EXPECT_NEAR(mapped[i], changes[i], bin / 16 / 1000.0) << "change " << i;
    // Inside the notch something is kept, outside it the band is ejected.
    bool keptInNotch = false;
    for (const MapPoint& p : scan) {
      if (p.frequencyHz > 149000.0 && p.frequencyHz < 151000.0)
        keptInNotch = keptInNotch || p.status == IonStatus::kKept;
      if ((p.frequencyHz > 110000.0 && p.frequencyHz < 140000.0) ||
          (p.frequencyHz > 160000.0 && p.frequencyHz < 290000.0))
        EXPECT_EQ(p.status, IonStatus::kEjected) << p.frequencyHz;
    }
    EXPECT_TRUE(keptInNotch);
  }
}

TEST(EjectionMap, NotchFiguresAndOperatingWindow) {
  const Fixture& f = TheFixture();
  const Instrument in = TestInstrument();
  const EjectionMap m = EjectionMapOf(RequestFor(f, Generator::kNationalInstruments, in));
  ASSERT_TRUE(m.ok()) << m.error;
  ASSERT_EQ(m.notches.size(), 1u);
  const synth::NotchFigures& n = m.notches[0];
  EXPECT_NEAR(n.resolutionHz, Fixture::BinHz(), 1e-9);
  EXPECT_TRUE(n.anyKept);
  EXPECT_GT(n.keptLowMz, n.askedLowMz - 1e-9);
  EXPECT_LT(n.keptHighMz, n.askedHighMz + 1e-9);
  EXPECT_FALSE(n.narrow);
  // The edges: where the final radius crosses 0.1 and 1 of the cell radius, exactly.
  for (const auto& [edgeHz, inwards] : {std::pair{n.lowEdgeHz, 1.0}, {n.highEdgeHz, -1.0}}) {
    ASSERT_TRUE(std::isfinite(edgeHz));
    EXPECT_GT(edgeHz, 0.0);
    EXPECT_LT(edgeHz, 10 * Fixture::BinHz());
  }
  // The operating window over asked ranges: just inside its ends every ion asked to be ejected
  // is ejected and every ion asked to be kept is kept; just outside, one of them is not.
  const auto mz = [&](double hz) { return core::MzOfHz(in.coeffA, in.coeffB, hz); };
  const std::vector<synth::MzRange> eject = {{mz(295000.0), mz(160000.0)},
                                             {mz(140000.0), mz(105000.0)}};
  const std::vector<synth::MzRange> keep = {{mz(152000.0), mz(147000.0)}};
  EjectionRequest asked = RequestFor(f, Generator::kNationalInstruments, in);
  asked.eject = eject;
  asked.keep = keep;
  const EjectionMap a = EjectionMapOf(asked);
  ASSERT_TRUE(a.ok()) << a.error;
  EXPECT_TRUE(a.ejectMet);
  EXPECT_TRUE(a.keepMet);
  ASSERT_TRUE(a.window.possible) << a.window.reason;
  EXPECT_LT(a.window.lowestVpp, in.amplitudeVpp);
  EXPECT_GT(a.window.highestVpp, a.window.lowestVpp);
  const struct {
    double vpp;
    bool ejects, keeps;
  } ends[] = {{a.window.lowestVpp * 0.999, false, true},
              {a.window.lowestVpp * 1.001, true, true},
              {a.window.highestVpp * 0.999, true, true},
              {a.window.highestVpp * 1.001, true, false}};
  for (const auto& e : ends) {
    asked.instrument.amplitudeVpp = e.vpp;
    const EjectionMap s = EjectionMapOf(asked);
    EXPECT_EQ(s.ejectMet, e.ejects) << e.vpp;
    EXPECT_EQ(s.keepMet, e.keeps) << e.vpp;
  }
  // Without asked ranges the window is over the notch and the well excited bins of the band.
  ASSERT_TRUE(m.window.possible) << m.window.reason;
  EXPECT_LE(m.window.highestVpp, a.window.highestVpp);
  // A notch narrower than the resolution leaves no window.
  std::vector<double> narrow = f.design;
  for (std::size_t k = 296; k < 316; ++k) narrow[k] = k >= 305 && k <= 306 ? 0.0 : 100.0;
  std::vector<double> w(2 * Fixture::kBins);
  std::vector<int16_t> codes(w.size());
  synth::SynthesizeWaveform(narrow, synth::SynthOptions{}, w);
  synth::CodeNI(w, codes);
  EjectionRequest n2 = RequestFor(f, Generator::kNationalInstruments, in);
  n2.source.codes = synth::RawCodes(codes);
  n2.design = narrow;
  std::vector<synth::KHzRange> named = {
      {305 * Fixture::BinHz() / 1000, 307 * Fixture::BinHz() / 1000}};
  n2.namedNotches = named;
  const EjectionMap nm = EjectionMapOf(n2);
  ASSERT_TRUE(nm.ok()) << nm.error;
  ASSERT_EQ(nm.notches.size(), 1u);
  EXPECT_FALSE(nm.notches[0].narrow);  // two bins: 2 / T exactly
  EXPECT_FALSE(nm.window.possible);
  EXPECT_NE(nm.window.reason.find("widen the notch"), std::string::npos);
  named[0].highKHz = 306 * Fixture::BinHz() / 1000;
  EXPECT_TRUE(EjectionMapOf(n2).notches[0].narrow);
}

TEST(EjectionMap, ListedIonsAndImages) {
  const Fixture& f = TheFixture();
  Instrument in = TestInstrument();
  in.shiftHz = 3000.0;
  const double mzEdge = core::MzOfHz(in.coeffA, in.coeffB, 156000.0);
  const std::vector<double> ions = {core::MzOfHz(in.coeffA, in.coeffB, 150000.0), mzEdge, -5.0,
                                    1e9};
  EjectionRequest r = RequestFor(f, Generator::kNationalInstruments, in);
  r.ionsMz = ions;
  const EjectionMap m = EjectionMapOf(r);
  ASSERT_TRUE(m.ok()) << m.error;
  ASSERT_EQ(m.ions.size(), 4u);
  const synth::ListedIon& centre = m.ions[0];
  EXPECT_TRUE(centre.trapped);
  EXPECT_NEAR(centre.frequencyHz, 150000.0, 1e-6);
  const MapPoint p = m.Exact(centre.frequencyHz);
  EXPECT_EQ(centre.finalM, p.finalM);
  EXPECT_EQ(centre.peakM, p.peakM);
  EXPECT_NEAR(centre.peakEv, synth::KineticEnergyEv(p.peakM, m.fieldT, centre.mz, 1.0), 1e-12);
  // 3 kHz of shift moves the edge ion into the excited band on one side.
  EXPECT_EQ(m.ions[1].highShifted, IonStatus::kEjected);
  EXPECT_FALSE(m.ions[2].trapped);
  EXPECT_FALSE(m.ions[3].trapped);  // above the highest m/z with a frequency
  // The hold's images excite the m/z below the band; an ideal DAC plays none.
  bool imageFlag = false;
  for (const std::string& flag : m.flags) imageFlag = imageFlag || flag.rfind("images:", 0) == 0;
  EXPECT_TRUE(imageFlag);
  in.dac = DacModel::kIdeal;
  const EjectionMap ideal = EjectionMapOf(RequestFor(f, Generator::kNationalInstruments, in));
  MapPoint image;
  ASSERT_TRUE(ideal.GridPoint(2 * ideal.bins - 220, &image));
  EXPECT_EQ(image.finalM, 0.0);
  EXPECT_EQ(image.status, IonStatus::kKept);
  for (const synth::StatusRange& range : ideal.ranges)
    if (range.image) EXPECT_EQ(range.status, IonStatus::kKept);
}

// A range's two m/z ends print with four decimals, or with as many more as tell them apart, in
// the range lines and the notches' kept ranges alike.
TEST(EjectionReport, MzEndsReadApart) {
  const Fixture& f = TheFixture();
  const EjectionMap made = EjectionMapOf(RequestFor(f, Generator::kNationalInstruments, {}));
  ASSERT_TRUE(made.ok()) << made.error;
  ASSERT_EQ(made.notches.size(), 1u);
  const double next2000 = std::nextafter(2000.0, 3000.0);
  const struct {
    double low, high;
    std::string span;
  } cases[] = {
      {999.5643, 1000.4813, "m/z 999.5643 to 1000.4813"},
      {15.61, 15.610001, "m/z 15.610000 to 15.610001"},
      {15.61002, 15.61004, "m/z 15.61002 to 15.61004"},
      {500.0, 500.0, "m/z 500.0000 to 500.0000"},
      {2000.0, next2000, "m/z 2000.0000000000000 to 2000.0000000000002"},
  };
  for (const auto& c : cases) {
    EjectionMap m = made;
    m.ranges = {{IonStatus::kKept, c.low, c.high, 9243.747406, 9243.741222, false}};
    m.notches[0].anyKept = true;
    m.notches[0].keptLowMz = c.low;
    m.notches[0].keptHighMz = c.high;
    const std::vector<std::string> lines = FormatEjectionLines(m, false);
    const auto has = [&lines](const std::string& text) {
      return std::any_of(lines.begin(), lines.end(), [&text](const std::string& line) {
        return line.find(text) != std::string::npos;
      });
    };
    EXPECT_TRUE(has("  kept: " + c.span + " (9243.741222 to 9243.747406 kHz)")) << c.span;
    EXPECT_TRUE(has("), kept " + c.span + " (")) << c.span;
  }
}

TEST(EjectionMap, RefusesBadInstruments) {
  const Fixture& f = TheFixture();
  const struct {
    const char* what;
    void (*set)(Instrument&);
  } cases[] = {
      {"amplitude", [](Instrument& i) { i.amplitudeVpp = 0.0; }},
      {"beta", [](Instrument& i) { i.beta = NAN; }},
      {"spacing", [](Instrument& i) { i.spacingM = -1.0; }},
      {"cell radius", [](Instrument& i) { i.cellRadiusM = INFINITY; }},
      {"calibration", [](Instrument& i) { i.coeffA = 0.0; }},
      {"keep threshold", [](Instrument& i) { i.keepThreshold = 1.0; }},
      {"charge", [](Instrument& i) { i.charge = 0.0; }},
      {"shift", [](Instrument& i) { i.shiftHz = -1.0; }},
  };
  for (const auto& c : cases) {
    Instrument in;
    c.set(in);
    EXPECT_FALSE(EjectionMapOf(RequestFor(f, Generator::kNationalInstruments, in)).ok()) << c.what;
  }
  EjectionRequest odd = RequestFor(f, Generator::kNationalInstruments, Instrument{});
  odd.source.codes = odd.source.codes.first(3);
  odd.design = {};
  EXPECT_FALSE(EjectionMapOf(odd).ok());
}

}  // namespace

// The notches a design's words ask for: notch words painted in order over a spectrum of 0, the
// runs below the notch level inside the excited band; what is not shaped by notch words alone
// asks for none.
TEST(EjectionDesign, NotchWordsGiveTheNotchesAsked) {
  const double a = 144294492.759753, b = -354277414.101084;
  const std::string calib = "144294492.759753,-354277414.101084";
  const double mzLo = core::KHzOfMzPoint(a, b, 1000.5), mzHi = core::KHzOfMzPoint(a, b, 999.5);
  using Ranges = std::vector<synth::KHzRange>;
  const struct {
    std::vector<std::string> words;
    Ranges ranges;  // when asked
    std::string why;
  } cases[] = {
      {{"swiftgen", "design", "--notch-freq", "72:721:100", "--notch-freq", "146:143:0", "-o",
        "x.swf"},
       {{143.0, 146.0}},
       ""},
      // Overpainted: a later word fills part of a notch again; a notch at the band's end is no
      // notch; the amplitude defaults to 100; a notch of 0.5 % of the peak is one.
      {{"swiftgen", "design", "--notch-freq", "100:300", "--notch-freq", "140:160:0",
        "--notch-freq", "150:160:100", "--notch-freq", "280:320:0", "--notch-freq", "200:210:0.5"},
       {{140.0, 150.0}, {200.0, 210.0}},
       ""},
      // m/z ends through the calibration then held; cursors on the m/z axis; a notch list.
      {{"swiftgen", "design", "--calib", calib, "--notch-freq", "72:721:100", "--switch-mode", "mz",
        "--notch-mz", "999.5:1000.5:0", "--cursors", "500.5:500", "--notch-mz", "cursors:0",
        "--notch-list", "400:401:0,402:403:50", "--smooth", "3"},
       {{core::KHzOfMzPoint(a, b, 500.5), core::KHzOfMzPoint(a, b, 500.0)},
        {mzLo, mzHi},
        {400.0, 401.0}},
       ""},
      {{"swiftgen", "design", "--notch-freq", "72:721:100", "--swim", "100:200:0:100:4:0"},
       {},
       "it is shaped by swim as well as by notches"},
      {{"swiftgen", "batch-notch", "--init", "200"}, {}, "its command is not a design's"},
      {{"swiftgen", "design", "--smooth", "3"}, {}, "it has no notch words"},
      {{"swiftgen", "design", "--notch-freq", "cursors:0"},
       {},
       "the notch \"cursors:0\" takes cursors that were not placed"},
  };
  for (const auto& c : cases) {
    const synth::AskedNotches n = synth::NotchesOfDesignWords(c.words, 1000.0);
    SCOPED_TRACE(c.words.back());
    EXPECT_EQ(n.asked, c.why.empty()) << n.why;
    EXPECT_EQ(n.why, c.why);
    ASSERT_EQ(n.ranges.size(), c.ranges.size());
    std::vector<synth::KHzRange> want = c.ranges;
    std::sort(want.begin(), want.end(), [](auto x, auto y) { return x.lowKHz < y.lowKHz; });
    for (std::size_t i = 0; i < want.size(); ++i) {
      EXPECT_DOUBLE_EQ(n.ranges[i].lowKHz, want[i].lowKHz) << i;
      EXPECT_DOUBLE_EQ(n.ranges[i].highKHz, want[i].highKHz) << i;
    }
  }
}

// The notches asked for take the bins of a frequency notch and report the range asked; asked
// for none, the map has none; otherwise they are found in the coded spectrum.
TEST(EjectionMap, NotchesAskedByTheDesignReplaceThoseFound) {
  const Fixture& f = TheFixture();
  const Instrument in = TestInstrument();
  EjectionRequest r = RequestFor(f, Generator::kNationalInstruments, in);
  r.design = {};
  const EjectionMap found = EjectionMapOf(r);
  ASSERT_TRUE(found.ok()) << found.error;
  ASSERT_EQ(found.notches.size(), 1u);
  EXPECT_FALSE(found.notchesAsked);
  // Found in the smoothed spectrum: narrower than the 145 .. 155 kHz asked.
  EXPECT_GT(found.notches[0].askedLowKHz, 145.0);
  EXPECT_LT(found.notches[0].askedHighKHz, 155.0);

  const std::vector<synth::KHzRange> asked = {{145.0, 155.0}};
  r.notchesAsked = true;
  r.askedNotches = asked;
  const EjectionMap m = EjectionMapOf(r);
  ASSERT_TRUE(m.ok()) << m.error;
  EXPECT_TRUE(m.notchesAsked);
  ASSERT_EQ(m.notches.size(), 1u);
  const synth::NotchFigures& n = m.notches[0];
  EXPECT_EQ(n.askedLowKHz, 145.0);
  EXPECT_EQ(n.askedHighKHz, 155.0);
  EXPECT_EQ(n.askedLowMz, core::MzOfHz(in.coeffA, in.coeffB, 155000.0));
  EXPECT_EQ(n.askedHighMz, core::MzOfHz(in.coeffA, in.coeffB, 145000.0));
  // The same waveform: the same ranges, kept range and edges.
  ASSERT_EQ(m.ranges.size(), found.ranges.size());
  for (std::size_t i = 0; i < m.ranges.size(); ++i)
    EXPECT_EQ(m.ranges[i].lowMz, found.ranges[i].lowMz);
  EXPECT_EQ(n.keptLowMz, found.notches[0].keptLowMz);
  EXPECT_EQ(n.lowEdgeHz, found.notches[0].lowEdgeHz);
  const std::vector<std::string> lines = synth::FormatEjectionLines(m, false);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Notches: 1 asked by the design's notch words"),
            lines.end());

  r.askedNotches = {};
  const EjectionMap none = EjectionMapOf(r);
  ASSERT_TRUE(none.ok()) << none.error;
  EXPECT_TRUE(none.notches.empty());
}
