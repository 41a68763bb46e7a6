#include "ui/graph.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <limits>
#include <new>
#include <span>
#include <utility>
#include <vector>

#include "core/calibration.h"
#include "core/parallel.h"
#include "core/workspace.h"
#include "ui/window_handles.h"
#include "ui/history_view.h"
#include "ui/graph_readout.h"
#include "ui/shell.h"
#include "ui/toolkit/plot_sampler.h"
#include "ui/toolkit/toolkit.h"
#include "ui/veldran.h"

namespace {

// The first of `count` values a plot shows in the current mode. In m/z mode the bins below the
// m/z axis's first bin (core::FirstMzBin; at large sizes the lowest bins lie on the rising branch
// of the calibration, where an m/z names two frequencies or none) are left out; bin 0, at 0 Hz,
// is drawn at bin 1's m/z when bin 1 starts the axis.
std::size_t FirstShown(std::size_t count) {
  const Workspace& w = gWorkspace;
  if (!w.mzMode) return 0;
  const double first =
      core::FirstMzBin(static_cast<double>(count), w.coeffA, w.coeffB, w.bandwidthKHz);
  if (!(first > 1.0)) return 0;
  return first < static_cast<double>(count) ? static_cast<std::size_t>(first) : count;
}

// The x axis of the current mode for the values from `first` on of `count`, computed as the graph
// draws: kHz rising from 0, or m/z falling from the m/z of the first shown bin. The band and the
// calibration are taken now, as an axis array built for this drawing would hold them.
tk::PlotAxis AxisOfMode(std::size_t count, std::size_t first) {
  const Workspace& w = gWorkspace;
  const double n = static_cast<double>(count);
  const double bw = w.bandwidthKHz;
  if (!w.mzMode) return tk::UniformAxis(bw, n);
  const double a = w.coeffA, b = w.coeffB;
  return [n, a, b, bw, first](std::size_t k) {
    const std::size_t i = k + first;
    return core::MzOfBin(i == 0 ? 1.0 : static_cast<double>(i), n, a, b, bw);
  };
}

// The m/z standing for 0 kHz at an end of a view: that of bin 1, as the remembered view has always
// computed it, or the top of the m/z axis when the lowest bins lie off it.
double MzOfBandBottom() {
  const Workspace& w = gWorkspace;
  // After a synthesis numPoints counts samples; the spectrum keeps the bins.
  const double n =
      w.spectrumAllocated && 2 * w.spectrum.size() == static_cast<std::size_t>(w.numPoints)
          ? static_cast<double>(w.spectrum.size())
          : w.numPoints;
  if (core::FirstMzBin(n, w.coeffA, w.coeffB, w.bandwidthKHz) > 1.0)
    return core::MzAxisTop(n, w.coeffA, w.coeffB, w.bandwidthKHz);
  return core::MzOfBinOne(w.coeffA, w.coeffB, w.bandwidthKHz, n);
}

// What each plot was drawn from, all of it: a mode switch draws it again against the other axis,
// which may leave out other bins. Index 0 the spectrum plot, 1 the output plot.
struct DrawnValues {
  std::span<const double> values;  // the values of a plot that owns them
  std::size_t spectrumBins = 0;    // or the bins of the workspace's spectrum it references
  // The axis it was drawn against: the mode, the band and the calibration then in force.
  int mzMode = 0;
  double bandwidthKHz = 0.0, coeffA = 0.0, coeffB = 0.0;
};
DrawnValues gDrawn[2];

void ReadCursors() {
  Workspace& w = gWorkspace;
  tk::GetGraphCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 1, &w.cursor1X, nullptr);
  tk::GetGraphCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 2, &w.cursor2X, nullptr);
  UpdateGraphReadout();
}

// The design's own scale: 0 ... 100 %, or up to its largest value when that is above 100,
// whatever an earlier plot of another kind set.
// Each drawing of the design scans it: at 32M bins that is 256 MiB, so on all threads, or it is
// read from the pyramid built beside the values (the same value: the first of the largest, NaN
// when the first value is).
double LargestValue(std::span<const double> values, const tk::MinMaxPyramid* pyramid) {
  if (pyramid == nullptr || values.empty() || std::isnan(values[0]))
    return core::LargestValue(values, 0);
  return tk::RangeMinMax(values, *pyramid, 0, values.size()).max;
}

void ShowDesignScale(std::span<const double> values, const tk::MinMaxPyramid* pyramid) {
  const double max = LargestValue(values, pyramid);
  tk::SetAxisRange(gWindow.swiftPanel, SWIFT_WAVEFORM, tk::VAL_NO_CHANGE, 0.0, 0.0, tk::VAL_MANUAL,
                   0.0, max > 100.0 ? max : 100.0);
}

void XRange(double* lo, double* hi) {
  int xMode = 0, yMode = 0;
  double yMin = 0.0, yMax = 0.0;
  tk::GetAxisRange(gWindow.swiftPanel, SWIFT_WAVEFORM, &xMode, lo, hi, &yMode, &yMin, &yMax);
}

// A range the graph cannot show (zero width, not finite) is refused by the graph, which keeps
// the view it had.
bool SetXRange(double lo, double hi) {
  return tk::SetAxisRange(gWindow.swiftPanel, SWIFT_WAVEFORM, tk::VAL_MANUAL, lo, hi,
                          tk::VAL_NO_CHANGE, 0.0, 0.0) == 0;
}

double MzOfKHz(double kHz) { return core::MzOfKHz(gWorkspace.coeffA, gWorkspace.coeffB, kHz); }

// The x range the mode and the band allow: 0 to the band's top in kHz; in m/z from the m/z of the
// band's top (or the band limit the calibration gave) to the top of the m/z axis (or the high mass
// cutoff the band limits took).
std::pair<double, double> AllowedView() {
  const Workspace& w = gWorkspace;
  if (!w.mzMode) return {0.0, w.bandwidthKHz};
  const double n = static_cast<double>(w.spectrum.size());
  return {std::min(w.mzLow, MzOfKHz(w.bandwidthKHz)),
          std::max(core::MzAxisTop(n, w.coeffA, w.coeffB, w.bandwidthKHz), w.mzHigh)};
}

// A view beyond what the mode and the band allow keeps the part of it on the band, or becomes the
// whole band when none of it is.
void KeepViewOnBand() {
  int xMode = 0;
  double lo = 0.0, hi = 0.0;
  tk::GetAxisRange(gWindow.swiftPanel, SWIFT_WAVEFORM, &xMode, &lo, &hi, nullptr, nullptr, nullptr);
  const auto [allowedLo, allowedHi] = AllowedView();
  if (xMode != tk::VAL_MANUAL || !(allowedLo < allowedHi) || (lo >= allowedLo && hi <= allowedHi))
    return;
  const double keptLo = std::max(lo, allowedLo), keptHi = std::min(hi, allowedHi);
  if (keptLo < keptHi)
    SetXRange(keptLo, keptHi);
  else
    SetXRange(allowedLo, allowedHi);
}

// A view reaching m/z 0 or below is remembered as reaching the top of the band.
double KHzOfViewEnd(double mz) {
  const Workspace& w = gWorkspace;
  return core::KHzOfMzEnd(w.coeffA, w.coeffB, mz, w.bandwidthKHz);
}

// The view (lo, hi) in the units of the mode, remembered in both units so that Zoom Last works
// across a change of mode. The higher m/z is the lower frequency.
void SaveView(double lo, double hi) {
  Workspace& w = gWorkspace;
  if (w.mzMode) {
    w.savedMzLow = lo;
    w.savedMzHigh = hi;
    w.savedFreqLow = KHzOfViewEnd(hi);
    w.savedFreqHigh = KHzOfViewEnd(lo);
  } else {
    w.savedFreqLow = lo;
    w.savedFreqHigh = hi;
    w.savedMzLow = MzOfKHz(hi);
    w.savedMzHigh = lo == 0.0 ? MzOfBandBottom() : MzOfKHz(lo);
  }
}

// A frequency in kHz as a value of the m/z axis; NaN for 0 kHz and below, which have no m/z.
double MzOfAxisKHz(double kHz) {
  return kHz > 0.0 ? MzOfKHz(kHz) : std::numeric_limits<double>::quiet_NaN();
}

// Each plot drawn again from its own values against the x axis of the current mode.
void RedrawPlotsInMode() {
  const Workspace& w = gWorkspace;
  const std::vector<tk::Plot> plots = tk::GetPlots(gWindow.swiftPanel, SWIFT_WAVEFORM);
  for (const tk::Plot& plot : plots) {
    const int kind = w.spectrumPlotShown && plot.handle == gWindow.spectrumPlot ? kSpectrumPlot
                     : w.outputPlotShown && plot.handle == gWindow.outputPlot   ? kOutputPlot
                                                                                : 0;
    if (kind == 0) continue;
    // A plot of the workspace's spectrum references it again; the copy of any other plot keeps
    // the values that belong to it alive while it is replaced.
    const DrawnValues& drawn = gDrawn[kind == kSpectrumPlot ? 0 : 1];
    if (plot.y.source == &w.spectrum)
      MakeGraph(w.spectrum.data(),
                static_cast<int>(std::min(drawn.spectrumBins, w.spectrum.size())), kind);
    else
      MakeGraphOf(drawn.values, plot.y.owner, kind);
  }
}

// A mode switch keeps what the graph shows: the view and both cursors go to the same
// frequencies in the new unit, and the plots are drawn against the new axis. A cursor whose
// frequency has no value in the new unit (0 kHz has no m/z) stays inside the view, which the
// graph keeps it in.
void CarryGraphIntoMode(bool fromMz) {
  Workspace& w = gWorkspace;
  double lo = 0.0, hi = 0.0;
  XRange(&lo, &hi);
  double cursor[2] = {0.0, 0.0};
  tk::GetGraphCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 1, &cursor[0], nullptr);
  tk::GetGraphCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 2, &cursor[1], nullptr);
  bool carried = true;
  if (fromMz) {
    carried = SetXRange(KHzOfViewEnd(hi), KHzOfViewEnd(lo));
    for (double& c : cursor) c = c > 0.0 ? KHzOfMz(c) : w.bandwidthKHz;
  } else {
    // A low end below the m/z axis's first bin (at 0 kHz, or where the lowest bins lie off the
    // axis) stands for the axis's top.
    const double n = static_cast<double>(w.spectrum.size());
    const double first = core::FirstMzBin(n, w.coeffA, w.coeffB, w.bandwidthKHz);
    const bool onAxis = lo > 0.0 && (first <= 1.0 || lo >= first * w.bandwidthKHz / n);
    carried = SetXRange(MzOfAxisKHz(hi), onAxis ? MzOfKHz(lo) : MzOfBandBottom());
    for (double& c : cursor) c = MzOfAxisKHz(c);
  }
  // A view that has no place in the new unit (an end beyond the calibration's reach) becomes the
  // whole band; one reaching beyond the band keeps the part on it.
  if (w.bandwidthKHz > 0.0 && w.spectrumAllocated) {
    if (!carried) {
      const auto [bandLo, bandHi] = AllowedView();
      SetXRange(bandLo, bandHi);
    }
    KeepViewOnBand();
  }
  double viewLo = 0.0, viewHi = 0.0;
  XRange(&viewLo, &viewHi);
  for (int i = 0; i < 2; ++i) {
    const double x = std::isfinite(cursor[i]) ? cursor[i] : viewHi;
    tk::SetGraphCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, i + 1, x, 0.0);
  }
  RedrawPlotsInMode();
  ReadCursors();
}

// Both mode switches end here: m/z mode needs a calibration, so its dialog comes up as "Mass
// Calibration" brings it; the axis label follows the mode.
void ShowMode() {
  if (gWorkspace.mzMode) Spectrum_Callback(0, MENU_SPEC_CALIB, nullptr, 0);
  LabelModeAxis();
}

// A switch during a design changes how the next operations read their ends, so it is one of the
// design's operations.
void LogModeSwitch() {
  AppendDesignOperationAndShow(design::ModeSwitchOp{gWorkspace.mzMode != 0});
}

}  // namespace

void LabelModeAxis() {
  const Workspace& w = gWorkspace;
  tk::SetCtrlAttribute(gWindow.swiftPanel, SWIFT_WAVEFORM, tk::Attr::XName,
                       w.mzMode ? "Mass (m/z)" : "Frequency (kHz)");
  // The SWIM dialog's typed ends are read in the mode's unit, so their labels say which: a
  // field that says kHz must not be read as m/z.
  if (gWindow.swimPanel <= 0 || !tk::PanelExists(gWindow.swimPanel)) return;
  for (const auto& [control, mzLabel] : {std::pair{SWIM_LOWFREQUENCY, "Low Mass (m/z)"},
                                         std::pair{SWIM_HIGHFREQUENCY, "High Mass (m/z)"}})
    tk::SetCtrlAttribute(
        gWindow.swimPanel, control, tk::Attr::LabelText,
        w.mzMode ? std::string(mzLabel) : tk::GetControlDef(gWindow.swimPanel, control).label);
}

void ShowModeOfDesign(int mzMode) {
  Workspace& w = gWorkspace;
  const int wasMz = w.mzMode;
  w.mzMode = mzMode ? 1 : 0;
  w.freqMode = 1 - w.mzMode;
  tk::SetCtrlVal(gWindow.setResetPanel, SRESET_USEMZ, w.mzMode);
  tk::SetCtrlVal(gWindow.setResetPanel, SRESET_USEFREQ, w.freqMode);
  if (w.mzMode != wasMz) CarryGraphIntoMode(wasMz != 0);
  LabelModeAxis();
}

namespace {

// Draws `values` as the plot of `kind`, replacing the earlier one; the plot reads them through
// `source` whenever the graph is drawn.
void DrawPlot(std::span<const double> all, tk::PlotSource source, int kind) {
  Workspace& w = gWorkspace;
  const bool spectrumPlot = kind == kSpectrumPlot;
  gDrawn[spectrumPlot ? 0 : 1] = {source.source == &w.spectrum ? std::span<const double>() : all,
                                  source.source == &w.spectrum ? all.size() : 0,
                                  w.mzMode,
                                  w.bandwidthKHz,
                                  w.coeffA,
                                  w.coeffB};
  // The plot reads only the values it shows; a pyramid built of all of them then serves none.
  const std::size_t first = FirstShown(all.size());
  const std::span<const double> data = all.subspan(first);
  if (first > 0)
    source.values = [values = std::move(source.values), first] {
      const std::span<const double> v = values();
      return v.subspan(std::min(first, v.size()));
    };
  int& handle = spectrumPlot ? gWindow.spectrumPlot : gWindow.outputPlot;
  int& shown = spectrumPlot ? w.spectrumPlotShown : w.outputPlotShown;
  if (shown == 1)
    tk::DeleteGraphPlot(gWindow.swiftPanel, SWIFT_WAVEFORM, handle, tk::VAL_IMMEDIATE_DRAW);
  const tk::MinMaxPyramid* pyramid = source.pyramid.get();
  if (pyramid != nullptr && pyramid->count != data.size()) pyramid = nullptr;
  if (spectrumPlot) ShowDesignScale(data, pyramid);
  if (!spectrumPlot) {
    const double max = LargestValue(data, pyramid);
    if (max > 100.0)
      tk::SetAxisRange(gWindow.swiftPanel, SWIFT_WAVEFORM, tk::VAL_NO_CHANGE, 0.0, 0.0,
                       tk::VAL_MANUAL, 0.0, max);
  }
  handle = tk::PlotReferenced(gWindow.swiftPanel, SWIFT_WAVEFORM, AxisOfMode(all.size(), first),
                              std::move(source), spectrumPlot ? tk::VAL_RED : tk::VAL_BLUE);
  tk::SetPlotName(gWindow.swiftPanel, SWIFT_WAVEFORM, handle,
                  spectrumPlot ? kDesignLegend : kOutputLegend);
  shown = 1;
  if (spectrumPlot) ReadCursors();
}

}  // namespace

// The spectrum is drawn by reference: the plot reads the workspace's bins at each drawing, and the
// spectrum's change count tells the view when to rebuild what it derives from them. Other values
// (which the caller may free) are copied for the plot to own.
void MakeGraph(const double* values, int n, int kind) { MakeGraph(values, n, kind, nullptr); }

void MakeGraph(const double* values, int n, int kind,
               std::shared_ptr<const tk::MinMaxPyramid> pyramid) {
  Workspace& w = gWorkspace;
  if (kind != kSpectrumPlot && kind != kOutputPlot) return;
  const std::size_t count = (values != nullptr && n > 0) ? static_cast<std::size_t>(n) : 0;
  const std::span<const double> data(values, count);
  tk::PlotSource source;
  if (count > 0 && values == w.spectrum.data() && count <= w.spectrum.size()) {
    const core::BigArray* spectrum = &w.spectrum;
    source.values = [spectrum, count] {
      return std::span<const double>(spectrum->data(), std::min(count, spectrum->size()));
    };
    source.source = spectrum;
    source.changes = &w.spectrumChanges;
    source.pyramid = std::move(pyramid);
    DrawPlot(data, std::move(source), kind);
    return;
  }
  std::shared_ptr<std::vector<double>> copy;
  try {
    copy = std::make_shared<std::vector<double>>(data.begin(), data.end());
  } catch (const std::bad_alloc&) {
    (kind == kSpectrumPlot ? w.spectrumPlotShown : w.outputPlotShown) = 0;
    tk::MessagePopup("Graph",
                     "There is not enough memory to draw the " +
                         std::string(kind == kSpectrumPlot ? "spectrum" : "output") + " of " +
                         std::to_string(count) + " points.",
                     tk::MessageKind::Error);
    return;
  }
  MakeGraphOf(*copy, copy, kind, std::move(pyramid));
}

void MakeGraphOf(std::span<const double> values, std::shared_ptr<const void> owner, int kind,
                 std::shared_ptr<const tk::MinMaxPyramid> pyramid) {
  if (kind != kSpectrumPlot && kind != kOutputPlot) return;
  tk::PlotSource source;
  source.values = [values] { return values; };
  source.owner = std::move(owner);
  source.pyramid = std::move(pyramid);
  DrawPlot(values, std::move(source), kind);
}

std::span<const double> ValuesOfPlot(int kind) {
  const Workspace& w = gWorkspace;
  if (kind != kSpectrumPlot && kind != kOutputPlot) return {};
  if (!(kind == kSpectrumPlot ? w.spectrumPlotShown : w.outputPlotShown)) return {};
  const DrawnValues& drawn = gDrawn[kind == kSpectrumPlot ? 0 : 1];
  if (drawn.spectrumBins > 0)
    return {w.spectrum.data(), std::min(drawn.spectrumBins, w.spectrum.size())};
  return drawn.values;
}

// The spectrum is drawn with its own length, the count its bins were designed for: after a
// synthesis numPoints counts samples (twice the bins), after a conversion those of the data file,
// and a part of the spectrum drawn over the whole band would put each bin where it is not.
void ResetMainPanel(int /*panel*/, int /*event*/) {
  const Workspace& w = gWorkspace;
  MakeGraph(w.spectrum.data(), static_cast<int>(w.spectrum.size()), kSpectrumPlot);
}

bool ResizeSpectrumForDesign(std::size_t bins, const std::string& title, bool clear) {
  Workspace& w = gWorkspace;
  const bool existed = w.spectrumAllocated != 0;
  bool resized = false;
  {
    // At 32M bins the fresh pages and the zeros take a good part of a second.
    const tk::LongWork work(tk::LongWorkRequest{title});
    tk::SetLongWorkStep("spectrum of " + std::to_string(bins) + " bins");
    tk::RunOffUiThread([&] {
      const std::size_t kept = std::min(w.spectrum.size(), bins);
      resized = ResizeSpectrum(bins);
      if (!resized || !clear) return;
      // The bins added are zeros already: only the values kept are cleared.
      std::fill(w.spectrum.begin(), w.spectrum.begin() + static_cast<std::ptrdiff_t>(kept), 0.0);
      NoteSpectrumChanged();
    });
  }
  if (!resized) {
    const std::uint64_t mib = ArrayBytes(bins) >> 20;
    tk::MessagePopup(title,
                     "There is not enough memory for a spectrum of " + std::to_string(bins) +
                         " points (" + std::to_string(mib) +
                         " MiB). Nothing was changed; choose fewer data points.",
                     tk::MessageKind::Error);
    return false;
  }
  if (existed) tk::DeleteGraphPlot(gWindow.swiftPanel, SWIFT_WAVEFORM, -1, tk::VAL_IMMEDIATE_DRAW);
  return true;
}

namespace {

// Zoom Full's view: the band, or its m/z range in m/z mode.
void FullRange(double* lo, double* hi) {
  const Workspace& w = gWorkspace;
  *lo = w.mzMode ? w.mzLow : 0.0;
  *hi = w.mzMode ? w.mzHigh : w.bandwidthKHz;
}

// The smallest view the wheel or the rubber band can ask for, as a share of the full one.
constexpr double kNarrowestView = 1e-9;

// The x range the operator asked for, kept inside Zoom Full's view: a wider one shows all of it,
// one reaching past an end moves back inside with its width (a pan stops at the end). The view a
// gesture leaves is remembered, as Zoom In remembers it, for Zoom Last.
void ShowRequestedRange(bool startsGesture) {
  double lo = 0.0, hi = 0.0, fullLo = 0.0, fullHi = 0.0;
  tk::GetGraphRangeRequest(gWindow.swiftPanel, SWIFT_WAVEFORM, &lo, &hi);
  FullRange(&fullLo, &fullHi);
  const double full = fullHi - fullLo;
  if (!(std::isfinite(lo) && std::isfinite(hi) && full > 0.0)) return;
  if (!(hi - lo >= full * kNarrowestView)) return;
  if (hi - lo >= full) {
    lo = fullLo;
    hi = fullHi;
  } else if (lo < fullLo) {
    hi += fullLo - lo;
    lo = fullLo;
  } else if (hi > fullHi) {
    lo -= hi - fullHi;
    hi = fullHi;
  }
  double nowLo = 0.0, nowHi = 0.0;
  XRange(&nowLo, &nowHi);
  if (lo == nowLo && hi == nowHi) return;
  if (startsGesture) SaveView(nowLo, nowHi);
  SetXRange(lo, hi);
  ReadCursors();
}

// The active cursor moved by `steps` bins of the spectrum, on the axis of the mode (to the right
// in m/z is to a lower bin), whether or not a plot is drawn; the view keeps it in sight.
void StepActiveCursor(int steps) {
  const Workspace& w = gWorkspace;
  const std::size_t bins = w.spectrum.size();
  const int cursor = tk::GetActiveGraphCursor(gWindow.swiftPanel, SWIFT_WAVEFORM);
  double x = 0.0, y = 0.0;
  tk::GetGraphCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, cursor, &x, &y);
  const std::size_t first = FirstShown(bins);
  tk::SetGraphCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, cursor,
                     tk::PointBeyond(AxisOfMode(bins, first), bins - first, x, steps), y);
  ReadCursors();
}

}  // namespace

int Graph_Callback(int /*panel*/, int /*control*/, int event, void* /*callbackData*/,
                   int eventData1, int /*eventData2*/) {
  if (event == tk::EVENT_VAL_CHANGED) ReadCursors();
  if (event == tk::EVENT_RANGE_REQUEST) ShowRequestedRange(eventData1 != 0);
  if (event == tk::EVENT_CURSOR_STEP) StepActiveCursor(eventData1);
  if (event == tk::EVENT_MOUSE_POINTER_MOVE) UpdateGraphReadout();
  return 0;
}

// The graph keeps each cursor inside its view; two cursors on one spot, as they start (on the
// y axis), go to a third and two thirds of the view: seen, apart, and off the frame.
void SpreadCoincidingCursors() {
  double lo = 0.0, hi = 0.0;
  XRange(&lo, &hi);
  double x[2] = {0.0, 0.0};
  tk::GetGraphCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 1, &x[0], nullptr);
  tk::GetGraphCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 2, &x[1], nullptr);
  if (x[0] == x[1])
    for (int i = 0; i < 2; ++i)
      tk::SetGraphCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, i + 1, lo + (hi - lo) * (i + 1) / 3.0,
                         0.0);
  ReadCursors();
}

void Zoom_Callback(int /*menuBar*/, int menuItem, void* /*callbackData*/, int /*panel*/) {
  Workspace& w = gWorkspace;
  if (menuItem != MENU_SPEC_ZIN && menuItem != MENU_SPEC_ZLAST && menuItem != MENU_SPEC_ZFULL)
    return;
  tk::SetWaitCursor(1);
  if (w.cursor1X > w.cursor2X) std::swap(w.cursor1X, w.cursor2X);
  double lo = 0.0, hi = 0.0;
  switch (menuItem) {
    case MENU_SPEC_ZIN:
      XRange(&lo, &hi);
      SaveView(lo, hi);
      SetXRange(w.cursor1X, w.cursor2X);
      break;
    case MENU_SPEC_ZLAST:
      XRange(&lo, &hi);
      if (w.mzMode)
        SetXRange(w.savedMzLow, w.savedMzHigh);
      else
        SetXRange(w.savedFreqLow, w.savedFreqHigh);
      // A view saved on another band or calibration keeps to this one.
      if (w.bandwidthKHz > 0.0 && w.spectrumAllocated) KeepViewOnBand();
      SaveView(lo, hi);
      break;
    default:
      FullRange(&lo, &hi);
      SetXRange(lo, hi);
      break;
  }
  tk::RefreshGraph(gWindow.swiftPanel, SWIFT_WAVEFORM);
  ReadCursors();
  tk::SetWaitCursor(0);
}

// The two switches act as one radio pair. A switch carries the view, the cursors and the plots
// into the new unit, so nothing on the graph is read in the wrong one; the band's own range comes
// with the next set-up, calibration OK or Zoom Full.
int Mode_callback(int panel, int control, int event, void* /*callbackData*/, int /*eventData1*/,
                  int /*eventData2*/) {
  if (event != tk::EVENT_COMMIT) return 0;
  Workspace& w = gWorkspace;
  const bool offered = DesignCommandsOffered();
  const int wasMz = w.mzMode;
  if (control == SRESET_USEFREQ) {
    tk::GetCtrlVal(panel, SRESET_USEFREQ, &w.freqMode);
    if (w.freqMode) tk::HidePanel(gWindow.calibPanel);
    ShowDesignCommands(!w.freqMode);
    w.mzMode = w.freqMode ? 0 : 1;
    tk::SetCtrlVal(panel, SRESET_USEMZ, w.mzMode);
    if (w.mzMode != wasMz) CarryGraphIntoMode(wasMz != 0);
    ShowMode();
    if (offered) LogModeSwitch();
  } else if (control == SRESET_USEMZ) {
    tk::GetCtrlVal(panel, SRESET_USEMZ, &w.mzMode);
    w.freqMode = w.mzMode ? 0 : 1;
    ShowDesignCommands(w.mzMode != 0);
    tk::SetCtrlVal(panel, SRESET_USEFREQ, w.freqMode);
    if (w.mzMode != wasMz) CarryGraphIntoMode(wasMz != 0);
    ShowMode();
    if (offered) LogModeSwitch();
  }
  return 0;
}

namespace {

// Whatever an action changed under the graph (the calibration by a series' OK or an Undo, the
// band), the plots are drawn again against the axis in force, and the view keeps to the band.
void KeepGraphOnAxisInForce() {
  const Workspace& w = gWorkspace;
  if (!tk::PanelExists(gWindow.swiftPanel) || !(w.bandwidthKHz > 0.0) || !w.spectrumAllocated)
    return;
  bool stale = false;
  for (int k = 0; k < 2; ++k) {
    const DrawnValues& d = gDrawn[k];
    const bool shown = k == 0 ? w.spectrumPlotShown : w.outputPlotShown;
    stale = stale || (shown && (d.mzMode != w.mzMode || d.bandwidthKHz != w.bandwidthKHz ||
                                (w.mzMode && (d.coeffA != w.coeffA || d.coeffB != w.coeffB))));
  }
  // The band and its m/z limits as the last action left them: a change (a calibration OK that
  // goes on to a series, an A coefficient read from a file) leaves the view to be kept on it.
  struct Band {
    int mzMode;
    std::size_t bins;
    double bandwidthKHz, coeffA, coeffB, mzLow, mzHigh;
    bool operator==(const Band&) const = default;
  };
  static Band last{};
  const Band now{w.mzMode, w.spectrum.size(), w.bandwidthKHz, w.coeffA,
                 w.coeffB, w.mzLow,           w.mzHigh};
  const bool bandChanged = !(now == last);
  last = now;
  if (stale) RedrawPlotsInMode();
  if (stale || bandChanged) KeepViewOnBand();
}

void AfterOperatorAction() {
  KeepGraphOnAxisInForce();
  UpdateGraphReadout();
}

}  // namespace

void RegisterGraphHandlers() {
  tk::RegisterCallback("Graph_Callback", &Graph_Callback);
  tk::RegisterMenuCallback("Zoom_Callback", &Zoom_Callback);
  tk::RegisterCallback("Mode_callback", &Mode_callback);
  // Whatever an action changed (the band, the bins, the calibration, the cursors, an Undo), the
  // graph draws against the axis in force and the status bar reads the cursors as they stand.
  tk::SetAfterOperatorAction(AfterOperatorAction);
}
