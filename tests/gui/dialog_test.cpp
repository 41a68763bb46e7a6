// The dialogs as a person meets them: typed numbers, Enter and Escape, Tab,
// where each dialog opens, its size, its buttons, tooltips and the menus' keys.
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <tuple>
#include <vector>

#include "gui_fixture.h"
#include "ui/window_handles.h"
#include "history/design_log.h"
#include "ui/qt/number_field.h"
#include "ui/toolkit/field_text.h"
#include "ui/toolkit/model.h"

namespace {

class DialogTest : public GuiTest {
 protected:
  // Shows a panel's window and makes it the active one, as a person's click would.
  qtview::PanelWindow* Open(int panel) {
    tk::DisplayPanel(panel);
    qtview::PanelWindow* w = Window(panel);
    w->activateWindow();
    QApplication::setActiveWindow(w);
    EXPECT_TRUE(QTest::qWaitForWindowActive(w, 1000)) << w->windowTitle().toStdString();
    return w;
  }
  // Types into a number field as a person does: select all, the keys, then `end`.
  void Type(qtview::NumberField* field, const char* text, Qt::Key end) {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    if (end != Qt::Key_unknown) QTest::keyClick(field, end);
  }
  // The dialog panels of the program, as the workspace names them.
  std::vector<int> Dialogs() const {
    return {gWindow.setResetPanel, gWindow.calibPanel,   gWindow.notchFreqPanel,
            gWindow.notchMzPanel,  gWindow.notchesPanel, gWindow.processPanel,
            gWindow.smoothPanel,   gWindow.swimPanel,    gWindow.hadamardPanel,
            gWindow.batchPanel,    gWindow.historyPanel};
  }
};

TEST_F(DialogTest, TypedNumbersAreTakenOrRefusedWithAMarkNeverChanged) {
  struct Case {
    const char* typed;
    bool taken;
    const char* shown;  // what the field shows once left
    double value;       // what the model holds then
  };
  // 0 … 10000 kHz, at 100 to begin with.
  const Case cases[] = {
      {"20000", false, "100", 100},     {"1e3", true, "1000", 1000},
      {"12,5", false, "1000", 1000},    {"-5", false, "1000", 1000},
      {"2.5E-2", true, "0.025", 0.025}, {"abc", false, "0.025", 0.025},
      {"12.5", true, "12.5", 12.5},
  };
  const int panel = gWindow.notchFreqPanel;
  Open(panel);
  auto* field = Control<qtview::NumberField>(panel, NOTCHFREQ_HIGHFREQUENCY);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->text().toStdString(), "100");
  const QSize size = field->sizeHint();  // the mark changes neither the field's size nor arrows
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Type(field, c.typed, Qt::Key_unknown);
    // Marked while typing, before anything is entered.
    EXPECT_EQ(field->Marked(), !c.taken);
    if (!c.taken) {
      EXPECT_TRUE(field->toolTip().contains("0 … 10000 kHz"));
    }
    QTest::keyClick(field, Qt::Key_Tab);  // leave the field
    EXPECT_EQ(field->text().toStdString(), c.shown);
    EXPECT_EQ(field->Marked(), !c.taken);
    EXPECT_EQ(field->sizeHint(), size);
    double value = 0;
    tk::GetCtrlVal(panel, NOTCHFREQ_HIGHFREQUENCY, &value);
    EXPECT_EQ(value, c.value);
  }
  // A refused number on Enter keeps the dialog up: OK does not run with a value nobody meant.
  Type(field, "20000", Qt::Key_Return);
  EXPECT_TRUE(tk::IsPanelVisible(panel));
  EXPECT_TRUE(field->Marked());
  EXPECT_TRUE(field->toolTip().startsWith("High Frequency 20000 kHz is outside 0 … 10000 kHz."));
}

TEST_F(DialogTest, ArrowsStepWithinTheRange) {
  const int panel = gWindow.smoothPanel;
  Open(panel);
  auto* field = Control<qtview::NumberField>(panel, SMOOTH_WSIZE);
  ASSERT_NE(field, nullptr);
  field->setFocus();
  QTest::keyClick(field, Qt::Key_Up);
  EXPECT_EQ(field->text().toStdString(), "5");
  QTest::keyClick(field, Qt::Key_Down);
  QTest::keyClick(field, Qt::Key_Down);  // 3 is the minimum
  EXPECT_EQ(field->text().toStdString(), "3");
  int window = 0;
  tk::GetCtrlVal(panel, SMOOTH_WSIZE, &window);
  EXPECT_EQ(window, 3);
}

// Enter presses the dialog's OK (its default button), Escape its CANCEL; a
// dialog without a CANCEL is closed by Escape as by its close box.
TEST_F(DialogTest, EnterPressesOkAndEscapeCancelsInEveryDialog) {
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_SETRESET);
  tk::op::Click(gWindow.setResetPanel, SRESET_OK);  // the design commands' dialogs can then work
  struct Case {
    int panel;
    int ok;  // the default button's control
  };
  const Case cases[] = {
      {gWindow.setResetPanel, SRESET_OK},
      {gWindow.calibPanel, CALIB_OK},
      {gWindow.notchFreqPanel, NOTCHFREQ_OK},
      {gWindow.notchMzPanel, NOTCHMZ_OK},
      {gWindow.notchesPanel, NOTCHES_FILELOAD},
      {gWindow.smoothPanel, SMOOTH_OK},
      {gWindow.swimPanel, SWIM_OK},
      {gWindow.hadamardPanel, HADAMARD_DO},
      {gWindow.processPanel, PROCESS_OK},  // last: it ends the design
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(tk::GetPanelDef(c.panel).title);
    qtview::PanelWindow* w = Open(c.panel);
    EXPECT_TRUE(Control<QPushButton>(c.panel, c.ok)->isDefault());
    // Left with the focus on a button (Tab went there), the dialog opens again in its first field.
    for (QAbstractButton* b : w->Buttons()->buttons())
      if (b != Control<QPushButton>(c.panel, c.ok)) b->setFocus();
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_FALSE(tk::IsPanelVisible(c.panel));
    EXPECT_FALSE(w->isVisible());
    w = Open(c.panel);
    int pressed = 0;
    QObject::connect(Control<QPushButton>(c.panel, c.ok), &QPushButton::clicked,
                     [&pressed] { ++pressed; });
    if (c.panel == gWindow.notchesPanel) popups.CancelFile();
    // Enter in the first field of the dialog, or on the dialog itself.
    QWidget* first = w->focusWidget() ? w->focusWidget() : w;
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(pressed, 1);
    popups.ClearRecords();
    tk::HidePanel(c.panel);
  }
  // The batch panel's OK is dimmed until a directory is chosen: Enter does nothing then.
  qtview::PanelWindow* batch = Open(gWindow.batchPanel);
  QTest::keyClick(batch, Qt::Key_Return);
  EXPECT_TRUE(tk::IsPanelVisible(gWindow.batchPanel));
  QTest::keyClick(batch, Qt::Key_Escape);
  EXPECT_FALSE(tk::IsPanelVisible(gWindow.batchPanel));
  // The design history has no OK (Undo and Redo stand side by side); Escape is its Close.
  qtview::PanelWindow* history = Open(gWindow.historyPanel);
  QTest::keyClick(history, Qt::Key_Escape);
  EXPECT_FALSE(tk::IsPanelVisible(gWindow.historyPanel));
  // The AWG panel has no CANCEL: Escape is its close box, and its handler ends the conversion.
  popups.AnswerQuestion(true);  // Enter on Process made a waveform; it may go
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_FILE_LVORNA);
  const int awg = gWindow.awgPanel;
  QTest::keyClick(Window(awg), Qt::Key_Escape);
  EXPECT_FALSE(tk::PanelExists(awg));
  ASSERT_EQ(popups.messages().size(), 1u);
  EXPECT_EQ(popups.messages()[0].title, "Make SWIFT Terminated");
}

// What a person types into a freshly opened dialog replaces the value in the field that has the
// focus; so does what is typed after Tab. The dialog is opened as the live window opens it (the
// menu command shows it, then the window is activated), and again after an edit.
TEST_F(DialogTest, TypingIntoAFieldReachedByOpeningOrTabReplacesItsText) {
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_SETRESET);
  tk::op::Click(gWindow.setResetPanel, SRESET_OK);
  struct Case {
    int menu;
    int panel;
    int first, second;  // the field the dialog opens in, the one Tab goes to from there
    const char* typed[2];
    double value[2];  // the first field's value, then the second's
  };
  const Case cases[] = {
      {MENU_SPEC_SMOOTH, gWindow.smoothPanel, SMOOTH_WSIZE, 0, {"5", ""}, {5, 0}},
      {MENU_SPEC_SWIM,
       gWindow.swimPanel,
       SWIM_LOWFREQUENCY,
       SWIM_HIGHFREQUENCY,
       {"7", "300"},
       {7, 300}},
      {MENU_SPEC_CALIB, gWindow.calibPanel, CALIB_ACOEF, CALIB_BCOEF, {"7", "-2"}, {7, -2}},
      // The notch dialogs begin with the "Use Cursor Positions" box: typing goes to the
      // amplitude after it, not into the box where it would be lost.
      {MENU_SPEC_NOTCHFREQ,
       gWindow.notchFreqPanel,
       NOTCHFREQ_AMP,
       NOTCHFREQ_LOWFREQUENCY,
       {"50", "20"},
       {50, 20}},
  };
  const auto value = [](int panel, int control) { return tk::ControlRef(panel, control).number; };
  for (const Case& c : cases) {
    for (int opening = 0; opening < 2; ++opening) {
      SCOPED_TRACE(tk::GetPanelDef(c.panel).title + " opened " + std::to_string(opening + 1));
      tk::op::ChooseMenuItem(gWindow.menuBar, c.menu);
      qtview::PanelWindow* w = Window(c.panel);
      w->activateWindow();
      QApplication::setActiveWindow(w);
      ASSERT_TRUE(QTest::qWaitForWindowActive(w, 1000));
      QWidget* field = w->ControlWidget(c.first);
      ASSERT_TRUE(field->hasFocus());
      QTest::keyClicks(QApplication::focusWidget(), c.typed[0]);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      EXPECT_EQ(value(c.panel, c.first), c.value[0]);
      if (c.second != 0 && opening == 0) {
        ASSERT_TRUE(w->ControlWidget(c.second)->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), c.typed[1]);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(value(c.panel, c.second), c.value[1]);
      }
      tk::HidePanel(c.panel);
    }
  }
}

// Enter in the field that feeds the Hadamard list adds the value to the list and leaves the
// dialog up, its text selected for the next; elsewhere Enter presses the default button drawn,
// also after a click has put the focus on another button (Load Directory).
TEST_F(DialogTest, EnterAddsToTheListFromItsFieldAndElsePressesTheDefaultButton) {
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_SETRESET);
  tk::op::Click(gWindow.setResetPanel, SRESET_OK);
  const int had = gWindow.hadamardPanel;
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_HADAMARD);
  qtview::PanelWindow* w = Open(had);
  int okPressed = 0;
  QObject::connect(Control<QPushButton>(had, HADAMARD_DO), &QPushButton::clicked,
                   [&okPressed] { ++okPressed; });
  auto* freq = Control<qtview::NumberField>(had, HADAMARD_FREQVAL);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);  // from the list to the field
  ASSERT_TRUE(freq->hasFocus());
  for (const char* typed : {"250", "125.5"}) {
    QTest::keyClicks(QApplication::focusWidget(), typed);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  }
  EXPECT_EQ(okPressed, 0);
  EXPECT_TRUE(w->isVisible());
  int items = 0;
  tk::GetNumListItems(had, HADAMARD_FREQLIST, &items);
  ASSERT_EQ(items, 2);
  float listed[2] = {0.0f, 0.0f};
  for (int i = 0; i < 2; ++i) tk::GetValueFromIndex(had, HADAMARD_FREQLIST, i, &listed[i]);
  EXPECT_EQ(listed[0], 125.5f);
  EXPECT_EQ(listed[1], 250.0f);
  EXPECT_TRUE(Control<QPushButton>(had, HADAMARD_DO)->isDefault());
  tk::HidePanel(had);

  // The batch panel, OK enabled by Load Directory; init = final, so OK writes nothing.
  const int batch = gWindow.batchPanel;
  qtview::PanelWindow* b = Open(batch);
  tk::op::Enter(batch, BATCH_FINALMZ, 200.0);
  int batchOk = 0;
  QObject::connect(Control<QPushButton>(batch, BATCH_OK), &QPushButton::clicked,
                   [&batchOk] { ++batchOk; });
  const QTemporaryDir dir;
  popups.ChooseDir(dir.path().toStdString());
  QTest::mouseClick(Control<QPushButton>(batch, BATCH_LOAD), Qt::LeftButton);
  ASSERT_TRUE(Control<QPushButton>(batch, BATCH_OK)->isEnabled());
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : b, Qt::Key_Return);
  EXPECT_EQ(batchOk, 1);
  EXPECT_TRUE(Control<QPushButton>(batch, BATCH_OK)->isDefault());
  EXPECT_FALSE(Control<QPushButton>(batch, BATCH_LOAD)->isDefault());
  ASSERT_EQ(popups.messages().size(), 1u);  // what OK says of a series without members
  EXPECT_NE(popups.messages()[0].text.find("has no members"), std::string::npos);
}

// The batch panel reads as its series runs: Initial above Final, then what OK will write; its
// directory can be typed, and a typed one offers OK.
TEST_F(DialogTest, BatchPanelShowsTheSeriesBeforeOkAndTakesATypedDirectory) {
  const int batch = gWindow.batchPanel;
  qtview::PanelWindow* w = Open(batch);
  const auto top = [&](int control) { return w->ControlWidget(control)->mapTo(w, QPoint()).y(); };
  EXPECT_LT(top(BATCH_INITMZ), top(BATCH_FINALMZ));
  EXPECT_LT(top(BATCH_STEP), top(BATCH_SERIES));
  auto* said = Control<QLabel>(batch, BATCH_SERIES);
  ASSERT_NE(said, nullptr);
  EXPECT_TRUE(said->text().startsWith("OK writes 7200 files")) << said->text().toStdString();
  auto* step = Control<qtview::NumberField>(batch, BATCH_STEP);
  step->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(step, "900");
  QTest::keyClick(step, Qt::Key_Tab);
  EXPECT_TRUE(said->text().startsWith("OK writes 2 files")) << said->text().toStdString();

  const QTemporaryDir dir;
  auto* directory = Control<QLineEdit>(batch, BATCH_DIRECTORY);
  ASSERT_NE(directory, nullptr);
  EXPECT_FALSE(directory->isReadOnly());
  EXPECT_FALSE(Control<QPushButton>(batch, BATCH_OK)->isEnabled());
  directory->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(directory, dir.path());
  QTest::keyClick(directory, Qt::Key_Tab);
  std::string held;
  tk::GetCtrlVal(batch, BATCH_DIRECTORY, &held);
  EXPECT_EQ(held, dir.path().toStdString());
  EXPECT_TRUE(Control<QPushButton>(batch, BATCH_OK)->isEnabled());
}

TEST_F(DialogTest, ButtonsStandInThePlatformsOrder) {
  for (int panel : Dialogs()) {
    QDialogButtonBox* box = Window(panel)->Buttons();
    ASSERT_NE(box, nullptr) << tk::GetPanelDef(panel).title;
    for (QAbstractButton* b : box->buttons()) {
      const std::string label = b->text().remove('&').toUpper().toStdString();
      const QDialogButtonBox::ButtonRole role = box->buttonRole(b);
      EXPECT_EQ(role == QDialogButtonBox::AcceptRole, label == "OK") << label;
      EXPECT_EQ(role == QDialogButtonBox::RejectRole, label == "CANCEL" || label == "CLOSE")
          << label;
    }
  }
}

// Tab goes through a dialog top to bottom, left to right, as it is read.
TEST_F(DialogTest, TabWalksTheFieldsInReadingOrder) {
  for (int panel : Dialogs()) {
    qtview::PanelWindow* w = Open(panel);
    SCOPED_TRACE(w->windowTitle().toStdString());
    std::vector<QWidget*> walked;
    for (QWidget* c = w->nextInFocusChain(); c != w && walked.size() < 100;
         c = c->nextInFocusChain()) {
      if (!(c->focusPolicy() & Qt::TabFocus) || !c->isVisibleTo(w) || !c->isEnabled()) continue;
      if (c->focusProxy()) continue;
      walked.push_back(c);
    }
    ASSERT_GE(walked.size(), 2u);
    // Tab goes round: begin the walk at the dialog's top-left field.
    const auto first = std::min_element(walked.begin(), walked.end(), [w](QWidget* a, QWidget* b) {
      const QPoint pa = a->mapTo(w, QPoint(0, 0)), pb = b->mapTo(w, QPoint(0, 0));
      return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    std::rotate(walked.begin(), first, walked.end());
    for (size_t i = 1; i < walked.size(); ++i) {
      const QPoint a = walked[i - 1]->mapTo(w, QPoint(0, 0));
      const QPoint b = walked[i]->mapTo(w, QPoint(0, 0));
      const bool sameRow = std::abs(a.y() - b.y()) < 8;
      EXPECT_TRUE(sameRow ? b.x() > a.x() : b.y() > a.y())
          << walked[i - 1]->objectName().toStdString() << " then "
          << walked[i]->objectName().toStdString();
    }
    tk::HidePanel(panel);
  }
}

// Every dialog belongs to the main window and first opens on it, under its
// menu bar and beside the dialogs already up; later where it was left.
TEST_F(DialogTest, DialogsOpenOnTheMainWindowAndKeepTheirPlace) {
  Main()->move(100, 80);
  for (int panel : Dialogs()) EXPECT_EQ(Window(panel)->parentWidget(), Main());
  const QRect main = Main()->geometry();
  const int belowMenu = Main()->MenuBar()->mapToGlobal(QPoint(0, Main()->MenuBar()->height())).y();
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_SETRESET);
  tk::op::Toggle(gWindow.setResetPanel, SRESET_USEMZ);  // opens the calibration dialog
  ASSERT_TRUE(tk::IsPanelVisible(gWindow.calibPanel));
  const QRect setReset = Window(gWindow.setResetPanel)->frameGeometry();
  const QRect calib = Window(gWindow.calibPanel)->frameGeometry();
  for (const QRect& r : {setReset, calib}) {
    EXPECT_GE(r.top(), belowMenu);
    EXPECT_TRUE(main.contains(r.topLeft()));
  }
  EXPECT_FALSE(setReset.intersects(calib));
  // Moved by the operator, closed, opened again: where it was left.
  Window(gWindow.calibPanel)->move(calib.topLeft() + QPoint(37, 21));
  const QPoint left = Window(gWindow.calibPanel)->pos();
  tk::HidePanel(gWindow.calibPanel);
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_CALIB);
  EXPECT_EQ(Window(gWindow.calibPanel)->pos(), left);
}

// A dialog taller than the room the screen leaves (the Instrument dialog at QT_SCALE_FACTOR=2 on
// a 1920x1080 screen) keeps its buttons on the screen: its fields scroll above them. One that
// fits keeps the size its controls need.
TEST_F(DialogTest, ADialogTallerThanTheScreenKeepsItsButtonsOnIt) {
  qtview::PanelWindow* batch = Open(gWindow.batchPanel);
  QApplication::processEvents();
  const QSize natural = batch->size();
  batch->FitInto(QRect(0, 0, 1920, 1080));
  QApplication::processEvents();
  EXPECT_EQ(batch->size(), natural);
  EXPECT_EQ(batch->findChild<QScrollArea*>(), nullptr);

  const QRect room(0, 0, 1920, natural.height() / 2 + 48);
  batch->FitInto(room);
  QApplication::processEvents();
  EXPECT_LE(batch->height() + 48, room.height());
  QScrollArea* fields = batch->findChild<QScrollArea*>();
  ASSERT_NE(fields, nullptr);
  EXPECT_TRUE(
      fields->widget()->isAncestorOf(Window(gWindow.batchPanel)->ControlWidget(BATCH_FINALMZ)));
  EXPECT_GT(fields->widget()->height(), fields->viewport()->height());
  // The buttons lie inside the window, under the fields, and Enter still presses OK.
  const QRect buttons(batch->Buttons()->mapTo(batch, QPoint(0, 0)), batch->Buttons()->size());
  EXPECT_TRUE(batch->rect().contains(buttons));
  EXPECT_GE(buttons.top(), fields->geometry().bottom());
  EXPECT_GE(fields->viewport()->width(), fields->widget()->minimumSizeHint().width());
}

// A dialog is as large as its shown controls: switching generators back and
// forth, or a progress bar shown and hidden, leaves no gap.
TEST_F(DialogTest, DialogsShrinkWhenControlsAreHidden) {
  // Set/Reset shows the *** note under the NI rings, the Tektronix field without it.
  qtview::PanelWindow* setReset = Open(gWindow.setResetPanel);
  std::vector<int> heights;
  for (int generator : {SRESET_TEKARB, SRESET_NIARB, SRESET_TEKARB, SRESET_NIARB}) {
    tk::op::Toggle(gWindow.setResetPanel, generator);
    QApplication::processEvents();
    heights.push_back(setReset->height());
  }
  EXPECT_NE(heights[0], heights[1]);
  EXPECT_EQ(heights[2], heights[0]);
  EXPECT_EQ(heights[3], heights[1]);

  qtview::PanelWindow* batch = Open(gWindow.batchPanel);
  QApplication::processEvents();
  const int before = batch->height();
  tk::SetCtrlAttribute(gWindow.batchPanel, BATCH_PROGRESS, tk::Attr::Visible, 1);
  QApplication::processEvents();
  EXPECT_GT(batch->height(), before);
  tk::SetCtrlAttribute(gWindow.batchPanel, BATCH_PROGRESS, tk::Attr::Visible, 0);
  QApplication::processEvents();
  EXPECT_EQ(batch->height(), before);
}

TEST_F(DialogTest, ControlsSayWhatTheyDoAndDimWhenTheyDoNothing) {
  for (int panel : Dialogs()) {
    for (int id : tk::ControlIds(panel)) {
      const tk::ControlDef& def = tk::GetControlDef(panel, id);
      QWidget* widget = Window(panel)->ControlWidget(id);
      if (!widget || def.kind == tk::CtrlKind::TextMsg || !def.visible) continue;
      SCOPED_TRACE(def.constant);
      EXPECT_FALSE(widget->toolTip().isEmpty());
      if (def.kind == tk::CtrlKind::Numeric) {
        EXPECT_TRUE(
            widget->toolTip().contains(QString::fromStdString(tk::FieldRangeHelp(panel, id))));
      }
    }
  }
  // "Percent FT" means something only with the flat top on.
  Open(gWindow.processPanel);
  auto* percent = Control<QWidget>(gWindow.processPanel, PROCESS_PERCENT);
  auto* flatTop = Control<QCheckBox>(gWindow.processPanel, PROCESS_FLATTOP);
  EXPECT_FALSE(percent->isEnabled());
  flatTop->click();
  EXPECT_TRUE(percent->isEnabled());
  flatTop->click();
  EXPECT_FALSE(percent->isEnabled());
  // The batch series' fixed choices are shown as states, not as boxes to click.
  for (int id : {BATCH_USEMZ, BATCH_USEFREQ, BATCH_NIARB, BATCH_TEKARB}) {
    EXPECT_EQ(Control<QCheckBox>(gWindow.batchPanel, id), nullptr) << id;
    ASSERT_NE(Control<QLabel>(gWindow.batchPanel, id), nullptr) << id;
  }
  EXPECT_EQ(Control<QLabel>(gWindow.batchPanel, BATCH_USEMZ)->text().toStdString(), "On");
  EXPECT_EQ(Control<QLabel>(gWindow.batchPanel, BATCH_USEFREQ)->text().toStdString(), "Off");
  // The Tektronix bandwidth to three decimals.
  Open(gWindow.setResetPanel);
  tk::op::Toggle(gWindow.setResetPanel, SRESET_TEKARB);
  auto* tek = Control<qtview::NumberField>(gWindow.setResetPanel, SRESET_BANDWIDTHTEK);
  EXPECT_EQ(tek->text().toStdString(), "625.000");
  Type(tek, "660", Qt::Key_Tab);
  EXPECT_EQ(tek->text().toStdString(), "694.444");  // 12500 / 18, the next the clock plays
}

// Every button, check box and field label of a dialog has a letter of its own that Alt chooses;
// a label's letter puts the focus in its field with the text selected.
TEST_F(DialogTest, EveryLabelAndButtonOfADialogHasAMnemonicOfItsOwn) {
  for (int panel : Dialogs()) {
    qtview::PanelWindow* w = Window(panel);
    SCOPED_TRACE(w->windowTitle().toStdString());
    QString letters;
    for (int id : tk::ControlIds(panel)) {
      QWidget* widget = w->ControlWidget(id);
      QString text;
      if (auto* button = qobject_cast<QAbstractButton*>(widget)) text = button->text();
      for (QLabel* label : w->findChildren<QLabel*>())
        if (label->buddy() == widget && widget != nullptr) text = label->text();
      const tk::ControlDef& def = tk::GetControlDef(panel, id);
      const bool named = def.kind == tk::CtrlKind::Button ||
                         (def.kind == tk::CtrlKind::Toggle && !def.indicator) ||
                         ((def.kind == tk::CtrlKind::Numeric || def.kind == tk::CtrlKind::Ring ||
                           def.kind == tk::CtrlKind::ListBox || def.kind == tk::CtrlKind::String) &&
                          !def.indicator);
      if (!named) continue;
      SCOPED_TRACE(def.constant);
      const qsizetype at = text.indexOf(QRegularExpression("&[^&]"));
      ASSERT_GE(at, 0) << text.toStdString();
      EXPECT_EQ(QString(text).remove('&'), QString::fromStdString(tk::ControlRef(panel, id).label));
      const QChar letter = text[at + 1].toLower();
      EXPECT_FALSE(letters.contains(letter)) << text.toStdString();
      letters += letter;
    }
  }
  for (const auto& [panel, button, label] : std::vector<std::tuple<int, int, const char*>>{
           {gWindow.hadamardPanel, HADAMARD_ADDTOLIST, "&Add to List"},
           {gWindow.batchPanel, BATCH_LOAD, "&Load Directory"},
           {gWindow.notchesPanel, NOTCHES_FILELOAD, "&Load File"}})
    EXPECT_EQ(Control<QPushButton>(panel, button)->text().toStdString(), label);

  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_SETRESET);
  tk::op::Click(gWindow.setResetPanel, SRESET_OK);
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_SWIM);
  qtview::PanelWindow* swim = Open(gWindow.swimPanel);
  QLabel* high = nullptr;
  for (QLabel* label : swim->findChildren<QLabel*>())
    if (label->buddy() == swim->ControlWidget(SWIM_HIGHFREQUENCY)) high = label;
  ASSERT_NE(high, nullptr);
  const QString text = high->text();
  const QChar letter = text[text.indexOf('&') + 1];
  QTest::keyClick(swim, letter.toLatin1(), Qt::AltModifier);
  ASSERT_TRUE(swim->ControlWidget(SWIM_HIGHFREQUENCY)->hasFocus());
  QTest::keyClicks(QApplication::focusWidget(), "250");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(tk::ControlRef(gWindow.swimPanel, SWIM_HIGHFREQUENCY).number, 250.0);
  // The letter selects the text of a field that has the focus already, as after a refusal's
  // message the focus comes back to the field being corrected.
  QTest::keyClick(swim, letter.toLatin1(), Qt::AltModifier);
  QTest::keyClicks(QApplication::focusWidget(), "3");
  QTest::keyClick(swim, letter.toLatin1(), Qt::AltModifier);
  QTest::keyClicks(QApplication::focusWidget(), "400");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(tk::ControlRef(gWindow.swimPanel, SWIM_HIGHFREQUENCY).number, 400.0);
}

// OK pressed by its letter takes what was just typed into the field that has the focus, as a
// click on OK or Enter does: the letter's button does not take the focus, so the field would
// otherwise keep its edit and the dialog run with the value from before.
TEST_F(DialogTest, AButtonPressedByItsLetterTakesTheFieldBeingTyped) {
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_SETRESET);
  tk::op::Click(gWindow.setResetPanel, SRESET_OK);
  struct Case {
    int menu, panel, ok;
    const char* typed;
    const char* done;  // the operation the design history then lists last
  };
  const Case cases[] = {
      {MENU_SPEC_SMOOTH, gWindow.smoothPanel, SMOOTH_OK, "7", "Smooth, window 7 bins"},
      {MENU_SPEC_NOTCHFREQ, gWindow.notchFreqPanel, NOTCHFREQ_OK, "50",
       "Notch 1 kHz to 100 kHz at 50 %"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.done);
    tk::op::ChooseMenuItem(gWindow.menuBar, c.menu);
    qtview::PanelWindow* w = Open(c.panel);
    QTest::keyClicks(QApplication::focusWidget(), c.typed);
    const QString text = Control<QPushButton>(c.panel, c.ok)->text();
    const std::size_t before = history::gDesignLog.operations.size();
    QTest::keyClick(w, text[text.indexOf('&') + 1].toLatin1(), Qt::AltModifier);
    // The button's press is drawn before it acts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return history::gDesignLog.operations.size() > before; }));
    EXPECT_EQ(history::DescribeOperation(history::gDesignLog.operations.back().op), c.done);
  }
}

TEST_F(DialogTest, MenusAndCommandsHaveMnemonicsAndF10OpensTheMenuBar) {
  QMenuBar* bar = Main()->MenuBar();
  for (QAction* title : bar->actions()) {
    EXPECT_TRUE(title->text().contains('&')) << title->text().toStdString();
    for (QAction* item : title->menu()->actions()) {
      if (!item->isSeparator()) {
        EXPECT_TRUE(item->text().contains('&')) << item->text().toStdString();
      }
    }
  }
  EXPECT_EQ(bar->actions().front()->text().toStdString(), "&File");
  EXPECT_EQ(MenuAction(MENU_FILE_EXIT)->text().toStdString(), "E&xit");
  ActivateMain();
  QTest::keyClick(Main(), Qt::Key_F10);
  EXPECT_EQ(bar->activeAction(), bar->actions().front());
}

}  // namespace
