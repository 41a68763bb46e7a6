#include "core/workspace.h"

#include <gtest/gtest.h>

TEST(Workspace, StartsEmptyInFrequencyMode) {
  ResetWorkspace();
  const Workspace& w = gWorkspace;
  EXPECT_EQ(w.numPoints, 0);
  EXPECT_EQ(w.spectrumAllocated, 0);
  EXPECT_TRUE(w.spectrum.empty());
  EXPECT_TRUE(w.waveform.empty());
  EXPECT_EQ(w.freqMode, 1);
  EXPECT_EQ(w.mzMode, 0);
  EXPECT_EQ(w.convertArb, 0);
  EXPECT_EQ(w.bandwidthKHz, 0.0);
  EXPECT_EQ(w.trapVoltage, 0.0);
  EXPECT_EQ(w.highMassCutoff, 0.0);
  EXPECT_EQ(w.spectrumPlotShown, 0);
  EXPECT_EQ(w.outputPlotShown, 0);
  EXPECT_EQ(w.swiftPanel, 0);
  EXPECT_EQ(w.menuBar, 0);
  EXPECT_FALSE(SpectrumInDesign());
}

TEST(Workspace, ResizeKeepsLeadingBinsAndZeroesNewOnes) {
  ResetWorkspace();
  Workspace& w = gWorkspace;
  ASSERT_TRUE(ResizeSpectrum(4));
  w.spectrum = {1, 2, 3, 4};
  ASSERT_TRUE(ResizeSpectrum(6));
  EXPECT_EQ(w.spectrum, (std::vector<double>{1, 2, 3, 4, 0, 0}));
  ASSERT_TRUE(ResizeSpectrum(2));
  EXPECT_EQ(w.spectrum, (std::vector<double>{1, 2}));
  EXPECT_EQ(w.spectrumAllocated, 1);
  w.numPoints = 2;
  EXPECT_TRUE(SpectrumInDesign());
  w.numPoints = 4;  // synthesized: twice the bins
  EXPECT_FALSE(SpectrumInDesign());
}

TEST(Workspace, FailedResizeLeavesSpectrumAsItWas) {
  ResetWorkspace();
  Workspace& w = gWorkspace;
  ASSERT_TRUE(ResizeSpectrum(3));
  w.spectrum = {7, 8, 9};
  EXPECT_FALSE(ResizeSpectrum(std::size_t{1} << 62));
  EXPECT_EQ(w.spectrum, (std::vector<double>{7, 8, 9}));
}

TEST(Workspace, ByteSizesAreSixtyFourBit) {
  EXPECT_EQ(ArrayBytes(67108864), 536870912u);
  EXPECT_EQ(ArrayBytes(std::uint64_t{1} << 31), std::uint64_t{1} << 34);
}
