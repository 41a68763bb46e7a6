#include "ui/qt/control_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "ui/qt/guard.h"
#include "ui/toolkit/model.h"
#include "ui/toolkit/operator.h"

namespace qtview {

namespace {

using tk::CtrlKind;
using tk::ValType;

// Fields without a limit still need one in Qt; no value of this program comes near.
constexpr double kFieldLimit = 1e15;

double Bound(double v) { return std::clamp(v, -kFieldLimit, kFieldLimit); }
int IntBound(double v) { return static_cast<int>(std::clamp(v, double(INT_MIN), double(INT_MAX))); }

// Shows the text the model gives for the value (tk::NumberText): the panel file's fixed decimals,
// or else the shortest text that reads back as exactly the value held, with a '.' as the files
// and the operator's notes write numbers. So Enter on a field left as it is never moves its value
// (a Tektronix bandwidth on the clock grid stays on its divider).
class NumberField : public QDoubleSpinBox {
 public:
  NumberField(tk::ValType type, int fixedDecimals, QWidget* parent)
      : QDoubleSpinBox(parent), type_(type), decimals_(fixedDecimals) {
    setLocale(QLocale::c());
    // Enough decimals that the spin box's own rounding keeps every bit of the value.
    setDecimals(fixedDecimals >= 0 ? fixedDecimals : 20);
  }
  QString textFromValue(double value) const override {
    return QString::fromStdString(tk::NumberText(value, type_, decimals_));
  }
  double valueFromText(const QString& text) const override {
    const double v = tk::ReadNumberText(text.trimmed().toStdString(), type_);
    return std::isnan(v) ? value() : v;
  }

 private:
  tk::ValType type_;
  int decimals_;
};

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

QWidget* MakeNumeric(const tk::Control& c, int panel, int id, QWidget* parent) {
  QAbstractSpinBox* box = nullptr;
  if (c.def->type == ValType::Int) {
    auto* spin = new QSpinBox(parent);
    QObject::connect(spin, &QSpinBox::valueChanged, spin, [=](int v) {
      Operate(spin, panel, id, [&] { tk::op::Enter(panel, id, v); });
    });
    box = spin;
  } else {
    const int decimals = c.def->type == ValType::UInt ? 0 : c.def->precision;
    auto* spin = new NumberField(c.def->type, decimals, parent);
    QObject::connect(spin, &QDoubleSpinBox::valueChanged, spin, [=](double v) {
      Operate(spin, panel, id, [&] { tk::op::Enter(panel, id, v); });
    });
    box = spin;
  }
  box->setKeyboardTracking(false);  // a value counts when entered, not per keystroke
  box->setMinimumWidth(180);
  box->setMaximumWidth(240);
  if (c.def->indicator) {
    box->setReadOnly(true);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
  }
  return box;
}

void SyncNumeric(QWidget* w, const tk::Control& c) {
  if (auto* spin = dynamic_cast<QSpinBox*>(w)) {
    const QSignalBlocker block(spin);
    spin->setRange(IntBound(c.minimum), IntBound(c.maximum));
    spin->setSingleStep(std::max(1, static_cast<int>(c.step)));
    spin->setValue(static_cast<int>(c.number));
  } else if (auto* field = dynamic_cast<QDoubleSpinBox*>(w)) {
    const QSignalBlocker block(field);
    field->setRange(Bound(c.minimum), Bound(c.maximum));
    field->setSingleStep(c.step);
    field->setValue(c.number);
  }
}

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

bool LabelsItself(int panel, int control) {
  const CtrlKind k = tk::GetControlDef(panel, control).kind;
  return k == CtrlKind::Button || k == CtrlKind::Toggle || k == CtrlKind::TextMsg ||
         k == CtrlKind::Picture || k == CtrlKind::Decoration || k == CtrlKind::Graph;
}

QWidget* MakeControlWidget(int panel, int id, QWidget* parent) {
  const tk::Control& c = tk::ControlRef(panel, id);
  QWidget* w = nullptr;
  switch (c.def->kind) {
    case CtrlKind::Numeric:
      w = MakeNumeric(c, panel, id, parent);
      break;
    case CtrlKind::Ring:
    case CtrlKind::BinarySwitch:  // a two-item choice, each item its position's label
      w = MakeRing(panel, id, parent);
      break;
    case CtrlKind::Toggle: {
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
      QObject::connect(button, &QPushButton::clicked, button,
                       [=] { Guarded([&] { tk::op::Click(panel, id); }); });
      w = button;
      break;
    }
    case CtrlKind::String: {
      auto* edit = new QLineEdit(parent);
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
  const QString label = QString::fromStdString(c.label);
  switch (c.def->kind) {
    case CtrlKind::Numeric:
      SyncNumeric(w, c);
      break;
    case CtrlKind::Ring:
    case CtrlKind::BinarySwitch:
      if (auto* combo = dynamic_cast<QComboBox*>(w)) SyncRing(combo, c);
      break;
    case CtrlKind::Toggle:
      if (auto* box = dynamic_cast<QCheckBox*>(w)) {
        const QSignalBlocker block(box);
        box->setText(label);
        box->setChecked(c.number != 0.0);
      }
      break;
    case CtrlKind::Button:
      if (auto* button = dynamic_cast<QPushButton*>(w)) button->setText(label);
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
  w->setEnabled(!c.dimmed);
}

}  // namespace qtview
