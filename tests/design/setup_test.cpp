#include "ui/dialogs/setup_dialog.h"
#include "ui/window_handles.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "../ui/setup_steps.h"
#include "../support/address_space_limit.h"
#include "app_fixture.h"
#include "complex_synthesis.h"
#include "core/big_arrays.h"
#include "core/calibration.h"
#include "synth/swift_kernels.h"
#include "ui/graph.h"

namespace {

using namespace setup_test;
using SetUpTest = AppTest;

constexpr double kDefaultA = 144294492.759753;
constexpr double kDefaultB = -354277414.101084;

TEST_F(SetUpTest, DefaultsGive262144ClearedBinsOverTenMegahertz) {
  SetResetOk();
  EXPECT_EQ(ws().numPoints, 262144);
  EXPECT_EQ(ws().bandwidthKHz, 10000.0);
  ASSERT_EQ(ws().spectrum.size(), 262144u);
  EXPECT_TRUE(
      std::all_of(ws().spectrum.begin(), ws().spectrum.end(), [](double v) { return v == 0.0; }));
  EXPECT_EQ(ws().spectrumAllocated, 1);
  EXPECT_EQ(XRange().lo, 0.0);
  EXPECT_EQ(XRange().hi, 10000.0);
  EXPECT_TRUE(tk::GetPlots(gWindow.swiftPanel, SWIFT_WAVEFORM).empty());
  EXPECT_TRUE(tk::op::IsOperable(gWindow.swiftPanel, SWIFT_WAVEFORM));
  EXPECT_FALSE(tk::IsPanelVisible(gWindow.setResetPanel));
  // The calibration comes from its dialog, never confirmed.
  EXPECT_EQ(ws().coeffA, kDefaultA);
  EXPECT_EQ(ws().coeffB, kDefaultB);
  EXPECT_EQ(ws().trapVoltage, 1.0);
  const core::BandLimitsResult band = core::BandLimits(kDefaultA, kDefaultB, 1.0, 10000, 262144);
  EXPECT_EQ(ws().mzLow, band.mzLow);
  EXPECT_EQ(ws().mzHigh, band.mzHigh);  // no cutoff in frequency mode
}

TEST_F(SetUpTest, OkOffersTheDesignCommandsOfTheMode) {
  struct Case {
    bool mzMode;
    std::vector<int> enabled, dimmed;
  };
  const Case cases[] = {
      {false, {10, 11, 12, 13, 14, 15, 18, 20, 21, 22, 4, 5, 16, 17, 7, 50, 51}, {3, 9}},
      {true, {9, 12, 13, 14, 15, 18, 20, 21, 22, 4, 5, 16, 17, 7, 50, 51}, {3, 10, 11}},
  };
  for (const Case& c : cases) {
    SetResetOk(c.mzMode);
    for (int item : c.enabled) EXPECT_FALSE(MenuDimmed(item)) << item << " mz " << c.mzMode;
    for (int item : c.dimmed) EXPECT_TRUE(MenuDimmed(item)) << item << " mz " << c.mzMode;
  }
}

TEST_F(SetUpTest, HighMassCutoffAppliesInMzModeOnlyWhenPositive) {
  struct Case {
    bool mzMode;
    double cutoff;
    bool cut;
  };
  const Case cases[] = {{true, 3000.0, true},
                        {true, 0.0, false},
                        {true, -1.0, false},
                        {false, 3000.0, false},
                        {true, 5.0, true}};
  const double computed = core::BandLimits(kDefaultA, kDefaultB, 1.0, 10000, 262144).mzHigh;
  for (const Case& c : cases) {
    // Typed into the calibration dialog and cancelled: the set-up reads the field as it stands.
    tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_CALIB);
    tk::op::SetValue(gWindow.calibPanel, CALIB_HMASS, c.cutoff);
    tk::op::Click(gWindow.calibPanel, CALIB_CANCEL);
    SwitchMode(c.mzMode);
    const Range before = XRange();
    SetResetOk(c.mzMode);
    EXPECT_EQ(ws().mzHigh, c.cut ? c.cutoff : computed) << c.cutoff << " mz " << c.mzMode;
    if (!c.mzMode) continue;
    // The set-up does not weigh the cutoff against the band: a cutoff below mzLow leaves no
    // range to show, and the graph keeps the one it had.
    const Range shown = ws().mzLow < ws().mzHigh ? Range{ws().mzLow, ws().mzHigh} : before;
    EXPECT_EQ(XRange().lo, shown.lo) << c.cutoff;
    EXPECT_EQ(XRange().hi, shown.hi) << c.cutoff;
  }
}

TEST_F(SetUpTest, BandLimitsUseTheTrapVoltageShownInTheDialog) {
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_CALIB);
  tk::op::SetValue(gWindow.calibPanel, CALIB_TRAPV, 2.0);
  tk::op::SetValue(gWindow.calibPanel, CALIB_HMASS, 0.0);
  tk::op::Click(gWindow.calibPanel, CALIB_CANCEL);
  SetResetOk(true);
  EXPECT_EQ(ws().trapVoltage, 2.0);
  const core::BandLimitsResult band = core::BandLimits(kDefaultA, kDefaultB, 2.0, 10000, 262144);
  EXPECT_EQ(ws().mzLow, band.mzLow);
  EXPECT_EQ(ws().mzHigh, band.mzHigh);
  EXPECT_NE(band.mzLow, core::BandLimits(kDefaultA, kDefaultB, 1.0, 10000, 262144).mzLow);
}

void ChooseTek() {
  OpenSetReset();
  tk::op::Toggle(gWindow.setResetPanel, SRESET_TEKARB);
}

double TekStep() {
  double step = 0.0;
  tk::GetCtrlAttribute(gWindow.setResetPanel, SRESET_BANDWIDTHTEK, tk::Attr::IncrValue, &step);
  return step;
}

// The gap to the next lower Tektronix bandwidth (divider g + 1), plus 0.01 kHz.
double GapBelow(int divider) { return 12500.0 / divider - 12500.0 / (divider + 1) + 0.01; }

TEST_F(SetUpTest, TektronixBandwidthMovesUpToAWholeDivider) {
  struct Case {
    double typed;
    int divider;
    double stepAbout;
  };
  const Case cases[] = {
      {625.0, 20, 29.772},
      {1000.0, 12, 80.138},
      {500.0, 25, 19.241},
      {6250.0, 2, 2083.343},
      {600.0, 20, 29.772},
      {6249.0, 2, 2083.343},
      // 1 / (1 x 2 x 1000 x 4e-8) falls just short of 12500 in doubles: divider 12499.
      {1.0, 12499, 0.01008},
      {12500.0 / 3, 2, 2083.343},
  };
  ChooseTek();
  for (const Case& c : cases) {
    tk::op::Enter(gWindow.setResetPanel, SRESET_BANDWIDTHTEK, c.typed);
    const double kHz = Field(gWindow.setResetPanel, SRESET_BANDWIDTHTEK);
    EXPECT_NEAR(kHz, 12500.0 / c.divider, 1e-9) << c.typed;
    EXPECT_GE(kHz, c.typed - 1e-9) << c.typed;
    EXPECT_NEAR(TekStep(), GapBelow(c.divider), 1e-9) << c.typed;
    EXPECT_NEAR(TekStep(), c.stepAbout, 1e-3) << c.typed;
  }
  tk::op::Enter(gWindow.setResetPanel, SRESET_BANDWIDTHTEK, 625.0);
  EXPECT_EQ(Field(gWindow.setResetPanel, SRESET_BANDWIDTHTEK), 625.0);
}

TEST_F(SetUpTest, TektronixArrowsStepOneDividerAtATime) {
  ChooseTek();
  for (double start : {625.0, 500.0, 1000.0, 3125.0}) {
    tk::op::Enter(gWindow.setResetPanel, SRESET_BANDWIDTHTEK, start);
    const double kHz = Field(gWindow.setResetPanel, SRESET_BANDWIDTHTEK);
    const int divider = static_cast<int>(std::lround(12500.0 / kHz));
    const double step = TekStep();
    tk::op::Enter(gWindow.setResetPanel, SRESET_BANDWIDTHTEK, kHz - step);
    EXPECT_NEAR(Field(gWindow.setResetPanel, SRESET_BANDWIDTHTEK), 12500.0 / (divider + 1), 1e-9)
        << start << " down";
    tk::op::Enter(gWindow.setResetPanel, SRESET_BANDWIDTHTEK, kHz);
    tk::op::Enter(gWindow.setResetPanel, SRESET_BANDWIDTHTEK, kHz + step);
    EXPECT_NEAR(Field(gWindow.setResetPanel, SRESET_BANDWIDTHTEK), 12500.0 / (divider - 1), 1e-9)
        << start << " up";
  }
}

TEST_F(SetUpTest, TektronixBandwidthWithoutDividerKeepsTheLastValidOne) {
  ChooseTek();
  // Never quantized: back to the panel's own value and step.
  tk::op::Enter(gWindow.setResetPanel, SRESET_BANDWIDTHTEK, 0.0);
  EXPECT_EQ(Field(gWindow.setResetPanel, SRESET_BANDWIDTHTEK), 625.0);
  EXPECT_EQ(TekStep(), 19.25);
  for (double bad : {0.0, 1e-7, -5.0}) {
    tk::op::Enter(gWindow.setResetPanel, SRESET_BANDWIDTHTEK, 1000.0);
    const double kept = Field(gWindow.setResetPanel, SRESET_BANDWIDTHTEK);
    const double step = TekStep();
    tk::op::Enter(gWindow.setResetPanel, SRESET_BANDWIDTHTEK, bad);
    EXPECT_EQ(Field(gWindow.setResetPanel, SRESET_BANDWIDTHTEK), kept) << bad;
    EXPECT_EQ(TekStep(), step) << bad;
  }
  tk::op::Click(gWindow.setResetPanel, SRESET_OK);
  EXPECT_NEAR(ws().bandwidthKHz, 12500.0 / 12, 1e-9);
  EXPECT_EQ(ws().numPoints, 32768);  // "64K" halved
  EXPECT_TRUE(std::isfinite(ws().mzLow));
  EXPECT_EQ(XRange().hi, ws().bandwidthKHz);
}

TEST_F(SetUpTest, GeneratorSwitchesActAsOneChoice) {
  struct Case {
    int control;  // toggled
    bool tek;     // generator chosen afterwards
  };
  const Case cases[] = {{SRESET_TEKARB, true}, {SRESET_TEKARB, false}, {SRESET_NIARB, true},
                        {SRESET_NIARB, false}, {SRESET_NIARB, true},   {SRESET_TEKARB, false}};
  OpenSetReset();
  const int p = gWindow.setResetPanel;
  auto visible = [&](int control) {
    double v = 0;
    tk::GetCtrlAttribute(p, control, tk::Attr::Visible, &v);
    return v != 0;
  };
  for (const Case& c : cases) {
    tk::op::Toggle(p, c.control);
    // The workspace keeps the generator of its design until OK.
    EXPECT_EQ(ws().generator, core::Generator::kNationalInstruments);
    EXPECT_EQ(Switch(p, SRESET_TEKARB), c.tek ? 1 : 0);
    EXPECT_EQ(Switch(p, SRESET_NIARB), c.tek ? 0 : 1);
    for (int control : {SRESET_BANDWIDTHTEK, SRESET_DATAPTEK})
      EXPECT_EQ(visible(control), c.tek) << control;
    for (int control : {SRESET_BANDWIDTHNI, SRESET_DATAPNI, SRESET_TEXTMSG, SRESET_TEXTMSG_2})
      EXPECT_EQ(visible(control), !c.tek) << control;
  }
}

// A pick in a data-point ring is only what the panel shows until OK: CANCEL leaves the design as
// it was, and Process on it writes the points that design was made for (a 1M Tektronix design,
// the ring at 512K then 1M, CANCEL, Process, Save must not give 2097152 points).
TEST_F(SetUpTest, RingPickThenCancelLeavesTheDesign) {
  struct Case {
    bool tek;
    const char* designed;
    std::vector<const char*> picked;
  };
  const Case cases[] = {
      {true, "1M", {"512K", "1M"}}, {false, "512K", {"1M"}}, {false, "16K", {"2K"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.designed);
    OpenSetReset();
    int tek = 0;
    tk::GetCtrlVal(gWindow.setResetPanel, SRESET_TEKARB, &tek);
    if ((tek != 0) != c.tek) tk::op::Toggle(gWindow.setResetPanel, SRESET_TEKARB);
    const int ring = c.tek ? SRESET_DATAPTEK : SRESET_DATAPNI;
    tk::op::Choose(gWindow.setResetPanel, ring, c.designed);
    tk::op::Click(gWindow.setResetPanel, SRESET_OK);
    FillRamp(ws().spectrum);
    ResetMainPanel(0, 0);
    const auto design = ws().spectrum;
    const int bins = ws().numPoints;

    OpenSetReset();
    for (const char* label : c.picked) tk::op::Choose(gWindow.setResetPanel, ring, label);
    tk::op::Click(gWindow.setResetPanel, SRESET_CANCEL);
    EXPECT_FALSE(tk::IsPanelVisible(gWindow.setResetPanel));
    EXPECT_EQ(ws().numPoints, bins);
    EXPECT_EQ(ws().spectrum, design);
    EXPECT_EQ(PlotsOfColor(tk::VAL_RED).size(), 1u);
    EXPECT_FALSE(MenuDimmed(MENU_SPEC_PROCESS));
  }
}

TEST_F(SetUpTest, RingPickBeforeAnySetUpAllocatesNothing) {
  OpenSetReset();
  tk::op::Choose(gWindow.setResetPanel, SRESET_DATAPNI, "2K");
  EXPECT_EQ(ws().numPoints, 0);
  EXPECT_TRUE(ws().spectrum.empty());
  EXPECT_EQ(ws().spectrumAllocated, 0);
  tk::op::Click(gWindow.setResetPanel, SRESET_OK);
  EXPECT_EQ(ws().numPoints, 1024);
}

// A batch sets the workspace to its own generator; the Set/Reset OK after it sets up for the
// generator its panel shows, not for the one the batch left.
TEST_F(SetUpTest, OkUsesTheGeneratorThePanelShowsAfterABatch) {
  OpenSetReset();
  tk::op::Toggle(gWindow.setResetPanel, SRESET_TEKARB);
  tk::op::Choose(gWindow.setResetPanel, SRESET_DATAPTEK, "16K");
  tk::op::Click(gWindow.setResetPanel, SRESET_OK);
  ASSERT_EQ(ws().generator, core::Generator::kTektronix);
  ws().generator = core::Generator::kNationalInstruments;  // as a batch (always National
                                                           // Instruments) leaves the workspace
  OpenSetReset();
  tk::op::Click(gWindow.setResetPanel, SRESET_OK);
  EXPECT_EQ(ws().generator, core::Generator::kTektronix);
  EXPECT_EQ(ws().numPoints, 8192);
  EXPECT_EQ(ws().bandwidthKHz, 625.0);
}

TEST_F(SetUpTest, SecondOkClearsTheDesignAndKeepsTheBinCount) {
  SetResetOk();
  FillRamp(ws().spectrum);
  ResetMainPanel(0, 0);
  ws().numPoints *= 2;  // as a synthesis leaves it
  SetResetOk();
  EXPECT_EQ(ws().numPoints, 262144);
  EXPECT_EQ(ws().spectrum, std::vector<double>(262144, 0.0));
  EXPECT_EQ(ws().spectrumPlotShown, 0);
  EXPECT_EQ(ws().outputPlotShown, 0);
  EXPECT_TRUE(tk::GetPlots(gWindow.swiftPanel, SWIFT_WAVEFORM).empty());
}

// A set-up to another size clears the bins it keeps and adds zeros: from a ramp at 512K data
// points to 1M (a spectrum made afresh) and to 256K (the same storage, shrunk).
TEST_F(SetUpTest, SetUpToAnotherSizeClearsEveryBin) {
  for (const char* dataPoints : {"1M", "256K"}) {
    SetResetOk();
    FillRamp(ws().spectrum);
    ResetMainPanel(0, 0);
    SetResetOk(false, dataPoints);
    const std::size_t bins = std::string(dataPoints) == "1M" ? 524288 : 131072;
    ASSERT_EQ(ws().spectrum.size(), bins) << dataPoints;
    EXPECT_EQ(ws().spectrum, std::vector<double>(bins, 0.0)) << dataPoints;
  }
}

// Arrays kept for a next operation of the spectrum's size (here the complex record of a synthesis
// of its 262144 bins, 8 MiB) serve nothing once the set-up changes the size: they are given back
// then, and kept by a set-up of the same size.
TEST_F(SetUpTest, SetUpToAnotherSizeGivesTheKeptArraysBack) {
  struct Case {
    const char* dataPoints;
    bool kept;
  };
  const Case cases[] = {{"512K", true}, {"1M", false}};
  for (const Case& c : cases) {
    SetResetOk();
    std::fill(ws().spectrum.begin() + 10, ws().spectrum.begin() + 1000, 100.0);
    synth_test::PathOptions options;
    options.realOutputFft = false;
    std::vector<double> waveform(2 * ws().spectrum.size());
    ASSERT_EQ(synth_test::Synthesize(ws().spectrum, options, waveform).status,
              synth::SynthStatus::kOk);
    const std::size_t kept = core::KeptArrayBytes();
    ASSERT_GT(kept, 0u);
    SetResetOk(false, c.dataPoints);
    EXPECT_EQ(core::KeptArrayBytes(), c.kept ? kept : 0u) << c.dataPoints;
    SetResetOk();
  }
}

TEST_F(SetUpTest, LargestChoiceWithoutMemoryLeavesTheWorkspaceAsItWas) {
  if (kAddressSanitizer) GTEST_SKIP() << "the sanitizer reserves more address space than a cap";
  SetResetOk();
  FillRamp(ws().spectrum);
  ResetMainPanel(0, 0);
  const Workspace before = ws();
  const std::vector<int> menusBefore = MenuStates();
  OpenSetReset();
  {
    AddressSpaceLimit cap(64u << 20);
    ASSERT_TRUE(cap.active());
    // The ring pick allocates nothing; OK asks for 33554432 bins (256 MiB).
    tk::op::Choose(gWindow.setResetPanel, SRESET_DATAPNI, "***64M");
    tk::op::Click(gWindow.setResetPanel, SRESET_OK);
  }
  ASSERT_EQ(popups.messages().size(), 1u);
  EXPECT_EQ(popups.messages()[0].title, "Set/Reset");
  EXPECT_NE(popups.messages()[0].text.find("not enough memory"), std::string::npos);
  EXPECT_NE(popups.messages()[0].text.find("33554432"), std::string::npos);
  EXPECT_EQ(ws().numPoints, before.numPoints);
  EXPECT_EQ(ws().bandwidthKHz, before.bandwidthKHz);
  EXPECT_EQ(ws().mzLow, before.mzLow);
  EXPECT_EQ(ws().mzHigh, before.mzHigh);
  EXPECT_EQ(ws().trapVoltage, before.trapVoltage);
  EXPECT_EQ(ws().spectrum, before.spectrum);
  EXPECT_EQ(ws().spectrumPlotShown, 1);
  EXPECT_EQ(PlotsOfColor(tk::VAL_RED).size(), 1u);
  EXPECT_TRUE(tk::IsPanelVisible(gWindow.setResetPanel));  // for a smaller choice
  EXPECT_EQ(tk::GetWaitCursor(), 0);
  EXPECT_EQ(MenuStates(), menusBefore);

  // With the memory back the same OK goes through.
  tk::op::Choose(gWindow.setResetPanel, SRESET_DATAPNI, "4 M");
  tk::op::Click(gWindow.setResetPanel, SRESET_OK);
  EXPECT_EQ(ws().numPoints, 2097152);
}

}  // namespace
