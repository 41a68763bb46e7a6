// The window application: the shell's start-up and event loop with the Qt view
// attached, real dialogs answering the popups.
//
// SWIFT_SCREENSHOT and its companions (screenshot.h) take a picture of the
// main window and end the program.
#include <QApplication>

#include "screenshot.h"
#include "app/handlers.h"
#include "ui/qt/qt_view.h"
#include "ui/shell.h"
#include "ui/toolkit/toolkit.h"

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
