// Operator steps and spectrum checks shared by the notch, notch list and smoothing tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "../ui/setup_steps.h"
#include "core/workspace.h"
#include "ui/window_handles.h"
#include "ui/toolkit/operator.h"
#include "ui/toolkit/toolkit.h"
#include "ui/veldran.h"
#include "window_designs.h"

namespace design_test {

struct SetUpChoice {
  std::string dataPoints = "512K";   // 262144 bins
  std::string bandwidth = "10 MHz";  // 10000 kHz
  bool mzMode = false;
};

using setup_test::SwitchMode;

// Set/Reset from the menu with the given choices and OK: a cleared spectrum in Design.
inline void SetResetOk(const SetUpChoice& choice = {}) {
  SwitchMode(choice.mzMode);
  tk::op::Choose(gWindow.setResetPanel, SRESET_DATAPNI, choice.dataPoints);
  tk::op::Choose(gWindow.setResetPanel, SRESET_BANDWIDTHNI, choice.bandwidth);
  window_designs::DiscardIfAsked();
  tk::op::Click(gWindow.setResetPanel, SRESET_OK);
}

// One of the notch dialogs from its menu command (unless it is already up), the fields typed,
// OK. Both dialogs have the same layout.
inline void NotchOk(bool mzDialog, double low, double high, double amplitude, bool fromMenu) {
  const int panel = mzDialog ? gWindow.notchMzPanel : gWindow.notchFreqPanel;
  if (fromMenu)
    tk::op::ChooseMenuItem(gWindow.menuBar, mzDialog ? MENU_SPEC_NOTCHMZ : MENU_SPEC_NOTCHFREQ);
  tk::op::SetValue(panel, mzDialog ? NOTCHMZ_LOWMZ : NOTCHFREQ_LOWFREQUENCY, low);
  tk::op::SetValue(panel, mzDialog ? NOTCHMZ_HIGHMZ : NOTCHFREQ_HIGHFREQUENCY, high);
  tk::op::SetValue(panel, mzDialog ? NOTCHMZ_AMP : NOTCHFREQ_AMP, amplitude);
  tk::op::Click(panel, mzDialog ? NOTCHMZ_OK : NOTCHFREQ_OK);
}
inline void MzNotchOk(double lowMz, double highMz, double amplitude, bool fromMenu = true) {
  NotchOk(true, lowMz, highMz, amplitude, fromMenu);
}
inline void FreqNotchOk(double low, double high, double amplitude, bool fromMenu = true) {
  NotchOk(false, low, high, amplitude, fromMenu);
}

// Every bin of [start, end) holds `inside` and every other bin `outside`; names the first bin
// that does not.
inline testing::AssertionResult OnlyRangeHolds(std::span<const double> spectrum, std::size_t start,
                                               std::size_t end, double inside, double outside) {
  for (std::size_t i = 0; i < spectrum.size(); ++i) {
    const double expected = (i >= start && i < end) ? inside : outside;
    if (spectrum[i] != expected) {
      return testing::AssertionFailure()
             << "bin " << i << " holds " << spectrum[i] << ", expected " << expected;
    }
  }
  return testing::AssertionSuccess();
}

// The spectrum plot on the main graph, or an empty plot when there is none.
inline tk::Plot SpectrumPlotOnGraph() {
  const std::vector<tk::Plot> plots = setup_test::PlotsOfColor(tk::VAL_RED);
  return plots.empty() ? tk::Plot{} : plots.front();
}

// The handles of the plots on the main graph: a redraw replaces them.
inline std::vector<int> PlotHandles() {
  std::vector<int> handles;
  for (const tk::Plot& plot : tk::GetPlots(gWindow.swiftPanel, SWIFT_WAVEFORM))
    handles.push_back(plot.handle);
  return handles;
}

inline bool HasOutputPlot() { return !setup_test::PlotsOfColor(tk::VAL_BLUE).empty(); }

// The graph shows the spectrum as it is now.
inline testing::AssertionResult GraphShowsSpectrum() {
  const tk::Plot plot = SpectrumPlotOnGraph();
  if (plot.handle == 0) return testing::AssertionFailure() << "no spectrum plot on the graph";
  if (!std::ranges::equal(setup_test::ValuesOf(plot), gWorkspace.spectrum))
    return testing::AssertionFailure() << "the spectrum plot is not the current spectrum";
  return setup_test::PictureIsCurrent(plot);
}

}  // namespace design_test
