// What the window shows of the design log: the Edit menu's Undo, Redo and Copy Design as Command
// offered when they can act, the "Design History" panel's list with the operation in force
// marked, and the remembered "Write Design Files" check box.
#pragma once

#include "core/design_log.h"

// The menus and the history panel after the log changed.
void ShowDesignLogMenus();

// core::StartDesignLog with the graph's cursors noted, then ShowDesignLogMenus: the Set/Reset OK.
void StartDesignLogAndShow(core::SetUpRecord setUp);

// core::AppendDesignOperation with the graph's cursors noted, then ShowDesignLogMenus: what a
// design command calls once its operation is done.
void AppendDesignOperationAndShow(core::DesignOperation operation);

// core::EndDesignLog, then ShowDesignLogMenus.
void EndDesignLogAndShow(const std::string& why, core::WaveformSource source = {});

// Whether a `.design` file goes beside each waveform file written: the check box, on unless the
// operator turned it off (the choice is remembered between runs).
bool DesignFilesWanted();
void SetDesignFilesWanted(bool on);
// The remembered choice into the check box (start-up).
void LoadDesignFilesSetting();
