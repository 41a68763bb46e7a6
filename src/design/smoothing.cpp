#include "design/smoothing.h"

#include <string>

#include "core/workspace.h"
#include "design/design_operations.h"
#include "ui/history_view.h"
#include "ui/shell.h"
#include "ui/toolkit/toolkit.h"
#include "ui/veldran.h"

namespace {

constexpr const char* kTitle = "Smooth Spectrum";

// The dialog offers 3 to 1001 in steps of 2, but an even value can still be typed and a window
// of 1001 is larger than the 512 bins of the smallest set-up; the operator is told why nothing
// happened instead of getting a spectrum read outside its bins.
void ReportRefusal(design::SmoothStatus status, int windowSize) {
  switch (status) {
    case design::SmoothStatus::kWindowEven:
    case design::SmoothStatus::kWindowBelowOne:
    case design::SmoothStatus::kWindowTooLarge:
      tk::MessagePopup(status == design::SmoothStatus::kWindowEven ? "Even Smoothing Window"
                       : status == design::SmoothStatus::kWindowBelowOne
                           ? "Smoothing Window Below 1"
                           : "Smoothing Window Too Large",
                       design::SmoothWindowRefusal(windowSize, gWorkspace.spectrum.size()) +
                           " The spectrum was not changed.",
                       tk::MessageKind::Warning);
      break;
    case design::SmoothStatus::kNoMemory:
      tk::MessagePopup("Not Enough Memory to Smooth",
                       "There is not enough memory to smooth the spectrum. The "
                       "spectrum was not changed.",
                       tk::MessageKind::Error);
      break;
    case design::SmoothStatus::kNotInDesign:
      ReportSpectrumNotInDesign(kTitle);
      break;
    default:
      break;
  }
}

}  // namespace

design::SmoothStatus SmoothData(int windowSize) {
  if (!SpectrumInDesign()) return design::SmoothStatus::kNotInDesign;
  const design::SmoothStatus result = design::SmoothSpectrum(gWorkspace.spectrum, windowSize);
  NoteSpectrumChanged();
  return result;
}

int Smooth_Callback(int /*panel*/, int control, int event, void* /*callbackData*/,
                    int /*eventData1*/, int /*eventData2*/) {
  if (event != tk::EVENT_COMMIT) return 0;
  const int dialog = gWorkspace.smoothPanel;
  if (control == SMOOTH_CANCEL) {
    tk::HidePanel(dialog);
    return 0;
  }
  if (control != SMOOTH_OK || DesignCommandRefused(kTitle)) return 0;

  tk::SetWaitCursor(1);
  int windowSize = 0;
  tk::GetCtrlVal(dialog, SMOOTH_WSIZE, &windowSize);
  const design::SmoothStatus status = RunOnSpectrum(kTitle, [&] { return SmoothData(windowSize); });
  // A refused window leaves the dialog up so the operator can correct it.
  if (status == design::SmoothStatus::kDone) {
    RemoveOutputPlot();
    RedrawSpectrum();
    tk::HidePanel(dialog);
    AppendDesignOperationAndShow(design::SmoothOp{windowSize});
    SayWorkDone(std::string(kTitle) + ": window of " + std::to_string(windowSize) + " bins");
  }
  tk::SetWaitCursor(0);
  ReportRefusal(status, windowSize);
  return 0;
}

void RegisterSmoothingHandlers() { tk::RegisterCallback("Smooth_Callback", &Smooth_Callback); }
