// The picture check over the sizes where the m/z axis begins above its first bins (bin 1 below
// the calibration's peak frequency): every curve the main graph and the excitation profile draw
// agrees with a brute-force pass over its data, in both modes, with and without the actual output;
// the ejection map's shading and frequency axis hold, and the check finds them broken.
#include <gtest/gtest.h>

#include <string>

#include "../design/design_steps.h"
#include "ui/window_handles.h"
#include "../synth/session_steps.h"
#include "app_fixture.h"
#include "core/calibration.h"
#include "picture_check.h"
#include "synth/ejection_window.h"
#include "ui/graph.h"

namespace {

using design_test::MzNotchOk;
using design_test::SetResetOk;
using design_test::SwitchMode;

class PictureTest : public AppTest {
 protected:
  // The main graph's pictures at every size the check draws at.
  void ExpectTrueGraph(const std::string& what) {
    for (const auto& [width, height] : walk::kPictureSizes)
      EXPECT_EQ(walk::CheckMainGraph(width, height), "") << what;
  }
  // Zoom Full, then Zoom In between the cursors put at lo and hi, each picture checked.
  void ExpectTrueViews(const std::string& what, double lo, double hi) {
    tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_ZFULL);
    ExpectTrueGraph(what + ", Zoom Full");
    tk::op::MoveCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 1, lo);
    tk::op::MoveCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 2, hi);
    tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_ZIN);
    ExpectTrueGraph(what + ", zoomed");
  }
  // The m/z switch from the Set/Reset panel, its calibration dialog answered with OK.
  void ToMz() {
    SwitchMode(true);
    tk::op::Click(gWindow.calibPanel, CALIB_OK);
    tk::op::Click(gWindow.setResetPanel, SRESET_CANCEL);
  }
  void ToFrequency() {
    SwitchMode(false);
    tk::op::Click(gWindow.setResetPanel, SRESET_CANCEL);
  }
};

struct Size {
  const char* dataPoints;
  const char* bandwidth;
};

// A notch m/z 100-1500 at 100 % with a hole of two bins' width at m/z 500-502: the ramp drawn
// where the notch stands and the hole drawn as nothing came from the m/z axis of these sizes.
TEST_F(PictureTest, MainGraphIsTrueAtLargeSizesInBothModes) {
  for (const Size& s : {Size{"4 M", "5 MHz"}, Size{"4 M", "10 MHz"}, Size{"***8M", "5 MHz"},
                        Size{"***8M", "10 MHz"}}) {
    const std::string size = std::string(s.dataPoints) + " / " + s.bandwidth;
    SCOPED_TRACE(size);
    if (ws().waveformUnsaved) popups.AnswerQuestion(true);
    SetResetOk({s.dataPoints, s.bandwidth, true});
    if (tk::IsPanelVisible(gWindow.calibPanel)) tk::op::Click(gWindow.calibPanel, CALIB_OK);
    MzNotchOk(100.0, 1500.0, 100.0);
    MzNotchOk(500.0, 502.0, 0.0);
    ExpectTrueViews(size + " in m/z", 496.0, 516.0);
    ToFrequency();
    const double hole = core::KHzOfMzPoint(ws().coeffA, ws().coeffB, 501.0);
    ExpectTrueViews(size + " in kHz", hole - 2.0, hole + 2.0);
    synth_test::ProcessOk({.displayOut = true});
    ASSERT_TRUE(ws().outputPlotShown) << size;
    ExpectTrueViews(size + " with the actual output in kHz", hole - 2.0, hole + 2.0);
    ToMz();
    ExpectTrueViews(size + " with the actual output in m/z", 496.0, 516.0);
  }
}

// A switch to m/z keeps a view of the band in m/z (the view of 0 kHz has none at bin 1, whose
// m/z lies below the band's), and Zoom Full shows the band in m/z.
TEST_F(PictureTest, ModeSwitchAndZoomFullGiveAnMzViewOfTheBand) {
  SetResetOk({"4 M", "5 MHz", false});
  design_test::FreqNotchOk(96.0, 1443.0, 100.0);
  SwitchMode(true);
  tk::op::Click(gWindow.calibPanel, CALIB_CANCEL);
  ExpectTrueGraph("after the switch");
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_ZFULL);
  ExpectTrueGraph("after Zoom Full");
  const setup_test::Range shown = setup_test::XRange();
  EXPECT_GT(shown.lo, 0.0);
  EXPECT_LT(shown.lo, shown.hi);
}

// The profile in m/z shows only bins with a place on the m/z axis, at or below the cutoff.
TEST_F(PictureTest, ExcitationProfileIsTrueInMz) {
  for (const Size& s : {Size{"512K", "10 MHz"}, Size{"***8M", "5 MHz"}}) {
    SCOPED_TRACE(s.dataPoints);
    if (ws().waveformUnsaved) popups.AnswerQuestion(true);
    SetResetOk({s.dataPoints, s.bandwidth, true});
    if (tk::IsPanelVisible(gWindow.calibPanel)) tk::op::Click(gWindow.calibPanel, CALIB_OK);
    MzNotchOk(100.0, 1500.0, 100.0);
    MzNotchOk(500.0, 502.0, 0.0);
    synth_test::ProcessOk();
    popups.ClearRecords();
    tk::op::ChooseMenuItem(gWindow.menuBar, MENU_GRAPH_PROFILE);
    ASSERT_EQ(popups.multiGraphs().size(), 1u);
    const tk::GraphPopupContent& content = popups.multiGraphs().back().content;
    ASSERT_GT(content.Points(), 2u);
    for (const auto& [width, height] : walk::kPictureSizes)
      EXPECT_EQ(walk::CheckGraphPopup("Excitation Profile", content, width, height), "");
    // The axis spans the band in m/z, up to the cutoff.
    EXPECT_LE(std::max(content.x.front(), content.x.back()), 3000.0);
    EXPECT_GT(std::min(content.x.front(), content.x.back()), 0.0);
  }
}

// The ejection map's popup: its shading covers every shown m/z once, by the map's ranges, and
// its top axis reads the calibration's kHz; the check passes it and names a span over the one
// before it and a top axis that turns back.
TEST_F(PictureTest, EjectionMapShadesItsRangesUnderAFrequencyAxis) {
  SetResetOk({"64K", "1 MHz", false});
  design_test::FreqNotchOk(72.0, 721.0, 100.0);
  design_test::FreqNotchOk(143.0, 146.0, 0.0);
  synth_test::ProcessOk();
  popups.ClearRecords();
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_GRAPH_EJECT);
  int panel = 0;
  for (int p : tk::LoadedPanels())
    if (std::string(tk::GetPanelDef(p).constant) == "INSTRUMENT") panel = p;
  ASSERT_NE(panel, 0);
  tk::op::Enter(panel, INSTRUMENT_AMPLITUDE, 1000.0);
  tk::op::Click(panel, INSTRUMENT_OK);
  ASSERT_EQ(popups.multiGraphs().size(), 1u);
  tk::GraphPopupContent content = popups.multiGraphs().back().content;
  ASSERT_GT(content.Points(), 2u);
  for (const auto& [width, height] : walk::kPictureSizes)
    EXPECT_EQ(walk::CheckGraphPopup("Ejection Map", content, width, height), "");

  const double lo = std::min(content.x.front(), content.x.back());
  const double hi = std::max(content.x.front(), content.x.back());
  ASSERT_GE(content.spans.size(), 3u);  // kept below the band, ejected, kept in the notch, ...
  double covered = 0.0;
  for (const tk::GraphPopupSpan& span : content.spans) covered += span.hi - span.lo;
  EXPECT_NEAR(covered, hi - lo, 1e-9 * (hi - lo));
  ASSERT_TRUE(content.topOf);
  for (double mz : {lo, 0.5 * (lo + hi), hi})
    EXPECT_DOUBLE_EQ(content.topOf(mz), core::KHzOfMzPoint(ws().coeffA, ws().coeffB, mz));

  tk::GraphPopupContent overlapping = content;
  overlapping.spans[1].lo = overlapping.spans[0].lo;
  EXPECT_NE(walk::CheckGraphPopup("Ejection Map", overlapping, 640, 480).find("shaded span"),
            std::string::npos);
  tk::GraphPopupContent turning = content;
  const double middle = 0.5 * (lo + hi);
  turning.topOf = [a = ws().coeffA, b = ws().coeffB, middle](double mz) {
    return core::KHzOfMzPoint(a, b, mz < middle ? mz : 2.0 * middle - mz);
  };
  EXPECT_NE(walk::CheckGraphPopup("Ejection Map", turning, 640, 480).find("turning back"),
            std::string::npos);
}

}  // namespace
