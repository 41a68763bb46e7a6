// Operator steps and graph readings shared by the set-up, main graph and calibration tests.
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "core/workspace.h"
#include "ui/window_handles.h"
#include "ui/toolkit/operator.h"
#include "ui/toolkit/plot_sampler.h"
#include "ui/toolkit/toolkit.h"
#include "ui/veldran.h"
#include "window_designs.h"

namespace setup_test {

inline void OpenSetReset() { tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_SETRESET); }

// Set/Reset from the menu and the design mode set with its switches (the one that is off is
// switched on).
inline void SwitchMode(bool mzMode) {
  const Workspace& w = gWorkspace;
  OpenSetReset();
  if (mzMode != (w.mzMode != 0))
    tk::op::Toggle(gWindow.setResetPanel, mzMode ? SRESET_USEMZ : SRESET_USEFREQ);
}

// The mode switched, the NI data points chosen, OK. With the defaults: 262144 bins over
// 10000 kHz.
inline void SetResetOk(bool mzMode = false, const std::string& dataPoints = "512K") {
  SwitchMode(mzMode);
  tk::op::Choose(gWindow.setResetPanel, SRESET_DATAPNI, dataPoints);
  window_designs::DiscardIfAsked();
  tk::op::Click(gWindow.setResetPanel, SRESET_OK);
}

// "Mass Calibration" from the menu, then OK.
inline void CalibrationOk() {
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_CALIB);
  tk::op::Click(gWindow.calibPanel, CALIB_OK);
}

struct Range {
  double lo = 0.0, hi = 0.0;
};

inline Range XRange() {
  Range r;
  int xMode = 0, yMode = 0;
  double yMin = 0.0, yMax = 0.0;
  tk::GetAxisRange(gWindow.swiftPanel, SWIFT_WAVEFORM, &xMode, &r.lo, &r.hi, &yMode, &yMin, &yMax);
  return r;
}

inline Range YRange() {
  Range r;
  int xMode = 0, yMode = 0;
  double xMin = 0.0, xMax = 0.0;
  tk::GetAxisRange(gWindow.swiftPanel, SWIFT_WAVEFORM, &xMode, &xMin, &xMax, &yMode, &r.lo, &r.hi);
  return r;
}

// A plot's values and x positions as arrays.
inline std::vector<double> ValuesOf(const tk::Plot& plot) {
  const std::span<const double> y = plot.Y();
  return {y.begin(), y.end()};
}
inline std::vector<double> XOf(const tk::Plot& plot) {
  std::vector<double> x(plot.Y().size());
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = plot.X(i);
  return x;
}

// The graph draws the plot from what it holds now: the pyramid it keeps (built when the plot
// appeared or its data last changed) equals one built afresh from the values, block by block.
inline testing::AssertionResult PictureIsCurrent(const tk::Plot& plot) {
  const auto kept = tk::PlotPyramid(gWindow.swiftPanel, SWIFT_WAVEFORM, plot);
  const tk::MinMaxPyramid fresh = tk::BuildMinMaxPyramid(plot.Y());
  if (kept->count != fresh.count || kept->levels.size() != fresh.levels.size())
    return testing::AssertionFailure() << "the kept pyramid has another shape";
  for (std::size_t l = 0; l < fresh.levels.size(); ++l) {
    for (std::size_t b = 0; b < fresh.levels[l].size(); ++b) {
      const tk::MinMaxPyramid::Block &k = kept->levels[l][b], &f = fresh.levels[l][b];
      if (k.min != f.min || k.max != f.max || k.minAt != f.minAt || k.maxAt != f.maxAt)
        return testing::AssertionFailure() << "level " << l << " block " << b << " is stale";
    }
  }
  return testing::AssertionSuccess();
}

inline std::vector<tk::Plot> PlotsOfColor(tk::Color color) {
  std::vector<tk::Plot> found;
  for (const tk::Plot& plot : tk::GetPlots(gWindow.swiftPanel, SWIFT_WAVEFORM))
    if (plot.color == color) found.push_back(plot);
  return found;
}

inline double Field(int panel, int control) {
  double value = 0.0;
  tk::GetCtrlVal(panel, control, &value);
  return value;
}

inline int Switch(int panel, int control) {
  int value = 0;
  tk::GetCtrlVal(panel, control, &value);
  return value;
}

// Dimmed state of every menu item, in menu order.
inline std::vector<int> MenuStates() {
  std::vector<int> states;
  for (const tk::MenuItemDef& item : tk::GetMenuItems(gWindow.menuBar)) {
    double dimmed = 0;
    tk::GetMenuBarAttribute(gWindow.menuBar, item.id, tk::Attr::Dimmed, &dimmed);
    states.push_back(dimmed != 0);
  }
  return states;
}

// A recognisable design: bin i holds 1 + i % 97.
inline void FillRamp(std::span<double> spectrum) {
  for (std::size_t i = 0; i < spectrum.size(); ++i) spectrum[i] = 1.0 + static_cast<double>(i % 97);
}

inline bool LeadingRampThenZeros(const std::vector<double>& spectrum, std::size_t rampBins) {
  for (std::size_t i = 0; i < spectrum.size(); ++i) {
    const double expected = i < rampBins ? 1.0 + static_cast<double>(i % 97) : 0.0;
    if (spectrum[i] != expected) return false;
  }
  return true;
}

}  // namespace setup_test
