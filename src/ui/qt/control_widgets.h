// One Qt widget per control kind, wired to the operator door: an edit sets the
// value through tk::op and fires the event a person's edit would raise; the
// model's changes come back through SyncControlWidget with the widget's
// signals blocked, so a value set by a handler never fires the handler again.
#pragma once

class QWidget;

namespace qtview {

// Every kind but the graph (see graph_view.h). The widget's object name is the
// control's constant (e.g. "SRESET_OK").
QWidget* MakeControlWidget(int panel, int control, QWidget* parent);

// Shows the model's value, items, label and dimmed state; raises no event.
void SyncControlWidget(QWidget* widget, int panel, int control);

// True while long work runs, for every control but the one it leaves usable.
bool RefusedWhileBusy(int panel, int control);

// Whether the kind shows its label itself (buttons, check boxes) or needs a
// label beside it.
bool LabelsItself(int panel, int control);

}  // namespace qtview
