#include "ui/qt/panel_window.h"

#include <qcustomplot.h>

#include <QAction>
#include <QAbstractButton>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/qt/control_widgets.h"
#include "ui/qt/graph_view.h"
#include "ui/qt/guard.h"
#include "ui/qt/number_field.h"
#include "ui/toolkit/event_loop.h"
#include "ui/toolkit/menus.h"
#include "ui/toolkit/model.h"
#include "ui/toolkit/operator.h"
#include "ui/toolkit/panel_file.h"
#include "ui/toolkit/panels.h"

namespace qtview {

namespace {

bool IsSplash(const tk::PanelDef& def) { return def.title.empty(); }

std::string Upper(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return text;
}

// A menu label with its mnemonic marked for Qt ("E&xit"); a literal '&' doubled.
QString MenuText(const tk::MenuItemDef& item) {
  std::string text;
  bool marked = false;
  for (char ch : item.label) {
    if (ch == '&') text += '&';
    if (!marked && item.mnemonic != 0 && ch == item.mnemonic) {
      text += '&';
      marked = true;
    }
    text += ch;
  }
  return QString::fromStdString(text);
}

// One letter per label, none twice in a dialog: the first letter of a word not yet taken, else
// any letter or digit of the label not yet taken. Earlier labels choose first.
std::vector<QChar> ChooseMnemonics(const std::vector<std::string>& labels) {
  std::vector<QChar> chosen;
  QString taken;
  for (const std::string& label : labels) {
    const QString text = QString::fromStdString(label);
    QChar letter;
    for (const bool wordStartsOnly : {true, false}) {
      for (qsizetype i = 0; i < text.size() && letter.isNull(); ++i) {
        const QChar ch = text[i].toLower();
        const bool wordStart = i == 0 || !text[i - 1].isLetterOrNumber();
        if (ch.isLetterOrNumber() && (wordStart || !wordStartsOnly) && !taken.contains(ch))
          letter = ch;
      }
    }
    if (!letter.isNull()) taken += letter;
    chosen.push_back(letter);
  }
  return chosen;
}

// A label's letter puts the focus in its field, whose text the focus selects; a field that has
// the focus already (as when a refusal's message closes) gets no focus event, so the letter
// selects its text here.
class LetterSelectsFocusedField : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* label = qobject_cast<QLabel*>(watched);
    if (event->type() != QEvent::Shortcut || label == nullptr || label->buddy() == nullptr ||
        !label->buddy()->hasFocus())
      return false;
    if (auto* number = dynamic_cast<NumberField*>(label->buddy())) number->SelectAllAtNextFocus();
    if (auto* text = dynamic_cast<TextField*>(label->buddy())) text->SelectAllAtNextFocus();
    return false;
  }
};

}  // namespace

PanelWindow::PanelWindow(int panel, QWidget* parent) : QDialog(parent), panel_(panel) {
  const tk::PanelDef& def = tk::GetPanelDef(panel);
  setObjectName(def.constant);
  setWindowTitle(QString::fromStdString(def.title));
  setModal(false);
  // The panel without a title is the splash: no frame, centred texts.
  if (IsSplash(def)) setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
  BuildControls();
  if (!def.menuBar.empty()) {
    setWindowFlags(Qt::Window);
    BuildMenuBar();
  } else if (!IsSplash(def)) {
    // A dialog is as large as its shown controls need, no larger.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
  }
  SetReadingTabOrder();
  if (!IsMain() && !IsSplash(def)) AssignMnemonics();
  if (def.statusBar) BuildStatusBar();
  if (!graphs_.empty()) resize(1100, 700);
}

PanelWindow::~PanelWindow() = default;

void PanelWindow::BuildControls() {
  const tk::PanelDef& def = tk::GetPanelDef(panel_);
  auto* root = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  form_ = form;
  form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  buttons_ = new QDialogButtonBox(Qt::Horizontal, this);
  QPushButton* ok = nullptr;
  QPushButton* firstAction = nullptr;
  root->addLayout(form);
  for (int id : tk::ControlIds(panel_)) {
    const tk::ControlDef& cd = tk::GetControlDef(panel_, id);
    Row row;
    if (cd.kind == tk::CtrlKind::Graph) {
      auto graph = std::make_unique<GraphView>(panel_, id, this);
      row.widget = graph->plot();
      root->addWidget(row.widget, 1);
      graphs_[id] = std::move(graph);
    } else if (cd.kind == tk::CtrlKind::Button) {
      row.widget = MakeControlWidget(panel_, id, this);
      // Enter presses the default button drawn, wherever the focus is; Space the focused one.
      auto* button = static_cast<QPushButton*>(row.widget);
      button->setAutoDefault(false);
      // The platform's order for OK and CANCEL; the panel's other commands beside them.
      const std::string label = Upper(cd.label);
      if (label == "OK") {
        buttons_->addButton(button, QDialogButtonBox::AcceptRole);
        ok = button;
      } else if (label == "CANCEL" || label == "CLOSE") {
        buttons_->addButton(button, QDialogButtonBox::RejectRole);
        cancel_ = id;
      } else {
        buttons_->addButton(button, QDialogButtonBox::ActionRole);
        if (!firstAction) firstAction = button;
      }
    } else {
      row.widget = MakeControlWidget(panel_, id, this);
      row.form = form;
      if (LabelsItself(panel_, id)) {
        if (auto* text = qobject_cast<QLabel*>(row.widget); text && IsSplash(def))
          text->setAlignment(Qt::AlignCenter);
        form->addRow(row.widget);
      } else {
        row.label = new QLabel(QString::fromStdString(tk::ControlRef(panel_, id).label), this);
        form->addRow(row.label, row.widget);
      }
    }
    rows_[id] = row;
  }
  if (buttons_->buttons().isEmpty()) {
    delete buttons_;
    buttons_ = nullptr;
  } else {
    root->addWidget(buttons_);
    // Enter presses OK; a panel without one but with a single command (the notch list) that
    // command. Where several commands stand beside each other (Undo, Redo) Enter picks none.
    const int actions = static_cast<int>(buttons_->buttons().size()) - (cancel_ != 0 ? 1 : 0);
    enterButton_ = ok ? ok : (actions == 1 ? firstAction : nullptr);
    if (enterButton_) enterButton_->setDefault(true);
  }
  if (IsSplash(def)) {
    // The name on the first line stands out.
    auto first = rows_.begin();
    if (first != rows_.end()) {
      QFont font = first->second.widget->font();
      font.setPointSizeF(font.pointSizeF() * 1.6);
      font.setBold(true);
      first->second.widget->setFont(font);
    }
    root->setContentsMargins(40, 30, 40, 30);
  }
  for (const auto& [id, row] : rows_) SyncControl(id);
}

void PanelWindow::FitInto(const QRect& room) {
  if (IsMain() || !form_ || !graphs_.empty() || windowType() == Qt::SplashScreen) return;
  // A title bar and borders come on top of the window's own size, as for the main window.
  const int most = room.height() - 48;
  if (!fieldScroll_ && sizeHint().height() <= most) return;
  auto* root = static_cast<QVBoxLayout*>(layout());
  if (!fieldScroll_) {
    // The rows move into a scrolled page; their widgets, labels and buddies stay as they are.
    root->removeItem(form_);
    form_->setParent(nullptr);
    auto* page = new QWidget;
    page->setLayout(form_);
    form_->setContentsMargins(0, 0, 0, 0);
    fieldScroll_ = new QScrollArea(this);
    fieldScroll_->setFrameShape(QFrame::NoFrame);
    fieldScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fieldScroll_->setWidgetResizable(true);
    fieldScroll_->setWidget(page);
    root->insertWidget(0, fieldScroll_, 1);
    root->setSizeConstraint(QLayout::SetDefaultConstraint);
  }
  const QMargins m = root->contentsMargins();
  const QSize page = fieldScroll_->widget()->sizeHint();
  const int bar = fieldScroll_->verticalScrollBar()->sizeHint().width();
  const int under = buttons_ ? buttons_->sizeHint().height() + root->spacing() : 0;
  const int width = std::max(page.width() + bar, buttons_ ? buttons_->sizeHint().width() : 0);
  setFixedSize(width + m.left() + m.right(),
               std::min(most, page.height() + under + m.top() + m.bottom()));
}

void PanelWindow::BuildMenuBar() {
  const int bar = tk::PanelRef(panel_).menuBar;
  menuBar_ = new QMenuBar(this);
  menuBar_->setNativeMenuBar(false);  // the window's own bar, as the panel defines it
  layout()->setMenuBar(menuBar_);
  std::map<int, QMenu*> menus;
  for (const tk::MenuItemDef& item : tk::GetMenuItems(bar)) {
    const QString label = MenuText(item);
    if (item.isMenu) {
      menus[item.id] = menuBar_->addMenu(label);
      menus[item.id]->setObjectName(item.constant);
      menus[item.id]->setToolTipsVisible(true);
      // A dimmed command's tooltip says why it is dimmed as things stand when the menu opens.
      connect(menus[item.id], &QMenu::aboutToShow, this, [this] {
        for (const auto& [id, action] : actions_) SyncMenuItem(id);
      });
      continue;
    }
    QMenu* menu = menus.at(item.menu);
    if (item.separator) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(label);
    action->setObjectName(item.constant);
    action->setData(item.id);
    action->setCheckable(item.checkable);
    action->setToolTip(QString::fromStdString(item.help));
    action->setStatusTip(QString::fromStdString(item.help));
    // "Ctrl+R" and the navigation keys "PgDown", "PgUp", "Home" are Qt's own key names; the
    // first of several keys is the one the menu shows.
    if (!item.shortcut.empty())
      action->setShortcuts(QKeySequence::listFromString(QString::fromStdString(item.shortcut)));
    const int id = item.id;
    connect(action, &QAction::triggered, this,
            [bar, id] { Guarded([&] { tk::op::ChooseMenuItem(bar, id); }); });
    actions_[id] = action;
    for (const QKeySequence& keys : action->shortcuts()) {
      auto* dimmedKey = new QShortcut(keys, this);
      dimmedKey->setEnabled(false);
      connect(dimmedKey, &QShortcut::activated, this, [this, bar, id] { SayWhyDimmed(bar, id); });
      dimmedKeys_[id].push_back(dimmedKey);
    }
    SyncMenuItem(id);
  }
  // F10 opens the first menu, as in other desktop programs; Alt and a menu's letter do too.
  auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
  connect(f10, &QShortcut::activated, this, [this] {
    if (!menuBar_->actions().isEmpty()) {
      menuBar_->setFocus(Qt::MenuBarFocusReason);
      menuBar_->setActiveAction(menuBar_->actions().front());
    }
  });
}

// The fields top to bottom as the form shows them, then the buttons left to
// right: the order in which a person reads the dialog.
void PanelWindow::SetReadingTabOrder() {
  std::vector<QWidget*> chain;
  std::vector<std::pair<int, QWidget*>> formRows;
  for (const auto& [id, row] : rows_) {
    if (!row.form || !(row.widget->focusPolicy() & Qt::TabFocus)) continue;
    int index = -1;
    QFormLayout::ItemRole role;
    row.form->getWidgetPosition(row.widget, &index, &role);
    formRows.emplace_back(index, row.widget);
  }
  std::sort(formRows.begin(), formRows.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [index, widget] : formRows) chain.push_back(widget);
  if (buttons_) {
    std::vector<std::pair<int, QWidget*>> order;
    for (QAbstractButton* button : buttons_->buttons())
      order.emplace_back(buttons_->layout()->indexOf(button), button);
    std::sort(order.begin(), order.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [index, button] : order) chain.push_back(button);
  }
  for (size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
  readingOrder_ = std::move(chain);
}

// OK and CANCEL choose first, then the other buttons, then the fields in reading order. A field's
// letter is shown in the label beside it, whose mnemonic puts the focus in the field.
void PanelWindow::AssignMnemonics() {
  std::vector<int> order;
  if (buttons_) {
    QList<QAbstractButton*> buttons = buttons_->buttons();
    std::stable_sort(buttons.begin(), buttons.end(),
                     [this](QAbstractButton* a, QAbstractButton* b) {
                       const auto rank = [this](QAbstractButton* x) {
                         const QDialogButtonBox::ButtonRole role = buttons_->buttonRole(x);
                         return role == QDialogButtonBox::AcceptRole   ? 0
                                : role == QDialogButtonBox::RejectRole ? 1
                                                                       : 2;
                       };
                       return rank(a) < rank(b);
                     });
    for (QAbstractButton* button : buttons)
      for (const auto& [id, row] : rows_)
        if (row.widget == button) order.push_back(id);
  }
  for (QWidget* field : readingOrder_)
    for (const auto& [id, row] : rows_)
      if (row.widget == field && row.form && (row.label || LabelsItself(panel_, id)))
        order.push_back(id);
  std::vector<std::string> labels;
  for (int id : order) labels.push_back(tk::ControlRef(panel_, id).label);
  const std::vector<QChar> letters = ChooseMnemonics(labels);
  for (size_t i = 0; i < order.size(); ++i) {
    Row& row = rows_.at(order[i]);
    SetMnemonic(row.widget, letters[i]);
    if (row.label) {
      row.label->setBuddy(row.widget);
      row.label->installEventFilter(new LetterSelectsFocusedField(row.label));
    }
    SyncControl(order[i]);
  }
}

void PanelWindow::FocusFirstField() {
  // Enter is OK's, whatever had the default role before.
  if (enterButton_) enterButton_->setDefault(true);
  // A check box takes no typing: digits typed at once would be lost in the notch dialogs'
  // "Use Cursor Positions". The first field after the boxes takes the focus, or the first
  // control where the dialog has no field.
  QWidget* first = nullptr;
  for (QWidget* w : readingOrder_) {
    if (!w->isVisibleTo(this) || !w->isEnabled()) continue;
    if (!first) first = w;
    if (!qobject_cast<QAbstractButton*>(w)) {
      first = w;
      break;
    }
  }
  if (!first) return;
  first->setFocus(Qt::TabFocusReason);
  if (auto* number = dynamic_cast<NumberField*>(first)) number->SelectAllAtNextFocus();
  if (auto* text = dynamic_cast<TextField*>(first)) text->SelectAllAtNextFocus();
}

void PanelWindow::reject() {
  if (IsMain() || !tk::PanelExists(panel_) || !tk::IsPanelVisible(panel_)) return;
  if (cancel_ == 0) {
    PressCloseBox();
  } else if (tk::op::IsOperable(panel_, cancel_)) {
    Guarded([&] { tk::op::Click(panel_, cancel_); });
  }
}

// The cursors' readout has a line of its own, the longest text there is; under it the pointer
// and what the last long work did. The progress display takes the right end while work runs.
// Every text is cut to the room it has rather than widening the window, and the bar keeps its
// height whether the texts are there or not.
void PanelWindow::BuildStatusBar() {
  statusBar_ = new QStatusBar(this);
  statusBar_->setObjectName("status-bar");
  statusBar_->setSizeGripEnabled(false);
  auto* readouts = new QWidget(statusBar_);
  auto* grid = new QGridLayout(readouts);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setVerticalSpacing(1);
  const char* names[3] = {"status-cursors", "status-pointer", "status-message"};
  for (int i = 0; i < 3; ++i) {
    status_[i] = new QLabel(readouts);
    status_[i]->setObjectName(names[i]);
    status_[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
    status_[i]->setMinimumWidth(1);
    status_[i]->setMinimumHeight(status_[i]->fontMetrics().height());
  }
  status_[0]->setToolTip(
      "Cursor 1 and cursor 2: position in both units, bin and designed amplitude, and the "
      "distance between them.\nOn the graph a press grabs the nearer cursor, and a press away "
      "from both brings the nearer one there; Shift+press moves cursor 2, Ctrl+press cursor 1.");
  status_[1]->setToolTip("The mouse pointer over the graph.");
  grid->addWidget(status_[0], 0, 0, 1, 2);
  grid->addWidget(status_[1], 1, 0);
  grid->addWidget(status_[2], 1, 1);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  statusBar_->addWidget(readouts, 1);
  workText_ = new QLabel(statusBar_);
  workText_->setObjectName("work-step");
  workText_->setMinimumWidth(1);
  workBar_ = new QProgressBar(statusBar_);
  workBar_->setObjectName("work-progress");
  workBar_->setMaximumWidth(220);
  workCancel_ = new QPushButton("Cancel", statusBar_);
  workCancel_->setObjectName("work-cancel");
  connect(workCancel_, &QPushButton::clicked, this, [] {
    Guarded([] {
      if (tk::IsLongWorkActive()) tk::op::CancelWork();
    });
  });
  statusBar_->addPermanentWidget(workText_);
  statusBar_->addPermanentWidget(workBar_);
  statusBar_->addPermanentWidget(workCancel_);
  layout()->addWidget(statusBar_);
  SyncStatus();
  SyncWorkDisplay();
}

void PanelWindow::SyncStatus() {
  if (!statusBar_) return;
  for (int i = 0; i < 3; ++i)
    status_[i]->setText(
        QString::fromStdString(tk::GetStatusText(panel_, static_cast<tk::StatusField>(i))));
}

namespace {

// "Batch: file 12 of 100, 4 s left" from the files done so far and the time they took.
QString WorkText(const tk::LongWorkState& work) {
  QString text =
      QString::fromStdString(work.request.title.empty() ? "Working" : work.request.title);
  if (!work.step.empty()) text += ": " + QString::fromStdString(work.step);
  if (work.total > 0) {
    // The item in hand ("file 3 of 100" while the third is made); the time left comes from the
    // items finished.
    text += QString(" %1 of %2").arg(std::min(work.done + 1, work.total)).arg(work.total);
    if (work.done > 0 && work.done < work.total) {
      const double left = work.elapsedS / work.done * (work.total - work.done);
      text += QString(", %1 s left").arg(std::ceil(left), 0, 'f', 0);
    }
  }
  if (work.cancelRequested) text += " (cancelling)";
  return text;
}

}  // namespace

void PanelWindow::SyncLongWork() {
  for (const auto& [id, row] : rows_) SyncControl(id);
  for (const auto& [id, action] : actions_) SyncMenuItem(id);
  SyncWorkDisplay();
}

void PanelWindow::SyncWorkDisplay() {
  if (!statusBar_) return;
  const tk::LongWorkState work = tk::GetLongWork();
  workText_->setVisible(work.active);
  workBar_->setVisible(work.active);
  const bool cancellable = work.request.cancellable || work.request.cancelControl != 0;
  workCancel_->setVisible(work.active && cancellable);
  workCancel_->setEnabled(work.active && !work.cancelRequested);
  if (!work.active) return;
  workText_->setText(WorkText(work));
  if (work.total > 0) {
    workBar_->setRange(0, work.total);
    workBar_->setValue(work.done);
  } else {
    workBar_->setRange(0, 0);  // moving to and fro: under way, no count
  }
}

void PanelWindow::SyncControl(int control) {
  auto it = rows_.find(control);
  if (it == rows_.end()) return;
  const Row& row = it->second;
  const tk::Control& c = tk::ControlRef(panel_, control);
  if (auto graph = graphs_.find(control); graph != graphs_.end()) {
    graph->second->SyncAttributes();
    return;
  }
  SyncControlWidget(row.widget, panel_, control);
  if (row.label) {
    row.label->setText(MarkedLabel(c.label, Mnemonic(row.widget)));
    row.label->setEnabled(!c.dimmed);
  }
  if (row.form)
    row.form->setRowVisible(row.widget, c.visible);
  else
    row.widget->setVisible(c.visible);
}

void PanelWindow::SyncMenuItem(int item) {
  auto it = actions_.find(item);
  if (it == actions_.end()) return;
  double dimmed = 0;
  tk::GetMenuBarAttribute(tk::PanelRef(panel_).menuBar, item, tk::Attr::Dimmed, &dimmed);
  const bool enabled = dimmed == 0 && !tk::IsLongWorkActive();
  it->second->setEnabled(enabled);
  const tk::MenuItemDef* def = nullptr;
  for (const tk::MenuItemDef& d : tk::GetMenuItems(tk::PanelRef(panel_).menuBar))
    if (d.id == item) def = &d;
  const std::string hint =
      enabled || tk::IsLongWorkActive() ? "" : tk::DimmedHint(tk::PanelRef(panel_).menuBar, item);
  const QString tip = QString::fromStdString(hint.empty() && def ? def->help : hint);
  it->second->setToolTip(tip);
  it->second->setStatusTip(tip);
  if (auto keys = dimmedKeys_.find(item); keys != dimmedKeys_.end())
    for (QShortcut* key : keys->second) key->setEnabled(!enabled && !tk::IsLongWorkActive());
  if (it->second->isCheckable()) {
    double checked = 0;
    tk::GetMenuBarAttribute(tk::PanelRef(panel_).menuBar, item, tk::Attr::Checked, &checked);
    it->second->setChecked(checked != 0);
  }
}

void PanelWindow::SayWhyDimmed(int menuBar, int item) {
  const std::string hint = tk::DimmedHint(menuBar, item);
  if (statusBar_ && !hint.empty()) statusBar_->showMessage(QString::fromStdString(hint), 8000);
}

GraphView* PanelWindow::Graph(int control) const {
  auto it = graphs_.find(control);
  return it == graphs_.end() ? nullptr : it->second.get();
}

QWidget* PanelWindow::ControlWidget(int control) const {
  auto it = rows_.find(control);
  return it == rows_.end() ? nullptr : it->second.widget;
}

QAction* PanelWindow::MenuAction(int item) const {
  auto it = actions_.find(item);
  return it == actions_.end() ? nullptr : it->second;
}

// A panel handler decides what its close box does (the main window's ends the
// program). A dialog without one is hidden: its CANCEL only hides it too, so the
// close box means what an operator expects and the dialog keeps its values.
//
// While long work runs a close box does nothing, except on the window holding the control the
// work leaves usable (a series' Cancel): closing it then cancels, as that button does.
void PanelWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  PressCloseBox();
}

void PanelWindow::PressCloseBox() {
  if (!tk::PanelExists(panel_) || !tk::IsPanelVisible(panel_)) return;
  if (tk::IsLongWorkActive()) {
    const tk::LongWorkState work = tk::GetLongWork();
    if (work.request.cancelPanel != panel_ || work.request.cancelControl == 0) return;
  }
  Guarded([&] { tk::op::ClosePanel(panel_); });
}

}  // namespace qtview
