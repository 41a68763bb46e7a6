/*
 * Carries a typed number from the field to the panel model and shows the model's value back.
 * Typing only sets edited_ and the mark; Enter or losing the focus runs Commit, which reads the
 * text again and passes accepted text on through tk::op. Arrow steps skip the text and start from
 * the model's number. Handlers run by tk::op may remove the panel, so PanelExists is asked again
 * before the model is next read.
 */
#include "ui/qt/number_field.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

#include "ui/qt/guard.h"
#include "ui/toolkit/field_text.h"
#include "ui/toolkit/model.h"
#include "ui/toolkit/operator.h"
#include "ui/toolkit/panels.h"

namespace qtview {

namespace {

const QColor kMarkColor(0xd0, 0x00, 0x00);

void SelectAllOf(QWidget* field) {
  if (auto* number = qobject_cast<QAbstractSpinBox*>(field)) number->selectAll();
  if (auto* text = qobject_cast<QLineEdit*>(field)) text->selectAll();
}

}  // namespace

void FocusSelection::SelectAllAtNextFocus(QWidget* field) {
  opening_ = true;
  // Already focused in an active window: no focus event will come.
  if (field->hasFocus()) FocusIn(field, Qt::OtherFocusReason);
}

// opening_ serves one focus event: it is cleared whatever the reason, so a later mouse click
// places the caret again.
void FocusSelection::FocusIn(QWidget* field, Qt::FocusReason reason) {
  const bool select = opening_ || reason == Qt::TabFocusReason ||
                      reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
  opening_ = false;
  if (select) SelectAllOf(field);
}

void TextField::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  selection_.FocusIn(this, event->reason());
}

NumberField::NumberField(int panel, int control, QWidget* parent)
    : QAbstractSpinBox(parent), panel_(panel), control_(control) {
  setLocale(QLocale::c());
  setMinimumWidth(180);
  setMaximumWidth(240);
  if (tk::GetControlDef(panel, control).indicator) {
    setReadOnly(true);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
  }
  connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
    edited_ = true;
    const tk::FieldReading reading = tk::ReadFieldText(panel_, control_, text.toStdString());
    if (reading.accepted)
      Unmark();
    else
      Mark(QString::fromStdString(reading.problem));
  });
  Sync();
}

void NumberField::Sync() {
  if (!edited_) ShowModelValue();
}

void NumberField::ShowModelValue() {
  const QString text = QString::fromStdString(tk::FieldText(panel_, control_));
  // setText does not emit textEdited, so showing a value neither sets edited_ nor clears a mark.
  // Equal text is left alone because setText would drop the selection and move the caret.
  if (lineEdit()->text() != text) lineEdit()->setText(text);
}

void NumberField::SetHelp(const QString& help) {
  help_ = help;
  // While marked, the tooltip keeps the problem text; Unmark brings in the new help.
  if (!marked_) setToolTip(help_);
}

void NumberField::Mark(const QString& problem) {
  marked_ = true;
  update();
  setToolTip(problem + "\n" + help_);
}

void NumberField::Unmark() {
  if (!marked_) return;
  marked_ = false;
  update();
  setToolTip(help_);
}

bool NumberField::Commit() {
  if (!edited_ || isReadOnly()) return true;
  // Cleared before the handler runs, so a Sync from inside it can show the new value, and the
  // focus-out that follows an Enter does not enter the text twice.
  edited_ = false;
  if (!tk::PanelExists(panel_)) return true;
  const std::string text = lineEdit()->text().toStdString();
  const tk::FieldReading reading = tk::ReadFieldText(panel_, control_, text);
  if (!reading.accepted) {
    ShowModelValue();
    // Marked after the old value is back, so the frame stays although the text shown is valid.
    Mark(QString::fromStdString(reading.problem));
    if (isVisible()) QToolTip::showText(mapToGlobal(rect().bottomLeft()), toolTip(), this);
    return false;
  }
  Unmark();
  // An edit that lands after its panel went away or was dimmed is dropped; an
  // operator could not have made it.
  if (tk::op::IsOperable(panel_, control_))
    Guarded([&] { tk::op::TypeNumber(panel_, control_, text); });
  if (tk::PanelExists(panel_)) ShowModelValue();
  return true;
}

void NumberField::stepBy(int steps) {
  if (isReadOnly() || !tk::PanelExists(panel_)) return;
  edited_ = false;
  Unmark();
  const tk::Control& c = tk::ControlRef(panel_, control_);
  // Steps from the model's number, not from unread text, and stops at the limits: 9.5 with step 1
  // and maximum 10 goes to 10, not 10.5.
  const double next = std::clamp(c.number + steps * c.step, c.minimum, c.maximum);
  if (next != c.number && tk::op::IsOperable(panel_, control_))
    Guarded([&] { tk::op::Enter(panel_, control_, next); });
  if (tk::PanelExists(panel_)) ShowModelValue();
  selectAll();
}

QAbstractSpinBox::StepEnabled NumberField::stepEnabled() const {
  if (isReadOnly() || !tk::PanelExists(panel_)) return StepNone;
  const tk::Control& c = tk::ControlRef(panel_, control_);
  StepEnabled enabled = StepNone;
  if (c.number < c.maximum) enabled |= StepUpEnabled;
  if (c.number > c.minimum) enabled |= StepDownEnabled;
  return enabled;
}

void NumberField::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (!Commit()) {
      // Accepting the key keeps it from the dialog, whose default button would otherwise be
      // pressed.
      event->accept();
      return;
    }
    selectAll();
    // A field that feeds a list adds to it; any other goes on to the dialog's default button.
    const int button =
        tk::PanelExists(panel_) ? tk::GetControlDef(panel_, control_).enterButton : 0;
    if (button == 0) {
      // An ignored key travels on to the parent, which lets the dialog press its default button.
      event->ignore();
      return;
    }
    event->accept();
    if (tk::op::IsOperable(panel_, button)) Guarded([&] { tk::op::Click(panel_, button); });
    if (tk::PanelExists(panel_)) selectAll();
    return;
  }
  QAbstractSpinBox::keyPressEvent(event);
}

// The mark is drawn over the style's own frame rather than set as a style sheet, which would
// change the field's size and arrows as it comes and goes.
void NumberField::paintEvent(QPaintEvent* event) {
  QAbstractSpinBox::paintEvent(event);
  if (!marked_) return;
  QPainter painter(this);
  painter.setPen(QPen(kMarkColor, 2));
  // The pen is 2 wide and centred on the line, so an inset of 1 keeps the whole stroke inside the
  // widget.
  painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

void NumberField::focusInEvent(QFocusEvent* event) {
  QAbstractSpinBox::focusInEvent(event);
  selection_.FocusIn(this, event->reason());
}

void NumberField::focusOutEvent(QFocusEvent* event) {
  // Runs before the base class, which emits editingFinished, so the typed text has been dealt with
  // by then.
  Commit();
  QAbstractSpinBox::focusOutEvent(event);
}

}  // namespace qtview
