#include "app/handlers.h"

#include "core/workspace.h"

#include "design/design_operations.h"
#include "design/setup.h"
#include "history/design_history.h"
#include "sets/hadamard.h"
#include "sets/swim.h"
#include "synth/batch_dialog.h"
#include "synth/batch_notch.h"
#include "synth/conversion.h"
#include "synth/ejection_window.h"
#include "synth/excitation_profile.h"
#include "synth/open_waveform.h"
#include "synth/synthesis.h"
#include "synth/waveform_file.h"
#include "ui/calibration_dialog.h"
#include "ui/graph.h"
#include "ui/plot_commands.h"
#include "ui/shell.h"
#include "ui/toolkit/toolkit.h"
#include "ui/veldran.h"

void RegisterAllHandlers() {
  RegisterVeldranPanelFile();
  RegisterShellHandlers();
  RegisterGraphHandlers();
  RegisterPlotCommandHandlers();
  RegisterCalibrationHandlers();
  RegisterSetupHandlers();
  RegisterSwimHandlers();
  RegisterHadamardHandlers();
  RegisterDesignOperationHandlers();
  RegisterSynthesisHandlers();
  RegisterWaveformFileHandlers();
  RegisterBatchHandlers();
  RegisterBatchDialogHandlers();
  RegisterConversionHandlers();
  RegisterExcitationProfileHandlers();
  RegisterEjectionMapHandlers();
  RegisterOpenWaveformHandlers();
  RegisterDesignHistoryHandlers();
}

void StartHeadlessApplication(tk::Popups* popups, tk::View* view) {
  tk::ResetPlatform();
  ResetWorkspace();
  RegisterAllHandlers();
  tk::SetPopups(popups);
  if (view != nullptr) tk::SetView(view);
  tk::SetDelayScale(0.0);
  StartUp(0.0);
}
