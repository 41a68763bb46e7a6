#include "ui/qt/panel_window.h"

#include <qcustomplot.h>

#include <QAction>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

#include "ui/qt/control_widgets.h"
#include "ui/qt/graph_view.h"
#include "ui/qt/guard.h"
#include "ui/toolkit/model.h"
#include "ui/toolkit/operator.h"

namespace qtview {

namespace {

bool IsSplash(const tk::PanelDef& def) { return def.title.empty(); }

}  // namespace

PanelWindow::PanelWindow(int panel) : panel_(panel) {
  const tk::PanelDef& def = tk::GetPanelDef(panel);
  setObjectName(def.constant);
  setWindowTitle(QString::fromStdString(def.title));
  // The panel without a title is the splash: no frame, centred texts.
  if (IsSplash(def)) setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
  BuildControls();
  if (!def.menuBar.empty()) BuildMenuBar();
  if (!graphs_.empty()) resize(1100, 700);
}

PanelWindow::~PanelWindow() = default;

void PanelWindow::BuildControls() {
  const tk::PanelDef& def = tk::GetPanelDef(panel_);
  auto* root = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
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
      buttons->addWidget(row.widget);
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
  if (buttons->count() > 1)
    root->addLayout(buttons);
  else
    delete buttons;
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

void PanelWindow::BuildMenuBar() {
  const int bar = tk::PanelRef(panel_).menuBar;
  menuBar_ = new QMenuBar(this);
  menuBar_->setNativeMenuBar(false);  // the window's own bar, as the panel defines it
  layout()->setMenuBar(menuBar_);
  std::map<int, QMenu*> menus;
  for (const tk::MenuItemDef& item : tk::GetMenuItems(bar)) {
    const QString label = QString::fromStdString(item.label);
    if (item.isMenu) {
      menus[item.id] = menuBar_->addMenu(label);
      menus[item.id]->setObjectName(item.constant);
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
    // "Ctrl+R" and the navigation keys "PgDown", "PgUp", "Home" are Qt's own key names.
    if (!item.shortcut.empty())
      action->setShortcut(QKeySequence(QString::fromStdString(item.shortcut)));
    const int id = item.id;
    connect(action, &QAction::triggered, this,
            [bar, id] { Guarded([&] { tk::op::ChooseMenuItem(bar, id); }); });
    actions_[id] = action;
    SyncMenuItem(id);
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
    row.label->setText(QString::fromStdString(c.label));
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
  it->second->setEnabled(dimmed == 0);
  if (it->second->isCheckable()) {
    double checked = 0;
    tk::GetMenuBarAttribute(tk::PanelRef(panel_).menuBar, item, tk::Attr::Checked, &checked);
    it->second->setChecked(checked != 0);
  }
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
// (A CVI-like toolkit would leave such a panel up and ignore the close box;
// a window that refuses to close is of no use to anyone here.)
void PanelWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (!tk::PanelExists(panel_) || !tk::IsPanelVisible(panel_)) return;
  Guarded([&] { tk::op::ClosePanel(panel_); });
}

}  // namespace qtview
