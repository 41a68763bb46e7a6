// Handlers run from Qt's signals; nothing they throw may unwind into Qt's event
// loop. A failure is shown in a message box and the window keeps running.
#pragma once

#include <functional>

namespace qtview {

// Runs action; an exception is reported (stderr and a non-blocking message
// box) and swallowed. Returns false when one was caught.
bool Guarded(const std::function<void()>& action);

}  // namespace qtview
