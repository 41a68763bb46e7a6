// The application shell: start-up, the menu bar's dispatch, and the two ways
// out (Exit and the main window's close box).
#pragma once

#include <string>

#include "core/workspace.h"

// Loads the panels in their start-up order and shows the main window; the
// splash stays up for splashSeconds (scaled by tk::SetDelayScale).
void StartUp(double splashSeconds = 1.0);

// StartUp, then the event loop; returns the value the loop ended with.
int RunApplication();

void Spectrum_Callback(int menuBar, int menuItem, void* callbackData, int panel);
void Finished_Callback(int menuBar, int menuItem, void* callbackData, int panel);
void Lvornacallback(int menuBar, int menuItem, void* callbackData, int panel);
void About_Callback(int menuBar, int menuItem, void* callbackData, int panel);
int MainPanelCallback(int panel, int event, void* callbackData, int eventData1, int eventData2);

// The workspace takes the calibration its dialog shows (A and B), as a Set/Reset takes it: for a
// waveform that comes without a design (a conversion, an opened file).
void TakeShownCalibration();

// What brought the workspace into its phase. A step of the design itself (Set/Reset OK, Process,
// Undo, Redo) sets the menus its phase gives a design; a batch notch series and a conversion only
// take the design commands away.
enum class PhaseStep { kDesign, kSeriesOrConversion };

// The workspace enters `phase` by `step`, and the menus follow: the design commands as
// ShowDesignCommands gives them and, for a step of the design, into Designing: "Save Swift", the
// profile and the ejection map dimmed (the waveform is no longer the design's), "Mass Calibration",
// the zooms and the graph's picture and data offered; into Synthesized: "Save Swift" and the zooms
// offered, "Mass Calibration" dimmed until the next Set/Reset OK. Items not named keep their state.
void EnterPhase(core::Phase phase, PhaseStep step);

// The design commands (the notches, the notch list, SWIM, Hadamard, Smooth, Process) as the phase
// and the design mode give them: offered only while designing, the m/z notch in m/z mode and the
// two kHz notch commands in frequency mode.
void ShowDesignCommands(bool mzMode);

// True while designing: from a Set/Reset OK until the next synthesis, series or conversion (and
// again after Undo takes Process back).
bool DesignCommandsOffered();

// The About box's text: name, version, purpose, copyright and licence.
std::string AboutText();

// A file the operator chose gave nothing: it could not be read, or holds none of what was asked
// for. The message names the file, why (`why`: "could not be read: ..." or "holds no ..."), and
// what was kept ("The calibration was not changed."), so a load that did nothing never looks
// like one that worked.
void ReportFileGaveNothing(const std::string& title, const std::string& path,
                           const std::string& why, const std::string& kept);

// The status bar's message under the main graph: what the last command did, said when its
// work has ended ("Smooth Spectrum: window of 3 bins").
void SayWorkDone(const std::string& text);

// What a series wrote, in the main window's status bar: "Batch: 100 files in DIR in 1.3 s, 0
// failed", with ", cancelled" when the operator stopped it. `kind` names the series ("Batch",
// "SWIM set", "Hadamard set").
void ShowSeriesSummary(const std::string& kind, int written, const std::string& directory,
                       double seconds, int failed, bool cancelled);

// The discard question's answers, with their mnemonics: Save keeps the design (as a waveform
// file), Discard lets the command go on, Cancel leaves everything as it is.
inline constexpr const char* kSaveAnswer = "&Save Swift";
inline constexpr const char* kDiscardAnswer = "&Discard";
inline constexpr const char* kCancelAnswer = "&Cancel";

// Whether a command would lose work: a synthesized waveform not saved, or a design with
// operations in force that has changed since it was last saved or opened.
bool DesignWouldBeLost();
// Whether the workspace holds a waveform of the point count: a synthesis, a series' last member
// or a conversion, not taken back since.
bool WaveformInForce();

// Whether a command that discards the design in force (Exit, Set/Reset, a conversion) may go on:
// true when nothing would be lost, when the operator answers Discard, or Save and the design was
// saved. `command` titles the question and is named in it.
bool MayDiscardDesign(const char* command);

// What Save in the discard question does (the waveform file's handlers register it): saves the
// design in force, processing it first when it is not; true when it was saved.
void SetDesignSaver(bool (*save)());

// The main window's title: the file last saved or opened, marked " *" while the design has
// changed since ("notch.swf * - Swift Waveform Generator"); the program's name alone before any.
std::string MainWindowTitle();

// Why a dimmed command of the main menu bar is dimmed and what to do ("Process the design first
// (Spectrum, Process, Ctrl+P)."); the window shows it on the item and when its key is pressed.
std::string DimmedCommandHint(int item);
// The design changed (an operation, Undo, Redo, a Set/Reset, a series): the title's mark.
void NoteDesignChanged();
// A file was saved or opened that holds the design in force: the title names it, unmarked.
void NoteDocumentSaved(const std::string& path);

void RegisterShellHandlers();
