// The application shell: start-up, the menu bar's dispatch, and the two ways
// out (Exit and the main window's close box).
#pragma once

#include <string>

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

// Dims the design commands (the notches, the notch list, SWIM, Hadamard, Smooth, Process). A
// synthesis, a series and a conversion call it: the spectrum and the point count no longer make a
// design the Set/Reset panel set up, until its next OK offers them again.
void WithdrawDesignCommands();
// True from a Set/Reset OK until the next synthesis, series or conversion: "Process" is offered
// exactly then (the set-up enables it, WithdrawDesignCommands dims it, nothing else touches it).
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

// Whether a command that discards the waveform may go on: true when no
// synthesized waveform waits to be saved, or when the operator agrees to lose
// it. `command` titles the question.
bool MayDiscardWaveform(const char* command);

void RegisterShellHandlers();
