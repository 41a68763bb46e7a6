// The window application: the shell's start-up and event loop with the Qt view
// attached, real dialogs answering the popups.
//
// SWIFT_SCREENSHOT and its companions (screenshot.h) take a picture of the
// main window and end the program.
#include <QApplication>
#include <QIcon>
#include <clocale>
#include <cstdio>
#include <cstring>

#include "core/files.h"
#include "core/version.h"
#include "screenshot.h"
#include "app/handlers.h"
#include "app/open_design.h"
#include "ui/qt/qt_view.h"
#include "ui/shell.h"
#include "ui/toolkit/toolkit.h"

namespace {

const char* const kHelp =
    "usage: swift-designer [--help | --version] [Qt options]\n"
    "\n"
    "Designs SWIFT excitation waveforms for FT-ICR mass spectrometry in a window and writes\n"
    "them as .swf files for National Instruments and Tektronix generators.\n"
    "The same designs without a window: swiftgen (see swiftgen --help).\n"
    "Qt's own options, such as -platform offscreen or -display :1, are passed to Qt.\n";

// --help and --version are answered before Qt starts, so they work without a display.
bool AnswerInformationOption(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kHelp, stdout);
      return true;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::fputs(core::VersionText("swift-designer").c_str(), stdout);
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (AnswerInformationOption(argc, argv)) return 0;
  QApplication app(argc, argv);
  // Temporary files of a save in progress go with the program on SIGINT, SIGTERM and SIGHUP.
  core::InstallCleanupOnSignals();
  // Qt takes the system's locale for the C library too; numbers in files,
  // fields and messages are written with a decimal point whatever it is.
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setApplicationName("swift-designer");
  QApplication::setApplicationVersion(core::kVersion);
  // The desktop matches the windows to the menu entry by this name; the icon comes from the
  // installed theme, or from the copy built into the program when run from the build tree.
  QGuiApplication::setDesktopFileName(core::kAppId);
  QApplication::setWindowIcon(QIcon::fromTheme(core::kAppId, QIcon(":/icons/app.png")));
  QApplication::setOrganizationName("swift-designer");
  qtview::QtSettingsStore settings;
  tk::SetSettingsStore(&settings);
  qtview::QtView view;
  tk::SetView(&view);
  tk::SetPopups(&view);
  RegisterAllHandlers();
  RegisterOpenDesignHandlers();
  ScheduleScreenshot(view);
  const int result = RunApplication();
  tk::SetPopups(nullptr);
  tk::SetView(nullptr);
  tk::SetSettingsStore(nullptr);
  return result;
}
