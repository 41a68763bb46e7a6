// File, "Open Design...": a `.design` file (or the one beside a `.swf`) read and its command
// replayed in the window with the program's own handlers, so the design can be continued or
// changed.
#pragma once

#include <string>

// Opens the design file at `path` (a `.swf` stands for the `.design` beside it). A file that is
// no design file, names no command, names a series or a conversion, or holds words the program
// no longer accepts is refused with the reason in a message, and nothing is changed. Otherwise
// the design in force gives way (after the discard question) to the replayed one, synthesized as
// the file's command synthesizes it. True when the design was replayed.
bool OpenDesignFile(const std::string& path);

void OpenDesign_Callback(int menuBar, int menuItem, void* callbackData, int panel);

void RegisterOpenDesignHandlers();
