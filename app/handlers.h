// Binds every handler named in the panel file to its function, and registers
// the panel file. Call once before the first LoadPanel.
#pragma once

void RegisterAllHandlers();

namespace tk {
class Popups;
class View;
}  // namespace tk

// Starts the program without a window, as the tests, the command line and the benchmarks do:
// forgets every panel and the workspace, binds the handlers, attaches `popups` (nullptr: none)
// and `view` (nullptr: the view attached before, if any, stays), and runs the start-up without
// the splash wait.
void StartHeadlessApplication(tk::Popups* popups, tk::View* view = nullptr);
