// Undo and Redo of design operations back to the last Set/Reset, the "Design History" panel and
// "Copy Design as Command": the window's side of the design log.
//
// Undo replays the log from the set-up with the very routines the commands used, so the
// spectrum comes back bit for bit as it was before the operation taken back; the graph, the
// menus, the mode and the cursors then stand as right after the operation that is now last.
#pragma once

#include <cstddef>
#include <string>

// Puts the design in force back to the first `count` operations of the log: replays them and
// restores what the last of them left (the set-up's state for 0). False, with the design as it
// was before the call, when the log has no such position or a replayed synthesis failed (a
// message then says why).
bool RestoreDesignLog(std::size_t count);

// The command line that makes the design in force and writes it to `out`. A design not yet
// processed gets the Process dialog's settings as they stand. Empty with *why when there is no
// design to state.
std::string DesignCommandOfWindow(const std::string& out, std::string* why);

// Menu handler of Undo, Redo, Design History, Copy Design as Command and Write Design Files.
void DesignLog_Callback(int menuBar, int menuItem, void* callbackData, int panel);
// Handler of the history panel's buttons.
int History_Callback(int panel, int control, int event, void* callbackData, int eventData1,
                     int eventData2);

void RegisterDesignHistoryHandlers();
