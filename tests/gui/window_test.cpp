// Windows, menus, dialogs and the close boxes as a person meets them.
#include <qcustomplot.h>

#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QAbstractSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <new>
#include <set>
#include <vector>

#include "core/calibration.h"
#include "ui/window_handles.h"
#include "gui_fixture.h"
#include "ui/toolkit/field_text.h"

namespace {

using WindowTest = GuiTest;

TEST_F(WindowTest, MenusOpenWithOnlyTheStartCommandsOffered) {
  const std::set<int> offered = {
      MENU_FILE_LVORNA,     MENU_FILE_EXIT,        MENU_SPEC_SETRESET, MENU_SPEC_BATCH,
      MENU_SPEC_CALIB,      MENU_HELP_ABOUT,       MENU_GRAPH_HISTORY, MENU_GRAPH_DESIGNFILES,
      MENU_FILE_OPENDESIGN, MENU_FILE_OPENWAVEFORM};
  std::set<int> items, seen;
  for (const tk::MenuItemDef& item : tk::GetMenuItems(gWindow.menuBar))
    if (!item.isMenu && !item.separator) items.insert(item.id);
  QMenuBar* bar = Main()->MenuBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->actions().size(), 4);
  Main()->show();
  for (QAction* title : bar->actions()) {
    QMenu* menu = title->menu();
    ASSERT_NE(menu, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
    EXPECT_TRUE(menu->isVisible()) << title->text().toStdString();
    for (QAction* action : menu->actions()) {
      if (action->isSeparator()) continue;
      const int id = action->data().toInt();
      seen.insert(id);
      EXPECT_EQ(action->isEnabled(), offered.count(id) == 1) << action->text().toStdString();
    }
    menu->hide();
  }
  EXPECT_EQ(seen, items);
  // "Copy Plot" is not offered before a set-up has drawn the graph; triggering it anyway reaches
  // no handler: no window opens or closes, nothing is said, no plot is drawn.
  EXPECT_FALSE(MenuAction(MENU_GRAPH_CP)->isEnabled());
  std::vector<bool> shown;
  for (int panel : tk::LoadedPanels()) shown.push_back(tk::IsPanelVisible(panel));
  MenuAction(MENU_GRAPH_CP)->trigger();
  std::vector<bool> after;
  for (int panel : tk::LoadedPanels()) after.push_back(tk::IsPanelVisible(panel));
  EXPECT_EQ(after, shown);
  EXPECT_TRUE(popups.messages().empty());
  EXPECT_TRUE(tk::GetPlots(gWindow.swiftPanel, SWIFT_WAVEFORM).empty());
}

TEST_F(WindowTest, MenuItemsShowTheirKeys) {
  struct Case {
    int item;
    QKeySequence keys;
  };
  const Case cases[] = {
      {MENU_SPEC_ZIN, QKeySequence(Qt::Key_PageDown)},
      {MENU_SPEC_ZLAST, QKeySequence(Qt::Key_PageUp)},
      {MENU_SPEC_ZFULL, QKeySequence(Qt::Key_Home)},
      {MENU_SPEC_SETRESET, QKeySequence(Qt::CTRL | Qt::Key_R)},
      {MENU_SPEC_CALIB, QKeySequence(Qt::CTRL | Qt::Key_L)},
      {MENU_SPEC_NOTCHMZ, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M)},
      {MENU_GRAPH_UNDO, QKeySequence(Qt::CTRL | Qt::Key_Z)},
      {MENU_GRAPH_REDO, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
      {MENU_FILE_SAVESW, QKeySequence(Qt::CTRL | Qt::Key_S)},
      {MENU_FILE_EXIT, QKeySequence(Qt::CTRL | Qt::Key_Q)},
      {MENU_SPEC_SMOOTH, QKeySequence(Qt::CTRL | Qt::Key_T)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MenuAction(c.item)->shortcut(), c.keys)
        << c.item << " " << MenuAction(c.item)->shortcut().toString().toStdString();
  // Redo answers to both of the desktop's keys.
  EXPECT_EQ(MenuAction(MENU_GRAPH_REDO)->shortcuts(),
            QList<QKeySequence>({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                 QKeySequence(Qt::CTRL | Qt::Key_Y)}));
}

// The main window opens inside the screen it opens on, whatever size it is drawn for, and keeps
// room for its graph and status bar.
TEST_F(WindowTest, TheWindowFitsTheScreenItOpensOn) {
  Main()->hide();
  Main()->resize(2200, 1400);
  tk::HidePanel(gWindow.swiftPanel);
  tk::DisplayPanel(gWindow.swiftPanel);
  const QRect room = Main()->screen()->availableGeometry();
  EXPECT_TRUE(room.contains(Main()->geometry())) << room.width() << "x" << room.height();
  EXPECT_GE(Main()->width(), Main()->minimumSizeHint().width());
  EXPECT_GE(Main()->height(), Main()->minimumSizeHint().height());
  // At its smallest the menu bar, the graph and the status bar still lie one under the other.
  Main()->resize(1, 1);
  QCoreApplication::processEvents();
  const QRect menu = Main()->MenuBar()->geometry();
  const QRect graph = MainGraph()->geometry();
  const QRect status = Main()->findChild<QStatusBar*>("status-bar")->geometry();
  EXPECT_LE(menu.bottom(), graph.top());
  EXPECT_LE(graph.bottom(), status.top());
  EXPECT_LE(status.bottom(), Main()->height());
  EXPECT_GT(graph.height(), 100);
}

// The title the model gives the main window is the one it shows.
TEST_F(WindowTest, TheWindowShowsTheTitleOfTheModel) {
  tk::SetPanelTitle(gWindow.swiftPanel, "notch.swf * - Swift Waveform Generator");
  EXPECT_EQ(Main()->windowTitle().toStdString(), "notch.swf * - Swift Waveform Generator");
}

// The key of a dimmed command says in the status bar why it does nothing, and the command's
// tooltip says so too.
TEST_F(WindowTest, TheKeyOfADimmedCommandSaysWhy) {
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_SETRESET);
  tk::op::Click(gWindow.setResetPanel, SRESET_OK);
  ActivateMain();
  QAction* save = MenuAction(MENU_FILE_SAVESW);
  ASSERT_FALSE(save->isEnabled());
  EXPECT_NE(save->toolTip().toStdString().find("Process the design first"), std::string::npos)
      << save->toolTip().toStdString();
  QTest::keyClick(Main(), Qt::Key_S, Qt::ControlModifier);
  auto* bar = Main()->findChild<QStatusBar*>("status-bar");
  ASSERT_NE(bar, nullptr);
  EXPECT_NE(bar->currentMessage().toStdString().find("Process the design first"), std::string::npos)
      << bar->currentMessage().toStdString();
  // Offered, the same key saves instead: the file dialog is asked for.
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_PROCESS);
  tk::op::Click(gWindow.processPanel, PROCESS_OK);
  ActivateMain();
  popups.CancelFile();
  QTest::keyClick(Main(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(popups.fileRequests().size(), 1u);
}

TEST_F(WindowTest, MenuStateFollowsTheModel) {
  tk::SetMenuBarAttribute(gWindow.menuBar, MENU_SPEC_PROCESS, tk::Attr::Dimmed, 0);
  tk::SetMenuBarAttribute(gWindow.menuBar, MENU_SPEC_SETRESET, tk::Attr::Dimmed, 1);
  EXPECT_TRUE(MenuAction(MENU_SPEC_PROCESS)->isEnabled());
  EXPECT_FALSE(MenuAction(MENU_SPEC_SETRESET)->isEnabled());
}

// "Write Design Files" is a check box in the menu that shows the model's tick and turns it; "Copy
// Design as Command" reaches the system clipboard.
TEST_F(WindowTest, DesignFilesBoxAndCopiedCommandReachTheWindow) {
  QAction* box = MenuAction(MENU_GRAPH_DESIGNFILES);
  ASSERT_TRUE(box->isCheckable());
  EXPECT_TRUE(box->isChecked());
  box->trigger();
  double checked = 1;
  tk::GetMenuBarAttribute(gWindow.menuBar, MENU_GRAPH_DESIGNFILES, tk::Attr::Checked, &checked);
  EXPECT_EQ(checked, 0);
  EXPECT_FALSE(box->isChecked());
  box->trigger();
  EXPECT_TRUE(box->isChecked());

  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_SETRESET);
  tk::op::Click(gWindow.setResetPanel, SRESET_OK);
  ASSERT_TRUE(MenuAction(MENU_GRAPH_COPYDESIGN)->isEnabled());
  MenuAction(MENU_GRAPH_COPYDESIGN)->trigger();
  const QString copied = QApplication::clipboard()->text();
  EXPECT_TRUE(copied.startsWith("swiftgen design --generator ni --points 524288"))
      << copied.toStdString();
  EXPECT_EQ(copied.toStdString(), tk::GetClipboardText());
}

TEST_F(WindowTest, DialogCommandsShowTheirWindowWithTheBatchSwitch) {
  struct Case {
    int item;
    Qt::Key key;
    int WindowHandles::*panel;
    const char* title;
    int batch;
  };
  const Case cases[] = {
      {MENU_SPEC_SETRESET, Qt::Key_R, &WindowHandles::setResetPanel, "Set/Reset", -1},
      {MENU_SPEC_CALIB, Qt::Key_L, &WindowHandles::calibPanel, "Calibration", 0},
      {MENU_SPEC_BATCH, Qt::Key_B, &WindowHandles::calibPanel, "Calibration", 1},
  };
  ActivateMain();
  for (const Case& c : cases) {
    qtview::PanelWindow* dialog = Window(gWindow.*c.panel);
    dialog->hide();
    tk::HidePanel(gWindow.*c.panel);
    ActivateMain();
    QTest::keyClick(Main(), c.key, Qt::ControlModifier);  // the item's key, as a person would
    EXPECT_TRUE(dialog->isVisible()) << c.title;
    EXPECT_TRUE(tk::IsPanelVisible(gWindow.*c.panel)) << c.title;
    EXPECT_EQ(dialog->windowTitle().toStdString(), c.title);
    if (c.batch < 0) continue;
    int batch = -1;
    tk::GetCtrlVal(gWindow.calibPanel, CALIB_BATCH, &batch);
    EXPECT_EQ(batch, c.batch) << c.title;
    auto* box = Control<QCheckBox>(gWindow.calibPanel, CALIB_BATCH);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->isChecked(), c.batch == 1);
    EXPECT_FALSE(box->isVisible());  // the switch is hidden
    // The field strength of the default A coefficient, filled in by the command.
    auto* field = Control<QAbstractSpinBox>(gWindow.calibPanel, CALIB_);
    ASSERT_NE(field, nullptr);
    EXPECT_NEAR(field->text().toDouble(), 144294492.759753 * core::fieldStrengthFactor, 1e-12);
    EXPECT_EQ(field->text().left(10).toStdString(), "9.39662301");
    EXPECT_TRUE(field->isReadOnly());
  }
}

// A field shows text that reads back as the value it holds: Enter pressed again in the
// Tektronix bandwidth field keeps a bandwidth on the clock grid where it is (1000 kHz typed
// becomes 1041.666... kHz, divider 12, and stays there instead of climbing one divider per Enter).
TEST_F(WindowTest, EnterAgainInAFieldKeepsItsValue) {
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_SETRESET);
  tk::op::Toggle(gWindow.setResetPanel, SRESET_TEKARB);
  auto* field = Control<QAbstractSpinBox>(gWindow.setResetPanel, SRESET_BANDWIDTHTEK);
  ASSERT_NE(field, nullptr);
  field->selectAll();
  QTest::keyClicks(field, "1000");
  QTest::keyClick(field, Qt::Key_Return);
  double quantized = 0;
  tk::GetCtrlVal(gWindow.setResetPanel, SRESET_BANDWIDTHTEK, &quantized);
  ASSERT_NEAR(quantized, 12500.0 / 12, 1e-9);
  double value = 0;
  for (int press = 0; press < 3; ++press) {
    tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_SETRESET);  // Enter also pressed its OK
    QTest::keyClick(field, Qt::Key_Return);
    tk::GetCtrlVal(gWindow.setResetPanel, SRESET_BANDWIDTHTEK, &value);
    EXPECT_EQ(value, quantized) << "after Enter " << press + 1 << ", showing "
                                << field->text().toStdString();
  }
  // Shown to three decimals, the text still reads back as the value on the clock's grid.
  EXPECT_EQ(field->text().toStdString(), "1041.667");
  const tk::FieldReading shown =
      tk::ReadFieldText(gWindow.setResetPanel, SRESET_BANDWIDTHTEK, field->text().toStdString());
  EXPECT_TRUE(shown.accepted);
  EXPECT_EQ(shown.value, value);
}

TEST_F(WindowTest, EditsReachTheModelAndModelChangesRaiseNoEvent) {
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_CALIB);
  auto* a = Control<QAbstractSpinBox>(gWindow.calibPanel, CALIB_ACOEF);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->text().toStdString(), "144294492.759753");  // every digit the value has
  a->selectAll();
  QTest::keyClicks(a, "150000000");
  QTest::keyClick(a, Qt::Key_Return);
  double value = 0;
  tk::GetCtrlVal(gWindow.calibPanel, CALIB_ACOEF, &value);
  EXPECT_EQ(value, 150000000.0);
  // Its handler updates the field strength; the window shows the new value.
  double tesla = 0;
  tk::GetCtrlVal(gWindow.calibPanel, CALIB_, &tesla);
  EXPECT_NEAR(tesla, 150000000.0 * core::fieldStrengthFactor, 1e-6);
  EXPECT_EQ(Control<QAbstractSpinBox>(gWindow.calibPanel, CALIB_)->text().toDouble(), tesla);
  // Enter also pressed the dialog's OK.
  EXPECT_FALSE(tk::IsPanelVisible(gWindow.calibPanel));
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_CALIB);  // fills in the field strength again
  tk::GetCtrlVal(gWindow.calibPanel, CALIB_, &tesla);
  // The program setting the coefficient shows it without running that handler.
  tk::SetCtrlVal(gWindow.calibPanel, CALIB_ACOEF, 200000000.0);
  EXPECT_EQ(a->text().toStdString(), "200000000");
  double after = 0;
  tk::GetCtrlVal(gWindow.calibPanel, CALIB_, &after);
  EXPECT_EQ(after, tesla);
  // A number past the field's minimum set through the operator door is coerced, as
  // SetCtrlVal does; the field shows what the model kept.
  auto* cutoff = Control<QAbstractSpinBox>(gWindow.calibPanel, CALIB_HMASS);
  ASSERT_NE(cutoff, nullptr);
  tk::op::Enter(gWindow.calibPanel, CALIB_HMASS, -5.0);
  EXPECT_EQ(cutoff->text().toStdString(), "-1");

  // Set/Reset: a ring picked with the keyboard, then a change made by the program.
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_SETRESET);
  auto* points = Control<QComboBox>(gWindow.setResetPanel, SRESET_DATAPNI);
  ASSERT_NE(points, nullptr);
  EXPECT_EQ(points->currentText().toStdString(), "512K");
  QTest::keyClick(points, Qt::Key_Down);
  int ring = 0;
  tk::GetCtrlVal(gWindow.setResetPanel, SRESET_DATAPNI, &ring);
  EXPECT_EQ(ring, 262144);
  tk::SetCtrlVal(gWindow.setResetPanel, SRESET_DATAPNI, 1048576);
  EXPECT_EQ(points->currentText().toStdString(), "1M");
  tk::GetCtrlVal(gWindow.setResetPanel, SRESET_DATAPNI, &ring);
  EXPECT_EQ(ring, 1048576);

  // Hidden and shown controls follow the model.
  auto* tekPoints = Control<QComboBox>(gWindow.setResetPanel, SRESET_DATAPTEK);
  ASSERT_NE(tekPoints, nullptr);
  EXPECT_FALSE(tekPoints->isVisible());
  tk::SetCtrlAttribute(gWindow.setResetPanel, SRESET_DATAPTEK, tk::Attr::Visible, 1);
  EXPECT_TRUE(tekPoints->isVisible());
  tk::SetCtrlAttribute(gWindow.setResetPanel, SRESET_OK, tk::Attr::Dimmed, 1);
  EXPECT_FALSE(Control<QPushButton>(gWindow.setResetPanel, SRESET_OK)->isEnabled());
}

TEST_F(WindowTest, ListBoxesFollowTheModelAndTakePicks) {
  tk::DisplayPanel(gWindow.hadamardPanel);
  auto* list = Control<QListWidget>(gWindow.hadamardPanel, HADAMARD_FREQLIST);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count(), 0);
  for (const char* text : {"100.00", "250.50", "400.00"})
    tk::InsertListItem(gWindow.hadamardPanel, HADAMARD_FREQLIST, -1, text, 0.0f);
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->item(1)->text().toStdString(), "250.50");
  EXPECT_EQ(list->currentRow(), 0);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(2)).center());
  int index = -1;
  tk::GetCtrlIndex(gWindow.hadamardPanel, HADAMARD_FREQLIST, &index);
  EXPECT_EQ(index, 2);
  tk::DeleteListItem(gWindow.hadamardPanel, HADAMARD_FREQLIST, 0, 1);
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(0)->text().toStdString(), "250.50");
  EXPECT_EQ(list->currentRow(), 1);
}

TEST_F(WindowTest, CloseBoxHidesADialogAndEndsTheProgramOnTheMainWindow) {
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_CALIB);
  ASSERT_TRUE(Window(gWindow.calibPanel)->isVisible());
  Window(gWindow.calibPanel)->close();  // no panel handler: hidden, values kept
  EXPECT_FALSE(tk::IsPanelVisible(gWindow.calibPanel));
  EXPECT_FALSE(Window(gWindow.calibPanel)->isVisible());
  EXPECT_TRUE(tk::PanelExists(gWindow.calibPanel));

  QTimer::singleShot(0, [this] { Main()->close(); });
  QTimer::singleShot(10000, [] { tk::QuitUserInterface(-1); });  // only if the close is lost
  EXPECT_EQ(tk::RunUserInterface(), 0);
}

TEST_F(WindowTest, ExitCommandEndsTheLoop) {
  tk::PostEvent([this] { MenuAction(MENU_FILE_EXIT)->trigger(); });
  QTimer::singleShot(10000, [] { tk::QuitUserInterface(-1); });
  EXPECT_EQ(tk::RunUserInterface(), 0);
}

int ThrowingHandler(int, int, int event, void*, int, int) {
  if (event == tk::EVENT_COMMIT) throw std::runtime_error("the handler broke");
  return 0;
}

TEST_F(WindowTest, AFailingHandlerIsReportedAndTheWindowGoesOn) {
  const bool bound = tk::IsCallbackRegistered("AWGcallback");
  tk::RegisterCallback("AWGcallback", &ThrowingHandler);  // bound when the AWG panel loads
  MenuAction(MENU_FILE_LVORNA)->trigger();
  ASSERT_GT(gWindow.awgPanel, 0);
  auto* done = Control<QPushButton>(gWindow.awgPanel, AWG_DONE);
  ASSERT_NE(done, nullptr);
  QTest::mouseClick(done, Qt::LeftButton);
  EXPECT_EQ(TakeErrorBoxes(), 1);
  // Still running: another command works.
  MenuAction(MENU_SPEC_SETRESET)->trigger();
  EXPECT_TRUE(Window(gWindow.setResetPanel)->isVisible());
  if (!bound) tk::RegisterCallback("AWGcallback", nullptr);
}

int OutOfMemoryHandler(int, int, int event, void*, int, int) {
  if (event == tk::EVENT_COMMIT) throw std::bad_alloc();
  return 0;
}

// An allocation that fails in a handler is said in words, and the window goes on.
TEST_F(WindowTest, AHandlerOutOfMemoryIsSaidAndTheWindowGoesOn) {
  const bool bound = tk::IsCallbackRegistered("AWGcallback");
  tk::RegisterCallback("AWGcallback", &OutOfMemoryHandler);
  MenuAction(MENU_FILE_LVORNA)->trigger();
  ASSERT_GT(gWindow.awgPanel, 0);
  QTest::mouseClick(Control<QPushButton>(gWindow.awgPanel, AWG_DONE), Qt::LeftButton);
  QCoreApplication::processEvents();
  QStringList texts;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(w); box && box->objectName() == "swift-error")
      texts << box->text();
  EXPECT_EQ(texts, QStringList{"There is not enough memory to finish this command."});
  EXPECT_EQ(TakeErrorBoxes(), 1);
  MenuAction(MENU_SPEC_SETRESET)->trigger();
  EXPECT_TRUE(Window(gWindow.setResetPanel)->isVisible());
  if (!bound) tk::RegisterCallback("AWGcallback", nullptr);
}

TEST_F(WindowTest, BusyCursorAndWaitsGoThroughQt) {
  tk::SetWaitCursor(1);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  tk::SetWaitCursor(0);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // A wait keeps the windows going (the splash paints during start-up's wait).
  bool ran = false;
  QTimer::singleShot(0, [&ran] { ran = true; });
  tk::SetDelayScale(1.0);
  tk::Delay(0.05);
  EXPECT_TRUE(ran);
  ran = false;
  QTimer::singleShot(0, [&ran] { ran = true; });
  tk::ProcessSystemEvents();
  EXPECT_TRUE(ran);
}

TEST_F(WindowTest, SplashShowsItsTwelveTexts) {
  const int splash = tk::LoadPanel(0, kPanelFile, TITLE);
  tk::DisplayPanel(splash);
  qtview::PanelWindow* window = Window(splash);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
  for (int id = TITLE_TEXT_FIRST; id <= TITLE_TEXT_LAST; ++id) {
    std::string text;
    tk::GetCtrlVal(splash, id, &text);
    auto* label = Control<QLabel>(splash, id);
    ASSERT_NE(label, nullptr) << id;
    EXPECT_EQ(label->text().toStdString(), text) << id;
  }
  EXPECT_EQ(Control<QLabel>(splash, TITLE_TEXT_FIRST)->text().toStdString(),
            "Swift Waveform Generator");
  tk::DiscardPanel(splash);
  EXPECT_EQ(Window(splash), nullptr);
}

}  // namespace
