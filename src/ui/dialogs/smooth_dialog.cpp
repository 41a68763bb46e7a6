/*
 * Handles the dialog's commit events: Cancel only hides the panel, while OK fills a record and
 * hands it to PerformSmooth, which changes the spectrum and the window but leaves its notices for
 * the caller to show.
 */
#include "ui/dialogs/smooth_dialog.h"

#include <string>

#include "core/workspace.h"
#include "ui/window_handles.h"
#include "ui/dialogs/dialog_support.h"
#include "design/smooth_op.h"
#include "ui/history_view.h"
#include "ui/shell.h"
#include "ui/toolkit/toolkit.h"
#include "ui/veldran.h"

namespace {

constexpr const char* kTitle = "Smooth Spectrum";

}  // namespace

int Smooth_Callback(int /*panel*/, int control, int event, void* /*callbackData*/,
                    int /*eventData1*/, int /*eventData2*/) {
  if (event != tk::EVENT_COMMIT) return 0;
  const int dialog = gWindow.smoothPanel;
  if (control == SMOOTH_CANCEL) {
    tk::HidePanel(dialog);
    return 0;
  }
  // Cancel has already returned, so it works even when design commands are refused.
  if (control != SMOOTH_OK || DesignCommandRefused(kTitle)) return 0;

  design::SmoothOp op;
  tk::GetCtrlVal(dialog, SMOOTH_WSIZE, &op.windowBins);
  // Runs for done and refused results alike, after PerformSmooth has switched the busy cursor off.
  ShowNotices(PerformSmooth(op).notices);
  return 0;
}

core::OperationResult PerformSmooth(const design::SmoothOp& op) {
  tk::SetWaitCursor(1);
  const core::OperationResult result =
      RunOnSpectrum(kTitle, [&] { return design::Apply(op, gWorkspace); });
  // A refused window leaves the dialog up so the operator can correct it.
  if (result.done) {
    // An output plot drawn before the smoothing would no longer match the spectrum.
    RemoveOutputPlot();
    RedrawSpectrum();
    tk::HidePanel(gWindow.smoothPanel);
    AppendDesignOperationAndShow(op);
    SayWorkDone(std::string(kTitle) + ": window of " + std::to_string(op.windowBins) + " bins");
  }
  // Outside the if, so a refusal also ends the busy cursor.
  tk::SetWaitCursor(0);
  return result;
}

void RegisterSmoothDialog() { tk::RegisterCallback("Smooth_Callback", &Smooth_Callback); }
