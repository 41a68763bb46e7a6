#include "core/calibration.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/workspace.h"

namespace {
constexpr double kA = 144294492.759753;
constexpr double kB = -354277414.101084;
}  // namespace

TEST(Calibration, BandLimitsAtTheDefaults) {
  const core::BandLimitsResult r = core::BandLimits(kA, kB, 1.0, 10000.0, 262144);
  EXPECT_NEAR(r.mzLow, 14.429445733, 1e-8);
  EXPECT_NEAR(r.mzHigh, 3539135.96, 0.01);
  // The two terms of the high limit: the B term takes part at every bin count.
  EXPECT_NEAR(kA * 262144 / (10000.0 * 1000.0), 3782593.551, 1e-3);
  EXPECT_NEAR(kB * 1.0 * (262144.0 * 262144.0) / (10000.0 * 10000.0 * 1000000.0), -243457.585,
              1e-3);
}

TEST(Calibration, TrapVoltageDividesTheLowAndMultipliesTheHighBTerm) {
  const core::BandLimitsResult one = core::BandLimits(kA, kB, 1.0, 10000.0, 262144);
  const core::BandLimitsResult two = core::BandLimits(kA, kB, 2.0, 10000.0, 262144);
  const double lowB = kB / (10000.0 * 10000.0 * 1000000.0);
  EXPECT_NEAR(two.mzLow - one.mzLow, lowB / 2.0 - lowB, 1e-15);
  EXPECT_NEAR(two.mzHigh - one.mzHigh, -243457.585, 1e-3);
  // With V = 1 both limits are the m/z of their frequencies.
  EXPECT_DOUBLE_EQ(one.mzLow, core::MzOfFrequency(kA, kB, 10000.0 * 1000.0));
  EXPECT_NEAR(one.mzHigh, core::MzOfFrequency(kA, kB, 10000.0 * 1000.0 / 262144), 1e-6);
}

TEST(Calibration, FrequencyOfThousand) {
  const double f = core::FrequencyOfMz(kA, kB, 1000.0);
  EXPECT_NEAR(f, 144.29203747, 1e-8);
  EXPECT_NEAR(core::MzOfFrequency(kA, kB, f * 1000.0), 1000.0, 1e-9);
}

TEST(Calibration, MzOfFrequencyInvertsFrequencyOfMz) {
  for (double m : {1.0, 14.43, 100.0, 200.0, 1500.0, 3000.0, 20000.0, 200000.0}) {
    const double back = core::MzOfFrequency(kA, kB, 1000.0 * core::FrequencyOfMz(kA, kB, m));
    EXPECT_NEAR(back, m, m * 1e-12) << m;
  }
}

TEST(Calibration, NoUsableFrequencyWithoutAPositiveMz) {
  EXPECT_FALSE(std::isfinite(core::FrequencyOfMz(kA, kB, 0.0)));
  EXPECT_LT(core::FrequencyOfMz(kA, kB, -5.0), 0.0);
  // A*A + 4*m*B < 0 for a large enough m when B is negative.
  EXPECT_FALSE(std::isfinite(core::FrequencyOfMz(kA, kB, 1e10)));
}

TEST(Calibration, FieldStrengthOfTheDefaultCoefficient) {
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
  EXPECT_NEAR(FrequencyOfMz(1000.0), 144.29203747, 1e-8);
  EXPECT_DOUBLE_EQ(MzOfFrequency(2e5), core::MzOfFrequency(kA, kB, 2e5));
}
