// The notch dialogs driven as an operator drives them, and the m/z notch's record applied as
// Undo and Redo apply it. With the calibration dialog's defaults, 10000 kHz and 262144 bins, one
// bin is 0.03814697265625 kHz wide: 1 kHz is bin 26.2, 100 kHz bin 2621.4, f(1500) = 96.194 kHz bin
// 2521.7 and f(100) = 1442.942 kHz bin 37825.7.
#include "design/notch_mz_op.h"
#include "ui/window_handles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "core/calibration.h"
#include "design/design_kernels.h"
#include "design_steps.h"
#include "ui/graph.h"

using design_test::FreqNotchOk;
using design_test::MzNotchOk;
using design_test::OnlyRangeHolds;
using design_test::SetResetOk;
using design_test::SwitchMode;

namespace {

class NotchTest : public AppTest {
 protected:
  // An output plot on the graph, as a synthesis with output display leaves it.
  void ShowOutputPlot() {
    const std::vector<double> output(ws().spectrum.size(), 1.0);
    MakeGraph(output.data(), static_cast<int>(output.size()), kOutputPlot);
    ASSERT_EQ(ws().outputPlotShown, 1);
  }
  double CalibField(int control) { return setup_test::Field(gWindow.calibPanel, control); }
};

TEST_F(NotchTest, MzNotchFillsFromTheHighMassBinUpToTheLowMassBin) {
  struct Case {
    bool mzModeAtOk;  // the dialog is opened in m/z mode and may be confirmed after a switch
    double low, high;
    std::size_t start, end;
  };
  const Case cases[] = {
      {true, 100, 1500, 2521, 37825},  {true, 1500, 100, 2521, 37825},
      {false, 100, 1500, 2521, 37825}, {false, 1500, 100, 2521, 37825},
      {true, 500, 500, 0, 0},  // equal bounds change no bin
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.low << " .. " << c.high << " m/z mode " << c.mzModeAtOk);
    SetResetOk({.mzMode = true});
    tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_NOTCHMZ);
    if (!c.mzModeAtOk) SwitchMode(false);
    MzNotchOk(c.low, c.high, 100.0, /*fromMenu=*/false);
    EXPECT_TRUE(OnlyRangeHolds(ws().spectrum, c.start, c.end, 100.0, 0.0));
    EXPECT_TRUE(popups.messages().empty());
  }
}

TEST_F(NotchTest, FrequencyNotchFillsFromTheLowerBinUpToTheHigher) {
  struct Case {
    const char* bandwidth;
    bool mzMode;  // the fields are then m/z values, the larger first in frequency
    double low, high;
    std::size_t start, end;
  };
  const Case cases[] = {
      {"10 MHz", false, 1, 100, 26, 2621},
      {"10 MHz", false, 100, 1, 26, 2621},
      // Beyond the band: stops at the last bin.
      {"1 MHz", false, 500, 10000, 131072, 262144},
      {"10 MHz", false, 100, 100, 0, 0},
      {"10 MHz", true, 100, 1500, 2521, 37825},
      {"10 MHz", true, 1500, 100, 2521, 37825},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.bandwidth << " " << c.low << " .. " << c.high << " m/z mode " << c.mzMode);
    SetResetOk({.bandwidth = c.bandwidth});
    tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_NOTCHFREQ);
    if (c.mzMode) SwitchMode(true);
    FreqNotchOk(c.low, c.high, 100.0, /*fromMenu=*/false);
    EXPECT_EQ(ws().spectrum.size(), 262144u);
    EXPECT_TRUE(OnlyRangeHolds(ws().spectrum, c.start, c.end, 100.0, 0.0));
  }
}

TEST_F(NotchTest, AmplitudeReplacesAndNotchesAccumulate) {
  SetResetOk();
  FreqNotchOk(1, 100, 100.0);
  FreqNotchOk(50, 200, 50.0);  // bins 1310 .. 5242
  std::vector<double> expected(ws().spectrum.size(), 0.0);
  std::fill(expected.begin() + 26, expected.begin() + 1310, 100.0);
  std::fill(expected.begin() + 1310, expected.begin() + 5242, 50.0);
  EXPECT_EQ(ws().spectrum, expected);
}

TEST_F(NotchTest, CursorOptionUsesTheGraphCursorsInEitherOrder) {
  struct Case {
    bool mzDialog;
    double cursor1, cursor2;
    std::size_t start, end;
  };
  const Case cases[] = {
      {false, 1, 100, 26, 2621},
      {false, 100, 1, 26, 2621},
      {true, 100, 1500, 2521, 37825},
      {true, 1500, 100, 2521, 37825},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << (c.mzDialog ? "m/z " : "kHz ") << c.cursor1 << ", " << c.cursor2);
    SetResetOk({.mzMode = c.mzDialog});
    tk::op::MoveCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 1, c.cursor1);
    tk::op::MoveCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 2, c.cursor2);
    // The typed bounds are ignored.
    if (c.mzDialog) {
      tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_NOTCHMZ);
      tk::op::SetValue(gWindow.notchMzPanel, NOTCHMZ_CURSOR, 1);
      MzNotchOk(300, 400, 100.0, /*fromMenu=*/false);
    } else {
      tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_NOTCHFREQ);
      tk::op::SetValue(gWindow.notchFreqPanel, NOTCHFREQ_CURSOR, 1);
      FreqNotchOk(3000, 4000, 100.0, /*fromMenu=*/false);
    }
    EXPECT_TRUE(OnlyRangeHolds(ws().spectrum, c.start, c.end, 100.0, 0.0));
  }
}

// Cursors placed in kHz and then carried into m/z by a mode switch give the m/z notch the band
// between them, the one the operator sees on the graph. A cursor off the band (a view reaching
// past it) is used where it is, and the notch is cut to the bins that exist.
TEST_F(NotchTest, CursorNotchAfterAModeSwitchSpansTheFrequenciesShown) {
  SetResetOk();
  tk::op::MoveCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 1, 6300.0);
  tk::op::MoveCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 2, 100.0);
  SwitchMode(true);
  tk::op::Click(gWindow.calibPanel, CALIB_CANCEL);
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_NOTCHMZ);
  tk::op::SetValue(gWindow.notchMzPanel, NOTCHMZ_CURSOR, 1);
  MzNotchOk(300, 400, 100.0, /*fromMenu=*/false);
  const auto bin = [](double kHz) { return static_cast<std::size_t>(kHz / 10000.0 * 262144); };
  // Rounding through m/z and back may move an end by one bin.
  for (double kHz : {101.0, 1000.0, 6299.0}) EXPECT_EQ(ws().spectrum[bin(kHz)], 100.0) << kHz;
  for (double kHz : {99.0, 50.0, 6301.0, 9000.0}) EXPECT_EQ(ws().spectrum[bin(kHz)], 0.0) << kHz;
  EXPECT_TRUE(popups.messages().empty());

  SwitchMode(false);
  tk::SetAxisRange(gWindow.swiftPanel, SWIFT_WAVEFORM, tk::VAL_MANUAL, 0.0, 20000.0,
                   tk::VAL_NO_CHANGE, 0.0, 0.0);
  tk::op::MoveCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 1, 15000.0);
  const auto before = ws().spectrum;
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_SETRESET);
  tk::op::Click(gWindow.setResetPanel, SRESET_CANCEL);
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_NOTCHFREQ);
  tk::op::SetValue(gWindow.notchFreqPanel, NOTCHFREQ_CURSOR, 1);
  FreqNotchOk(300, 400, 50.0, /*fromMenu=*/false);
  double cursor2 = 0.0;
  tk::GetGraphCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 2, &cursor2, nullptr);
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (ws().spectrum[i] != (i >= bin(cursor2) ? 50.0 : before[i]))
      FAIL() << "bin " << i << " holds " << ws().spectrum[i];
  }
  EXPECT_TRUE(popups.messages().empty());
}

// A cursor held at the m/z view's edge lies on the band's end, but its frequency, through the
// calibration and back, may lie an ulp past the band (at trap voltage 0.9 well past it): the
// notch runs to the band's last bin, as the SWIM range does.
TEST_F(NotchTest, CursorNotchAtTheMzViewsEdgeRunsToTheBandsEnd) {
  for (const double trapVoltage : {1.0, 0.9}) {
    SCOPED_TRACE(trapVoltage);
    popups.ClearRecords();
    tk::SetCtrlVal(gWindow.calibPanel, CALIB_TRAPV, trapVoltage);
    SetResetOk({.bandwidth = "1 MHz", .mzMode = true});
    if (tk::IsPanelVisible(gWindow.calibPanel)) tk::op::Click(gWindow.calibPanel, CALIB_OK);
    tk::op::MoveCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 1, 1.0);  // held at the view's low end
    tk::op::MoveCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 2, 500.0);
    double cursor1 = 0.0;
    tk::GetGraphCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 1, &cursor1, nullptr);
    ASSERT_EQ(cursor1, ws().mzLow);
    tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_NOTCHMZ);
    tk::op::SetValue(gWindow.notchMzPanel, NOTCHMZ_CURSOR, 1);
    MzNotchOk(300, 400, 100.0, /*fromMenu=*/false);
    EXPECT_TRUE(popups.messages().empty());
    const std::size_t start = static_cast<std::size_t>(
        design::BinOfFrequency(core::KHzOfMz(ws().coeffA, ws().coeffB, 500.0), 1000.0, 262144));
    EXPECT_TRUE(OnlyRangeHolds(ws().spectrum, start, 262144, 100.0, 0.0));
  }
}

// After a notch the graph shows the new spectrum, the stale output plot is gone, the cursors are
// recorded from the graph again (not left at the typed bounds), the dialog is hidden and
// "Mass Calibration" dimmed.
TEST_F(NotchTest, OkRedrawsHidesTheDialogAndDimsMassCalibration) {
  for (const bool mzDialog : {false, true}) {
    SCOPED_TRACE(mzDialog ? "m/z dialog" : "frequency dialog");
    SetResetOk({.mzMode = mzDialog});
    ASSERT_FALSE(MenuDimmed(MENU_SPEC_CALIB));
    ShowOutputPlot();
    const double cursor1 = mzDialog ? 2000.0 : 3.0;
    const double cursor2 = mzDialog ? 900.0 : 7.0;
    tk::op::MoveCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 1, cursor1);
    tk::op::MoveCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 2, cursor2);
    design_test::NotchOk(mzDialog, mzDialog ? 100 : 1, mzDialog ? 1500 : 100, 80.0, true);
    EXPECT_TRUE(design_test::GraphShowsSpectrum());
    EXPECT_FALSE(design_test::HasOutputPlot());
    EXPECT_EQ(ws().outputPlotShown, 0);
    EXPECT_EQ(ws().cursor1X, cursor1);
    EXPECT_EQ(ws().cursor2X, cursor2);
    EXPECT_FALSE(tk::IsPanelVisible(mzDialog ? gWindow.notchMzPanel : gWindow.notchFreqPanel));
    EXPECT_TRUE(MenuDimmed(MENU_SPEC_CALIB));
  }
}

TEST_F(NotchTest, CancelOnlyHidesTheDialog) {
  SetResetOk();
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_NOTCHFREQ);
  tk::op::Click(gWindow.notchFreqPanel, NOTCHFREQ_CANCEL);
  EXPECT_FALSE(tk::IsPanelVisible(gWindow.notchFreqPanel));
  EXPECT_TRUE(OnlyRangeHolds(ws().spectrum, 0, 0, 0.0, 0.0));
  EXPECT_FALSE(MenuDimmed(MENU_SPEC_CALIB));
}

// The calibration in the dialog's fields at the moment of OK places the bins, confirmed or not.
TEST_F(NotchTest, UsesTheCalibrationFieldsAsTheyStandAtOk) {
  SetResetOk({.mzMode = true});  // the m/z switch opens the calibration dialog
  const double a = 2.0 * CalibField(CALIB_ACOEF);
  const double b = CalibField(CALIB_BCOEF);
  tk::op::SetValue(gWindow.calibPanel, CALIB_ACOEF, a);
  MzNotchOk(100, 1500, 100.0);
  EXPECT_EQ(ws().coeffA, a);
  const auto bin = [&](double mz) {
    return static_cast<std::size_t>(
        design::BinOfFrequency(core::KHzOfMz(a, b, mz), 10000.0, 262144));
  };
  ASSERT_NE(bin(1500), 2521u);
  EXPECT_TRUE(OnlyRangeHolds(ws().spectrum, bin(1500), bin(100), 100.0, 0.0));
}

// A bound without a finite bin: the dialog says so and nothing changes - not the spectrum, the
// plots, the cursors, the menu, nor the dialog, which stays up to be corrected.
TEST_F(NotchTest, BoundWithoutAFiniteBinIsRefusedWithAMessage) {
  struct Case {
    const char* what;
    bool mzDialog;
    std::function<void()> arrange;  // fields or cursors, in m/z mode
  };
  const Case cases[] = {
      {"m/z of 0", true,
       [] {
         tk::op::SetValue(gWindow.notchMzPanel, NOTCHMZ_LOWMZ, 0.0);
         tk::op::SetValue(gWindow.notchMzPanel, NOTCHMZ_HIGHMZ, 1500.0);
       }},
      {"negative radicand", true,
       [] {
         // A*A + 4*m*B < 0 from m/z 521 on.
         tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_CALIB);
         tk::op::SetValue(gWindow.calibPanel, CALIB_BCOEF, -1e13);
         tk::op::SetValue(gWindow.notchMzPanel, NOTCHMZ_LOWMZ, 100.0);
         tk::op::SetValue(gWindow.notchMzPanel, NOTCHMZ_HIGHMZ, 1500.0);
       }},
      {"cursor at a negative m/z", true,
       [] {
         // A view reaching below m/z 0 (the program's own range, not a zoom) lets the cursor
         // go there; it is off the band.
         tk::SetAxisRange(gWindow.swiftPanel, SWIFT_WAVEFORM, tk::VAL_MANUAL, -100.0, 3000.0,
                          tk::VAL_NO_CHANGE, 0.0, 0.0);
         tk::op::MoveCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 1, -50.0);
         tk::op::MoveCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 2, 1500.0);
         tk::op::SetValue(gWindow.notchMzPanel, NOTCHMZ_CURSOR, 1);
       }},
      {"frequency dialog in m/z mode, m/z of 0", false,
       [] {
         tk::op::SetValue(gWindow.notchFreqPanel, NOTCHFREQ_LOWFREQUENCY, 0.0);
         tk::op::SetValue(gWindow.notchFreqPanel, NOTCHFREQ_HIGHFREQUENCY, 1500.0);
       }},
  };
  const double defaultB = CalibField(CALIB_BCOEF);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    popups.ClearRecords();
    tk::SetCtrlVal(gWindow.calibPanel, CALIB_BCOEF, defaultB);
    const int dialog = c.mzDialog ? gWindow.notchMzPanel : gWindow.notchFreqPanel;
    if (c.mzDialog) {
      SetResetOk({.mzMode = true});
      tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_NOTCHMZ);
    } else {
      SetResetOk();
      tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_NOTCHFREQ);
      SwitchMode(true);
    }
    std::fill(ws().spectrum.begin(), ws().spectrum.end(), 7.0);
    ShowOutputPlot();
    c.arrange();
    const double cursor1 = ws().cursor1X, cursor2 = ws().cursor2X;

    tk::op::Click(dialog, c.mzDialog ? NOTCHMZ_OK : NOTCHFREQ_OK);

    EXPECT_TRUE(OnlyRangeHolds(ws().spectrum, 0, 0, 0.0, 7.0));
    ASSERT_EQ(popups.messages().size(), 1u);
    EXPECT_EQ(popups.messages()[0].title, "Notch Bound Without a Frequency");
    EXPECT_NE(popups.messages()[0].text.find("was not changed"), std::string::npos);
    EXPECT_TRUE(tk::IsPanelVisible(dialog));
    EXPECT_FALSE(MenuDimmed(MENU_SPEC_CALIB));
    EXPECT_TRUE(design_test::HasOutputPlot());
    EXPECT_EQ(ws().cursor1X, cursor1);
    EXPECT_EQ(ws().cursor2X, cursor2);
    EXPECT_EQ(tk::GetWaitCursor(), 0);
  }
}

// The record applied: its placed bounds and calibration, no dialog, no redraw, no message; a
// refusal is a value.
TEST_F(NotchTest, TheMzRecordAppliedTellsOnlyThroughItsValue) {
  SetResetOk({.mzMode = true});
  const std::vector<int> drawn = design_test::PlotHandles();
  const auto notch = [&](double lowMz, double highMz, double coeffA) {
    design::NotchMzOp op;
    op.amplitudePercent = 100.0;
    op.coeffA = coeffA;
    op.coeffB = ws().coeffB;
    op.lowMz = lowMz;
    op.highMz = highMz;
    return design::Apply(op, ws());
  };
  const double a = ws().coeffA;
  struct Case {
    double low, high;
    const char* refusal;  // the refusal's title, or nullptr
    std::size_t start, end;
  };
  const char* kNoFrequency = "Notch Bound Without a Frequency";
  const Case cases[] = {
      {100, 1500, nullptr, 2521, 37825},
      {1500, 100, nullptr, 0, 0},  // the placed bounds come lower m/z first
      {0, 1500, kNoFrequency, 0, 0},
      {-20, 1500, kNoFrequency, 0, 0},
      {100, 2e7, kNoFrequency, 0, 0},  // A*A + 4*m*B < 0 with the default calibration
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.low << " .. " << c.high);
    std::fill(ws().spectrum.begin(), ws().spectrum.end(), 0.0);
    const core::OperationResult result = notch(c.low, c.high, a);
    EXPECT_EQ(result.done, c.refusal == nullptr);
    if (c.refusal != nullptr) {
      ASSERT_EQ(result.notices.size(), 1u);
      EXPECT_EQ(result.notices[0].title, c.refusal);
    }
    EXPECT_TRUE(OnlyRangeHolds(ws().spectrum, c.start, c.end, 100.0, 0.0));
  }
  EXPECT_EQ(design_test::PlotHandles(), drawn);
  EXPECT_TRUE(popups.messages().empty());
  EXPECT_FALSE(MenuDimmed(MENU_SPEC_CALIB));

  // The record's coefficients, which the workspace takes.
  std::fill(ws().spectrum.begin(), ws().spectrum.end(), 0.0);
  ASSERT_TRUE(notch(100, 1500, 2.0 * a).done);
  EXPECT_EQ(ws().coeffA, 2.0 * a);
  const auto bin = [&](double mz) {
    return static_cast<std::size_t>(
        design::BinOfFrequency(core::KHzOfMz(2.0 * a, ws().coeffB, mz), 10000.0, 262144));
  };
  EXPECT_TRUE(OnlyRangeHolds(ws().spectrum, bin(1500), bin(100), 100.0, 0.0));
  EXPECT_EQ(ws().cursor1X, 100.0);
  EXPECT_EQ(ws().cursor2X, 1500.0);
}

// A notch reached while numPoints is not the spectrum's length (the synthesis doubles it) places
// no bin: the dialog says why, the record applied says it through its value.
TEST_F(NotchTest, RefusedWhileThePointCountIsNotTheSpectrumLength) {
  SetResetOk();
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_NOTCHFREQ);
  std::fill(ws().spectrum.begin(), ws().spectrum.end(), 7.0);
  ws().numPoints *= 2;  // as the synthesis leaves it

  FreqNotchOk(1, 100, 100.0, /*fromMenu=*/false);
  ASSERT_EQ(popups.messages().size(), 1u);
  EXPECT_EQ(popups.messages()[0].title, "Make Notch - Frequency");
  EXPECT_NE(popups.messages()[0].text.find("Set/Reset"), std::string::npos);
  EXPECT_TRUE(tk::IsPanelVisible(gWindow.notchFreqPanel));
  EXPECT_FALSE(MenuDimmed(MENU_SPEC_CALIB));

  design::NotchMzOp op;
  op.amplitudePercent = 100.0;
  op.coeffA = ws().coeffA;
  op.coeffB = ws().coeffB;
  op.lowMz = 100;
  op.highMz = 1500;
  const core::OperationResult refused = design::Apply(op, ws());
  EXPECT_FALSE(refused.done);
  ASSERT_EQ(refused.notices.size(), 1u);
  EXPECT_EQ(refused.notices[0].title, "Make Notch - m/z");
  EXPECT_EQ(ws().spectrum.size(), 262144u);
  EXPECT_TRUE(OnlyRangeHolds(ws().spectrum, 0, 0, 0.0, 7.0));
}

}  // namespace
