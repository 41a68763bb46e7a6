// The picture check over the sizes where the m/z axis begins above its first bins (bin 1 below
// the calibration's peak frequency): every curve the main graph and the excitation profile draw
// agrees with a brute-force pass over its data, in both modes, with and without the actual output.
#include <gtest/gtest.h>

#include <string>

#include "../design/design_steps.h"
#include "../synth/session_steps.h"
#include "app_fixture.h"
#include "core/calibration.h"
#include "picture_check.h"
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
    tk::op::ChooseMenuItem(ws().menuBar, MENU_SPEC_ZFULL);
    ExpectTrueGraph(what + ", Zoom Full");
    tk::op::MoveCursor(ws().swiftPanel, SWIFT_WAVEFORM, 1, lo);
    tk::op::MoveCursor(ws().swiftPanel, SWIFT_WAVEFORM, 2, hi);
    tk::op::ChooseMenuItem(ws().menuBar, MENU_SPEC_ZIN);
    ExpectTrueGraph(what + ", zoomed");
  }
  // The m/z switch from the Set/Reset panel, its calibration dialog answered with OK.
  void ToMz() {
    SwitchMode(true);
    tk::op::Click(ws().calibPanel, CALIB_OK);
    tk::op::Click(ws().setResetPanel, SRESET_CANCEL);
  }
  void ToFrequency() {
    SwitchMode(false);
    tk::op::Click(ws().setResetPanel, SRESET_CANCEL);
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
    if (tk::IsPanelVisible(ws().calibPanel)) tk::op::Click(ws().calibPanel, CALIB_OK);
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
  tk::op::Click(ws().calibPanel, CALIB_CANCEL);
  ExpectTrueGraph("after the switch");
  tk::op::ChooseMenuItem(ws().menuBar, MENU_SPEC_ZFULL);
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
    if (tk::IsPanelVisible(ws().calibPanel)) tk::op::Click(ws().calibPanel, CALIB_OK);
    MzNotchOk(100.0, 1500.0, 100.0);
    MzNotchOk(500.0, 502.0, 0.0);
    synth_test::ProcessOk();
    popups.ClearRecords();
    tk::op::ChooseMenuItem(ws().menuBar, MENU_GRAPH_PROFILE);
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

}  // namespace
