// The one door through which operator actions reach the handlers: the Qt view
// uses it for clicks and edits, tests and the command line for scripted
// sessions. Each call checks that an operator could really do it (the panel is
// shown, the control is enabled and visible, the menu item is offered) and
// throws tk::Error otherwise, so a script cannot do what a person could not.
#pragma once

#include <string>

#include "ui/toolkit/field_text.h"

namespace tk::op {

// Set a control's value as typed or picked; numerics are coerced into their
// range as the field would. Raises no event.
void SetValue(int panel, int control, double value);
void SetText(int panel, int control, const std::string& text);
// Ring items by their label as shown (e.g. "512K") or by index.
void SelectItem(int panel, int control, const std::string& label);
void SelectIndex(int panel, int control, int index);

// Deliver an event to the control's handler; returns the handler's result
// (0 without a handler). Controls that raise no events get none.
int Fire(int panel, int control, int event, int eventData1 = 0, int eventData2 = 0);
int Commit(int panel, int control);
// Type a value and press Enter, or click a button / toggle.
int Enter(int panel, int control, double value);
int EnterText(int panel, int control, const std::string& text);
// Text typed into a number field and Enter, by the window's rule (ReadFieldText): a number the
// field can take is entered as Enter does (its own value again raises no event); anything else
// is refused, the field keeps its value and raises no event. The reading says which, and why.
FieldReading TypeNumber(int panel, int control, const std::string& text);
int Choose(int panel, int control, const std::string& label);  // ring pick + commit
int Click(int panel, int control);                             // buttons: commit
int Toggle(int panel, int control);                            // flip a toggle + commit

// Drag a graph cursor; the graph sends value-changed to its handler.
int MoveCursor(int panel, int control, int cursor, double x, double y = 0.0);

// Which cursor a press on the graph's plot area takes: the nearer one (cursor 1 when both are as
// near), or the one a modifier names (Shift cursor 2, Ctrl cursor 1 in the window).
enum class PressPick { kNearer, kCursor1, kCursor2 };

// A press at x: the cursor it takes stays where it is when it lies within `grabReach` of x (in
// units of the x axis; the window's few pixels), and otherwise comes to x as a drag would bring
// it, so a cursor out of sight or under the other is never out of reach. Returns the cursor
// taken, which the drag that follows moves with MoveCursor.
int PressGraph(int panel, int control, double x, PressPick pick, double grabReach);

// The operator asks the graph for the x range lo ... hi (a wheel zoom about the pointer, a rubber
// band, a pan); the graph's handler decides what it shows (EVENT_RANGE_REQUEST). `startsGesture`:
// the first request of a gesture, whose view before it is the one Zoom Last goes back to.
int RequestGraphRange(int panel, int control, double lo, double hi, bool startsGesture);

// The arrow keys: the active cursor (the one last pressed or dragged) moves `steps` points of
// what the graph shows to the right (> 0) or left (< 0), as its handler finds them
// (EVENT_CURSOR_STEP), or by dx along the x axis.
int StepCursor(int panel, int control, int steps);
int ShiftCursor(int panel, int control, double dx);

// The mouse pointer over the graph's plot area (inside) or gone from it; the graph sends
// EVENT_MOUSE_POINTER_MOVE to its handler.
int MovePointer(int panel, int control, bool inside, double x);

// Everything but the control a long piece of work leaves usable is refused while it runs.
// Choose a menu item; throws if it is dimmed.
void ChooseMenuItem(int menuBar, int item);
// The window's close box: the panel handler decides, a dialog without one is hidden. While long
// work runs only the window of the control it leaves usable can be closed, and that cancels the
// work as the control does.
int ClosePanel(int panel);
// The progress display's Cancel: clicks the control the work leaves usable, or asks the work to
// stop when it has none. Throws when no work that can be cancelled runs.
void CancelWork();

bool IsOperable(int panel, int control);
bool IsMenuItemOffered(int menuBar, int item);

}  // namespace tk::op
