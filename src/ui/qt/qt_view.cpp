#include "ui/qt/qt_view.h"

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QSettings>
#include <QTimer>

#include "ui/qt/graph_view.h"
#include "ui/qt/guard.h"
#include "ui/qt/panel_window.h"
#include "ui/toolkit/model.h"

namespace qtview {

QtView::QtView() {
  // The program ends when a handler ends the loop, not when a window closes.
  QApplication::setQuitOnLastWindowClosed(false);
}

QtView::~QtView() {
  for (auto& [panel, window] : windows_) delete window;
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

PanelWindow* QtView::Window(int panel) const {
  auto it = windows_.find(panel);
  return it == windows_.end() ? nullptr : it->second;
}

void QtView::PanelLoaded(int panel) { windows_[panel] = new PanelWindow(panel); }

void QtView::PanelDiscarded(int panel) {
  auto it = windows_.find(panel);
  if (it == windows_.end()) return;
  // Often discarded from a handler of one of its own buttons: delete later.
  it->second->hide();
  it->second->deleteLater();
  windows_.erase(it);
}

void QtView::PanelShown(int panel, bool visible) {
  PanelWindow* w = Window(panel);
  if (!w) return;
  if (!visible) {
    w->hide();
    return;
  }
  w->show();
  w->raise();
}

void QtView::PanelActivated(int panel) {
  if (PanelWindow* w = Window(panel); w && w->isVisible()) {
    w->raise();
    w->activateWindow();
  }
}

void QtView::ClipboardChanged(const std::string& text) {
  QApplication::clipboard()->setText(QString::fromStdString(text));
}

bool QtSettingsStore::Has(const std::string& key) {
  return QSettings().contains(QString::fromStdString(key));
}

std::string QtSettingsStore::Get(const std::string& key) {
  return QSettings().value(QString::fromStdString(key)).toString().toStdString();
}

void QtSettingsStore::Set(const std::string& key, const std::string& value) {
  QSettings().setValue(QString::fromStdString(key), QString::fromStdString(value));
}

void QtView::ControlChanged(int panel, int control) {
  if (PanelWindow* w = Window(panel)) w->SyncControl(control);
}

void QtView::MenuItemChanged(int menuBar, int item) {
  if (PanelWindow* w = Window(tk::MenuBarRef(menuBar).panel)) w->SyncMenuItem(item);
}

void QtView::GraphPlotsChanged(int panel, int control) {
  if (PanelWindow* w = Window(panel))
    if (GraphView* g = w->Graph(control)) g->SyncPlots();
}

void QtView::GraphRangeChanged(int panel, int control) {
  if (PanelWindow* w = Window(panel))
    if (GraphView* g = w->Graph(control)) g->SyncRange();
}

void QtView::GraphCursorsChanged(int panel, int control) {
  if (PanelWindow* w = Window(panel))
    if (GraphView* g = w->Graph(control)) g->SyncCursors();
}

void QtView::WaitCursorChanged(bool on) {
  if (on)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

void QtView::ProcessEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

// Work posted to the platform (tk::PostEvent) runs in this loop as well,
// looked at every 20 ms and handled one batch at a time.
int QtView::RunLoop() {
  QEventLoop loop;
  QEventLoop* outer = loop_;
  loop_ = &loop;
  QTimer posted;
  QObject::connect(&posted, &QTimer::timeout, &posted, [] {
    if (!tk::TheModel().posted.empty()) Guarded([] { tk::ProcessSystemEvents(); });
  });
  posted.start(20);
  const int value = loop.exec();
  loop_ = outer;
  return value;
}

void QtView::QuitLoop(int value) {
  if (loop_) loop_->exit(value);
}

QWidget* QtView::DialogParent() const {
  PanelWindow* w = Window(tk::GetActivePanel());
  return w && w->isVisible() ? w : nullptr;
}

}  // namespace qtview
