// One Qt widget per control kind, wired to the operator door: an edit sets the
// value through tk::op and fires the event a person's edit would raise; the
// model's changes come back through SyncControlWidget with the widget's
// signals blocked, so a value set by a handler never fires the handler again.
#pragma once

#include <QChar>
#include <QString>
#include <string>

class QWidget;

namespace qtview {

// The letter Alt chooses a control by (its label's, for a field with a label beside it), as its
// dialog gave it; a null QChar when it has none.
void SetMnemonic(QWidget* widget, QChar letter);
QChar Mnemonic(const QWidget* widget);
// The label with the letter marked for Qt: the first occurrence that begins a word, else the
// first at all ("Load &Directory"); a literal '&' doubled. Unmarked when the label lacks it.
QString MarkedLabel(const std::string& label, QChar letter);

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
