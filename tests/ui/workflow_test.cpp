// The window's workflow around a design: what the graph, the readouts and Set/Reset show after a
// series, the question before a design is lost, the hints of dimmed commands, the shortcuts and
// the window's title.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "setup_steps.h"
#include "window_designs.h"

namespace {

namespace wd = window_designs;

class WorkflowTest : public AppTest {
 protected:
  void Run(const wd::Step& step) { step.run(popups, TempDir()); }

  // The spectrum plot on the graph, which must be the only one and read the workspace's bins.
  std::vector<tk::Plot> Plots() { return tk::GetPlots(ws().swiftPanel, SWIFT_WAVEFORM); }
};

// After every kind of series the graph holds one plot of the bins the workspace now holds, drawn
// over the band the workspace now has, and Set/Reset shows that workspace's generator, data points
// and bandwidth.
TEST_F(WorkflowTest, AfterASeriesTheGraphAndSetResetShowTheWorkspace) {
  struct Case {
    const char* name;
    std::vector<wd::Step> steps;
  };
  const std::vector<Case> cases = {
      {"SWIM set",
       {wd::SetUp(false, "16K", "1 MHz", false), wd::Swim(100, 400, 0, 100, 1, 2, false, 3)}},
      {"Hadamard set",
       {wd::SetUp(false, "16K", "1 MHz", false), wd::Hadamard(-1, 1000, {200, 500, 700})}},
      // The series' generator, points and band differ from the design's set-up.
      {"batch notch series",
       {wd::SetUp(true, "8K", "1000", false), wd::BatchNotch(300, 301, 0.5, "16K")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const wd::Step& step : c.steps) Run(step);
    ASSERT_TRUE(popups.messages().empty()) << popups.messages()[0].text;
    const std::vector<tk::Plot> plots = Plots();
    EXPECT_EQ(plots.size(), 1u);
    const std::span<const double> shown =
        plots.empty() ? std::span<const double>() : plots.back().Y();
    EXPECT_EQ(shown.size(), ws().spectrum.size());
    if (shown.size() == ws().spectrum.size()) {
      EXPECT_TRUE(std::equal(shown.begin(), shown.end(), ws().spectrum.begin()));
      EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](double v) { return v != 0.0; }));
      EXPECT_EQ(plots.back().X(shown.size() - 1), ws().bandwidthKHz *
                                                      static_cast<double>(shown.size() - 1) /
                                                      static_cast<double>(shown.size()));
    }
    const setup_test::Range x = setup_test::XRange();
    EXPECT_EQ(x.lo, 0.0);
    EXPECT_EQ(x.hi, ws().bandwidthKHz);
    EXPECT_EQ(ws().spectrumPlotShown, 1);

    const int p = ws().setResetPanel;
    int tek = 0, samples = 0;
    double bandwidth = 0.0;
    tk::GetCtrlVal(p, SRESET_TEKARB, &tek);
    EXPECT_EQ(tek, ws().useTekArb);
    tk::GetCtrlVal(p, tek ? SRESET_DATAPTEK : SRESET_DATAPNI, &samples);
    EXPECT_EQ(samples, static_cast<int>(2 * ws().spectrum.size()));
    tk::GetCtrlVal(p, tek ? SRESET_BANDWIDTHTEK : SRESET_BANDWIDTHNI, &bandwidth);
    EXPECT_EQ(bandwidth, ws().bandwidthKHz);
    popups.ClearRecords();
  }
}

}  // namespace
