// What the window shows of the design log: the Edit menu's Undo, Redo and Copy Design as Command
// offered when they can act, the "Design History" panel's list with the operation in force
// marked, and the remembered "Write Design Files" check box.
#pragma once

#include "history/design_log.h"

// The menus and the history panel after the log changed.
void ShowDesignLogMenus();

// history::StartDesignLog with the graph's cursors noted, then ShowDesignLogMenus: the Set/Reset OK.
void StartDesignLogAndShow(design::SetUpOp setUp);

// history::AppendDesignOperation with the graph's cursors noted, then ShowDesignLogMenus: what a
// design command calls once its operation is done.
void AppendDesignOperationAndShow(history::DesignOperation operation);

// history::EndDesignLog, then ShowDesignLogMenus.
void EndDesignLogAndShow(const std::string& why, history::WaveformSource source = {});

// Whether a `.design` file goes beside each waveform file written: the check box, on unless the
// operator turned it off (the choice is remembered between runs).
bool DesignFilesWanted();
void SetDesignFilesWanted(bool on);
// The remembered choice into the check box (start-up).
void LoadDesignFilesSetting();
