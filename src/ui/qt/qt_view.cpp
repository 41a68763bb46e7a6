/*
 * Turns the toolkit's panel numbers into Qt windows and passes the model's changes on to them. A
 * window enters windows_ in PanelLoaded and leaves it in PanelDiscarded; in between, the handlers
 * find it by number and do nothing when there is none. main_ is the window the dialogs are
 * parented to and placed against, and positions_ remembers where a dialog stood after its window
 * is gone. RunLoop and WaitUntil each run a nested Qt event loop, but only RunLoop's is recorded
 * in loop_ for QuitLoop to end.
 */
#include "ui/qt/qt_view.h"

#include <QApplication>
#include <algorithm>
#include <QClipboard>
#include <QEventLoop>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QTimer>

#include <qcustomplot.h>

#include "ui/qt/graph_view.h"
#include "ui/qt/guard.h"
#include "ui/qt/panel_window.h"
#include "ui/toolkit/event_loop.h"
#include "ui/toolkit/model.h"
#include "ui/toolkit/panel_file.h"
#include "ui/toolkit/panels.h"

namespace qtview {

QtView::QtView() {
  // The program ends when a handler ends the loop, not when a window closes.
  QApplication::setQuitOnLastWindowClosed(false);
}

// Qt deletes children with their parent, so deleting main_ first would leave windows_ holding
// dangling pointers to the dialogs.
QtView::~QtView() {
  // The dialogs are the main window's children: they go first.
  for (auto& [panel, window] : windows_)
    if (window != main_) delete window;
  // Override cursors are stacked, so after this the loop pops them until none is left.
  delete main_;
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

PanelWindow* QtView::Window(int panel) const {
  auto it = windows_.find(panel);
  return it == windows_.end() ? nullptr : it->second;
}

// Replaces the settings object: a reference obtained from Settings() earlier is no longer valid.
void QtView::UseSettingsFile(const QString& path) {
  settings_ = std::make_unique<QSettings>(path, QSettings::IniFormat);
}

QSettings& QtView::Settings() const {
  if (!settings_) {
    // Created on first use, so a file chosen with UseSettingsFile beforehand keeps the default
    // store from being opened.
    auto* self = const_cast<QtView*>(this);
    self->settings_ = std::make_unique<QSettings>("swift-designer", "swift-designer");
  }
  return *settings_;
}

// Every dialog is a child of the main window, so it stays with it and above it.
// The panels loaded before the main one (the calibration dialog) are given to it
// when it comes.
void QtView::PanelLoaded(int panel) {
  const tk::PanelDef& def = tk::GetPanelDef(panel);
  // A panel without a title counts as the splash window and gets no parent, here or when the main
  // window arrives.
  const bool splash = def.title.empty();
  auto* w = new PanelWindow(panel, splash ? nullptr : main_);
  windows_[panel] = w;
  if (!w->IsMain()) return;
  main_ = w;
  // The flags are passed again because setParent without them would turn the dialog into a widget
  // embedded in the main window.
  for (auto& [other, window] : windows_)
    if (window != w && !tk::GetPanelDef(other).title.empty())
      window->setParent(w, window->windowFlags());
}

void QtView::PanelDiscarded(int panel) {
  auto it = windows_.find(panel);
  if (it == windows_.end()) return;
  if (it->second == main_) main_ = nullptr;
  positions_[tk::GetPanelDef(panel).resource] = it->second->pos();
  // Often discarded from a handler of one of its own buttons: delete later.
  it->second->hide();
  it->second->deleteLater();
  // The entry goes at once although the widget lives until the event loop deletes it, so later
  // notifications for this panel find no window.
  windows_.erase(it);
}

void QtView::PanelShown(int panel, bool visible) {
  PanelWindow* w = Window(panel);
  if (!w) return;
  const int resource = tk::GetPanelDef(panel).resource;
  if (!visible) {
    // Read before hiding, and only from a visible dialog: hiding one that is already hidden leaves
    // the kept position alone.
    if (w->isVisible() && w != main_) positions_[resource] = w->pos();
    w->hide();
    return;
  }
  // Only when it goes from hidden to shown, so that displaying it again does not undo the
  // operator's own size and position.
  if (w == main_ && !w->isVisible()) FitToScreen(w);
  // Must be worked out before show(), after which isVisible() no longer tells an opening from a
  // repeated call.
  const bool opening = w != main_ && !w->isVisible();
  if (opening) {
    if (const QScreen* screen = main_ && main_->screen() ? main_->screen() : w->screen())
      w->FitInto(screen->availableGeometry());
    if (auto kept = positions_.find(resource); kept != positions_.end())
      w->move(kept->second);
    else
      Place(w);
  }
  w->show();
  if (opening) w->FocusFirstField();
  w->raise();
}

// Tries places from the main window's upper left corner, moving right past each dialog in the way
// and then down a row. With the main window's contents at (100, 50) and a menu bar 20 high, the
// first try is (124, 94).
void QtView::Place(PanelWindow* w) {
  if (!main_ || !main_->isVisible() || w->windowType() == Qt::SplashScreen) return;
  w->adjustSize();
  const QRect inside = main_->geometry();
  const int menuHeight = main_->MenuBar() ? main_->MenuBar()->height() : 0;
  const QPoint start(inside.left() + 24, inside.top() + menuHeight + 24);
  // A frame's title bar and borders, before the window manager has drawn one.
  const QSize frame = main_->frameGeometry().size() - main_->geometry().size();
  const QSize size = w->size() + frame;
  const QRect screen = main_->screen() ? main_->screen()->availableGeometry() : inside;
  QPoint at = start;
  // The limit ends the search on a crowded screen, where the last place tried is taken even if it
  // overlaps.
  for (int tries = 0; tries < 32; ++tries) {
    const QRect wanted(at, size);
    const PanelWindow* over = nullptr;
    for (const auto& [panel, other] : windows_)
      if (other != w && other != main_ && other->isVisible() &&
          other->frameGeometry().intersects(wanted))
        over = other;
    if (!over) break;
    // A dialog whose frame ends at x = 423 sends the next try to 439; if that runs off the screen,
    // the search returns to the first column, 48 pixels lower.
    at.setX(over->frameGeometry().right() + 16);
    if (at.x() + size.width() > screen.right()) at = QPoint(start.x(), at.y() + 48);
  }
  // The inner max keeps clamp's bounds in order when the window is larger than the screen; its
  // left and top edges then stay visible. On a screen from 0 to 1919, a width of 300 allows x up
  // to 1619, a width of 2000 only 0.
  at.setX(
      std::clamp(at.x(), screen.left(), std::max(screen.left(), screen.right() - size.width())));
  at.setY(
      std::clamp(at.y(), screen.top(), std::max(screen.top(), screen.bottom() - size.height())));
  w->move(at);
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

// A missing key reads as an empty string; Has tells it from a stored empty one.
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
  // The model names a menu bar, so the panel that owns it is looked up first.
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

namespace {

GraphView* GraphOf(const QtView& view, int panel, int control) {
  PanelWindow* w = view.Window(panel);
  return w ? w->Graph(control) : nullptr;
}

}  // namespace

// On false, width and height are left as the caller set them.
bool QtView::GraphPictureSize(int panel, int control, int* width, int* height) {
  GraphView* g = GraphOf(*this, panel, control);
  if (g == nullptr) return false;
  *width = g->plot()->width();
  *height = g->plot()->height();
  return true;
}

bool QtView::CopyGraph(int panel, int control) {
  GraphView* g = GraphOf(*this, panel, control);
  if (g == nullptr) return false;
  g->CopyPicture();
  return true;
}

std::string QtView::SaveGraph(int panel, int control, const std::string& path, int width,
                              int height) {
  GraphView* g = GraphOf(*this, panel, control);
  if (g == nullptr) return "The graph has no window to draw it in.";
  return g->SavePicture(path, width, height);
}

// Qt stacks these cursors, so each call with true needs its own call with false.
void QtView::WaitCursorChanged(bool on) {
  if (on)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

void QtView::StatusChanged(int panel) {
  if (PanelWindow* w = Window(panel)) w->SyncStatus();
}

void QtView::LongWorkChanged() {
  const bool active = tk::IsLongWorkActive();
  // Windows switch their busy state only when work begins or ends; calls in between refresh just
  // the progress display.
  const bool begunOrEnded = active != busyShown_;
  busyShown_ = active;
  for (auto& [panel, window] : windows_) {
    if (begunOrEnded) window->SyncLongWork();
    window->SyncWorkDisplay();
  }
}

// The window's own loop, nested: paints, the progress display and its Cancel go on while the
// work runs elsewhere. The display's elapsed time and time left are refreshed as it polls.
void QtView::WaitUntil(const std::function<bool()>& finished) {
  if (finished()) return;
  QEventLoop loop;
  QTimer poll;
  int ticks = 0;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (finished()) {
      loop.quit();
      return;
    }
    // 50 ticks of 4 ms: the display is refreshed about every 200 ms, while the end of the work is
    // noticed within a few.
    if (++ticks % 50 == 0)
      for (auto& [panel, window] : windows_) window->SyncWorkDisplay();
  });
  poll.start(4);
  loop.exec();
}

void QtView::ProcessEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

// Work posted to the platform (tk::PostEvent) runs in this loop as well,
// looked at every 20 ms and handled one batch at a time.
int QtView::RunLoop() {
  QEventLoop loop;
  // Kept so that a loop started from a handler of this one hands back to it; QuitLoop thus ends
  // the innermost RunLoop.
  QEventLoop* outer = loop_;
  loop_ = &loop;
  QTimer posted;
  QObject::connect(&posted, &QTimer::timeout, &posted, [] {
    // Work posted while long work runs waits for it to end, or for a series to let it through
    // between two files (tk::LongWorkBetweenItems).
    if (!tk::TheModel().posted.empty() && !tk::IsLongWorkActive())
      Guarded([] { tk::ProcessSystemEvents(); });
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

void QtView::PlaceOverMain(QWidget* popup) const {
  if (!main_ || !main_->isVisible()) return;
  // A popup without an explicit size is laid out first, since centring needs its real width and
  // height.
  if (!popup->testAttribute(Qt::WA_Resized)) popup->adjustSize();
  const QRect over = main_->frameGeometry();
  const QRect screen =
      main_->screen() ? main_->screen()->availableGeometry() : QRect(over.topLeft(), over.size());
  QPoint at = over.center() - QPoint(popup->width() / 2, popup->height() / 2);
  at.setX(
      std::clamp(at.x(), screen.left(), std::max(screen.left(), screen.right() - popup->width())));
  at.setY(
      std::clamp(at.y(), screen.top(), std::max(screen.top(), screen.bottom() - popup->height())));
  popup->move(at);
}

void QtView::FitToScreen(PanelWindow* w) const {
  const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect room = screen->availableGeometry();
  // A title bar and borders come on top of the window's own size.
  const QSize frame(16, 48);
  const QSize most = room.size() - frame;
  // The minimum size is capped by the screen too, so it cannot push the window past it. With 1366
  // x 728 available, most is 1350 x 680, and a 1400 x 900 window shrinks to that.
  const QSize size = w->size().boundedTo(most).expandedTo(w->minimumSizeHint().boundedTo(most));
  w->resize(size);
  w->move(room.left() + std::max(0, (room.width() - size.width() - frame.width()) / 2),
          room.top() + std::max(0, (room.height() - size.height() - frame.height()) / 2));
}

void QtView::PanelTitleChanged(int panel) {
  if (PanelWindow* w = Window(panel))
    w->setWindowTitle(QString::fromStdString(tk::GetPanelTitle(panel)));
}

}  // namespace qtview
