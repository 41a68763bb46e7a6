// Smoothing on the workspace: the record applied (as Undo and Redo apply it), and the "Smooth"
// dialog. The arithmetic itself is the kernel's and is tested with it; here Apply and the dialog.
#include "design/smooth_op.h"
#include "ui/window_handles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "design_steps.h"
#include "ui/graph.h"

using design_test::SetResetOk;

namespace {

class SmoothingTest : public AppTest {
 protected:
  core::OperationResult Smooth(int window) { return design::Apply(design::SmoothOp{window}, ws()); }
  // A fresh design whose spectrum steps from 0 to 100 at bin 1000 (at the middle bin when there
  // are fewer than 2000).
  void StartStepDesign(const std::string& dataPoints = "512K") {
    SetResetOk({.dataPoints = dataPoints});
    auto& s = ws().spectrum;
    std::fill(s.begin() + std::min<std::size_t>(1000, s.size() / 2), s.end(), 100.0);
  }
  void ShowOutputPlot() {
    const std::vector<double> output(ws().spectrum.size(), 1.0);
    MakeGraph(output.data(), static_cast<int>(output.size()), kOutputPlot);
    ASSERT_EQ(ws().outputPlotShown, 1);
  }
  void SmoothOk(int window) {
    tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_SMOOTH);
    tk::op::SetValue(gWindow.smoothPanel, SMOOTH_WSIZE, window);
    tk::op::Click(gWindow.smoothPanel, SMOOTH_OK);
  }
};

TEST_F(SmoothingTest, ApplySmoothsTheWorkspaceSpectrum) {
  SetResetOk();
  auto& s = ws().spectrum;

  s[1000] = 100.0;
  ASSERT_TRUE(Smooth(3).done);
  for (std::size_t i = 998; i <= 1002; ++i) {
    EXPECT_EQ(s[i], (i >= 999 && i <= 1001) ? 100.0 / 3.0 : 0.0) << "bin " << i;
  }

  std::fill(s.begin(), s.begin() + 1000, 0.0);
  std::fill(s.begin() + 1000, s.end(), 100.0);
  ASSERT_TRUE(Smooth(5).done);
  EXPECT_EQ(std::vector<double>(s.begin() + 997, s.begin() + 1004),
            (std::vector<double>{0, 20, 40, 60, 80, 100, 100}));

  // Alternating 0 and 100: every bin a window of 1001 reaches changes, the 500 at each end keep.
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = (i % 2) * 100.0;
  const auto before = s;
  ASSERT_TRUE(Smooth(1001).done);
  const std::size_t n = s.size();
  EXPECT_TRUE(std::equal(s.begin(), s.begin() + 500, before.begin()));
  EXPECT_TRUE(std::equal(s.end() - 500, s.end(), before.end() - 500));
  EXPECT_NE(s[500], before[500]);
  EXPECT_NE(s[n - 501], before[n - 501]);
  EXPECT_TRUE(popups.messages().empty());
}

// Apply refuses a window the spectrum cannot hold with its reason as a value, and shows nothing.
TEST_F(SmoothingTest, BadWindowsAreRefusedAsValuesAndChangeNothing) {
  StartStepDesign("1K");  // 512 bins
  ASSERT_EQ(ws().spectrum.size(), 512u);
  std::fill(ws().spectrum.begin(), ws().spectrum.begin() + 256, 30.0);
  const auto before = ws().spectrum;
  const std::vector<int> drawn = design_test::PlotHandles();
  struct Case {
    int window;
    const char* title;
  };
  const Case cases[] = {
      {4, "Even Smoothing Window"},        {512, "Even Smoothing Window"},
      {0, "Smoothing Window Below 1"},     {-3, "Smoothing Window Below 1"},
      {513, "Smoothing Window Too Large"}, {1001, "Smoothing Window Too Large"},
  };
  for (const Case& c : cases) {
    const core::OperationResult result = Smooth(c.window);
    EXPECT_FALSE(result.done) << "window " << c.window;
    ASSERT_EQ(result.notices.size(), 1u) << "window " << c.window;
    EXPECT_EQ(result.notices[0].title, c.title);
    EXPECT_NE(result.notices[0].text.find("The spectrum was not changed."), std::string::npos);
    EXPECT_EQ(ws().spectrum, before) << "window " << c.window;
  }
  EXPECT_TRUE(popups.messages().empty());
  EXPECT_EQ(design_test::PlotHandles(), drawn);

  // The largest window that fits.
  EXPECT_TRUE(Smooth(511).done);
  EXPECT_NE(ws().spectrum, before);
}

// OK smooths, deletes the stale output plot, redraws and hides the dialog; unlike a notch it
// changes no menu item but Undo, which now can take it back.
TEST_F(SmoothingTest, OkSmoothsRedrawsAndChangesNoMenuButUndo) {
  StartStepDesign();
  ShowOutputPlot();
  tk::SetMenuBarAttribute(gWindow.menuBar, MENU_GRAPH_UNDO, tk::Attr::Dimmed, 0);
  const std::vector<int> menus = setup_test::MenuStates();
  SmoothOk(5);
  EXPECT_EQ(std::vector<double>(ws().spectrum.begin() + 998, ws().spectrum.begin() + 1003),
            (std::vector<double>{20, 40, 60, 80, 100}));
  EXPECT_TRUE(design_test::GraphShowsSpectrum());
  EXPECT_FALSE(design_test::HasOutputPlot());
  EXPECT_EQ(ws().outputPlotShown, 0);
  EXPECT_FALSE(tk::IsPanelVisible(gWindow.smoothPanel));
  EXPECT_EQ(setup_test::MenuStates(), menus);
  EXPECT_EQ(tk::GetWaitCursor(), 0);
  EXPECT_TRUE(popups.messages().empty());
}

// The dialog offers 3 to 1001 but lets an even value through, and 1001 exceeds the 512 bins of
// the smallest set-up: the operator is told why and nothing changes; the dialog stays up.
TEST_F(SmoothingTest, BadWindowInTheDialogIsExplainedAndChangesNothing) {
  struct Case {
    const char* dataPoints;
    int window;
    const char* says;
    const char* title;  // what the message says, in short
  };
  const Case cases[] = {
      {"512K", 4, "even", "Even Smoothing Window"},
      {"1K", 1001, "larger than the spectrum's 512 bins", "Smoothing Window Too Large"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    popups.ClearRecords();
    StartStepDesign(c.dataPoints);
    ShowOutputPlot();
    const auto before = ws().spectrum;
    SmoothOk(c.window);
    EXPECT_EQ(ws().spectrum, before);
    ASSERT_EQ(popups.messages().size(), 1u);
    EXPECT_EQ(popups.messages()[0].title, c.title);
    EXPECT_EQ(popups.messages()[0].kind, tk::MessageKind::Warning);
    EXPECT_NE(popups.messages()[0].text.find(c.says), std::string::npos)
        << popups.messages()[0].text;
    EXPECT_TRUE(tk::IsPanelVisible(gWindow.smoothPanel));
    EXPECT_TRUE(design_test::HasOutputPlot());
    EXPECT_EQ(tk::GetWaitCursor(), 0);
  }
}

TEST_F(SmoothingTest, CancelOnlyHidesTheDialog) {
  StartStepDesign();
  const auto before = ws().spectrum;
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_SMOOTH);
  tk::op::Click(gWindow.smoothPanel, SMOOTH_CANCEL);
  EXPECT_FALSE(tk::IsPanelVisible(gWindow.smoothPanel));
  EXPECT_EQ(ws().spectrum, before);
}

// Reached while numPoints is not the spectrum's length (the synthesis doubles it).
TEST_F(SmoothingTest, RefusedWhileThePointCountIsNotTheSpectrumLength) {
  StartStepDesign();
  const auto before = ws().spectrum;
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_SMOOTH);
  ws().numPoints *= 2;  // as the synthesis leaves it
  const core::OperationResult refused = Smooth(3);
  EXPECT_FALSE(refused.done);
  ASSERT_EQ(refused.notices.size(), 1u);
  EXPECT_EQ(refused.notices[0].title, "Smooth Spectrum");
  EXPECT_TRUE(popups.messages().empty());
  tk::op::Click(gWindow.smoothPanel, SMOOTH_OK);
  ASSERT_EQ(popups.messages().size(), 1u);
  EXPECT_EQ(popups.messages()[0].title, "Smooth Spectrum");
  EXPECT_NE(popups.messages()[0].text.find("Set/Reset"), std::string::npos);
  EXPECT_EQ(ws().spectrum, before);
  EXPECT_TRUE(tk::IsPanelVisible(gWindow.smoothPanel));
}

}  // namespace
