// The window's number field. What the operator types is read by the rule of
// field_text.h: text the field cannot take is marked while typing (a red frame
// and a tooltip naming the allowed range and step), and on Enter or on leaving
// the field it is refused: the field shows its last value again and keeps the
// mark until the next edit. Enter on refused text does not press the dialog's
// default button, so OK never runs with a value the operator did not mean; Enter
// on taken text presses it, or the field's own button where the field feeds a
// list ("Add to List").
#pragma once

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QString>

namespace qtview {

// A field that gets the focus by Tab, Shift+Tab or its label's mnemonic, or as the first field of
// a dialog that opens, has its whole text selected: what the operator then types replaces the
// value instead of being added to it. A press of the mouse places the caret as usual.
class FocusSelection {
 public:
  // The focus the dialog's opening gives the field (it arrives when the window is activated).
  void SelectAllAtNextFocus(QWidget* field);
  // After the field's own focus-in handling.
  void FocusIn(QWidget* field, Qt::FocusReason reason);

 private:
  bool opening_ = false;
};

class NumberField : public QAbstractSpinBox {
 public:
  NumberField(int panel, int control, QWidget* parent);

  // Shows the model's value and range; typed text not yet entered stays.
  void Sync();
  // Whether the field carries the mark of refused or unreadable text.
  bool Marked() const { return marked_; }
  // The tooltip without a mark: what the field does and its range.
  void SetHelp(const QString& help);

  void stepBy(int steps) override;
  void SelectAllAtNextFocus() { selection_.SelectAllAtNextFocus(this); }

 protected:
  StepEnabled stepEnabled() const override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // Reads the typed text; false when it was refused.
  bool Commit();
  void Mark(const QString& problem);
  void Unmark();
  void ShowModelValue();

  int panel_ = 0;
  int control_ = 0;
  bool edited_ = false;  // typed since the value was last shown
  bool marked_ = false;
  QString help_;
  FocusSelection selection_;
};

// The window's text field: a line edit that selects its text as a number field does.
class TextField : public QLineEdit {
 public:
  explicit TextField(QWidget* parent) : QLineEdit(parent) {}
  void SelectAllAtNextFocus() { selection_.SelectAllAtNextFocus(this); }

 protected:
  void focusInEvent(QFocusEvent* event) override;

 private:
  FocusSelection selection_;
};

}  // namespace qtview
