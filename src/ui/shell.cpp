/*
 * Starts the program, opens its dialogs from the menus and guards against losing unsaved work.
 * StartUp loads the panels and fills gWindow, whose handles the callbacks rely on. Exit, closing
 * the main window and loading a VORNA file first ask MayDiscardDesign, which judges by the
 * workspace's waveform, the design log and gDesignChanged. EnterPhase records the workspace's
 * phase and then dims or enables commands to match; DimmedCommandHint words the reason for a
 * dimmed command from the same phase, so the two must be changed together.
 */
#include "ui/shell.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "core/calibration.h"
#include "history/design_log.h"
#include "core/workspace.h"
#include "ui/window_handles.h"
#include "ui/history_view.h"
#include "ui/toolkit/toolkit.h"
#include "ui/veldran.h"

namespace {

int Load(int resource) { return tk::LoadPanel(0, kPanelFile, resource); }

// The file last saved or opened (its name), and whether the design has changed since.
std::string gDocumentName;
bool gDesignChanged = false;
// Null until SetDesignSaver is called; choosing Save in MayDiscardDesign then counts as not saved,
// and the command does not go on.
bool (*gSaveDesign)() = nullptr;

void ShowWindowTitle() {
  const int panel = gWindow.swiftPanel;
  // The handle is 0 until StartUp has loaded the main panel, and MainWindowTitle needs a loaded
  // panel to read the program's name from.
  if (panel != 0 && tk::PanelExists(panel)) tk::SetPanelTitle(panel, MainWindowTitle());
}

// MENU_SPEC_BATCH and MENU_SPEC_CALIB show the calibration panel with the field strength of the
// A coefficient it holds, in double precision.
void ShowCalibration(int batchSwitch) {
  Workspace& w = gWorkspace;
  // Only coefficient A is taken here, because the field strength depends on it alone;
  // TakeShownCalibration takes both.
  tk::GetCtrlVal(gWindow.calibPanel, CALIB_ACOEF, &w.coeffA);
  tk::SetCtrlVal(gWindow.calibPanel, CALIB_, w.coeffA * core::fieldStrengthFactor);
  // 1 when opened for a batch, 0 for plain calibration: the two commands share this panel and
  // differ only in this control.
  tk::SetCtrlVal(gWindow.calibPanel, CALIB_BATCH, batchSwitch);
  tk::DisplayPanel(gWindow.calibPanel);
}

}  // namespace

WindowHandles gWindow;

void StartUp(double splashSeconds) {
  // Clears the handles of an earlier start, so that none refers to a panel that is not loaded yet.
  gWindow = WindowHandles{};
  Workspace& w = gWorkspace;
  w.generator = core::Generator::kNationalInstruments;
  gDocumentName.clear();
  gDesignChanged = false;
  // The title panel is displayed before the main and dialog panels are loaded, so there is
  // something to see meanwhile.
  gWindow.titlePanel = Load(TITLE);
  gWindow.calibPanel = Load(CALIB);
  tk::DisplayPanel(gWindow.titlePanel);
  tk::Delay(splashSeconds);
  gWindow.swiftPanel = Load(SWIFT);
  gWindow.menuBar = tk::GetPanelMenuBar(gWindow.swiftPanel);
  gWindow.notchFreqPanel = Load(NOTCHFREQ);
  gWindow.notchesPanel = Load(NOTCHES);
  gWindow.notchMzPanel = Load(NOTCHMZ);
  gWindow.processPanel = Load(PROCESS);
  gWindow.smoothPanel = Load(SMOOTH);
  gWindow.setResetPanel = Load(SRESET);
  gWindow.swimPanel = Load(SWIM);
  gWindow.hadamardPanel = Load(HADAMARD);
  gWindow.batchPanel = Load(BATCH);
  gWindow.historyPanel = Load(HISTORY);
  history::EndDesignLog("");
  ShowDesignLogMenus();
  LoadDesignFilesSetting();
  tk::DisplayPanel(gWindow.swiftPanel);
  // Discarded only after the main panel is displayed, so the screen is not left without a window
  // in between.
  tk::DiscardPanel(gWindow.titlePanel);
  gWindow.titlePanel = 0;
}

int RunApplication() {
  StartUp();
  return tk::RunUserInterface();
}

void Spectrum_Callback(int /*menuBar*/, int menuItem, void* /*callbackData*/, int /*panel*/) {
  switch (menuItem) {
    case MENU_SPEC_NOTCHMZ:
      tk::DisplayPanel(gWindow.notchMzPanel);
      break;
    case MENU_SPEC_NOTCHFREQ:
      tk::DisplayPanel(gWindow.notchFreqPanel);
      break;
    case MENU_SPEC_NOTCHES:
      tk::DisplayPanel(gWindow.notchesPanel);
      break;
    case MENU_SPEC_SWIM:
      tk::DisplayPanel(gWindow.swimPanel);
      break;
    case MENU_SPEC_HADAMARD:
      tk::DisplayPanel(gWindow.hadamardPanel);
      break;
    case MENU_SPEC_SMOOTH:
      tk::DisplayPanel(gWindow.smoothPanel);
      break;
    case MENU_SPEC_PROCESS:
      tk::DisplayPanel(gWindow.processPanel);
      break;
    case MENU_SPEC_SETRESET:
      tk::DisplayPanel(gWindow.setResetPanel);
      break;
    case MENU_SPEC_BATCH:
      ShowCalibration(1);
      break;
    case MENU_SPEC_CALIB:
      ShowCalibration(0);
      break;
    default:
      break;
  }
}

// With a program title "P": nothing open and nothing changed gives "P", an unsaved change gives
// "New design * - P", and a changed file a.dat gives "a.dat * - P".
std::string MainWindowTitle() {
  const std::string program = tk::GetPanelDef(gWindow.swiftPanel).title;
  if (gDocumentName.empty() && !gDesignChanged) return program;
  const std::string name = gDocumentName.empty() ? "New design" : gDocumentName;
  return name + (gDesignChanged ? " *" : "") + " - " + program;
}

void NoteDesignChanged() {
  gDesignChanged = true;
  ShowWindowTitle();
}

// Keeps the file name without its folder, so /data/run1.dat shows as run1.dat. Only the design's
// changed mark is cleared here; the workspace's waveformUnsaved is not touched.
void NoteDocumentSaved(const std::string& path) {
  gDocumentName = std::filesystem::path(path).filename().string();
  gDesignChanged = false;
  ShowWindowTitle();
}

void SetDesignSaver(bool (*save)()) { gSaveDesign = save; }

// True when the workspace holds a finished waveform whose length agrees with numPoints. The test
// for a positive count comes before the cast, which would turn a negative count into a huge size.
bool WaveformInForce() {
  const Workspace& w = gWorkspace;
  // While designing the count is one of bins, whatever waveform is left.
  return (w.phase == core::Phase::kSynthesized || w.phase == core::Phase::kConverted) &&
         w.numPoints > 0 && w.waveform.size() == static_cast<std::size_t>(w.numPoints);
}

// Two things can be lost: an unsaved waveform that is in force, or logged operations changed since
// the last save. A log whose operations have all been undone has current at 0 and does not count.
bool DesignWouldBeLost() {
  const history::DesignLog& log = history::gDesignLog;
  return (gWorkspace.waveformUnsaved != 0 && WaveformInForce()) ||
         (log.active && log.current > 0 && gDesignChanged);
}

// Returns true when the command may go ahead. It asks only if something would be lost, and the
// question names the waveform when one is in force, otherwise the number of design operations.
bool MayDiscardDesign(const char* command) {
  Workspace& w = gWorkspace;
  if (!DesignWouldBeLost()) return true;
  const bool synthesized = WaveformInForce();
  const std::size_t operations = history::gDesignLog.current;
  const std::string text =
      synthesized
          ? std::string("The synthesized waveform has not been saved.\n") + command +
                " discards it. Save it first?"
          : "The design (" + std::to_string(operations) +
                (operations == 1 ? " operation" : " operations") +
                " since Set/Reset) has not been processed and saved.\n" + command +
                " discards it. Save Swift processes it with the Process dialog's settings and "
                "saves it first.";
  // The answer is the position in this list: 0 saves, 1 discards, and any other value is taken as
  // Cancel. Reordering the list means changing the tests below.
  const int answer = tk::AskPopup(command, text, {kSaveAnswer, kDiscardAnswer, kCancelAnswer});
  // The command goes on only if the saver reports success, so a failed or abandoned save keeps the
  // work.
  if (answer == 0) return gSaveDesign != nullptr && gSaveDesign();
  if (answer != 1) return false;
  // The operator has given the waveform up, so it must not raise the question again.
  w.waveformUnsaved = 0;
  return true;
}

void Finished_Callback(int /*menuBar*/, int menuItem, void* /*callbackData*/, int /*panel*/) {
  // The menu item is tested first, so the question is put for Exit alone.
  if (menuItem != MENU_FILE_EXIT || !MayDiscardDesign("Exit")) return;
  Workspace& w = gWorkspace;
  // Swapping with an empty temporary gives the memory back at the end of the statement; merely
  // clearing a standard container may keep its storage.
  core::BigArray().swap(w.spectrum);
  NoteSpectrumChanged();
  core::BigArray().swap(w.waveform);
  w.spectrumAllocated = 0;
  tk::QuitUserInterface(0);
}

void Lvornacallback(int /*menuBar*/, int /*menuItem*/, void* /*callbackData*/, int /*panel*/) {
  // The conversion puts the stored data in the waveform's place.
  if (!MayDiscardDesign("Load VORNA dat File")) return;
  Workspace& w = gWorkspace;
  // Loaded only after the question, so a refusal leaves no panel behind.
  gWindow.awgPanel = Load(AWG);
  // The panel shows the generator its OK converts for: the last choice, National Instruments
  // (the panel's default) before any.
  if (w.conversionGenerator == core::Generator::kTektronix) {
    tk::SetCtrlVal(gWindow.awgPanel, AWG_TEKARB, 1);
    tk::SetCtrlVal(gWindow.awgPanel, AWG_NIARB, 0);
  }
  tk::DisplayPanel(gWindow.awgPanel);
}

std::string AboutText() {
  return std::string("Swift Waveform Generator\n") + kVersionLine +
         "\n\n"
         "Excitation waveforms for FT-ICR mass spectrometry by the SWIFT method (Stored Waveform "
         "Inverse Fourier Transform).\n\n" +
         core::kCopyright +
         ".\n"
         "Free software under the GNU General Public License, version 3 or later (" +
         core::kLicence +
         "): you may share and change it. There is NO WARRANTY, to the extent permitted by "
         "law.\n\n"
         "Uses Qt (LGPL-3.0), QCustomPlot (GPL-3.0) and FFTW (GPL-2.0-or-later).";
}

void About_Callback(int /*menuBar*/, int menuItem, void* /*callbackData*/, int /*panel*/) {
  if (menuItem == MENU_HELP_ABOUT) tk::MessagePopup("About Swift Waveform Generator", AboutText());
}

int MainPanelCallback(int /*panel*/, int event, void* /*callbackData*/, int /*eventData1*/,
                      int /*eventData2*/) {
  // Closing the window asks the same question as the Exit command; on Cancel the user interface is
  // not told to quit.
  if (event == tk::EVENT_CLOSE && MayDiscardDesign("Exit")) tk::QuitUserInterface(0);
  return 0;
}

// The sentence in why must come without its full stop, which is added here. With kept as "design",
// the last line reads "The design was not changed."
void ReportFileGaveNothing(const std::string& title, const std::string& path,
                           const std::string& why, const std::string& kept) {
  tk::MessagePopup(title, path + "\n" + why + ".\nThe " + kept + " was not changed.",
                   tk::MessageKind::Warning);
}

void SayWorkDone(const std::string& text) {
  tk::SetStatusText(gWindow.swiftPanel, tk::StatusField::Message, text);
}

void ShowSeriesSummary(const std::string& kind, int written, const std::string& directory,
                       double seconds, int failed, bool cancelled) {
  char time[32];
  std::snprintf(time, sizeof time, "%.1f s", seconds);
  // For example "Batch: 12 files in /out in 3.2 s, 1 failed, cancelled".
  SayWorkDone(kind + ": " + std::to_string(written) + " files in " + directory + " in " + time +
              ", " + std::to_string(failed) + " failed" + (cancelled ? ", cancelled" : ""));
}

// The switch answers for commands with a reason of their own; a case that breaks goes on to the
// general reasons below, ending with the advice to choose Set/Reset.
std::string DimmedCommandHint(int item) {
  const history::DesignLog& log = history::gDesignLog;
  if (gWindow.menuBar == 0 || !tk::MenuBarExists(gWindow.menuBar))
    return "";  // the window still loading
  const bool designing = DesignCommandsOffered();
  const bool synthesized = WaveformInForce();
  const char* noDesign = "There is no design: choose Set/Reset (Ctrl+R) first.";
  switch (item) {
    case MENU_FILE_SAVESW:
    case MENU_GRAPH_PROFILE:
      if (designing) return "Process the design first (Spectrum, Process, Ctrl+P).";
      return noDesign;
    case MENU_SPEC_NOTCHMZ:
      // ShowDesignCommands dims this command during a design only in frequency mode, so the hint
      // can name the mode without testing it. The two frequency commands below are the reverse
      // case.
      if (designing) return "The design is in kHz: switch Set/Reset to m/z to notch in m/z.";
      break;
    case MENU_SPEC_NOTCHFREQ:
    case MENU_SPEC_NOTCHES:
      if (designing) return "The design is in m/z: switch Set/Reset to frequency to notch in kHz.";
      break;
    case MENU_SPEC_CALIB:
      if (designing)
        return "A notch of this design used the calibration: Undo the notches, or choose "
               "Set/Reset for a new design, to change it.";
      break;
    case MENU_GRAPH_UNDO:
      return log.active ? "Nothing to undo since the last Set/Reset."
                        : "No design log: choose Set/Reset to start a design.";
    case MENU_GRAPH_REDO:
      return log.active ? "Nothing to redo: no operation was taken back."
                        : "No design log: choose Set/Reset to start a design.";
    case MENU_GRAPH_COPYDESIGN:
      return noDesign;
    case MENU_GRAPH_CP:
      return "Not available.";
    default:
      break;
  }
  const bool designCommand = item == MENU_SPEC_NOTCHMZ || item == MENU_SPEC_NOTCHFREQ ||
                             item == MENU_SPEC_NOTCHES || item == MENU_SPEC_SWIM ||
                             item == MENU_SPEC_HADAMARD || item == MENU_SPEC_SMOOTH ||
                             item == MENU_SPEC_PROCESS;
  // Undo can take back Process only if the log led to this waveform; one from a series or a
  // conversion gets the next hint instead.
  if (designCommand && synthesized && log.active && history::DesignLogSynthesized())
    return "The design was processed: Undo (Ctrl+Z) takes Process back to change it, Set/Reset "
           "starts a new design.";
  if (designCommand && synthesized)
    return "The waveform came from a series or a conversion: choose Set/Reset to start a design.";
  return noDesign;
}

void RegisterShellHandlers() {
  tk::SetDimmedHintProvider([](int /*menuBar*/, int item) { return DimmedCommandHint(item); });
  tk::RegisterMenuCallback("Spectrum_Callback", &Spectrum_Callback);
  tk::RegisterMenuCallback("Finished_Callback", &Finished_Callback);
  tk::RegisterMenuCallback("Lvornacallback", &Lvornacallback);
  tk::RegisterMenuCallback("About_Callback", &About_Callback);
  tk::RegisterPanelCallback("MainPanelCallback", &MainPanelCallback);
}

void ShowDesignCommands(bool mzMode) {
  // Read from the workspace's phase, so the phase must be set before this is called. In an m/z
  // design the m/z notch is offered, the two frequency commands are dimmed and the other four are
  // offered; outside a design all seven are dimmed.
  const bool designing = DesignCommandsOffered();
  const struct {
    int item;
    bool offered;
  } states[] = {
      {MENU_SPEC_NOTCHMZ, designing && mzMode},  {MENU_SPEC_NOTCHFREQ, designing && !mzMode},
      {MENU_SPEC_NOTCHES, designing && !mzMode}, {MENU_SPEC_SWIM, designing},
      {MENU_SPEC_HADAMARD, designing},           {MENU_SPEC_SMOOTH, designing},
      {MENU_SPEC_PROCESS, designing},
  };
  for (const auto& s : states)
    tk::SetMenuBarAttribute(gWindow.menuBar, s.item, tk::Attr::Dimmed, s.offered ? 0 : 1);
}

void TakeShownCalibration() {
  Workspace& w = gWorkspace;
  tk::GetCtrlVal(gWindow.calibPanel, CALIB_ACOEF, &w.coeffA);
  tk::GetCtrlVal(gWindow.calibPanel, CALIB_BCOEF, &w.coeffB);
}

void EnterPhase(core::Phase phase, PhaseStep step) {
  Workspace& w = gWorkspace;
  // Set before ShowDesignCommands, which reads it through DesignCommandsOffered.
  w.phase = phase;
  ShowDesignCommands(w.mzMode != 0);
  // Other steps change only the design commands and leave the file, zoom and graph items as they
  // are.
  if (step != PhaseStep::kDesign) return;
  struct MenuState {
    int item;
    bool dimmed;
  };
  // Items not listed for a phase keep their present state, and a phase without a list changes
  // nothing more. The flag here means dimmed, the opposite of offered in ShowDesignCommands.
  std::vector<MenuState> states;
  if (phase == core::Phase::kDesigning)
    states = {{MENU_FILE_SAVESW, true},       {MENU_SPEC_CALIB, false},
              {MENU_GRAPH_PROFILE, true},     {MENU_GRAPH_EJECT, true},
              {MENU_SPEC_ZIN, false},         {MENU_SPEC_ZLAST, false},
              {MENU_SPEC_ZFULL, false},       {MENU_GRAPH_CP, false},
              {MENU_GRAPH_EXPORTPLOT, false}, {MENU_GRAPH_EXPORTDATA, false}};
  else if (phase == core::Phase::kSynthesized)
    states = {{MENU_FILE_SAVESW, false}, {MENU_SPEC_ZIN, false},  {MENU_SPEC_ZLAST, false},
              {MENU_SPEC_ZFULL, false},  {MENU_SPEC_CALIB, true}};
  for (const MenuState& s : states)
    tk::SetMenuBarAttribute(gWindow.menuBar, s.item, tk::Attr::Dimmed, s.dimmed ? 1 : 0);
}

// Both the dimming and the hints ask this, so they agree on whether a design is open.
bool DesignCommandsOffered() { return gWorkspace.phase == core::Phase::kDesigning; }
