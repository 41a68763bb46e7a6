#include "core/calibration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/workspace.h"

namespace {
constexpr double kA = 144294492.759753;
constexpr double kB = -354277414.101084;
}  // namespace

TEST(Calibration, BandLimitsAtTheDefaults) {
  const core::BandLimitsResult r = core::BandLimits(kA, kB, 1.0, 10000.0, 262144);
  EXPECT_NEAR(r.mzLow, 14.429445733, 1e-8);
  EXPECT_NEAR(r.mzHigh, 3539135.96, 0.01);
  // The B term takes part in the high limit at every bin count: without it the limit is the
  // A term alone, 3782593.551.
  const core::BandLimitsResult aOnly = core::BandLimits(kA, 0.0, 1.0, 10000.0, 262144);
  EXPECT_NEAR(aOnly.mzHigh, 3782593.551, 1e-3);
  EXPECT_NEAR(r.mzHigh - aOnly.mzHigh, -243457.585164, 1e-6);
}

TEST(Calibration, TrapVoltageDividesTheLowAndMultipliesTheHighBTerm) {
  const core::BandLimitsResult one = core::BandLimits(kA, kB, 1.0, 10000.0, 262144);
  const core::BandLimitsResult two = core::BandLimits(kA, kB, 2.0, 10000.0, 262144);
  // The low B term, B / 10^14 = -3.5427741e-6 at V = 1, is halved at V = 2.
  EXPECT_NEAR(two.mzLow - one.mzLow, 1.771387070505e-6, 1e-15);
  // The high B term, -243457.585 at V = 1, is doubled.
  EXPECT_NEAR(two.mzHigh - one.mzHigh, -243457.585, 1e-3);
  // With V = 1 both limits are the m/z of their frequencies.
  EXPECT_DOUBLE_EQ(one.mzLow, core::MzOfHz(kA, kB, 10000.0 * 1000.0));
  EXPECT_NEAR(one.mzHigh, core::MzOfHz(kA, kB, 10000.0 * 1000.0 / 262144), 1e-6);
}

TEST(Calibration, FrequencyOfThousand) {
  const double f = core::KHzOfMz(kA, kB, 1000.0);
  EXPECT_NEAR(f, 144.29203747, 1e-8);
  EXPECT_NEAR(core::MzOfHz(kA, kB, f * 1000.0), 1000.0, 1e-9);
}

TEST(Calibration, MzOfHzInvertsKHzOfMz) {
  for (double m : {1.0, 14.43, 100.0, 200.0, 1500.0, 3000.0, 20000.0, 200000.0}) {
    const double back = core::MzOfHz(kA, kB, 1000.0 * core::KHzOfMz(kA, kB, m));
    EXPECT_NEAR(back, m, m * 1e-12) << m;
  }
}

TEST(Calibration, NoUsableFrequencyWithoutAPositiveMz) {
  EXPECT_FALSE(std::isfinite(core::KHzOfMz(kA, kB, 0.0)));
  EXPECT_LT(core::KHzOfMz(kA, kB, -5.0), 0.0);
  // A*A + 4*m*B < 0 for a large enough m when B is negative.
  EXPECT_FALSE(std::isfinite(core::KHzOfMz(kA, kB, 1e10)));
}

// A point of the band (a notch bound) has no frequency at or below m/z 0 or without a real root;
// an end of a range there stands for the top of the band, and still has none without a root.
TEST(Calibration, EdgeRulesOfPointsAndRangeEnds) {
  const double inf = std::numeric_limits<double>::infinity();
  const double f1000 = core::KHzOfMz(kA, kB, 1000.0);
  struct Case {
    double mz;
    double point;  // NaN: no frequency
    double end;
  };
  const double none = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {{1000.0, f1000, f1000}, {0.0, none, 10000.0}, {-5.0, none, 10000.0},
                        {-inf, none, 10000.0},  {1e10, none, none},   {none, none, none}};
  for (const Case& c : cases) {
    const double point = core::KHzOfMzPoint(kA, kB, c.mz);
    const double end = core::KHzOfMzEnd(kA, kB, c.mz, 10000.0);
    if (std::isnan(c.point)) {
      EXPECT_TRUE(std::isnan(point)) << c.mz << " " << point;
    } else {
      EXPECT_EQ(point, c.point) << c.mz;
    }
    if (std::isnan(c.end)) {
      EXPECT_TRUE(std::isnan(end)) << c.mz << " " << end;
    } else {
      EXPECT_EQ(end, c.end) << c.mz;
    }
  }
}

// The forms the graph and the remembered view use agree with the relation itself to rounding;
// each keeps its own order, so they need not agree to the last bit.
TEST(Calibration, BinAndKHzFormsAreTheRelation) {
  const double n = 262144.0, bw = 10000.0;
  for (double bin : {1.0, 2.0, 1000.0, 262143.0}) {
    const double hz = bin * bw * 1000.0 / n;
    const double mz = core::MzOfHz(kA, kB, hz);
    EXPECT_NEAR(core::MzOfBin(bin, n, kA, kB, bw), mz, std::abs(mz) * 1e-14) << bin;
    EXPECT_NEAR(core::MzOfKHz(kA, kB, hz / 1000.0), mz, std::abs(mz) * 1e-14) << bin;
  }
  const double binOne = core::MzOfHz(kA, kB, bw * 1000.0 / n);
  EXPECT_NEAR(core::MzOfBinOne(kA, kB, bw, n), binOne, binOne * 1e-14);
}

// The m/z axis starts where the relation falls with every bin: at the usual sizes that is bin 1;
// once bin 1 lies below the peak frequency (-2B/A, about 4.91 Hz at the default calibration) the
// lowest bins rise with frequency, and bin 1 may even have a negative m/z.
TEST(Calibration, MzAxisStartsOnTheFallingBranch) {
  struct Case {
    double bins, bandwidthKHz;
    bool fromBinOne;
  };
  for (const Case& c :
       {Case{262144, 10000, true}, Case{1048576, 5000, true}, Case{1048576, 10000, true},
        Case{2097152, 5000, false}, Case{4194304, 5000, false}, Case{4194304, 10000, false},
        Case{33554432, 10000, false}, Case{33554432, 50000, false}}) {
    const double first = core::FirstMzBin(c.bins, kA, kB, c.bandwidthKHz);
    const auto mz = [&](double i) { return core::MzOfBin(i, c.bins, kA, kB, c.bandwidthKHz); };
    const std::string where = std::to_string(c.bins) + " bins at " +
                              std::to_string(c.bandwidthKHz) + " kHz, first bin " +
                              std::to_string(first);
    EXPECT_EQ(first == 1.0, c.fromBinOne) << where;
    // Falling from the first bin on, above 0, and the bin before it not on that branch.
    for (double i = first; i < first + 64; ++i) EXPECT_GT(mz(i), mz(i + 1)) << where << " " << i;
    EXPECT_GT(mz(first), 0.0) << where;
    EXPECT_GT(mz(c.bins - 1), 0.0) << where;
    if (first > 1.0) {
      EXPECT_FALSE(mz(first - 1) > mz(first) && mz(first - 1) > 0.0) << where;
    }
    // The first bin's frequency is the peak's to a bin.
    const double hz = first * c.bandwidthKHz * 1000.0 / c.bins;
    if (first > 1.0) {
      EXPECT_NEAR(hz, -2.0 * kB / kA, c.bandwidthKHz * 1000.0 / c.bins) << where;
    }
    EXPECT_EQ(core::MzAxisTop(c.bins, kA, kB, c.bandwidthKHz), mz(first)) << where;
  }
  // A positive B falls everywhere: bin 1 starts the axis.
  EXPECT_EQ(core::FirstMzBin(33554432, kA, 1.0e8, 10000), 1.0);
}

// Tesla per unit of A is 2 pi u / e (the cyclotron relation f = e B / (2 pi m)); the constant is
// the one the program has always used, a few parts in a million from today's CODATA figures.
TEST(Calibration, FieldStrengthFactorIsTheCyclotronRelation) {
  const double pi = 3.14159265358979323846;
  const double u = 1.66053906660e-27, e = 1.602176634e-19;
  EXPECT_NEAR(core::fieldStrengthFactor / (2.0 * pi * u / e), 1.0, 1e-5);
  EXPECT_NEAR(kA * core::fieldStrengthFactor, 9.396623012, 1e-9);
}

TEST(Calibration, WorkspaceFormsUseTheWorkspaceCoefficients) {
  ResetWorkspace();
  gWorkspace.coeffA = kA;
  gWorkspace.coeffB = kB;
  gWorkspace.trapVoltage = 1.0;
  gWorkspace.bandwidthKHz = 10000.0;
  gWorkspace.numPoints = 262144;
  BandLimits();
  EXPECT_NEAR(gWorkspace.mzLow, 14.429445733, 1e-8);
  EXPECT_NEAR(KHzOfMz(1000.0), 144.29203747, 1e-8);
  EXPECT_DOUBLE_EQ(MzOfHz(2e5), core::MzOfHz(kA, kB, 2e5));
}
