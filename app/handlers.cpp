/*
 * Gathers the registration calls of the user interface and synthesis modules in one list, which
 * the window program and the headless start share. The headless start puts the toolkit and the
 * workspace back to a blank state, binds the handlers, attaches its popups and view, and only then
 * runs the start-up. A module with handlers of its own joins by adding its call to the list.
 */
#include "app/handlers.h"

#include "core/workspace.h"

#include "ui/dialogs/dialog_support.h"
#include "ui/dialogs/setup_dialog.h"
#include "ui/dialogs/design_history.h"
#include "ui/dialogs/hadamard_dialog.h"
#include "ui/dialogs/swim_dialog.h"
#include "synth/batch_dialog.h"
#include "synth/batch_notch.h"
#include "synth/conversion.h"
#include "synth/ejection_window.h"
#include "synth/excitation_profile.h"
#include "synth/open_waveform.h"
#include "synth/synthesis.h"
#include "synth/waveform_file.h"
#include "ui/calibration_dialog.h"
#include "ui/dialogs/notch_dialogs.h"
#include "ui/dialogs/notch_list_dialog.h"
#include "ui/dialogs/smooth_dialog.h"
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
  RegisterNotchDialogs();
  RegisterNotchListDialog();
  RegisterSmoothDialog();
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
  // The reset comes first, so that what is registered and attached below belongs to the new run.
  tk::ResetPlatform();
  ResetWorkspace();
  RegisterAllHandlers();
  tk::SetPopups(popups);
  if (view != nullptr) tk::SetView(view);
  tk::SetDelayScale(0.0);
  StartUp(0.0);
}
