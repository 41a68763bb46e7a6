// The window application: the shell's start-up and event loop with the Qt view
// attached, real dialogs answering the popups.
//
// SWIFT_SCREENSHOT=file.png writes a picture of the main window once it has
// been up for SWIFT_SCREENSHOT_DELAY_MS milliseconds (default 1500) and ends
// the program; scripts/screenshot.sh uses it under a virtual display.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/workspace.h"
#include "ui/handlers.h"
#include "ui/qt/panel_window.h"
#include "ui/qt/qt_view.h"
#include "ui/shell.h"
#include "ui/toolkit/toolkit.h"

namespace {

void TakeScreenshot(const qtview::QtView& view, const QString& path) {
  qtview::PanelWindow* window = view.Window(gWorkspace.swiftPanel);
  if (!window || !window->grab().save(path)) {
    std::fprintf(stderr, "swift-designer: could not write the screenshot %s\n", qPrintable(path));
    tk::QuitUserInterface(1);
    return;
  }
  tk::QuitUserInterface(0);
}

void ScheduleScreenshot(const qtview::QtView& view) {
  const char* path = std::getenv("SWIFT_SCREENSHOT");
  if (!path || !*path) return;
  const char* delay = std::getenv("SWIFT_SCREENSHOT_DELAY_MS");
  const int ms = delay && *delay ? std::atoi(delay) : 1500;
  // Counted from the start of the loop, after the splash and the start-up.
  tk::PostEvent([&view, ms, file = QString::fromLocal8Bit(path)] {
    QTimer::singleShot(ms, [&view, file] { TakeScreenshot(view, file); });
  });
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("swift-designer");
  qtview::QtView view;
  tk::SetView(&view);
  tk::SetPopups(&view);
  RegisterAllHandlers();
  ScheduleScreenshot(view);
  const int result = RunApplication();
  tk::SetPopups(nullptr);
  tk::SetView(nullptr);
  return result;
}
