/*
 * Operator actions run here as check, change, event. Functions that act on a control first pass
 * Reachable or Editable, which throw Error before anything is altered; then a toolkit setter
 * changes the state, and Fire hands the event to the control's callback. Handlers therefore find
 * the new value already in the model. Fire, ChooseMenuItem and ClosePanel each hold an
 * ActionScope, whose nesting count in the shared Model lets afterOperatorAction run once, when the
 * outermost action returns. While long work runs, the work's own cancel control is the one way
 * past the busy check.
 */
#include "ui/toolkit/operator.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "ui/toolkit/event_loop.h"
#include "ui/toolkit/events.h"
#include "ui/toolkit/graph_control.h"
#include "ui/toolkit/model.h"
#include "ui/toolkit/panel_file.h"
#include "ui/toolkit/panels.h"

namespace tk::op {

namespace {

std::string Name(int panel, int control) {
  const Control& c = ControlRef(panel, control);
  return std::string(c.def->constant) + " (panel " + std::to_string(panel) + ", control " +
         std::to_string(control) + ")";
}

// During long work only the control the work leaves usable (its own Cancel) can be reached.
bool LeftUsable(int panel, int control) {
  // The request is compared without asking whether work is running, so callers combine this with
  // IsLongWorkActive or RefuseWhileBusy, which does nothing when idle.
  const LongWorkRequest& r = TheModel().work.request;
  return r.cancelPanel == panel && r.cancelControl == control;
}

void RefuseWhileBusy(const std::string& what) {
  if (IsLongWorkActive()) throw Error("busy with long work: " + what);
}

// An operator reaches only what is on the screen and enabled.
Control& Reachable(int panel, int control) {
  Panel& p = PanelRef(panel);
  Control& c = ControlRef(panel, control);
  // The cancel control skips only the busy test; it must still be shown, visible and enabled like
  // any other.
  if (!LeftUsable(panel, control)) RefuseWhileBusy(Name(panel, control));
  if (!p.visible) throw Error("panel is not shown: " + Name(panel, control));
  if (!c.visible) throw Error("control is hidden: " + Name(panel, control));
  if (c.dimmed) throw Error("control is dimmed: " + Name(panel, control));
  return c;
}

// One operator action under way; the outermost one, returning, runs what follows every action
// (not when it ends by an exception: that goes on to whoever reports it, and a failure of what
// follows is reported the same way).
struct ActionScope {
  ActionScope() { ++TheModel().operatorActionDepth; }
  // A destructor is noexcept by default, and an exception from the hook would then end the
  // program; noexcept(false) lets it reach the caller.
  ~ActionScope() noexcept(false) {
    Model& m = TheModel();
    if (--m.operatorActionDepth > 0 || !m.afterOperatorAction) return;
    // Counts are compared rather than tested against zero, so a scope opened during another
    // exception's unwinding still works. Opened at 0 and left by a throwing handler, it sees 1 > 0
    // and skips the hook; opened at 1 and left normally, it sees 1 > 1, which is false, and runs
    // it.
    if (std::uncaught_exceptions() > unwinding) return;
    m.afterOperatorAction();
  }
  const int unwinding = std::uncaught_exceptions();
  ActionScope(const ActionScope&) = delete;
  ActionScope& operator=(const ActionScope&) = delete;
};

// Value changes need more than Reachable: an indicator may be on the screen and enabled, yet its
// value is not the operator's to set.
Control& Editable(int panel, int control) {
  Control& c = Reachable(panel, control);
  if (c.def->indicator) throw Error("control is an indicator: " + Name(panel, control));
  return c;
}

// Converts to the control's own type before calling SetCtrlVal. Integers are clamped first because
// casting an out-of-range double is undefined: 3e9 becomes 2147483647 for Int, and -5 becomes 0
// for UInt. The cast then drops the fraction, so 2.7 is stored as 2.
void SetAsOwnType(int panel, int control, const Control& c, double value) {
  switch (c.def->type) {
    case ValType::Int:
      SetCtrlVal(panel, control, static_cast<int>(std::clamp(value, -2147483648.0, 2147483647.0)));
      break;
    case ValType::UInt:
      SetCtrlVal(panel, control, static_cast<unsigned>(std::clamp(value, 0.0, 4294967295.0)));
      break;
    case ValType::Float:
      SetCtrlVal(panel, control, static_cast<float>(value));
      break;
    case ValType::Double:
      SetCtrlVal(panel, control, value);
      break;
    default:
      throw Error("control takes no number: " + Name(panel, control));
  }
}

}  // namespace

// Answers as a bool what Editable enforces by throwing, so a change to either set of conditions
// belongs in both.
bool IsOperable(int panel, int control) {
  const Panel& p = PanelRef(panel);
  const Control& c = ControlRef(panel, control);
  if (IsLongWorkActive() && !LeftUsable(panel, control)) return false;
  return p.visible && c.visible && !c.dimmed && !c.def->indicator;
}

bool IsMenuItemOffered(int menuBar, int item) {
  MenuBarState& mb = MenuBarRef(menuBar);
  auto it = mb.items.find(item);
  if (it == mb.items.end()) throw Error("no menu item " + std::to_string(item));
  // Long work blocks the whole menu, with no exception like the one LeftUsable makes for a
  // control.
  if (IsLongWorkActive()) return false;
  return !it->second.dimmed && !it->second.def->separator && !it->second.def->isMenu;
}

void SetValue(int panel, int control, double value) {
  Control& c = Editable(panel, control);
  // A ring or switch takes only a value equal to one of its items, with no snapping: with items 1,
  // 2 and 4, a value of 3 throws and nothing is set.
  if (c.def->kind == CtrlKind::Ring || c.def->kind == CtrlKind::BinarySwitch) {
    auto it = std::find_if(c.items.begin(), c.items.end(),
                           [&](const RingItem& i) { return i.value == value; });
    if (it == c.items.end())
      throw Error("no item with value " + std::to_string(value) + " in " + Name(panel, control));
  }
  SetAsOwnType(panel, control, c, value);
}

void SetText(int panel, int control, const std::string& text) {
  Editable(panel, control);
  SetCtrlVal(panel, control, text);
}

void SelectItem(int panel, int control, const std::string& label) {
  Control& c = Editable(panel, control);
  auto it = std::find_if(c.items.begin(), c.items.end(),
                         [&](const RingItem& i) { return i.label == label; });
  if (it == c.items.end()) throw Error("no item \"" + label + "\" in " + Name(panel, control));
  // The iterator's distance from the start is the index; when labels repeat, the first one is
  // chosen.
  SetCtrlIndex(panel, control, static_cast<int>(it - c.items.begin()));
}

void SelectIndex(int panel, int control, int index) {
  Editable(panel, control);
  SetCtrlIndex(panel, control, index);
}

// Delivers without checking reachability, which is left to the callers. The scope opens before the
// early returns, so afterOperatorAction follows even an action that has no handler.
int Fire(int panel, int control, int event, int eventData1, int eventData2) {
  const ActionScope scope;
  Control& c = ControlRef(panel, control);
  // noEvents silences the commit only; other events, such as a cursor move, still reach the
  // callback.
  if (c.def->noEvents && event == EVENT_COMMIT) return 0;
  if (!c.callback) return 0;
  return c.callback(panel, control, event, nullptr, eventData1, eventData2);
}

int Commit(int panel, int control) {
  Reachable(panel, control);
  return Fire(panel, control, EVENT_COMMIT);
}

int Enter(int panel, int control, double value) {
  SetValue(panel, control, value);
  return Fire(panel, control, EVENT_COMMIT);
}

int EnterText(int panel, int control, const std::string& text) {
  SetText(panel, control, text);
  return Fire(panel, control, EVENT_COMMIT);
}

FieldReading TypeNumber(int panel, int control, const std::string& text) {
  const Control& c = Editable(panel, control);
  const FieldReading reading = ReadFieldText(panel, control, text);
  // Compared with the live value before Enter changes it: a field holding 5 whose text reads as 5
  // again is accepted but neither set nor committed.
  if (reading.accepted && reading.value != c.number) Enter(panel, control, reading.value);
  return reading;
}

int Choose(int panel, int control, const std::string& label) {
  SelectItem(panel, control, label);
  return Fire(panel, control, EVENT_COMMIT);
}

int Click(int panel, int control) {
  Control& c = Reachable(panel, control);
  if (c.def->kind != CtrlKind::Button) throw Error("not a button: " + Name(panel, control));
  return Fire(panel, control, EVENT_COMMIT);
}

int Toggle(int panel, int control) {
  Control& c = Editable(panel, control);
  if (c.def->kind == CtrlKind::BinarySwitch) {
    // An index of -1, when no item matched the default, goes to position 0.
    const int next = c.index == 0 ? 1 : 0;
    SetCtrlIndex(panel, control, next);
  } else if (c.def->kind == CtrlKind::Toggle) {
    SetCtrlVal(panel, control, c.number != 0.0 ? 0 : 1);
  } else {
    throw Error("not a toggle: " + Name(panel, control));
  }
  return Fire(panel, control, EVENT_COMMIT);
}

int MoveCursor(int panel, int control, int cursor, double x, double y) {
  Reachable(panel, control);
  SetGraphCursor(panel, control, cursor, x, y);
  // Set before the event so that the handler already sees this cursor as the active one; other
  // cursor numbers leave it alone.
  if (cursor == 1 || cursor == 2) GraphRef(panel, control).activeCursor = cursor;
  return Fire(panel, control, EVENT_VAL_CHANGED);
}

int PressGraph(int panel, int control, double x, PressPick pick, double grabReach) {
  Reachable(panel, control);
  double at[2] = {0.0, 0.0};
  GetGraphCursor(panel, control, 1, &at[0], nullptr);
  GetGraphCursor(panel, control, 2, &at[1], nullptr);
  int cursor = pick == PressPick::kCursor2 ? 2 : 1;
  // The strict comparison gives ties to cursor 1. With cursors at 10 and 20, a press at 15 takes
  // cursor 1 and a press at 16 takes cursor 2.
  if (pick == PressPick::kNearer && std::abs(at[1] - x) < std::abs(at[0] - x)) cursor = 2;
  // With a reach of 0.5 and the cursor at 20, a press at 20.3 moves nothing and raises no event,
  // while one at 16 brings it there. The negated form also moves the cursor when the distance is
  // NaN.
  if (!(std::abs(at[cursor - 1] - x) <= grabReach)) MoveCursor(panel, control, cursor, x);
  // Needed for the grab within reach, where MoveCursor was not called to mark the cursor active.
  GraphRef(panel, control).activeCursor = cursor;
  return cursor;
}

int RequestGraphRange(int panel, int control, double lo, double hi, bool startsGesture) {
  Reachable(panel, control);
  // The range is stored first because the event carries only the gesture flag; the handler reads
  // lo and hi back with GetGraphRangeRequest. The axis itself is not touched here.
  SetGraphRangeRequest(panel, control, lo, hi);
  return Fire(panel, control, EVENT_RANGE_REQUEST, startsGesture ? 1 : 0);
}

int StepCursor(int panel, int control, int steps) {
  Reachable(panel, control);
  // Nothing moves here: the signed step count travels as the event data and the handler places the
  // cursor.
  return Fire(panel, control, EVENT_CURSOR_STEP, steps);
}

int ShiftCursor(int panel, int control, double dx) {
  Reachable(panel, control);
  const int cursor = GetActiveGraphCursor(panel, control);
  double x = 0.0, y = 0.0;
  GetGraphCursor(panel, control, cursor, &x, &y);
  // Keeps y and goes through MoveCursor, so the handler gets the same value-changed event as for a
  // drag.
  return MoveCursor(panel, control, cursor, x + dx, y);
}

int MovePointer(int panel, int control, bool inside, double x) {
  Reachable(panel, control);
  SetGraphPointer(panel, control, inside, x);
  return Fire(panel, control, EVENT_MOUSE_POINTER_MOVE);
}

void ChooseMenuItem(int menuBar, int item) {
  // Menu callbacks do not pass through Fire, so the action is counted here.
  const ActionScope scope;
  MenuBarState& mb = MenuBarRef(menuBar);
  // An unknown item already throws inside IsMenuItemOffered, so the lookups with at() below find
  // their entry.
  if (!IsMenuItemOffered(menuBar, item))
    throw Error("menu item " + std::to_string(item) + " (" + mb.items.at(item).def->constant +
                ") is not offered");
  const MenuItemState& s = mb.items.at(item);
  if (s.callback) s.callback(menuBar, item, nullptr, mb.panel);
}

// A panel handler decides what its close box does; a dialog without one is hidden, as its
// CANCEL would hide it, and keeps its values (the window does the same).
int ClosePanel(int panel) {
  const ActionScope scope;
  Panel& p = PanelRef(panel);
  if (!p.visible) throw Error("panel is not shown: " + std::to_string(panel));
  if (IsLongWorkActive()) {
    const LongWorkRequest& r = TheModel().work.request;
    if (r.cancelPanel != panel || r.cancelControl == 0)
      RefuseWhileBusy("close box of panel " + std::to_string(panel));
    // The panel's own callback is bypassed while work runs. Click opens a nested scope, so the
    // hook waits until this outer one ends.
    return Click(panel, r.cancelControl);
  }
  if (!p.callback) {
    HidePanel(panel);
    return 0;
  }
  return p.callback(panel, EVENT_CLOSE, nullptr, 0, 0);
}

void CancelWork() {
  const LongWorkState work = GetLongWork();
  if (!work.active) throw Error("no long work to cancel");
  // A cancel control takes precedence over the cancellable flag: its handler is left to stop the
  // work, and CancelLongWork is called only when there is no such control.
  if (work.request.cancelControl != 0) {
    Click(work.request.cancelPanel, work.request.cancelControl);
    return;
  }
  if (!work.request.cancellable)
    throw Error("the work \"" + work.request.title + "\" offers no Cancel");
  CancelLongWork();
}

}  // namespace tk::op
