#include "ui/calibration_dialog.h"

#include <string>

#include "core/calibration.h"
#include "core/ini_reader.h"
#include "core/workspace.h"
#include "ui/window_handles.h"
#include "ui/graph.h"
#include "ui/shell.h"
#include "ui/history_view.h"
#include "ui/toolkit/toolkit.h"
#include "ui/veldran.h"

namespace {

int ControlOfKey(core::IniKey key) {
  switch (key) {
    case core::IniKey::kSourceCoeff0:
      return CALIB_ACOEF;
    case core::IniKey::kSourceCoeff1:
      return CALIB_BCOEF;
    case core::IniKey::kTrapVoltage:
      return CALIB_TRAPV;
  }
  return CALIB_ACOEF;
}

// The calibration OK: the dialog's values into the workspace, at least 65536 bins, the band
// limits with the cutoff, then the graph rescaled and redrawn, or the batch panel shown.
void ConfirmCalibration(int panel) {
  Workspace& w = gWorkspace;
  // Before any spectrum exists the calibration makes one of the minimum size, checked before
  // anything changes: if it cannot be had the dialog stays up and the workspace is as it was. An
  // existing spectrum is a design (or the one a waveform was made from): the calibration never
  // changes its length behind the operator's back, so it stays as it is. (A message on every OK
  // of a short design would only be noise: nothing the operator made changes.)
  if (w.numPoints < kCalibrationMinimumBins && !w.spectrumAllocated) {
    if (!ResizeSpectrumForDesign(kCalibrationMinimumBins, "Calibration")) return;
    w.numPoints = kCalibrationMinimumBins;
  }
  tk::HidePanel(panel);
  int batch = 0;
  tk::GetCtrlVal(panel, CALIB_ACOEF, &w.coeffA);
  tk::GetCtrlVal(panel, CALIB_BCOEF, &w.coeffB);
  tk::GetCtrlVal(panel, CALIB_TRAPV, &w.trapVoltage);
  tk::GetCtrlVal(panel, CALIB_HMASS, &w.highMassCutoff);
  tk::GetCtrlVal(panel, CALIB_BATCH, &batch);

  BandLimits();
  // A cutoff below the band's lowest m/z would leave no band to show.
  if (w.mzLow > w.highMassCutoff) w.highMassCutoff = -1.0;
  if (w.highMassCutoff > 0) w.mzHigh = w.highMassCutoff;

  if (batch) {
    tk::DisplayPanel(gWindow.batchPanel);
    return;
  }
  // The m/z view of the band, in m/z mode only: in frequency mode the axis is in kHz and its view
  // stays. Before any set-up the band is 0 kHz wide and its limits are not finite: the graph then
  // refuses the range and keeps the one it had.
  if (w.mzMode)
    tk::SetAxisRange(gWindow.swiftPanel, SWIFT_WAVEFORM, tk::VAL_MANUAL, w.mzLow, w.mzHigh,
                     tk::VAL_NO_CHANGE, 0.0, 0.0);
  ResetMainPanel(0, 0);
  // During a design the calibration is one of its operations.
  if (DesignCommandsOffered()) {
    design::CalibrationOp op;
    op.coeffA = w.coeffA;
    op.coeffB = w.coeffB;
    op.trapVoltageV = w.trapVoltage;
    tk::GetCtrlVal(panel, CALIB_HMASS, &op.cutoffMz);
    AppendDesignOperationAndShow(op);
  }
}

}  // namespace

int Calib_Callback(int panel, int control, int event, void* /*callbackData*/, int /*eventData1*/,
                   int /*eventData2*/) {
  if (event != tk::EVENT_COMMIT) return 0;
  if (control == CALIB_OK) {
    ConfirmCalibration(panel);
  } else if (control == CALIB_CANCEL) {
    tk::HidePanel(panel);
  }
  return 0;
}

int ACoeff_Callback(int panel, int /*control*/, int event, void* /*callbackData*/,
                    int /*eventData1*/, int /*eventData2*/) {
  if (event != tk::EVENT_COMMIT) return 0;
  Workspace& w = gWorkspace;
  tk::GetCtrlVal(panel, CALIB_ACOEF, &w.coeffA);
  const float tesla = static_cast<float>(w.coeffA * core::fieldStrengthFactor);
  tk::SetCtrlVal(panel, CALIB_, static_cast<double>(tesla));
  return 0;
}

// Each value found goes into its field as it is found; every "Source Coeff0:" also runs the A
// coefficient's handling, so coeffA and the field strength follow at once. B and the trap
// voltage reach the workspace only at the next OK.
int LoadIni_Callback(int panel, int /*control*/, int event, void* /*callbackData*/,
                     int /*eventData1*/, int /*eventData2*/) {
  if (event != tk::EVENT_COMMIT) return 0;
  // The current directory, any directory and extension, cancel allowed, no new directories.
  const tk::FileSelectRequest request{.defaultDirectory = "",
                                      .defaultSpec = "*.ini",
                                      .suggestedName = "",
                                      .typeList = "",
                                      .title = "Load Current vorna.ini",
                                      .button = tk::FileButton::Load,
                                      .restrictDirectory = false,
                                      .restrictExtension = false,
                                      .allowCancel = true,
                                      .allowMakeDirectory = false};
  std::string path;
  if (tk::FileSelectPopup(request, &path) <= 0) return -1;

  const core::Result<core::IniContents> read = core::ReadIniFile(path);
  if (!read || read->entries.empty()) {
    const std::string why =
        read ? "holds no \"Source Coeff0:\", \"Source Coeff1:\" or \"Trap Voltage:\" "
               "line with a usable number"
             : "could not be read: " + read.why();
    ReportFileGaveNothing("Load Current vorna.ini", path, why, "calibration");
    return 0;
  }
  for (const core::IniEntry& entry : read->entries) {
    tk::SetCtrlVal(panel, ControlOfKey(entry.key), entry.value);
    if (entry.key == core::IniKey::kSourceCoeff0)
      ACoeff_Callback(panel, CALIB_ACOEF, tk::EVENT_COMMIT, nullptr, 0, 0);
  }
  return 0;
}

void RegisterCalibrationHandlers() {
  tk::RegisterCallback("Calib_Callback", &Calib_Callback);
  tk::RegisterCallback("ACoeff_Callback", &ACoeff_Callback);
  tk::RegisterCallback("LoadIni_Callback", &LoadIni_Callback);
}
