// The platform's error for misuse (an unknown panel or control, a value of the wrong type: a
// programming error, named by its ids), the event codes handlers are called with, and the shapes
// of the control, panel and menu handlers.
#pragma once

#include <stdexcept>

namespace tk {

class Error : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Event codes delivered to handlers.
inline constexpr int EVENT_COMMIT = 1;
inline constexpr int EVENT_VAL_CHANGED = 2;
inline constexpr int EVENT_LEFT_CLICK = 3;
inline constexpr int EVENT_KEYPRESS = 5;
inline constexpr int EVENT_CLOSE = 11;
// Graphs: the mouse pointer moved over the plot area or left it (GetGraphPointer).
inline constexpr int EVENT_MOUSE_POINTER_MOVE = 24;
// Graphs: the operator asks for another x range (wheel, rubber band, pan; GetGraphRangeRequest).
// eventData1 is 1 when the request begins a gesture: the view it leaves is the one to go back to.
inline constexpr int EVENT_RANGE_REQUEST = 40;
// Graphs: an arrow key asks to move the active cursor (GetActiveGraphCursor) by eventData1 points
// of what the graph shows (negative: to the left).
inline constexpr int EVENT_CURSOR_STEP = 41;
inline constexpr int EVENT_GOT_FOCUS = 13;
inline constexpr int EVENT_LOST_FOCUS = 14;

using CtrlCallbackPtr = int (*)(int panel, int control, int event, void* callbackData,
                                int eventData1, int eventData2);
using PanelCallbackPtr = int (*)(int panel, int event, void* callbackData, int eventData1,
                                 int eventData2);
using MenuCallbackPtr = void (*)(int menuBar, int menuItem, void* callbackData, int panel);

}  // namespace tk
