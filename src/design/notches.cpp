#include "design/notches.h"

#include <optional>
#include <utility>

#include "core/calibration.h"
#include "history/design_log.h"
#include "core/workspace.h"
#include "design/design_kernels.h"
#include "design/design_operations.h"
#include "core/calibration.h"
#include "ui/graph.h"
#include "ui/history_view.h"
#include "ui/shell.h"
#include "ui/toolkit/toolkit.h"
#include "ui/veldran.h"

namespace {

using design::BinRange;

double FrequencyOfBound(double mz) {
  return core::KHzOfMzPoint(gWorkspace.coeffA, gWorkspace.coeffB, mz);
}

std::optional<BinRange> FrequencyRange(double lowKHz, double highKHz) {
  const Workspace& w = gWorkspace;
  return design::FrequencyNotchBins(lowKHz, highKHz, w.bandwidthKHz, w.numPoints);
}

NotchStatus RangeStatus(const std::optional<BinRange>& range) {
  if (!SpectrumInDesign()) return NotchStatus::kNotInDesign;
  if (!range) return NotchStatus::kNoFiniteBin;
  return NotchStatus::kDone;
}

NotchStatus FillRange(const std::optional<BinRange>& range, double amplitude) {
  const NotchStatus status = RangeStatus(range);
  if (status != NotchStatus::kDone) return status;
  design::FillBins(gWorkspace.spectrum, range->start, range->end, amplitude);
  NoteSpectrumChanged();
  return NotchStatus::kDone;
}

// Both handlers place bins with the calibration in the dialog's fields at the moment of OK,
// whether or not that dialog was confirmed.
void ReadCalibration() {
  Workspace& w = gWorkspace;
  tk::GetCtrlVal(w.calibPanel, CALIB_ACOEF, &w.coeffA);
  tk::GetCtrlVal(w.calibPanel, CALIB_BCOEF, &w.coeffB);
}

// After a notch the calibration that placed its bins must not change under the design, so
// "Mass Calibration" stays dimmed until the next Set/Reset. A notch list redraws once after its
// last line instead (at 64M points a redraw per line took 80 ms).
void FinishNotch(int dialog, bool redraw) {
  if (redraw) {
    RemoveOutputPlot();
    RedrawSpectrum();
  }
  tk::HidePanel(dialog);
  tk::SetMenuBarAttribute(gWorkspace.menuBar, MENU_SPEC_CALIB, tk::Attr::Dimmed, 1);
}

// The fields of one notch dialog; both have the same layout.
struct NotchDialog {
  int panel, amplitude, useCursors, low, high;
};

// Refreshes the calibration, puts the bounds into cursor1X (low field) and cursor2X (high field)
// unless the cursors are to be used as they stand, and returns the amplitude. Cursors are used
// where they are, on the band or off it: the fill cuts the range to the bins that exist, so a
// cursor on the view's edge (whose frequency may lie just past the band) or beyond it notches up
// to the band's end. They are read in the unit of the graph's axis, and the m/z dialog takes kHz
// cursors as the m/z of their frequencies. `used` receives what the design log keeps of it: the
// ends as read (the fields, or the graph cursors as they stood), the calibration and the mode.
template <class NotchOp>
double ReadNotchDialog(const NotchDialog& d, bool fieldsAlways, NotchOp* used) {
  Workspace& w = gWorkspace;
  ReadCalibration();
  double amplitude = 0.0;
  int useCursors = 0;
  tk::GetCtrlVal(d.panel, d.amplitude, &amplitude);
  tk::GetCtrlVal(d.panel, d.useCursors, &useCursors);
  used->amplitudePercent = amplitude;
  used->coeffA = w.coeffA;
  used->coeffB = w.coeffB;
  used->mzMode = w.mzMode != 0;
  used->fromCursors = useCursors && !fieldsAlways;
  if (!used->fromCursors) {
    tk::GetCtrlVal(d.panel, d.high, &w.cursor2X);
    tk::GetCtrlVal(d.panel, d.low, &w.cursor1X);
    used->end1 = w.cursor1X;
    used->end2 = w.cursor2X;
    return amplitude;
  }
  tk::GetGraphCursor(w.swiftPanel, SWIFT_WAVEFORM, 1, &used->end1, nullptr);
  tk::GetGraphCursor(w.swiftPanel, SWIFT_WAVEFORM, 2, &used->end2, nullptr);
  if (d.panel == w.notchMzPanel && !w.mzMode) {
    w.cursor1X = MzOfFrequency(used->end1 * 1000.0);
    w.cursor2X = MzOfFrequency(used->end2 * 1000.0);
  }
  return amplitude;
}

void ReportRefusal(NotchStatus status, const char* title) {
  if (status == NotchStatus::kNotInDesign) {
    ReportSpectrumNotInDesign(title);
  } else if (status == NotchStatus::kNoFiniteBin) {
    tk::MessagePopup("Notch Bound Without a Frequency",
                     "A bound of the notch has no frequency: an m/z must be above 0 and within "
                     "reach of the mass calibration (A*A + 4*B*m/z not negative). The spectrum "
                     "was not changed.",
                     tk::MessageKind::Warning);
  }
}

// The bounds live in cursor1X and cursor2X while a notch is worked out; a refused notch puts the
// recorded cursor positions back so nothing of it remains.
struct SavedCursors {
  double x1 = gWorkspace.cursor1X;
  double x2 = gWorkspace.cursor2X;
  void Restore() const {
    gWorkspace.cursor1X = x1;
    gWorkspace.cursor2X = x2;
  }
};

// "Make Notch - m/z: 200 to 300 m/z at 0 %": the ends as the notch placed them.
void SayNotchDone(const char* title, double low, double high, double amplitude, const char* unit) {
  auto text = [](double v) { return tk::NumberText(v, tk::ValType::Double, -1); };
  SayWorkDone(std::string(title) + ": " + text(low) + " to " + text(high) + " " + unit + " at " +
              text(amplitude) + " %");
}

// Ends an OK path: a made notch is shown, a refused one leaves no trace.
void Conclude(NotchStatus status, int dialog, const SavedCursors& saved, bool redraw = true) {
  if (status == NotchStatus::kDone) {
    FinishNotch(dialog, redraw);
  } else {
    saved.Restore();
  }
  tk::SetWaitCursor(0);
}

}  // namespace

NotchStatus MakeNotchMz(double lowMz, double highMz, double amplitude) {
  const Workspace& w = gWorkspace;
  return FillRange(
      design::MzNotchBins(lowMz, highMz, w.coeffA, w.coeffB, w.bandwidthKHz, w.numPoints),
      amplitude);
}

int MakeNotchMz_Callback(int /*panel*/, int control, int event, void* /*callbackData*/,
                         int /*eventData1*/, int /*eventData2*/) {
  if (event != tk::EVENT_COMMIT) return 0;
  Workspace& w = gWorkspace;
  const int dialog = w.notchMzPanel;
  if (control == NOTCHMZ_CANCEL) {
    tk::HidePanel(dialog);
    return 0;
  }
  if (control != NOTCHMZ_OK || DesignCommandRefused("Make Notch - m/z")) return 0;

  tk::SetWaitCursor(1);
  const SavedCursors saved;
  design::NotchMzOp op;
  const double amplitude = ReadNotchDialog(
      {dialog, NOTCHMZ_AMP, NOTCHMZ_CURSOR, NOTCHMZ_LOWMZ, NOTCHMZ_HIGHMZ}, false, &op);
  // Cursor positions are m/z values here in either design mode; the lower comes first.
  if (w.cursor1X > w.cursor2X) std::swap(w.cursor1X, w.cursor2X);
  op.lowMz = w.cursor1X;
  op.highMz = w.cursor2X;
  const NotchStatus status = RunOnSpectrum(
      "Make Notch - m/z", [&] { return MakeNotchMz(op.lowMz, op.highMz, amplitude); });
  Conclude(status, dialog, saved);
  if (status == NotchStatus::kDone) {
    SayNotchDone("Make Notch - m/z", op.lowMz, op.highMz, op.amplitudePercent, "m/z");
    AppendDesignOperationAndShow(std::move(op));
  }
  ReportRefusal(status, "Make Notch - m/z");
  return 0;
}

NotchStatus MakeNotchFreq(double lowKHz, double highKHz, double amplitude) {
  return FillRange(FrequencyRange(lowKHz, highKHz), amplitude);
}

NotchStatus MakeNotchFreqOk(FreqNotchBounds bounds, design::NotchFreqOp* used) {
  Workspace& w = gWorkspace;
  const int dialog = w.notchFreqPanel;
  const bool listLine = bounds == FreqNotchBounds::kFieldsInKHz;
  tk::SetWaitCursor(1);
  const SavedCursors saved;
  design::NotchFreqOp op;
  const double amplitude = ReadNotchDialog(
      {dialog, NOTCHFREQ_AMP, NOTCHFREQ_CURSOR, NOTCHFREQ_LOWFREQUENCY, NOTCHFREQ_HIGHFREQUENCY},
      listLine, &op);
  // In m/z the larger value is the lower frequency; either way the lower frequency comes first,
  // and equal values stay as they are.
  const bool mzBounds = w.mzMode != 0 && !listLine;
  const bool exchange = mzBounds ? w.cursor1X < w.cursor2X : w.cursor1X > w.cursor2X;
  if (exchange) std::swap(w.cursor1X, w.cursor2X);
  if (mzBounds) {
    w.cursor1X = FrequencyOfBound(w.cursor1X);
    w.cursor2X = FrequencyOfBound(w.cursor2X);
  }
  op.lowKHz = w.cursor1X;
  op.highKHz = w.cursor2X;
  // A list line's bins are filled with the list's others, after its last line.
  const NotchStatus status = listLine ? RangeStatus(FrequencyRange(op.lowKHz, op.highKHz))
                                      : RunOnSpectrum("Make Notch - Frequency", [&] {
                                          return MakeNotchFreq(op.lowKHz, op.highKHz, amplitude);
                                        });
  Conclude(status, dialog, saved, !listLine);
  if (used != nullptr) *used = std::move(op);
  return status;
}

int MakeNotchFreq_Callback(int /*panel*/, int control, int event, void* /*callbackData*/,
                           int /*eventData1*/, int /*eventData2*/) {
  if (event != tk::EVENT_COMMIT) return 0;
  if (control == NOTCHFREQ_CANCEL) {
    tk::HidePanel(gWorkspace.notchFreqPanel);
  } else if (control == NOTCHFREQ_OK && !DesignCommandRefused("Make Notch - Frequency")) {
    design::NotchFreqOp op;
    const NotchStatus status = MakeNotchFreqOk(FreqNotchBounds::kDialog, &op);
    if (status == NotchStatus::kDone) {
      SayNotchDone("Make Notch - Frequency", op.lowKHz, op.highKHz, op.amplitudePercent, "kHz");
      AppendDesignOperationAndShow(std::move(op));
    }
    ReportRefusal(status, "Make Notch - Frequency");
  }
  return 0;
}

void RegisterNotchHandlers() {
  tk::RegisterCallback("MakeNotchMz_Callback", &MakeNotchMz_Callback);
  tk::RegisterCallback("MakeNotchFreq_Callback", &MakeNotchFreq_Callback);
}
