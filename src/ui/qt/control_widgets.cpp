#include "ui/qt/control_widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "ui/qt/guard.h"
#include "ui/qt/number_field.h"
#include "ui/toolkit/event_loop.h"
#include "ui/toolkit/events.h"
#include "ui/toolkit/field_text.h"
#include "ui/toolkit/model.h"
#include "ui/toolkit/operator.h"
#include "ui/toolkit/panel_file.h"
#include "ui/toolkit/panels.h"

namespace qtview {

namespace {

using tk::CtrlKind;
using tk::ValType;

int IntBound(double v) { return static_cast<int>(std::clamp(v, double(INT_MIN), double(INT_MAX))); }

// After an operator edit the widget shows what the model kept (coerced, or
// unchanged when the handler failed). The panel may be gone by then.
void Resync(QWidget* widget, int panel, int control) {
  if (tk::PanelExists(panel)) SyncControlWidget(widget, panel, control);
}

// An edit that lands after its panel went away (a field left by closing the
// window) is dropped; an operator could not have made it.
void Operate(QWidget* widget, int panel, int control, const std::function<void()>& action) {
  if (tk::PanelExists(panel) && tk::op::IsOperable(panel, control)) Guarded(action);
  Resync(widget, panel, control);
}

// What the control does, and for a number field its range and step.
QString HelpText(const tk::Control& c, int panel, int id) {
  std::string help = c.def->help;
  if (c.def->kind == CtrlKind::Numeric) {
    if (!help.empty()) help += '\n';
    help += tk::FieldRangeHelp(panel, id);
  }
  return QString::fromStdString(help);
}

// A toggle the operator cannot change shows its state as text, not as a box
// that looks as if it could be clicked.
QString IndicatorText(const tk::Control& c) { return c.number != 0.0 ? "On" : "Off"; }

// A person picks item `index` of a ring or a list box; the control gets the
// event a pick raises there.
void Pick(QWidget* widget, int panel, int id, int index, int event) {
  Operate(widget, panel, id, [&] {
    tk::op::SelectIndex(panel, id, index);
    tk::op::Fire(panel, id, event);
  });
}

// Whether the shown texts differ from the model's (then they are all replaced).
template <class Text>
bool TextsDiffer(int shown, Text shownText, const std::vector<std::string>& texts) {
  if (shown != static_cast<int>(texts.size())) return true;
  for (int i = 0; i < shown; ++i)
    if (shownText(i).toStdString() != texts[i]) return true;
  return false;
}

QWidget* MakeRing(int panel, int id, QWidget* parent) {
  auto* combo = new QComboBox(parent);
  // activated: only a person's pick, never a programmatic change.
  QObject::connect(combo, &QComboBox::activated, combo,
                   [=](int index) { Pick(combo, panel, id, index, tk::EVENT_COMMIT); });
  return combo;
}

void SyncRing(QComboBox* combo, const tk::Control& c) {
  const QSignalBlocker block(combo);
  std::vector<std::string> labels;
  for (const tk::RingItem& item : c.items) labels.push_back(item.label);
  if (TextsDiffer(
          combo->count(), [&](int i) { return combo->itemText(i); }, labels)) {
    combo->clear();
    for (const std::string& label : labels) combo->addItem(QString::fromStdString(label));
  }
  combo->setCurrentIndex(c.index);
}

QWidget* MakeList(int panel, int id, QWidget* parent) {
  auto* list = new QListWidget(parent);
  list->setMinimumHeight(120);
  // As wide as its longest line (a design history reads in whole lines), within reason.
  list->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  list->setMaximumWidth(1100);
  QObject::connect(list, &QListWidget::currentRowChanged, list, [=](int row) {
    if (row >= 0) Pick(list, panel, id, row, tk::EVENT_VAL_CHANGED);
  });
  return list;
}

void SyncList(QListWidget* list, const tk::Control& c) {
  const QSignalBlocker block(list);
  std::vector<std::string> texts;
  for (const tk::ListItem& item : c.list) texts.push_back(item.text);
  if (TextsDiffer(
          list->count(), [&](int i) { return list->item(i)->text(); }, texts)) {
    list->clear();
    for (const std::string& text : texts) list->addItem(QString::fromStdString(text));
  }
  list->setCurrentRow(c.index);
}

// The splash panel's picture: one period of a swept sine under its envelope,
// the shape of what the program makes.
QPixmap WaveformPicture() {
  QPixmap pixmap(360, 90);
  pixmap.fill(Qt::white);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  for (int px = 0; px <= 360; ++px) {
    const double t = px / 360.0;
    const double y = 45 - 38 * std::sin(2 * M_PI * (3 * t + 14 * t * t));
    if (px == 0)
      path.moveTo(px, y);
    else
      path.lineTo(px, y);
  }
  painter.setPen(QPen(QColor(0, 0, 200), 1.5));
  painter.drawPath(path);
  return pixmap;
}

}  // namespace

void SetMnemonic(QWidget* widget, QChar letter) { widget->setProperty("mnemonic", letter); }

QChar Mnemonic(const QWidget* widget) {
  const QVariant letter = widget->property("mnemonic");
  return letter.isValid() ? letter.toChar() : QChar();
}

QString MarkedLabel(const std::string& label, QChar letter) {
  const QString text = QString::fromStdString(label);
  qsizetype at = -1;
  if (!letter.isNull()) {
    for (qsizetype i = 0; i < text.size() && at < 0; ++i)
      if (text[i].toLower() == letter.toLower() && (i == 0 || !text[i - 1].isLetterOrNumber()))
        at = i;
    if (at < 0) at = text.indexOf(letter, 0, Qt::CaseInsensitive);
  }
  QString marked;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == '&') marked += '&';
    if (i == at) marked += '&';
    marked += text[i];
  }
  return marked;
}

bool RefusedWhileBusy(int panel, int control) {
  if (!tk::IsLongWorkActive()) return false;
  const tk::LongWorkRequest& r = tk::TheModel().work.request;
  return !(r.cancelPanel == panel && r.cancelControl == control);
}

bool LabelsItself(int panel, int control) {
  const CtrlKind k = tk::GetControlDef(panel, control).kind;
  if (k == CtrlKind::Toggle) return !tk::GetControlDef(panel, control).indicator;
  return k == CtrlKind::Button || k == CtrlKind::TextMsg || k == CtrlKind::Picture ||
         k == CtrlKind::Decoration || k == CtrlKind::Graph;
}

QWidget* MakeControlWidget(int panel, int id, QWidget* parent) {
  const tk::Control& c = tk::ControlRef(panel, id);
  QWidget* w = nullptr;
  switch (c.def->kind) {
    case CtrlKind::Numeric:
      w = new NumberField(panel, id, parent);
      break;
    case CtrlKind::Ring:
    case CtrlKind::BinarySwitch:  // a two-item choice, each item its position's label
      w = MakeRing(panel, id, parent);
      break;
    case CtrlKind::Toggle: {
      if (c.def->indicator) {
        w = new QLabel(parent);
        break;
      }
      auto* box = new QCheckBox(parent);
      QObject::connect(box, &QCheckBox::clicked, box, [=](bool on) {
        Operate(box, panel, id, [&] { tk::op::Enter(panel, id, on ? 1 : 0); });
      });
      w = box;
      break;
    }
    case CtrlKind::Button: {
      auto* button = new QPushButton(parent);
      button->setAutoDefault(false);
      // A button pressed by its letter does not take the focus as a click does: it takes it here,
      // so the field being typed is entered (or refused) before the button acts on the panel.
      QObject::connect(button, &QPushButton::clicked, button, [=] {
        QWidget* typing = QApplication::focusWidget();
        if (typing != nullptr && typing != button && typing->window() == button->window())
          button->setFocus(Qt::ShortcutFocusReason);
        if (tk::PanelExists(panel)) Guarded([&] { tk::op::Click(panel, id); });
      });
      w = button;
      break;
    }
    case CtrlKind::String: {
      auto* edit = new TextField(parent);
      edit->setReadOnly(c.def->indicator);
      edit->setMinimumWidth(240);
      QObject::connect(edit, &QLineEdit::editingFinished, edit, [=] {
        const std::string text = edit->text().toStdString();
        if (text == tk::ControlRef(panel, id).text) return;
        Operate(edit, panel, id, [&] { tk::op::EnterText(panel, id, text); });
      });
      w = edit;
      break;
    }
    case CtrlKind::ListBox:
      w = MakeList(panel, id, parent);
      break;
    case CtrlKind::Slide:
      w = new QProgressBar(parent);
      break;
    case CtrlKind::Picture: {
      auto* label = new QLabel(parent);
      label->setPixmap(WaveformPicture());
      label->setAlignment(Qt::AlignCenter);
      w = label;
      break;
    }
    case CtrlKind::Decoration: {
      auto* line = new QFrame(parent);
      line->setFrameShape(QFrame::HLine);
      line->setFrameShadow(QFrame::Sunken);
      w = line;
      break;
    }
    case CtrlKind::TextMsg:
    case CtrlKind::Graph:  // built by GraphView; a label stands in if asked here
    default:
      w = new QLabel(parent);
      break;
  }
  w->setObjectName(c.def->constant);
  SyncControlWidget(w, panel, id);
  return w;
}

void SyncControlWidget(QWidget* w, int panel, int id) {
  const tk::Control& c = tk::ControlRef(panel, id);
  switch (c.def->kind) {
    case CtrlKind::Numeric:
      if (auto* field = dynamic_cast<NumberField*>(w)) {
        field->SetHelp(HelpText(c, panel, id));
        field->Sync();
      }
      break;
    case CtrlKind::Ring:
    case CtrlKind::BinarySwitch:
      if (auto* combo = dynamic_cast<QComboBox*>(w)) SyncRing(combo, c);
      break;
    case CtrlKind::Toggle:
      if (auto* box = dynamic_cast<QCheckBox*>(w)) {
        const QSignalBlocker block(box);
        box->setText(MarkedLabel(c.label, Mnemonic(box)));
        box->setChecked(c.number != 0.0);
      } else if (auto* text = dynamic_cast<QLabel*>(w)) {
        text->setText(IndicatorText(c));
      }
      break;
    case CtrlKind::Button:
      if (auto* button = dynamic_cast<QPushButton*>(w))
        button->setText(MarkedLabel(c.label, Mnemonic(button)));
      break;
    case CtrlKind::String:
      if (auto* edit = dynamic_cast<QLineEdit*>(w)) {
        const QSignalBlocker block(edit);
        if (edit->text().toStdString() != c.text) edit->setText(QString::fromStdString(c.text));
      }
      break;
    case CtrlKind::ListBox:
      if (auto* list = dynamic_cast<QListWidget*>(w)) SyncList(list, c);
      break;
    case CtrlKind::Slide:
      if (auto* bar = dynamic_cast<QProgressBar*>(w)) {
        bar->setRange(IntBound(c.minimum), IntBound(c.maximum));
        bar->setValue(static_cast<int>(c.number));
      }
      break;
    case CtrlKind::TextMsg:
      if (auto* text = dynamic_cast<QLabel*>(w)) text->setText(QString::fromStdString(c.text));
      break;
    default:
      break;
  }
  w->setEnabled(!c.dimmed && !RefusedWhileBusy(panel, id));
  if (c.def->kind != CtrlKind::Numeric) w->setToolTip(HelpText(c, panel, id));
}

}  // namespace qtview
