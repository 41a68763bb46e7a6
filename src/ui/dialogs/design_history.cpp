/*
 * Moves the workspace to any point of the design log by replaying: the spectrum is zeroed and the
 * first operations of the log are applied again in order, so no operation needs an inverse. The
 * Undo and Redo menu items and the history panel's buttons all go through RestoreDesignLog, one
 * step below or above log.current. A synthesis at the end of the replayed stretch is run by
 * ProcessSwift once the spectrum is complete. The same log also supplies the command line that is
 * copied to the clipboard.
 */
#include "ui/dialogs/design_history.h"

#include <algorithm>
#include <type_traits>
#include <variant>

#include "history/design_log.h"
#include "core/workspace.h"
#include "ui/window_handles.h"
#include "ui/dialogs/dialog_support.h"
#include "ui/dialogs/setup_dialog.h"
#include "ui/dialogs/hadamard_dialog.h"
#include "ui/dialogs/swim_dialog.h"
#include "synth/design_file.h"
#include "synth/excitation_profile.h"
#include "synth/synthesis.h"
#include "ui/graph.h"
#include "ui/history_view.h"
#include "ui/shell.h"
#include "ui/toolkit/toolkit.h"
#include "ui/veldran.h"

namespace {

constexpr const char* kHistoryTitle = "Design History";

using history::DesignOperation;
using history::LoggedOperation;

// Sets the scalar fields only; the spectrum must be rebuilt separately. freqMode is derived as the
// opposite of mzMode, so the two cannot disagree after a restore.
void ApplyState(const history::DesignState& s) {
  Workspace& w = gWorkspace;
  w.numPoints = s.numPoints;
  w.coeffA = s.coeffA;
  w.coeffB = s.coeffB;
  w.trapVoltage = s.trapVoltage;
  w.highMassCutoff = s.highMassCutoff;
  w.mzLow = s.mzLow;
  w.mzHigh = s.mzHigh;
  w.mzMode = s.mzMode;
  w.freqMode = s.mzMode ? 0 : 1;
  w.cursor1X = s.cursor1X;
  w.cursor2X = s.cursor2X;
  w.hadamardWidthHz = s.hadamardWidthHz;
}

// The spectrum side of one operation, with the workspace as the operation found it: the record
// applied as its command applied it. The synthesis is made again after the design's operations.
void ReplaySpectrum(const LoggedOperation& entry) {
  std::visit(
      [](const auto& op) {
        // The test is made at compile time, so no Apply overload for ProcessOp is needed, and such
        // an entry leaves the spectrum alone.
        if constexpr (!std::is_same_v<std::decay_t<decltype(op)>, synth::ProcessOp>)
          Apply(op, gWorkspace);
      },
      entry.op);
}

bool AnyNotch(const history::DesignLog& log, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    if (history::IsNotch(log.operations[i].op)) return true;
  return false;
}

// shownMz: the mode the graph shows, which the restored one may differ from.
void ShowRestoredState(const history::DesignState& s, int shownMz, bool synthesized, bool notched) {
  Workspace& w = gWorkspace;
  // The replay has already put the restored mode into the workspace. The mode on screen goes back
  // first, so that ShowModeOfDesign starts from what the graph really shows.
  w.mzMode = shownMz;
  ShowModeOfDesign(s.mzMode);
  tk::SetGraphCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 1, s.graphCursor1, 0.0);
  tk::SetGraphCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 2, s.graphCursor2, 0.0);
  // Assigned after the mode change and the cursor moves, so the recorded positions stand whatever
  // those calls leave in these fields.
  w.cursor1X = s.cursor1X;
  w.cursor2X = s.cursor2X;
  if (synthesized) {
    EnterPhase(core::Phase::kSynthesized, PhaseStep::kDesign);
    OfferExcitationProfile(true, w.generator);
  } else {
    EnterPhase(core::Phase::kDesigning, PhaseStep::kDesign);
    if (notched) tk::SetMenuBarAttribute(gWindow.menuBar, MENU_SPEC_CALIB, tk::Attr::Dimmed, 1);
  }
}

}  // namespace

// Brings the first count operations into force. With a log of two notches and a Process, 3 replays
// both notches and synthesizes, 2 replays the notches alone, and 0 leaves the empty spectrum of
// the set-up. Returns false when the request is refused or cannot be completed.
bool RestoreDesignLog(std::size_t count) {
  history::DesignLog& log = history::gDesignLog;
  Workspace& w = gWorkspace;
  // Redo passes log.current + 1 without checking it; this bound is what refuses a step past the
  // end.
  if (!log.active || count > log.operations.size()) return false;
  tk::SetWaitCursor(1);
  const int shownMz = w.mzMode;
  // N bins make 2N samples, so a set-up of 131072 samples has 65536 bins.
  const std::size_t bins = static_cast<std::size_t>(log.setUp.samples / 2);
  const bool synthesized = count > 0 && history::Is<synth::ProcessOp>(log.operations[count - 1].op);
  const std::size_t designOps = synthesized ? count - 1 : count;
  // The replay changes only the workspace: off the user-interface thread, since ten operations
  // on 32M bins take about a third of a second.
  bool resized = true;
  {
    const tk::LongWork work(tk::LongWorkRequest{kHistoryTitle});
    tk::SetLongWorkStep(std::to_string(designOps) + " operations");
    tk::RunOffUiThread([&] {
      // The resize comes before the fill and the first ApplyState, so neither runs if the storage
      // cannot be had.
      if (w.spectrum.size() != bins && !ResizeSpectrum(bins)) {
        resized = false;
        return;
      }
      std::fill(w.spectrum.begin(), w.spectrum.end(), 0.0);
      NoteSpectrumChanged();
      ApplyState(log.afterSetUp);
      for (std::size_t i = 0; i < designOps; ++i) {
        // Each record is applied while the workspace still holds the state left by the one before
        // it (afterSetUp for the first); only then does its own recorded state take over. Swapping
        // the two lines would replay it under the wrong settings.
        ReplaySpectrum(log.operations[i]);
        ApplyState(log.operations[i].after);
      }
    });
  }
  if (!resized) {
    tk::SetWaitCursor(0);
    return false;
  }
  RemoveOutputPlot();
  RedrawSpectrum();
  if (synthesized) {
    const auto& p = std::get<synth::ProcessOp>(log.operations[count - 1].op);
    // The first argument suppresses the waveform popup during a replay. ProcessSwift needs
    // numPoints to equal the bin count, which is why the synthesis operation's own state is
    // applied only afterwards.
    const ProcessResult result =
        ProcessSwift(0, p.displayOutput, p.direction, p.flatTop, p.flatTopPercent);
    if (!result.Synthesized()) {
      // The design before the synthesis stays in force.
      tk::SetWaitCursor(0);
      tk::MessagePopup("Redo", ProcessMessage(result).text, ProcessMessage(result).kind);
      // Replays once more without the synthesis, which also sets log.current and the menus to
      // count - 1.
      RestoreDesignLog(count - 1);
      return false;
    }
  }
  const history::DesignState& state = count > 0 ? log.operations[count - 1].after : log.afterSetUp;
  ApplyState(state);
  ShowRestoredState(state, shownMz, synthesized, AnyNotch(log, designOps));
  // Moved only after everything that can fail. The later operations stay in the log, which is what
  // Redo steps into.
  log.current = count;
  NoteDesignChanged();
  ShowDesignLogMenus();
  SayWorkDone(std::string(kHistoryTitle) + ": " + std::to_string(count) + " of " +
              std::to_string(log.operations.size()) + " operations in force");
  tk::SetWaitCursor(0);
  return true;
}

std::string DesignCommandOfWindow(const std::string& out, std::string* why) {
  const history::DesignLog& log = history::gDesignLog;
  if (!log.active && !log.source.words.empty()) {
    // A waveform no design made (a conversion, a batch notch series' last member): the command
    // that writes it again.
    std::vector<std::string> words = log.source.words;
    // The last word of the recorded command is its output file, replaced here by the requested
    // name.
    words.back() = out;
    return synth::CommandLine(words);
  }
  if (log.active && !history::DesignLogSynthesized()) {
    // What Process would do now, with the dialog as it stands.
    const synth::ProcessOp process = ProcessOpOfDialog();
    return synth::CommandLine(synth::DesignCommandWords(log, out, why, nullptr, &process));
  }
  return synth::CommandLine(synth::DesignCommandWords(log, out, why));
}

void DesignLog_Callback(int /*menuBar*/, int menuItem, void* /*callbackData*/, int /*panel*/) {
  const history::DesignLog& log = history::gDesignLog;
  switch (menuItem) {
    case MENU_GRAPH_UNDO:
      // At 0 there is nothing to undo. Redo needs no such test, since RestoreDesignLog checks the
      // upper end itself.
      if (log.current > 0) RestoreDesignLog(log.current - 1);
      break;
    case MENU_GRAPH_REDO:
      RestoreDesignLog(log.current + 1);
      break;
    case MENU_GRAPH_HISTORY:
      ShowDesignLogMenus();
      tk::DisplayPanel(gWindow.historyPanel);
      break;
    case MENU_GRAPH_COPYDESIGN: {
      std::string why;
      // An empty line means no command could be made, and why then completes the message.
      const std::string line = DesignCommandOfWindow("design.swf", &why);
      if (line.empty())
        tk::MessagePopup("Copy Design as Command", "There is no design to copy: " + why + ".",
                         tk::MessageKind::Warning);
      else
        tk::SetClipboardText(line);
      break;
    }
    case MENU_GRAPH_DESIGNFILES:
      SetDesignFilesWanted(!DesignFilesWanted());
      break;
    default:
      break;
  }
}

int History_Callback(int panel, int control, int event, void* /*callbackData*/, int /*eventData1*/,
                     int /*eventData2*/) {
  if (event != tk::EVENT_COMMIT) return 0;
  const history::DesignLog& log = history::gDesignLog;
  if (control == HISTORY_UNDO && log.current > 0) {
    RestoreDesignLog(log.current - 1);
  } else if (control == HISTORY_REDO) {
    RestoreDesignLog(log.current + 1);
  } else if (control == HISTORY_CLOSE) {
    tk::HidePanel(panel);
  }
  return 0;
}

void RegisterDesignHistoryHandlers() {
  tk::RegisterMenuCallback("DesignLog_Callback", &DesignLog_Callback);
  tk::RegisterCallback("History_Callback", &History_Callback);
}
