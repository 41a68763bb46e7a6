#include "ui/graph.h"
#include "ui/window_handles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "core/calibration.h"
#include "setup_steps.h"
#include "ui/toolkit/plot_sampler.h"

namespace {

using namespace setup_test;
using GraphTest = AppTest;

constexpr double kBinKHz = 0.03814697265625;  // 10000 kHz / 262144 bins, exact in binary

tk::Plot OnlyPlot(tk::Color color) {
  const std::vector<tk::Plot> plots = PlotsOfColor(color);
  EXPECT_EQ(plots.size(), 1u);
  return plots.empty() ? tk::Plot{} : plots.front();
}

TEST_F(GraphTest, FrequencyAxisPutsBinIAtIBandwidthOverN) {
  SetResetOk();
  FillRamp(ws().spectrum);
  ResetMainPanel(0, 0);
  const tk::Plot plot = OnlyPlot(tk::VAL_RED);
  EXPECT_EQ(ValuesOf(plot), ws().spectrum);
  const std::vector<double> x = XOf(plot);
  ASSERT_EQ(x.size(), 262144u);
  EXPECT_EQ(x[1], 0.03814697265625);
  EXPECT_EQ(x.back(), 9999.96185302734375);
  for (std::size_t i = 0; i < x.size(); ++i) ASSERT_EQ(x[i], static_cast<double>(i) * kBinKHz) << i;
  EXPECT_EQ(gWindow.spectrumPlot, plot.handle);
  EXPECT_EQ(ws().spectrumPlotShown, 1);
}

TEST_F(GraphTest, MzAxisFallsFromTheMzOfBinOneWhichBinZeroShares) {
  SetResetOk(true);
  ResetMainPanel(0, 0);
  const tk::Plot plot = OnlyPlot(tk::VAL_RED);
  const std::vector<double> x = XOf(plot);
  ASSERT_EQ(x.size(), 262144u);
  EXPECT_EQ(x[0], x[1]);
  const double a = ws().coeffA, b = ws().coeffB, n = 262144.0, bw = 10000.0;
  for (std::size_t i = 1; i < x.size(); i += 997) {
    const double d = static_cast<double>(i);
    const double q = n / (d * bw * 1000.0);
    EXPECT_EQ(x[i], a * n / (d * bw * 1000.0) + b * q * q) << i;
    const double mz = MzOfHz(d * bw * 1000.0 / n);
    EXPECT_NEAR(x[i], mz, 1e-12 * mz) << i;
  }
  for (std::size_t i = 2; i < x.size(); ++i) ASSERT_LT(x[i], x[i - 1]) << i;
  EXPECT_GT(x.back(), ws().mzLow);
  EXPECT_NEAR(x.back(), ws().mzLow, 1e-4);
}

// The spectrum plot shows the workspace's bins themselves, and what the graph draws from it (the
// sampled line of every view) is what a copied spectrum over a built x array gave, in both modes.
TEST_F(GraphTest, SpectrumPlotIsDrawnFromTheWorkspaceBinsAsFromCopiedArrays) {
  for (bool mzMode : {false, true}) {
    SetResetOk(mzMode);
    FillRamp(ws().spectrum);
    ws().spectrum[100000] = 500.0;  // a one-bin spike every view must show
    NoteSpectrumChanged();
    ResetMainPanel(0, 0);
    const tk::Plot plot = OnlyPlot(tk::VAL_RED);
    EXPECT_EQ(plot.Y().data(), ws().spectrum.data()) << mzMode;  // no copy
    const auto y = ws().spectrum;
    std::vector<double> x(y.size());
    const double a = ws().coeffA, b = ws().coeffB, n = 262144.0, bw = 10000.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
      const double d = i == 0 ? 1.0 : static_cast<double>(i);
      const double q = n / (d * bw * 1000.0);
      x[i] = mzMode ? a * n / (d * bw * 1000.0) + b * q * q : (static_cast<double>(i) * bw) / n;
    }
    const tk::MinMaxPyramid copied = tk::BuildMinMaxPyramid(y);
    const double lo = std::min(x.front(), x.back()), hi = std::max(x.front(), x.back());
    const double views[][2] = {{lo, hi},
                               {lo + (hi - lo) * 0.3, lo + (hi - lo) * 0.4},
                               {lo + (hi - lo) * 0.5, lo + (hi - lo) * 0.5001}};
    for (const auto& range : views) {
      tk::SampledLine drawn, expected;
      tk::SampleLine(plot.x, plot.Y(), *tk::PlotPyramid(gWindow.swiftPanel, SWIFT_WAVEFORM, plot),
                     range[0], range[1], 1600, &drawn);
      tk::SampleLine(x, y, copied, range[0], range[1], 1600, &expected);
      EXPECT_EQ(drawn.x, expected.x) << mzMode << " " << range[0];
      EXPECT_EQ(drawn.y, expected.y) << mzMode << " " << range[0];
    }
  }
}

// The pyramid is rebuilt when the spectrum changed, and only then: a redraw of the same bins (a
// calibration OK, an output plot) keeps it; an operation that changes bins makes it anew, and
// its extremes over any range are those of the bins as they are now.
TEST_F(GraphTest, SpectrumPyramidIsRebuiltOnlyWhenTheBinsChanged) {
  SetResetOk(true);
  FillRamp(ws().spectrum);
  NoteSpectrumChanged();
  ResetMainPanel(0, 0);
  const auto pyramidNow = [this] {
    return tk::PlotPyramid(gWindow.swiftPanel, SWIFT_WAVEFORM, OnlyPlot(tk::VAL_RED));
  };
  const auto first = pyramidNow();
  CalibrationOk();
  const std::vector<double> output(524288, 50.0);
  MakeGraph(output.data(), static_cast<int>(output.size()), kOutputPlot);
  EXPECT_EQ(pyramidNow(), first);

  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_NOTCHMZ);
  tk::op::Enter(gWindow.notchMzPanel, NOTCHMZ_LOWMZ, 500.0);
  tk::op::Enter(gWindow.notchMzPanel, NOTCHMZ_HIGHMZ, 600.0);
  tk::op::Enter(gWindow.notchMzPanel, NOTCHMZ_AMP, 0.0);
  tk::op::Click(gWindow.notchMzPanel, NOTCHMZ_OK);
  const auto after = pyramidNow();
  EXPECT_NE(after, first);
  const auto& y = ws().spectrum;
  ASSERT_EQ(after->count, y.size());
  for (std::size_t begin = 0; begin < y.size(); begin += 20011) {
    const std::size_t end = std::min(y.size(), begin + 1 + begin * 7 % 90001);
    const tk::RangeExtremes e = tk::RangeMinMax(y, *after, begin, end);
    const auto [lo, hi] = std::minmax_element(y.begin() + begin, y.begin() + end);
    EXPECT_EQ(e.min, *lo) << begin;
    EXPECT_EQ(e.max, *hi) << begin;
  }
  EXPECT_EQ(*std::min_element(y.begin(), y.end()), 0.0);  // the notch is in the bins
}

TEST_F(GraphTest, EachDrawingReplacesThePlotOfItsKindOnly) {
  SetResetOk();
  const std::vector<double> output(524288, 50.0);
  ResetMainPanel(0, 0);
  ResetMainPanel(0, 0);
  MakeGraph(output.data(), static_cast<int>(output.size()), kOutputPlot);
  MakeGraph(output.data(), static_cast<int>(output.size()), kOutputPlot);
  EXPECT_EQ(OnlyPlot(tk::VAL_BLUE).handle, gWindow.outputPlot);
  const int outputHandle = gWindow.outputPlot;
  ResetMainPanel(0, 0);
  EXPECT_EQ(OnlyPlot(tk::VAL_RED).handle, gWindow.spectrumPlot);
  EXPECT_EQ(OnlyPlot(tk::VAL_BLUE).handle, outputHandle);
  EXPECT_EQ(ws().outputPlotShown, 1);
  EXPECT_EQ(OnlyPlot(tk::VAL_BLUE).Y().size(), 524288u);
}

TEST_F(GraphTest, OutputPlotRescalesTheYAxisOnlyAboveOneHundred) {
  struct Case {
    double max;
    double yHigh;  // y range high end afterwards
  };
  // The panel file's y range is 0 ... 100.
  const Case cases[] = {
      {50.0, 100.0}, {250.0, 250.0}, {80.0, 250.0}, {100.0, 250.0}, {400.0, 400.0}};
  SetResetOk();
  for (const Case& c : cases) {
    std::vector<double> output(1024, 1.0);
    output[700] = c.max;
    MakeGraph(output.data(), static_cast<int>(output.size()), kOutputPlot);
    EXPECT_EQ(YRange().lo, 0.0) << c.max;
    EXPECT_EQ(YRange().hi, c.yHigh) << c.max;
    EXPECT_EQ(XRange().lo, 0.0) << c.max;
    EXPECT_EQ(XRange().hi, 10000.0) << c.max;
  }
}

// An output plot of 10^9 once left every later design a flat line on the x axis: each drawing
// of the design shows it on its own scale again.
TEST_F(GraphTest, TheDesignIsDrawnOnItsOwnScaleWhateverWasShownBefore) {
  SetResetOk();
  std::vector<double> output(1024, 1.0);
  output[700] = 1e9;
  MakeGraph(output.data(), static_cast<int>(output.size()), kOutputPlot);
  ASSERT_EQ(YRange().hi, 1e9);
  ResetMainPanel(0, 0);
  EXPECT_EQ(YRange().lo, 0.0);
  EXPECT_EQ(YRange().hi, 100.0);
  ws().spectrum[5] = 130.0;  // above 100 the design's own peak is the top
  ResetMainPanel(0, 0);
  EXPECT_EQ(YRange().hi, 130.0);
}

// Cursors start together on the y axis; a set-up spreads them over a third and two thirds of
// the band, a zoom or calibration that leaves one outside the view brings it back in, and a
// cursor inside the view stays where the operator put it.
TEST_F(GraphTest, CursorsArePutInsideTheView) {
  SetResetOk();
  EXPECT_EQ(ws().cursor1X, 10000.0 / 3);
  EXPECT_EQ(ws().cursor2X, 20000.0 / 3);
  tk::op::MoveCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 1, 1000.0);
  tk::op::MoveCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 2, 2000.0);
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_ZIN);  // the view is 1000 ... 2000 now
  EXPECT_EQ(ws().cursor1X, 1000.0);
  EXPECT_EQ(ws().cursor2X, 2000.0);
  tk::op::MoveCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 2, 1500.0);
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_ZIN);  // 1000 ... 1500
  tk::op::MoveCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 1, 1200.0);
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_ZLAST);  // back to 1000 ... 2000: both inside
  EXPECT_EQ(ws().cursor1X, 1200.0);
  EXPECT_EQ(ws().cursor2X, 1500.0);
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_ZLAST);  // 1000 ... 1500 again
  tk::op::MoveCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 2, 1300.0);
  tk::op::MoveCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 1, 1250.0);
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_ZIN);  // 1250 ... 1300
  tk::op::MoveCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 1, 1260.0);
  SetResetOk();  // the band again: both inside and apart, kept
  EXPECT_EQ(ws().cursor1X, 1260.0);
  EXPECT_EQ(ws().cursor2X, 1300.0);
  tk::SetAxisRange(gWindow.swiftPanel, SWIFT_WAVEFORM, tk::VAL_MANUAL, 5000.0, 8000.0,
                   tk::VAL_NO_CHANGE, 0.0, 0.0);
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_ZIN);  // from the cursors, then placed
  double lo = XRange().lo, hi = XRange().hi;
  for (double x : {ws().cursor1X, ws().cursor2X}) {
    EXPECT_GE(x, lo);
    EXPECT_LE(x, hi);
  }
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_ZFULL);
  tk::SetAxisRange(gWindow.swiftPanel, SWIFT_WAVEFORM, tk::VAL_MANUAL, 6000.0, 9000.0,
                   tk::VAL_NO_CHANGE, 0.0, 0.0);
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_ZLAST);
  lo = XRange().lo, hi = XRange().hi;
  for (double x : {ws().cursor1X, ws().cursor2X}) {
    EXPECT_GE(x, lo);
    EXPECT_LE(x, hi);
  }
}

// Both cursors in both units, their bins, the design there and the distance; the pointer the
// same way. 10000 kHz over 262144 bins: 50 kHz is bin 1310 (1310.72), 1000 kHz bin 26214.
TEST_F(GraphTest, StatusBarReadsTheCursorsAndThePointerInBothUnits) {
  SetResetOk();
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_NOTCHFREQ);
  tk::op::Click(gWindow.notchFreqPanel, NOTCHFREQ_OK);  // 1 ... 100 kHz at 100 %
  tk::op::MoveCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 1, 50.0);
  tk::op::MoveCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 2, 1000.0);
  const auto mz = [](double kHz) {
    char text[32];
    std::snprintf(text, sizeof text, "m/z %.3f", MzOfHz(kHz * 1000.0));
    return std::string(text);
  };
  char delta[32];
  std::snprintf(delta, sizeof delta, "m/z %.3f", MzOfHz(50000.0) - MzOfHz(1000000.0));
  const std::string cursors = tk::GetStatusText(gWindow.swiftPanel, tk::StatusField::Cursors);
  EXPECT_EQ(cursors, "1: 50.000 kHz (" + mz(50.0) + "), bin 1310, 100.00 %   2: 1000.000 kHz (" +
                         mz(1000.0) + "), bin 26214, 0.00 %   \u0394 950.000 kHz (" + delta +
                         "), 24904 bins");
  EXPECT_EQ(tk::GetStatusText(gWindow.swiftPanel, tk::StatusField::Pointer), "");
  tk::op::MovePointer(gWindow.swiftPanel, SWIFT_WAVEFORM, true, 75.0);
  EXPECT_EQ(tk::GetStatusText(gWindow.swiftPanel, tk::StatusField::Pointer),
            "Pointer: 75.000 kHz (" + mz(75.0) + "), bin 1966, 100.00 %");
  tk::op::MovePointer(gWindow.swiftPanel, SWIFT_WAVEFORM, true, 10000.0);
  EXPECT_EQ(tk::GetStatusText(gWindow.swiftPanel, tk::StatusField::Pointer),
            "Pointer: 10000.000 kHz (" + mz(10000.0) + "), outside the band");
  tk::op::MovePointer(gWindow.swiftPanel, SWIFT_WAVEFORM, false, 0.0);
  EXPECT_EQ(tk::GetStatusText(gWindow.swiftPanel, tk::StatusField::Pointer), "");
}

TEST_F(GraphTest, InMzModeTheReadoutGivesMzFirstAndTheBinOfItsFrequency) {
  SetResetOk(true);
  const double mzAt = MzOfHz(100000.0);  // 100 kHz: bin 2621 (2621.44)
  tk::op::MoveCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 1, mzAt);
  const std::string cursors = tk::GetStatusText(gWindow.swiftPanel, tk::StatusField::Cursors);
  char first[64];
  std::snprintf(first, sizeof first, "1: m/z %.3f (100.000 kHz), bin 2621, 0.00 %%", mzAt);
  EXPECT_EQ(cursors.rfind(first, 0), 0u) << cursors;
}

// Actions that move the cursors or change what they stand on without a drag: the status bar reads
// them as they stand afterwards. An Undo puts back the cursors of the set-up; a new A coefficient
// in m/z mode gives the same m/z another frequency, and so another bin.
TEST_F(GraphTest, TheReadoutFollowsEveryActionThatChangesWhatTheCursorsRead) {
  const auto cursorsText = [this] {
    return tk::GetStatusText(gWindow.swiftPanel, tk::StatusField::Cursors);
  };
  const auto expectBin = [&](int cursor, double kHz, const char* after) {
    const std::string part = cursor == 1 ? cursorsText().substr(0, cursorsText().find("   2: "))
                                         : cursorsText().substr(cursorsText().find("   2: "));
    const long long bin = static_cast<long long>(std::trunc(kHz / 10000.0 * 262144.0));
    EXPECT_NE(part.find(", bin " + std::to_string(bin) + ","), std::string::npos)
        << after << ": " << cursorsText();
  };
  SetResetOk();
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_NOTCHFREQ);
  tk::op::Click(gWindow.notchFreqPanel, NOTCHFREQ_OK);
  tk::op::MoveCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 1, 1234.0);
  expectBin(1, 1234.0, "drag");
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_GRAPH_UNDO);
  double one = 0.0;
  tk::GetGraphCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 1, &one, nullptr);
  ASSERT_EQ(one, 10000.0 / 3);
  expectBin(1, one, "Undo");

  SwitchMode(true);
  tk::op::Click(gWindow.calibPanel, CALIB_OK);
  const double mz = 500.0;
  tk::op::MoveCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 2, mz);
  expectBin(2, KHzOfMz(mz), "m/z drag");
  const double kHzBefore = KHzOfMz(mz);
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_CALIB);
  tk::op::Enter(gWindow.calibPanel, CALIB_ACOEF, ws().coeffA * 1.5);
  ASSERT_GT(KHzOfMz(mz) - kHzBefore, 100.0);  // some thousand bins away
  expectBin(2, KHzOfMz(mz), "new A coefficient");
}

TEST_F(GraphTest, CursorDragsAndSpectrumDrawingsRecordTheCursors) {
  SetResetOk();
  tk::op::MoveCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 1, 1234.5);
  tk::op::MoveCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 2, 4321.0);
  EXPECT_EQ(ws().cursor1X, 1234.5);
  EXPECT_EQ(ws().cursor2X, 4321.0);
  // Moved without telling the handler: only a spectrum drawing reads them.
  tk::SetGraphCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 1, 10.0, 0.0);
  const std::vector<double> output(1024, 1.0);
  MakeGraph(output.data(), 1024, kOutputPlot);
  EXPECT_EQ(ws().cursor1X, 1234.5);
  ResetMainPanel(0, 0);
  EXPECT_EQ(ws().cursor1X, 10.0);
}

TEST_F(GraphTest, AfterASynthesisTheSpectrumIsDrawnWithItsOwnLength) {
  SetResetOk();
  ws().numPoints *= 2;  // samples, as a synthesis leaves the count
  ResetMainPanel(0, 0);
  const tk::Plot plot = OnlyPlot(tk::VAL_RED);
  EXPECT_EQ(plot.Y().size(), ws().spectrum.size());
}

void MoveCursors(double first, double second) {
  tk::op::MoveCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 1, first);
  tk::op::MoveCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 2, second);
}

void Zoom(int item) { tk::op::ChooseMenuItem(gWindow.menuBar, item); }

void ExpectXRange(double lo, double hi, const char* step) {
  EXPECT_EQ(XRange().lo, lo) << step;
  EXPECT_EQ(XRange().hi, hi) << step;
}

TEST_F(GraphTest, ZoomInThenZoomLastSwapsTwoViews) {
  SetResetOk();
  for (const Range cursors : {Range{1000.0, 3000.0}, Range{3000.0, 1000.0}}) {
    Zoom(MENU_SPEC_ZFULL);
    MoveCursors(cursors.lo, cursors.hi);
    Zoom(MENU_SPEC_ZIN);
    ExpectXRange(1000.0, 3000.0, "zoom in");
    EXPECT_EQ(ws().savedFreqLow, 0.0);
    EXPECT_EQ(ws().savedFreqHigh, 10000.0);
    Zoom(MENU_SPEC_ZLAST);
    ExpectXRange(0.0, 10000.0, "first zoom last");
    EXPECT_EQ(ws().savedFreqLow, 1000.0);
    EXPECT_EQ(ws().savedFreqHigh, 3000.0);
    Zoom(MENU_SPEC_ZLAST);
    ExpectXRange(1000.0, 3000.0, "second zoom last");
  }
  EXPECT_EQ(tk::GetWaitCursor(), 0);
}

TEST_F(GraphTest, ZoomMemoryHoldsTheViewInBothUnits) {
  SetResetOk();
  MoveCursors(1000.0, 3000.0);
  Zoom(MENU_SPEC_ZIN);
  MoveCursors(1500.0, 2000.0);
  Zoom(MENU_SPEC_ZIN);  // saves 1000 ... 3000 kHz
  const double a = ws().coeffA, b = ws().coeffB;
  EXPECT_EQ(ws().savedMzLow, a / 3000.0 / 1000.0 + b / 3000.0 / 3000.0 / 1000000.0);
  EXPECT_EQ(ws().savedMzHigh, a / 1000.0 / 1000.0 + b / 1000.0 / 1000.0 / 1000000.0);
  EXPECT_NEAR(ws().savedMzHigh, MzOfHz(1e6), 1e-9);
  // Zoom Last in m/z mode shows the same view in m/z.
  const Range saved{ws().savedMzLow, ws().savedMzHigh};
  SwitchMode(true);
  Zoom(MENU_SPEC_ZLAST);
  ExpectXRange(saved.lo, saved.hi, "m/z");
  EXPECT_NEAR(XRange().lo, MzOfHz(3e6), 1e-9);
  EXPECT_NEAR(XRange().hi, MzOfHz(1e6), 1e-9);
}

TEST_F(GraphTest, ZoomingInFromZeroKilohertzSavesTheMzOfBinOne) {
  SetResetOk();
  MoveCursors(100.0, 200.0);
  Zoom(MENU_SPEC_ZIN);  // from 0 ... 10000
  const double a = ws().coeffA, b = ws().coeffB, bw = 10000.0, n = 262144.0;
  EXPECT_TRUE(std::isfinite(ws().savedMzHigh));
  EXPECT_EQ(ws().savedMzHigh, a / bw * n / 1000.0 + b / bw * n / bw * n / 1000000.0);
  EXPECT_NEAR(ws().savedMzHigh, ws().mzHigh, 1e-9 * ws().mzHigh);  // BandLimits' bin 1
  EXPECT_NEAR(ws().savedMzLow, ws().mzLow, 1e-12);
}

TEST_F(GraphTest, ZoomFullShowsTheBandInTheUnitsOfTheMode) {
  SetResetOk(true);
  tk::op::Click(gWindow.calibPanel, CALIB_OK);
  MoveCursors(500.0, 600.0);
  Zoom(MENU_SPEC_ZIN);
  Zoom(MENU_SPEC_ZFULL);
  ExpectXRange(ws().mzLow, 3000.0, "m/z");
  EXPECT_NEAR(ws().mzLow, 14.429445733, 1e-9);
  SwitchMode(false);
  Zoom(MENU_SPEC_ZFULL);
  ExpectXRange(0.0, 10000.0, "kHz");
}

TEST_F(GraphTest, ZeroWidthZoomsKeepTheView) {
  SetResetOk();
  Zoom(MENU_SPEC_ZLAST);  // nothing saved yet: 0 ... 0
  ExpectXRange(0.0, 10000.0, "zoom last first");
  MoveCursors(2000.0, 2000.0);
  Zoom(MENU_SPEC_ZIN);
  ExpectXRange(0.0, 10000.0, "cursors together");
  EXPECT_EQ(ws().savedFreqLow, 0.0);
  EXPECT_EQ(ws().savedFreqHigh, 10000.0);
}

// An m/z at or below 0 has no frequency; the remembered frequency view then reaches the top of
// the band.
TEST_F(GraphTest, MzViewReachingZeroIsRememberedUpToTheTopOfTheBand) {
  for (double low : {0.0, -50.0}) {
    SetResetOk(true);
    // The cursors cannot leave the view, so such a view comes from the program, not a zoom.
    tk::SetAxisRange(gWindow.swiftPanel, SWIFT_WAVEFORM, tk::VAL_MANUAL, low, 500.0,
                     tk::VAL_NO_CHANGE, 0.0, 0.0);
    ExpectXRange(low, 500.0, "m/z view");
    MoveCursors(100.0, 200.0);
    Zoom(MENU_SPEC_ZIN);  // saves low ... 500
    EXPECT_EQ(ws().savedFreqHigh, 10000.0) << low;
    EXPECT_EQ(ws().savedFreqLow, KHzOfMz(500.0)) << low;
    SwitchMode(false);
    Zoom(MENU_SPEC_ZLAST);
    ExpectXRange(KHzOfMz(500.0), 10000.0, "kHz view");
    EXPECT_TRUE(std::isfinite(ws().savedMzLow) && std::isfinite(ws().savedMzHigh));
  }
}

// A mode switch keeps what the graph shows: the view, the cursors and the plot go to the same
// frequencies in the new unit (a cursor at 6300 kHz must not become "m/z 6300"), and back again.
TEST_F(GraphTest, ModeSwitchCarriesViewCursorsAndPlotIntoTheNewUnit) {
  SetResetOk();
  ResetMainPanel(0, 0);
  MoveCursors(6300.0, 100.0);
  const double mzOf6300 = MzOfHz(6300.0 * 1000.0), mzOf100 = MzOfHz(100.0 * 1000.0);

  SwitchMode(true);
  EXPECT_NEAR(ws().cursor1X, mzOf6300, 1e-9 * mzOf6300);
  EXPECT_NEAR(ws().cursor2X, mzOf100, 1e-9 * mzOf100);
  // 0 kHz has no m/z: the view ends at the m/z of bin 1.
  EXPECT_NEAR(XRange().lo, MzOfHz(10000.0 * 1000.0), 1e-9);
  EXPECT_NEAR(XRange().hi, ws().mzHigh, 1e-6 * ws().mzHigh);
  const tk::Plot mzPlot = OnlyPlot(tk::VAL_RED);
  ASSERT_TRUE(mzPlot.x);
  EXPECT_EQ(mzPlot.X(0), mzPlot.X(1));  // bin 0 shares the m/z of bin 1
  EXPECT_NEAR(mzPlot.X(mzPlot.Y().size() - 1), ws().mzLow, 1e-4);
  tk::op::Click(gWindow.calibPanel, CALIB_CANCEL);

  SwitchMode(false);
  EXPECT_NEAR(ws().cursor1X, 6300.0, 1e-9);
  EXPECT_NEAR(ws().cursor2X, 100.0, 1e-9);
  // The m/z view ended at bin 1, which bin 0 shares; in kHz it starts there again.
  EXPECT_NEAR(XRange().lo, kBinKHz, 1e-9);
  EXPECT_NEAR(XRange().hi, 10000.0, 1e-9);
  const tk::Plot kHzPlot = OnlyPlot(tk::VAL_RED);
  ASSERT_TRUE(kHzPlot.x);
  EXPECT_EQ(kHzPlot.X(1), kBinKHz);
}

// A cursor at 0 kHz has no m/z: it lands inside the new view instead of off the axis.
TEST_F(GraphTest, CursorWithoutAnMzStaysInView) {
  SetResetOk();
  MoveCursors(0.0, 2000.0);
  SwitchMode(true);
  EXPECT_NEAR(XRange().lo, ws().mzLow, 1e-9);  // the view is in m/z now
  for (double x : {ws().cursor1X, ws().cursor2X}) {
    EXPECT_GE(x, XRange().lo);
    EXPECT_LE(x, XRange().hi);
  }
}

TEST_F(GraphTest, ModeSwitchesActAsOneRadioPair) {
  struct Step {
    int toggled;
    bool mzMode;
    bool calibShown;
  };
  const Step steps[] = {
      {SRESET_USEMZ, true, true},      // m/z on: the calibration comes up
      {SRESET_USEFREQ, false, false},  // frequency on: it goes
      {SRESET_USEMZ, true, true},
      {SRESET_USEMZ, false, true},   // m/z off: frequency, the dialog stays
      {SRESET_USEFREQ, true, true},  // frequency off: m/z
  };
  OpenSetReset();
  const int p = gWindow.setResetPanel;
  for (const Step& s : steps) {
    tk::SetCtrlVal(gWindow.calibPanel, CALIB_BATCH, 1);
    tk::op::Toggle(p, s.toggled);
    EXPECT_EQ(ws().mzMode, s.mzMode ? 1 : 0);
    EXPECT_EQ(ws().freqMode, s.mzMode ? 0 : 1);
    EXPECT_EQ(Switch(p, SRESET_USEMZ), ws().mzMode);
    EXPECT_EQ(Switch(p, SRESET_USEFREQ), ws().freqMode);
    EXPECT_EQ(tk::IsPanelVisible(gWindow.calibPanel), s.calibShown);
    std::string label;
    tk::GetCtrlAttribute(gWindow.swiftPanel, SWIFT_WAVEFORM, tk::Attr::XName, &label);
    EXPECT_EQ(label, s.mzMode ? "Mass (m/z)" : "Frequency (kHz)");
    // The SWIM ends are read in the mode's unit; their labels say so.
    tk::GetCtrlAttribute(gWindow.swimPanel, SWIM_LOWFREQUENCY, tk::Attr::LabelText, &label);
    EXPECT_EQ(label, s.mzMode ? "Low Mass (m/z)" : "Low Frequency (kHz)");
    tk::GetCtrlAttribute(gWindow.swimPanel, SWIM_HIGHFREQUENCY, tk::Attr::LabelText, &label);
    EXPECT_EQ(label, s.mzMode ? "High Mass (m/z)" : "High Frequency (kHz)");
    if (s.mzMode) {  // opened as "Mass Calibration" opens it
      EXPECT_EQ(Switch(gWindow.calibPanel, CALIB_BATCH), 0);
      EXPECT_NEAR(Field(gWindow.calibPanel, CALIB_), 9.396623012, 1e-9);
    }
  }
  // Neither switch rescales or redraws.
  ExpectXRange(0.0, 100.0, "panel file range");
  EXPECT_TRUE(tk::GetPlots(gWindow.swiftPanel, SWIFT_WAVEFORM).empty());
}

// A synthesis through the Process dialog, which leaves the menus of a synthesis.
void ProcessDesign() {
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_PROCESS);
  tk::op::Click(gWindow.processPanel, PROCESS_OK);
  ASSERT_FALSE(tk::op::IsMenuItemOffered(gWindow.menuBar, MENU_SPEC_PROCESS));
}

TEST_F(GraphTest, ModeSwitchesMoveTheNotchOffersOnlyWhileDesigning) {
  enum class Phase { kBeforeSetUp, kDesigning, kSynthesized };
  struct Case {
    Phase phase;
    bool toMz;
    bool mzOffered, freqOffered;  // 9; 10 and 11
  };
  const Case cases[] = {
      {Phase::kBeforeSetUp, true, false, false}, {Phase::kBeforeSetUp, false, false, false},
      {Phase::kDesigning, true, true, false},    {Phase::kDesigning, false, false, true},
      {Phase::kSynthesized, true, false, false}, {Phase::kSynthesized, false, false, false},
  };
  for (const Case& c : cases) {
    if (c.phase == Phase::kBeforeSetUp) {
      SwitchMode(!c.toMz);
    } else {
      if (ws().waveformUnsaved) popups.AnswerQuestion(true);  // the last case's waveform goes
      SetResetOk(!c.toMz);
    }
    if (c.phase == Phase::kSynthesized) ProcessDesign();
    const std::vector<int> expected = MenuStates();
    OpenSetReset();
    tk::op::Toggle(gWindow.setResetPanel, c.toMz ? SRESET_USEMZ : SRESET_USEFREQ);
    ASSERT_EQ(ws().mzMode, c.toMz ? 1 : 0);
    EXPECT_EQ(MenuDimmed(MENU_SPEC_NOTCHMZ), !c.mzOffered);
    EXPECT_EQ(MenuDimmed(MENU_SPEC_NOTCHFREQ), !c.freqOffered);
    EXPECT_EQ(MenuDimmed(MENU_SPEC_NOTCHES), !c.freqOffered);
    // From a set-up on, the last operation (the switch while designing, the synthesis after
    // it) can be taken back.
    EXPECT_EQ(MenuDimmed(MENU_GRAPH_UNDO), c.phase == Phase::kBeforeSetUp);
    // Every other item keeps its state.
    const std::vector<tk::MenuItemDef>& items = tk::GetMenuItems(gWindow.menuBar);
    const std::vector<int> after = MenuStates();
    for (std::size_t i = 0; i < items.size(); ++i) {
      const int id = items[i].id;
      if (id == MENU_SPEC_NOTCHMZ || id == MENU_SPEC_NOTCHFREQ || id == MENU_SPEC_NOTCHES ||
          id == MENU_GRAPH_UNDO)
        continue;
      EXPECT_EQ(after[i], expected[i]) << items[i].label;
    }
  }
}

}  // namespace
