#include "ui/dialogs/notch_dialogs.h"

#include <string>

#include "core/workspace.h"
#include "ui/window_handles.h"
#include "ui/dialogs/dialog_support.h"
#include "design/notch_freq_op.h"
#include "design/notch_mz_op.h"
#include "ui/history_view.h"
#include "ui/shell.h"
#include "ui/toolkit/toolkit.h"
#include "ui/veldran.h"

namespace {

// The fields of one notch dialog; both have the same layout.
struct NotchDialog {
  const char* title;
  int panel, amplitude, useCursors, low, high;
  const char* unit;
};

// The dialog's OK as a record: the amplitude, the ends typed or the graph cursors as they stand
// (read in the unit of the graph's axis), the calibration dialog's A and B at this moment,
// whether or not that dialog was confirmed, and the mode; then the bounds placed from them.
template <class NotchOp>
NotchOp ReadNotchDialog(const NotchDialog& d) {
  const Workspace& w = gWorkspace;
  NotchOp op;
  tk::GetCtrlVal(gWindow.calibPanel, CALIB_ACOEF, &op.coeffA);
  tk::GetCtrlVal(gWindow.calibPanel, CALIB_BCOEF, &op.coeffB);
  int useCursors = 0;
  tk::GetCtrlVal(d.panel, d.amplitude, &op.amplitudePercent);
  tk::GetCtrlVal(d.panel, d.useCursors, &useCursors);
  op.mzMode = w.mzMode != 0;
  op.fromCursors = useCursors != 0;
  if (op.fromCursors) {
    tk::GetGraphCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 1, &op.end1, nullptr);
    tk::GetGraphCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 2, &op.end2, nullptr);
  } else {
    tk::GetCtrlVal(d.panel, d.high, &op.end2);
    tk::GetCtrlVal(d.panel, d.low, &op.end1);
  }
  design::PlaceBounds(op, w);
  return op;
}

// "Make Notch - m/z: 200 to 300 m/z at 0 %": the ends as the notch placed them.
void SayNotchDone(const NotchDialog& d, double low, double high, double amplitude) {
  auto text = [](double v) { return tk::NumberText(v, tk::ValType::Double, -1); };
  SayWorkDone(std::string(d.title) + ": " + text(low) + " to " + text(high) + " " + d.unit +
              " at " + text(amplitude) + " %");
}

// A made notch is drawn, its dialog hidden, and "Mass Calibration" dimmed until the next
// Set/Reset: the calibration that placed its bins must not change under the design. A refused
// one leaves no trace but its message.
template <class NotchOp>
void NotchOk(const NotchDialog& d, double NotchOp::*low, double NotchOp::*high) {
  tk::SetWaitCursor(1);
  const NotchOp op = ReadNotchDialog<NotchOp>(d);
  const core::OperationResult result =
      RunOnSpectrum(d.title, [&] { return design::Apply(op, gWorkspace); });
  if (result.done) {
    RemoveOutputPlot();
    RedrawSpectrum();
    tk::HidePanel(d.panel);
    tk::SetMenuBarAttribute(gWindow.menuBar, MENU_SPEC_CALIB, tk::Attr::Dimmed, 1);
  }
  tk::SetWaitCursor(0);
  if (result.done) {
    SayNotchDone(d, op.*low, op.*high, op.amplitudePercent);
    AppendDesignOperationAndShow(op);
  }
  ShowNotices(result.notices);
}

int NotchCallback(const NotchDialog& d, int control, int event, bool mz) {
  if (event != tk::EVENT_COMMIT) return 0;
  if (control == NOTCHFREQ_CANCEL) {
    tk::HidePanel(d.panel);
  } else if (control == NOTCHFREQ_OK && !DesignCommandRefused(d.title)) {
    if (mz)
      NotchOk<design::NotchMzOp>(d, &design::NotchMzOp::lowMz, &design::NotchMzOp::highMz);
    else
      NotchOk<design::NotchFreqOp>(d, &design::NotchFreqOp::lowKHz, &design::NotchFreqOp::highKHz);
  }
  return 0;
}

}  // namespace

int MakeNotchMz_Callback(int /*panel*/, int control, int event, void* /*callbackData*/,
                         int /*eventData1*/, int /*eventData2*/) {
  return NotchCallback({"Make Notch - m/z", gWindow.notchMzPanel, NOTCHMZ_AMP, NOTCHMZ_CURSOR,
                        NOTCHMZ_LOWMZ, NOTCHMZ_HIGHMZ, "m/z"},
                       control, event, true);
}

int MakeNotchFreq_Callback(int /*panel*/, int control, int event, void* /*callbackData*/,
                           int /*eventData1*/, int /*eventData2*/) {
  return NotchCallback({"Make Notch - Frequency", gWindow.notchFreqPanel, NOTCHFREQ_AMP,
                        NOTCHFREQ_CURSOR, NOTCHFREQ_LOWFREQUENCY, NOTCHFREQ_HIGHFREQUENCY, "kHz"},
                       control, event, false);
}

void RegisterNotchDialogs() {
  tk::RegisterCallback("MakeNotchMz_Callback", &MakeNotchMz_Callback);
  tk::RegisterCallback("MakeNotchFreq_Callback", &MakeNotchFreq_Callback);
}
