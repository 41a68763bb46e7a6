// Long work in the real window: the window keeps processing events while a kernel runs, and the
// status bar says what the work did when it ends.
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <string>

#include "gui_fixture.h"

namespace {

class LongWorkTest : public GuiTest {
 protected:
  std::string StatusMessage() const {
    return tk::GetStatusText(ws().swiftPanel, tk::StatusField::Message);
  }
  QLabel* StatusLabel(const char* name) const {
    return Main()->StatusBar()->findChild<QLabel*>(name);
  }
  // A 4M design in the shown window with the Process dialog open: long enough a synthesis to
  // see the loop go on during it on any machine.
  void ShowDesignWithProcessOpen() {
    Main()->show();
    tk::op::ChooseMenuItem(ws().menuBar, MENU_SPEC_SETRESET);
    tk::op::SelectItem(ws().setResetPanel, SRESET_DATAPNI, "4 M");
    tk::op::Click(ws().setResetPanel, SRESET_OK);
    tk::op::ChooseMenuItem(ws().menuBar, MENU_SPEC_NOTCHFREQ);
    tk::op::Click(ws().notchFreqPanel, NOTCHFREQ_OK);
    tk::op::ChooseMenuItem(ws().menuBar, MENU_SPEC_PROCESS);
  }
};

// A timer keeps firing while the synthesis runs: the window's loop goes on meanwhile, with
// every menu refused, and gives the menus back when it ends.
TEST_F(LongWorkTest, TheWindowKeepsProcessingEventsWhileProcessRuns) {
  ShowDesignWithProcessOpen();

  int busyTicks = 0;
  bool menusRefused = true;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (!tk::IsLongWorkActive()) return;
    ++busyTicks;
    menusRefused = menusRefused && !MenuAction(MENU_SPEC_SETRESET)->isEnabled() &&
                   !tk::op::IsMenuItemOffered(ws().menuBar, MENU_SPEC_SETRESET);
  });
  timer.start(1);
  QTest::mouseClick(Control<QPushButton>(ws().processPanel, PROCESS_OK), Qt::LeftButton);
  timer.stop();
  EXPECT_GT(busyTicks, 0);
  EXPECT_TRUE(menusRefused);
  EXPECT_EQ(ws().numPoints, 4194304);
  EXPECT_FALSE(tk::IsLongWorkActive());
  EXPECT_TRUE(MenuAction(MENU_SPEC_SETRESET)->isEnabled());
  EXPECT_EQ(StatusMessage(), "Processed: 4194304 samples");
  EXPECT_EQ(StatusLabel("status-message")->text().toStdString(), StatusMessage());
}

// The excitation profile is computed off the user-interface thread too; its popup comes after.
TEST_F(LongWorkTest, TheWindowKeepsProcessingEventsWhileTheProfileIsComputed) {
  ShowDesignWithProcessOpen();
  tk::op::Click(ws().processPanel, PROCESS_OK);

  int busyTicks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { busyTicks += tk::IsLongWorkActive(); });
  timer.start(1);
  tk::op::ChooseMenuItem(ws().menuBar, MENU_GRAPH_PROFILE);
  timer.stop();
  EXPECT_GT(busyTicks, 0);
  EXPECT_FALSE(tk::IsLongWorkActive());
  ASSERT_EQ(popups.multiGraphs().size(), 1u);
  EXPECT_EQ(popups.multiGraphs()[0].title, "Excitation Profile");
}

}  // namespace
