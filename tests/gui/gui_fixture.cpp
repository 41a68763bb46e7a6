/*
 * Runs the program on real Qt widgets for each test and takes it down again. SetUp installs a view
 * and then starts the application on it; TearDown first checks for leftover error boxes and unused
 * popup answers, then dismantles everything. The other methods act on the running program, so they
 * need SetUp to have finished.
 */
#include "gui_fixture.h"
#include "ui/window_handles.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <unistd.h>

void GuiTest::SetUp() {
  view = std::make_unique<qtview::QtView>();
  // Remembered folders go to a file of this test's own, never to the user's settings.
  settingsFile = QDir::temp().filePath(QString("swift-gui-settings-%1-%2.ini")
                                           .arg(QCoreApplication::applicationPid())
                                           .arg(++settingsCount));
  // Process ids come round again, so a file of this name may remain from a run that died before
  // TearDown.
  QFile::remove(settingsFile);
  view->UseSettingsFile(settingsFile);
  tk::SetView(view.get());  // before start-up, so every panel gets its window
  StartHeadlessApplication(&popups);
}

void GuiTest::TearDown() {
  if (!expectErrors) {
    EXPECT_EQ(TakeErrorBoxes(), 0) << "a handler failed in the window";
  }
  EXPECT_TRUE(popups.AllAnswered()) << "a queued popup answer was never asked for";
  tk::SetPopups(nullptr);
  tk::ResetPlatform();
  // Unhooked before the reset below destroys the view, so tk never holds a dangling pointer.
  tk::SetView(nullptr);
  view.reset();
  ResetWorkspace();
  QCoreApplication::processEvents();  // windows discarded with deleteLater go now
  QFile::remove(settingsFile);
  if (!dir_.empty()) std::filesystem::remove_all(dir_);
}

void GuiTest::SetUpDesign() {
  Main()->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Main()));
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_SETRESET);
  QTest::mouseClick(Control<QPushButton>(gWindow.setResetPanel, SRESET_OK), Qt::LeftButton);
  MainGraph()->replot();
}

// Created on first use; an empty dir_ tells TearDown there is nothing to remove.
std::filesystem::path GuiTest::Dir() {
  if (dir_.empty()) {
    dir_ = std::filesystem::temp_directory_path() / ("swift-gui-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
  }
  return dir_;
}

QCustomPlot* GuiTest::MainGraph() const {
  return dynamic_cast<QCustomPlot*>(Main()->ControlWidget(SWIFT_WAVEFORM));
}

void GuiTest::ActivateMain() const {
  Main()->activateWindow();
  // The offscreen platform may call the window active while the application has none.
  if (!QTest::qWaitForWindowActive(Main()) || QApplication::activeWindow() != Main())
    QApplication::setActiveWindow(Main());
}

// Counts the visible boxes and closes them, so a second call straight after returns 0 unless new
// ones appear.
int GuiTest::TakeErrorBoxes() {
  QCoreApplication::processEvents();
  int count = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == "swift-error" && w->isVisible()) {
      ++count;
      w->close();
    }
  }
  QCoreApplication::processEvents();
  return count;
}
