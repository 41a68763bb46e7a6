/*
 * Brings the main graph in line with gWorkspace after a design change, and passes refusals and
 * results alike through ShowNotices to message boxes.
 */
#include "ui/dialogs/dialog_support.h"

#include "core/workspace.h"
#include "ui/window_handles.h"
#include "ui/graph.h"
#include "ui/shell.h"
#include "ui/toolkit/toolkit.h"
#include "ui/veldran.h"

void RemoveOutputPlot() {
  Workspace& w = gWorkspace;
  if (w.outputPlotShown != 1) return;
  tk::DeleteGraphPlot(gWindow.swiftPanel, SWIFT_WAVEFORM, gWindow.outputPlot,
                      tk::VAL_IMMEDIATE_DRAW);
  // Clearing the flag makes a second call return early, so the same plot handle is not deleted
  // twice.
  w.outputPlotShown = 0;
}

void RedrawSpectrum() {
  Workspace& w = gWorkspace;
  MakeGraph(w.spectrum.data(), w.numPoints, kSpectrumPlot);
}

void ReportSpectrumNotInDesign(const std::string& title) {
  ShowNotices(core::NotInDesign(title).notices);
}

void ShowNotices(const std::vector<core::Notice>& notices) {
  // Any kind but kError appears as a warning; an empty list shows nothing.
  for (const core::Notice& n : notices)
    tk::MessagePopup(
        n.title, n.text,
        n.kind == core::NoticeKind::kError ? tk::MessageKind::Error : tk::MessageKind::Warning);
}

bool DesignCommandRefused(const std::string& title) {
  if (SpectrumInDesign() && DesignCommandsOffered()) return false;
  ReportSpectrumNotInDesign(title);
  return true;
}
