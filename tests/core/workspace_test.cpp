#include "core/workspace.h"

#include <gtest/gtest.h>

#include "core/big_arrays.h"

// Every field, changed, comes back to its initial value with ResetWorkspace: no arrays, nothing
// counted, no design, frequency mode, National Instruments, no conversion generator chosen, no handles.
TEST(Workspace, ResetBringsEveryFieldBackToItsInitialValue) {
  struct IntField {
    const char* name;
    int Workspace::*field;
    int initial;
  };
  const IntField ints[] = {
      {"spectrumAllocated", &Workspace::spectrumAllocated, 0},
      {"waveformUnsaved", &Workspace::waveformUnsaved, 0},
      {"numPoints", &Workspace::numPoints, 0},
      {"mzMode", &Workspace::mzMode, 0},
      {"freqMode", &Workspace::freqMode, 1},
      {"spectrumPlotShown", &Workspace::spectrumPlotShown, 0},
      {"outputPlotShown", &Workspace::outputPlotShown, 0},
  };
  struct DoubleField {
    const char* name;
    double Workspace::*field;
    double initial;
  };
  const DoubleField doubles[] = {
      {"bandwidthKHz", &Workspace::bandwidthKHz, 0.0},
      {"coeffA", &Workspace::coeffA, 0.0},
      {"coeffB", &Workspace::coeffB, 0.0},
      {"trapVoltage", &Workspace::trapVoltage, 0.0},
      {"highMassCutoff", &Workspace::highMassCutoff, 0.0},
      {"mzLow", &Workspace::mzLow, 0.0},
      {"mzHigh", &Workspace::mzHigh, 0.0},
      {"cursor1X", &Workspace::cursor1X, 0.0},
      {"cursor2X", &Workspace::cursor2X, 0.0},
      {"savedFreqLow", &Workspace::savedFreqLow, 0.0},
      {"savedFreqHigh", &Workspace::savedFreqHigh, 0.0},
      {"savedMzLow", &Workspace::savedMzLow, 0.0},
      {"savedMzHigh", &Workspace::savedMzHigh, 0.0},
      {"hadamardWidthHz", &Workspace::hadamardWidthHz, 0.0},
  };
  Workspace& w = gWorkspace;
  ASSERT_TRUE(ResizeSpectrum(8));
  w.waveform.assign(16, 0.5);
  for (const IntField& f : ints) w.*f.field = f.initial + 7;
  for (const DoubleField& f : doubles) w.*f.field = f.initial + 7.5;
  w.phase = core::Phase::kSynthesized;
  w.waveformNote = {true, true, core::Generator::kTektronix, w.waveform.data(), w.waveform.size()};
  w.lastTekBandwidth = {625.0, 0.5};
  w.generator = core::Generator::kTektronix;
  w.conversionGenerator = core::Generator::kTektronix;
  const std::uint64_t changes = w.spectrumChanges;

  ResetWorkspace();
  for (const IntField& f : ints) EXPECT_EQ(w.*f.field, f.initial) << f.name;
  for (const DoubleField& f : doubles) EXPECT_EQ(w.*f.field, f.initial) << f.name;
  EXPECT_EQ(w.phase, core::Phase::kNoDesign);
  // What made the waveform before is no note of any waveform after.
  EXPECT_FALSE(w.waveformNote.valid);
  EXPECT_EQ(w.waveformNote.data, nullptr);
  EXPECT_EQ(w.lastTekBandwidth.bandwidthKHz, 0.0);
  EXPECT_EQ(w.lastTekBandwidth.step, 0.0);
  EXPECT_EQ(w.generator, core::Generator::kNationalInstruments);
  EXPECT_FALSE(w.conversionGenerator.has_value());
  EXPECT_TRUE(w.spectrum.empty());
  EXPECT_TRUE(w.waveform.empty());
  EXPECT_GT(w.spectrumChanges, changes);  // what came from the old spectrum never passes as new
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

// The arrays kept for a next operation serve one size: noting another size gives them back,
// noting the same one again keeps them; a reset of the workspace does not touch them (they are
// storage, no result depends on them).
TEST(Workspace, KeptArraysGoWhenTheSizeChangesNotWithAReset) {
  static int released = 0;
  core::RegisterKeptArrays([] { ++released; }, [] { return std::size_t{0}; });
  core::KeepArraysForSize(1024);
  const struct {
    std::size_t size;
    bool reset;
    int releases;
  } steps[] = {{1024, false, 0}, {2048, false, 1}, {2048, true, 0}, {1024, false, 1}};
  for (const auto& step : steps) {
    const int before = released;
    if (step.reset) ResetWorkspace();
    core::KeepArraysForSize(step.size);
    EXPECT_EQ(released - before, step.releases) << step.size;
  }
}
