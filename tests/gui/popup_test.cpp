// The real dialogs behind the popups, answered by a person stand-in that acts
// on whichever modal window comes up.
#include <qcustomplot.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>

#include "gui_fixture.h"
#include "ui/window_handles.h"

namespace {

class PopupTest : public GuiTest {
 protected:
  // Calls answer(modal) for each modal window that comes up while `call` runs;
  // answer returns true once it has closed the window it was given.
  // The answer runs from a fresh event, not inside the poll: closing one window
  // may raise the next (a "replace it?" question), whose own loop the poll must reach.
  void WithModal(const std::function<bool(QWidget*)>& answer, const std::function<void()>& call) {
    QTimer poll;
    QPointer<QWidget> answered;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || modal == answered) return;
      answered = modal;
      QTimer::singleShot(0, modal, [&answer, &answered, modal] {
        if (!answer(modal)) answered = nullptr;  // not ready yet: look again
      });
    });
    poll.start(5);
    // Never a hang: a window nobody could answer is closed and the test fails.
    QTimer lost;
    lost.setSingleShot(true);
    QObject::connect(&lost, &QTimer::timeout, [] {
      ADD_FAILURE() << "a dialog was left unanswered";
      while (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    lost.start(20000);
    call();
  }
};

TEST_F(PopupTest, FileDialogTellsExistingFilesFromNewNames) {
  std::ofstream(Dir() / "old.swf") << "x";
  struct Case {
    const char* typed;
    const char* chosen;
    int result;
  };
  const Case cases[] = {
      {"old.swf", "old.swf", tk::VAL_EXISTING_FILE_SELECTED},
      {"fresh.swf", "fresh.swf", tk::VAL_NEW_FILE_SELECTED},
      {"plain", "plain.swf", tk::VAL_NEW_FILE_SELECTED},  // the restricted extension is added
      {nullptr, "", tk::VAL_NO_FILE_SELECTED},            // cancelled
  };
  for (const Case& c : cases) {
    const tk::FileSelectRequest request{.defaultDirectory = Dir().string(),
                                        .defaultSpec = "*.swf",
                                        .suggestedName = "",
                                        .typeList = "",
                                        .title = "Save Swift File",
                                        .button = tk::FileButton::Save,
                                        .restrictDirectory = false,
                                        .restrictExtension = true,
                                        .allowCancel = true,
                                        .allowMakeDirectory = false};
    QString title;
    QStringList filters;
    std::string path = "unchanged";
    int result = -1;
    WithModal(
        [&](QWidget* modal) {
          if (auto* box = qobject_cast<QMessageBox*>(modal)) {  // "replace it?"
            box->button(QMessageBox::Yes)->click();
            return true;
          }
          auto* dialog = qobject_cast<QFileDialog*>(modal);
          if (!dialog) return false;
          title = dialog->windowTitle();
          filters = dialog->nameFilters();
          if (!c.typed) {
            dialog->reject();
            return true;
          }
          // Typed into the name field, then the Save button.
          auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
          if (!name) return false;
          name->setText(c.typed);
          static_cast<QDialog*>(dialog)->accept();
          return true;
        },
        [&] { result = view->FileSelect(request, &path); });
    const char* typed = c.typed ? c.typed : "(cancel)";
    EXPECT_EQ(result, c.result) << typed;
    EXPECT_EQ(path, c.result ? (Dir() / c.chosen).string() : "") << typed;
    EXPECT_EQ(title.toStdString(), "Save Swift File");
    EXPECT_EQ(filters, QStringList{"*.swf"}) << typed;
  }
}

// Each kind of file keeps its own folder from one run to the next, and Save Swift proposes a
// name made from the design. The second run reads a copy of the first run's settings file, so
// only what reached the disk counts.
TEST_F(PopupTest, FileDialogsRememberTheFolderOfEachKindAcrossRuns) {
  namespace fs = std::filesystem;
  const fs::path waveforms = Dir() / "waveforms", calibrations = Dir() / "calibrations";
  fs::create_directories(waveforms);
  fs::create_directories(calibrations);
  std::ofstream(calibrations / "vorna.ini") << "Source Coeff0: 150000000\nTrap Voltage: 1\n";
  tk::SetPopups(view.get());

  struct Shown {
    std::string folder, name;
  };
  // Runs a command whose file dialog comes up: notes the folder and the proposed name, then
  // chooses `file` in `folder`, or cancels when `file` is empty.
  const auto Choose = [&](const std::function<void()>& command, const fs::path& folder,
                          const char* file) {
    Shown shown;
    WithModal(
        [&](QWidget* modal) {
          auto* dialog = qobject_cast<QFileDialog*>(modal);
          auto* name = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
          if (!name) return false;
          shown = {QFileInfo(dialog->directory().absolutePath()).canonicalFilePath().toStdString(),
                   name->text().toStdString()};
          if (*file == '\0') {
            dialog->reject();
            return true;
          }
          dialog->setDirectory(QString::fromStdString(folder.string()));
          name->setText(file);
          static_cast<QDialog*>(dialog)->accept();
          return true;
        },
        command);
    return shown;
  };
  // The calibration is offered on a design, Save Swift once it is synthesized.
  const auto LoadIni = [&] {
    tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_SETRESET);
    tk::op::Click(gWindow.setResetPanel, SRESET_OK);
    tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_CALIB);
    tk::op::Click(gWindow.calibPanel, CALIB_INIREAD);
  };
  const auto SaveSwift = [&] {
    std::fill(ws().spectrum.begin(), ws().spectrum.end(), 1.0);  // a flat band
    tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_PROCESS);
    tk::op::Click(gWindow.processPanel, PROCESS_OK);
    tk::op::ChooseMenuItem(gWindow.menuBar, MENU_FILE_SAVESW);
  };
  const std::string here = fs::current_path().string();

  // The first run: nothing remembered yet; a calibration read, then a waveform saved.
  EXPECT_EQ(Choose(LoadIni, calibrations, "vorna.ini").folder, here);
  const Shown firstSave = Choose(SaveSwift, waveforms, "first.swf");
  EXPECT_EQ(firstSave.folder, here);
  EXPECT_EQ(firstSave.name, "swift_NI_512K_10000kHz.swf");
  EXPECT_TRUE(fs::exists(waveforms / "first.swf"));

  // The next run, from the settings file as the first one left it.
  const QString nextRun = QString::fromStdString((Dir() / "next-run.ini").string());
  view->UseSettingsFile(settingsFile + ".unused");  // the first run's settings are written out
  ASSERT_TRUE(QFile::copy(settingsFile, nextRun));
  view->UseSettingsFile(nextRun);
  EXPECT_EQ(Choose(LoadIni, calibrations, "").folder, fs::canonical(calibrations).string());
  const Shown nextSave = Choose(SaveSwift, waveforms, "");
  EXPECT_EQ(nextSave.folder, fs::canonical(waveforms).string());
  EXPECT_EQ(nextSave.name, "swift_NI_512K_10000kHz.swf");
  tk::SetPopups(&popups);
  QFile::remove(settingsFile + ".unused");
}

TEST_F(PopupTest, MessageShowsItsTitleTextAndTheIconOfItsKind) {
  struct Case {
    tk::MessageKind kind;
    QMessageBox::Icon icon;
  };
  const Case cases[] = {{tk::MessageKind::Information, QMessageBox::Information},
                        {tk::MessageKind::Warning, QMessageBox::Warning},
                        {tk::MessageKind::Error, QMessageBox::Critical}};
  for (const Case& c : cases) {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    WithModal(
        [&](QWidget* modal) {
          auto* box = qobject_cast<QMessageBox*>(modal);
          if (!box) return false;
          title = box->windowTitle();
          text = box->text();
          icon = box->icon();
          box->accept();
          return true;
        },
        [&] { view->Message("Memory", "Not enough memory for 64M data points", c.kind); });
    EXPECT_EQ(title.toStdString(), "Memory");
    EXPECT_EQ(text.toStdString(), "Not enough memory for 64M data points");
    EXPECT_EQ(icon, c.icon) << static_cast<int>(c.kind);
  }
}

TEST_F(PopupTest, QuestionIsAnsweredByItsOwnButtonOnly) {
  struct Case {
    bool pressYes;
    bool escape;
    bool answer;
  };
  const Case cases[] = {{true, false, true}, {false, false, false}, {false, true, false}};
  for (const Case& c : cases) {
    QString yesText;
    WithModal(
        [&](QWidget* modal) {
          auto* box = qobject_cast<QMessageBox*>(modal);
          if (!box) return false;
          for (QAbstractButton* b : box->buttons())
            if (box->buttonRole(b) == QMessageBox::DestructiveRole) yesText = b->text();
          if (c.escape) {
            QTest::keyClick(box, Qt::Key_Escape);
          } else {
            for (QAbstractButton* b : box->buttons())
              if ((box->buttonRole(b) == QMessageBox::DestructiveRole) == c.pressYes) b->click();
          }
          return true;
        },
        [&] {
          EXPECT_EQ(view->Confirm("Exit", "The waveform was never saved.", "Discard"), c.answer);
        });
    EXPECT_EQ(yesText.toStdString(), "Discard");
  }
}

// The discard question's three answers, left to right with their mnemonics; Escape gives the last
// (Cancel), which is also the default. The box opens over the main window, even when a small
// dialog beside it raised it.
TEST_F(PopupTest, AQuestionOfThreeAnswersOpensOverTheMainWindow) {
  Main()->show();
  Main()->setGeometry(0, 0, 460, 420);
  qtview::PanelWindow* dialog = Window(gWindow.smoothPanel);
  tk::DisplayPanel(gWindow.smoothPanel);
  dialog->move(Main()->frameGeometry().right() + 20, 300);
  const std::vector<std::string> answers = {"&Save Swift", "&Discard", "&Cancel"};
  struct Case {
    int press;  // -1: Escape
    int answer;
  };
  for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{-1, 2}}) {
    QStringList texts;
    QString defaultText;
    bool overMain = false;
    WithModal(
        [&](QWidget* modal) {
          auto* box = qobject_cast<QMessageBox*>(modal);
          if (!box || !box->isVisible()) return false;
          for (QAbstractButton* b : box->buttons()) texts << b->text();
          defaultText = box->defaultButton() ? box->defaultButton()->text() : QString();
          overMain = Main()->frameGeometry().contains(box->frameGeometry().center());
          if (c.press < 0) {
            QTest::keyClick(box, Qt::Key_Escape);
          } else {
            for (QAbstractButton* b : box->buttons())
              if (b->text() == QString::fromStdString(answers[c.press])) b->click();
          }
          return true;
        },
        [&] {
          EXPECT_EQ(view->Ask("Set/Reset", "The design has not been saved.", answers), c.answer);
        });
    texts.sort();
    EXPECT_EQ(texts, QStringList({"&Cancel", "&Discard", "&Save Swift"}));
    EXPECT_EQ(defaultText.toStdString(), "&Cancel");
    EXPECT_TRUE(overMain);
  }
}

// A file dialog (the notch list's) opens over the main window too, not at the top of the screen
// nor over the small dialog whose command raised it.
TEST_F(PopupTest, AFileDialogOpensOverTheMainWindow) {
  Main()->show();
  Main()->setGeometry(0, 0, 420, 340);
  tk::DisplayPanel(gWindow.notchesPanel);
  Window(gWindow.notchesPanel)->move(Main()->frameGeometry().right() + 20, 300);
  bool overMain = false;
  WithModal(
      [&](QWidget* modal) {
        if (!modal->isVisible()) return false;
        overMain = Main()->frameGeometry().contains(modal->frameGeometry().center());
        modal->close();
        return true;
      },
      [&] {
        std::string path;
        tk::FileSelectRequest request;
        request.defaultSpec = "*.txt";
        request.title = "Load Text file with frequency pairs";
        view->FileSelect(request, &path);
      });
  EXPECT_TRUE(overMain);
}

TEST_F(PopupTest, GraphPopupsDrawSampledLinesAgainstTheIndex) {
  std::vector<double> values(1 << 20);
  for (size_t i = 0; i < values.size(); ++i) values[i] = (i % 1000) * 0.001;
  values[777777] = 5.0;
  for (bool xGraph : {false, true}) {
    int points = 0, pixels = 0;
    double top = 0, lastKey = 0;
    bool keysVertical = false;
    WithModal(
        [&](QWidget* modal) {
          auto* plot = modal->findChild<QCustomPlot*>("graph-popup");
          if (!plot || plot->graphCount() != 1) return false;
          plot->replot();
          QCPGraph* graph = plot->graph(0);
          keysVertical = graph->keyAxis() == plot->yAxis;
          points = graph->dataCount();
          pixels = keysVertical ? plot->axisRect()->height() : plot->axisRect()->width();
          bool found = false;
          top = graph->data()->valueRange(found).upper;
          lastKey = graph->data()->keyRange(found).upper;
          static_cast<QDialog*>(modal)->accept();
          return true;
        },
        [&] { view->GraphPopup("Swift Waveform", values, xGraph); });
    EXPECT_EQ(keysVertical, xGraph);
    EXPECT_GT(pixels, 100);
    EXPECT_LE(points, 4 * pixels + 2) << xGraph;
    EXPECT_EQ(top, 5.0) << xGraph;
    EXPECT_EQ(lastKey, double(values.size() - 1)) << xGraph;
  }
}

// The excitation profile's popup: every curve in its colour with its name,
// the fixed y range, x in the units given (here falling, as m/z does), and the
// figures listed under the graph.
TEST_F(PopupTest, SeveralCurveGraphShowsItsCurvesAndLines) {
  tk::GraphPopupContent content;
  const std::size_t n = 1 << 18;
  for (std::size_t i = 0; i < n; ++i) content.x.push_back(3000.0 - i * 0.01);
  std::vector<double> measured(n), design(n);
  for (std::size_t i = 0; i < n; ++i) {
    measured[i] = -60.0 + (i % 100) * 0.1;
    design[i] = i < n / 2 ? 0.0 : -200.0;
  }
  measured[12345] = 3.5;
  content.curves = {{"Profile", measured, tk::VAL_BLUE, {}, nullptr},
                    {"Design", design, tk::VAL_RED, {}, nullptr}};
  content.xName = "Mass (m/z)";
  content.yName = "Level (dB)";
  content.yMin = -200.0;
  content.yMax = 10.0;
  content.lines = {"Excited band: 1 to 100 kHz",
                   "Notch 1: 40 to 60 kHz, 522 bins, depth -99.60 dB"};
  int graphs = 0, points = 0, pixels = 0;
  QColor first, second;
  QString firstName, xLabel;
  double top = 0, yLo = 0, yHi = 0, xLo = 0, xHi = 0;
  QStringList shownLines;
  WithModal(
      [&](QWidget* modal) {
        auto* plot = modal->findChild<QCustomPlot*>("multi-graph-popup");
        auto* list = modal->findChild<QListWidget*>("multi-graph-lines");
        if (!plot || !list || plot->graphCount() != 2) return false;
        plot->replot();
        graphs = plot->graphCount();
        first = plot->graph(0)->pen().color();
        second = plot->graph(1)->pen().color();
        firstName = plot->graph(0)->name();
        xLabel = plot->xAxis->label();
        points = plot->graph(0)->dataCount();
        pixels = plot->axisRect()->width();
        bool found = false;
        top = plot->graph(0)->data()->valueRange(found).upper;
        yLo = plot->yAxis->range().lower;
        yHi = plot->yAxis->range().upper;
        xLo = plot->xAxis->range().lower;
        xHi = plot->xAxis->range().upper;
        for (int i = 0; i < list->count(); ++i) shownLines << list->item(i)->text();
        static_cast<QDialog*>(modal)->accept();
        return true;
      },
      [&] { view->MultiGraphPopup("Excitation Profile", content); });
  EXPECT_EQ(graphs, 2);
  EXPECT_EQ(first, QColor(0, 0, 255));
  EXPECT_EQ(second, QColor(255, 0, 0));
  EXPECT_EQ(firstName.toStdString(), "Profile");
  EXPECT_EQ(xLabel.toStdString(), "Mass (m/z)");
  EXPECT_LE(points, 4 * pixels + 2);
  EXPECT_EQ(top, 3.5);
  EXPECT_EQ(yLo, -200.0);
  EXPECT_EQ(yHi, 10.0);
  EXPECT_DOUBLE_EQ(xLo, content.x.back());
  EXPECT_DOUBLE_EQ(xHi, content.x.front());
  ASSERT_EQ(shownLines.size(), 2);
  EXPECT_EQ(shownLines[1].toStdString(), content.lines[1]);
}

}  // namespace
