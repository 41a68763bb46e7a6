// Long work in the real window: the window keeps processing events while a kernel runs, and the
// status bar says what the work did when it ends.
#include <qcustomplot.h>

#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../synth/dat_bytes.h"
#include "ui/window_handles.h"
#include "core/sha256.h"
#include "gui_fixture.h"
#include "synth/design_file.h"
#include "ui/qt/graph_view.h"
#include "window_designs.h"

namespace fs = std::filesystem;

namespace {

class LongWorkTest : public GuiTest {
 protected:
  std::string StatusMessage() const {
    return tk::GetStatusText(gWindow.swiftPanel, tk::StatusField::Message);
  }
  QLabel* StatusLabel(const char* name) const {
    return Main()->StatusBar()->findChild<QLabel*>(name);
  }
  // A 4M design in the shown window with the Process dialog open: long enough a synthesis to
  // see the loop go on during it on any machine.
  void ShowDesignWithProcessOpen() {
    Main()->show();
    tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_SETRESET);
    tk::op::SelectItem(gWindow.setResetPanel, SRESET_DATAPNI, "4 M");
    window_designs::DiscardIfAsked();
    tk::op::Click(gWindow.setResetPanel, SRESET_OK);
    tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_NOTCHFREQ);
    tk::op::Click(gWindow.notchFreqPanel, NOTCHFREQ_OK);
    tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_PROCESS);
  }
  // A design of `points` data points with a notch over 1 to 100 kHz drawn on the graph, so the
  // graph's plot references the spectrum the next command works on.
  void ShowNotchedDesign(const char* points, bool mzMode = false) {
    Main()->show();
    tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_SETRESET);
    tk::op::SelectItem(gWindow.setResetPanel, SRESET_DATAPNI, points);
    if (mzMode && !ws().mzMode) {
      tk::op::Toggle(gWindow.setResetPanel, SRESET_USEMZ);
      tk::op::Click(gWindow.calibPanel, CALIB_OK);
    } else if (!mzMode && ws().mzMode) {
      tk::op::Toggle(gWindow.setResetPanel, SRESET_USEFREQ);
    }
    window_designs::DiscardIfAsked();
    tk::op::Click(gWindow.setResetPanel, SRESET_OK);
    const int notch = mzMode ? gWindow.notchMzPanel : gWindow.notchFreqPanel;
    tk::op::ChooseMenuItem(gWindow.menuBar, mzMode ? MENU_SPEC_NOTCHMZ : MENU_SPEC_NOTCHFREQ);
    tk::op::Click(notch, NOTCHFREQ_OK);
    QCoreApplication::processEvents();
  }
  qtview::GraphView* MainGraphView() const { return Main()->Graph(SWIFT_WAVEFORM); }
  std::filesystem::path Write(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = TempDir() / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  const std::filesystem::path& TempDir() {
    if (dir_.empty()) {
      dir_ = std::filesystem::temp_directory_path() /
             ("swift-long-work-" + std::to_string(QCoreApplication::applicationPid()));
      std::filesystem::create_directories(dir_);
    }
    return dir_;
  }
  void TearDown() override {
    GuiTest::TearDown();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

 private:
  std::filesystem::path dir_;
};

// What the window did while long work ran, seen from a 1 ms timer: the ticks during the work,
// whether every workspace-changing menu was refused at each, and how often the main graph
// sampled its lines within one piece of work (a command may do several one after the other; the
// graph catches up between them). On the first tick the window is made narrower, which would
// make the graph sample its lines (from the spectrum a worker may be writing) at once if it did
// not wait.
struct WorkWatch {
  int busyTicks = 0;
  bool menusRefused = true;
  int samplingsBefore = 0, samplingsDuring = 0;
  QTimer timer;

  WorkWatch(QWidget* window, qtview::GraphView* graph, const std::vector<QAction*>& menus) {
    samplingsBefore = graph->Samplings();
    QObject::connect(&timer, &QTimer::timeout, [=, this] {
      if (!tk::IsLongWorkActive()) return;
      const double elapsedS = tk::GetLongWork().elapsedS;
      if (elapsedS < lastElapsedS) base = graph->Samplings();  // the next piece of work
      lastElapsedS = elapsedS;
      if (busyTicks++ == 0) {
        base = samplingsBefore;
        window->resize(window->width() - 120, window->height());
        QCoreApplication::processEvents();
        graph->plot()->replot();
      }
      for (QAction* menu : menus) menusRefused = menusRefused && !menu->isEnabled();
      samplingsDuring += graph->Samplings() - base;
      base = graph->Samplings();
    });
    timer.start(1);
  }

 private:
  int base = 0;
  double lastElapsedS = 0.0;
};

// Each command below (and Undo, which replays the design) works on 16M bins off the
// user-interface thread: the window goes on meanwhile with the menus refused, the graph keeps its
// picture until the work has ended, and the status bar then says what was done.
TEST_F(LongWorkTest, DesignCommandsAndConversionsLetTheWindowGoOn) {
  const std::string list = Write("wide.txt", "0 - 5000 - 40\n2500 - 7500 - 60\n").string();
  std::vector<float> samples(1 << 24);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(i % 977) - 488;
  const std::string dat =
      Write("acquired.dat", "Data Points: " + std::to_string(samples.size()) +
                                "\nBandwidth: 2000000\nData:\n" + synth_test::LittleEndian(samples))
          .string();
  const std::string swf = (TempDir() / "acquired.swf").string();
  struct Case {
    const char* name;
    const char* points;  // of the design the command starts from
    bool mzMode;
    std::function<void()> open;  // the dialog, filled in, and the popups' answers
    // What the operator clicks: a button of a panel (0: the AWG panel, made anew), or with
    // panel -1 the menu item `button`.
    int panel, button;
    std::string said;
  };
  const Case cases[] = {
      {"Set/Reset", "***16M", false,
       [&] {
         tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_SETRESET);
         tk::op::SelectItem(gWindow.setResetPanel, SRESET_DATAPNI, "***32M");
         window_designs::DiscardIfAsked();
       },
       gWindow.setResetPanel, SRESET_OK,
       "Set/Reset: 16777216 bins over 0 to 10000 kHz for the National Instruments generator"},
      {"Make Notch - Frequency", "***32M", false,
       [&] {
         tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_NOTCHFREQ);
         tk::op::Enter(gWindow.notchFreqPanel, NOTCHFREQ_LOWFREQUENCY, 0.0);
         tk::op::Enter(gWindow.notchFreqPanel, NOTCHFREQ_HIGHFREQUENCY, 10000.0);
         tk::op::Enter(gWindow.notchFreqPanel, NOTCHFREQ_AMP, 50.0);
       },
       gWindow.notchFreqPanel, NOTCHFREQ_OK, "Make Notch - Frequency: 0 to 10000 kHz at 50 %"},
      {"Make Notch - m/z", "***32M", true,
       [&] {
         tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_NOTCHMZ);
         tk::op::Enter(gWindow.notchMzPanel, NOTCHMZ_LOWMZ, 10.0);
         tk::op::Enter(gWindow.notchMzPanel, NOTCHMZ_HIGHMZ, 200000.0);
       },
       gWindow.notchMzPanel, NOTCHMZ_OK, "Make Notch - m/z: 10 to 200000 m/z at 100 %"},
      {"Smooth Spectrum", "***32M", false,
       [&] { tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_SMOOTH); }, gWindow.smoothPanel,
       SMOOTH_OK, "Smooth Spectrum: window of 3 bins"},
      {"Load Notches from File", "***32M", false,
       [&] {
         tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_NOTCHES);
         popups.OpenFile(list);
       },
       gWindow.notchesPanel, NOTCHES_FILELOAD, "Load Notches from File: 2 notches from wide.txt"},
      {"Undo", "***32M", false, [] {}, -1, MENU_GRAPH_UNDO,
       "Design History: 0 of 1 operations in force"},
      {"Load VORNA dat File", "***32M", false,
       [&] {
         window_designs::DiscardIfAsked();
         tk::op::ChooseMenuItem(gWindow.menuBar, MENU_FILE_LVORNA);
         popups.OpenFile(dat);
         popups.SaveFile(swf);
       },
       0, AWG_DONE, "Converted acquired.dat into acquired.swf: 16777216 samples, 32.0 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowNotchedDesign(c.points, c.mzMode);
    c.open();
    QPushButton* button = nullptr;
    if (c.panel >= 0) {
      button = Control<QPushButton>(c.panel == 0 ? gWindow.awgPanel : c.panel, c.button);
      ASSERT_NE(button, nullptr);
    }
    WorkWatch watch(Main(), MainGraphView(),
                    {MenuAction(MENU_SPEC_SETRESET), MenuAction(MENU_FILE_LVORNA)});
    if (button != nullptr)
      QTest::mouseClick(button, Qt::LeftButton);
    else
      MenuAction(c.button)->trigger();
    watch.timer.stop();
    EXPECT_GT(watch.busyTicks, 0);
    EXPECT_TRUE(watch.menusRefused);
    EXPECT_EQ(watch.samplingsDuring, 0) << "the graph sampled its lines during the work";
    EXPECT_FALSE(tk::IsLongWorkActive());
    EXPECT_TRUE(MenuAction(MENU_SPEC_SETRESET)->isEnabled());
    QCoreApplication::processEvents();
    // Afterwards the graph is sampled again, for the narrower window and the new bins.
    EXPECT_GT(MainGraphView()->Samplings(), watch.samplingsBefore);
    EXPECT_EQ(StatusMessage(), c.said);
    popups.ClearRecords();
    ws().waveformUnsaved = 0;
    Main()->resize(Main()->width() + 120, Main()->height());
  }
}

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
                   !tk::op::IsMenuItemOffered(gWindow.menuBar, MENU_SPEC_SETRESET);
  });
  timer.start(1);
  QTest::mouseClick(Control<QPushButton>(gWindow.processPanel, PROCESS_OK), Qt::LeftButton);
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
  tk::op::Click(gWindow.processPanel, PROCESS_OK);

  int busyTicks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { busyTicks += tk::IsLongWorkActive(); });
  timer.start(1);
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_GRAPH_PROFILE);
  timer.stop();
  EXPECT_GT(busyTicks, 0);
  EXPECT_FALSE(tk::IsLongWorkActive());
  ASSERT_EQ(popups.multiGraphs().size(), 1u);
  EXPECT_EQ(popups.multiGraphs()[0].title, "Excitation Profile");
}

// The three series of the window, each started from its own dialog as an operator starts it.
enum class Series { kBatch, kSwim, kHadamard };

struct SeriesCase {
  Series series;
  const char* kind;  // as the progress display and the status bar name it
  int files;
};

class SeriesWindowTest : public LongWorkTest {
 protected:
  // Everything up to the OK that starts the series into dir; returns that OK.
  QPushButton* PrepareSeries(Series series, const fs::path& dir, const char* points = "8K",
                             unsigned swimNodesMax = 6) {
    Main()->show();
    if (series == Series::kBatch) {
      // The batch command asks for the calibration first; its OK opens the batch panel.
      tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_BATCH);
      tk::op::Click(gWindow.calibPanel, CALIB_OK);
      const int p = gWindow.batchPanel;
      tk::op::SetValue(p, BATCH_INITMZ, 200.0);
      tk::op::SetValue(p, BATCH_FINALMZ, 201.7);
      tk::op::SetValue(p, BATCH_STEP, 0.3);  // six members
      tk::op::SelectItem(p, BATCH_DATAPNI, "8K");
      tk::op::SelectItem(p, BATCH_BANDWIDTHNI, "1 MHz");
      popups.ChooseDir(dir.string());
      tk::op::Click(p, BATCH_LOAD);
      return Control<QPushButton>(p, BATCH_OK);
    }
    // Set/Reset shows what a batch before left in force: the band is chosen too.
    tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_SETRESET);
    tk::op::Choose(gWindow.setResetPanel, SRESET_DATAPNI, points);
    tk::op::Choose(gWindow.setResetPanel, SRESET_BANDWIDTHNI, "10 MHz");
    window_designs::DiscardIfAsked();
    tk::op::Click(gWindow.setResetPanel, SRESET_OK);
    if (series == Series::kSwim) {
      tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_SWIM);
      const int p = gWindow.swimPanel;
      tk::op::SetValue(p, SWIM_LOWFREQUENCY, 100.0);
      tk::op::SetValue(p, SWIM_HIGHFREQUENCY, 2000.0);
      tk::op::SetValue(p, SWIM_NODES, 1);
      int batch = 0;
      tk::GetCtrlVal(p, SWIM_BATCH, &batch);
      if (!batch) tk::op::Toggle(p, SWIM_BATCH);
      tk::op::SetValue(p, SWIM_NODESMAX, swimNodesMax);
      popups.SaveFile((dir / "swim.swf").string());
      return Control<QPushButton>(p, SWIM_OK);
    }
    tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_HADAMARD);
    const int p = gWindow.hadamardPanel;
    for (double kHz : {500.0, 1000.0, 1500.0, 2000.0, 2500.0}) {  // seven rows
      tk::op::SetValue(p, HADAMARD_FREQVAL, kHz);
      tk::op::Click(p, HADAMARD_ADDTOLIST);
    }
    popups.SaveFile((dir / "had.swf").string());
    return Control<QPushButton>(p, HADAMARD_DO);
  }

  fs::path NewDirectory() {
    dirs.push_back(std::make_unique<QTemporaryDir>());
    return fs::path(dirs.back()->path().toStdString());
  }

  static std::vector<std::string> WaveformFiles(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.path().extension() == ".swf") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  static std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  QLabel* WorkText() const { return Main()->StatusBar()->findChild<QLabel*>("work-step"); }
  QPushButton* WorkCancel() const {
    return Main()->StatusBar()->findChild<QPushButton*>("work-cancel");
  }

  // Runs `action` between the files of a series, after its pass-th file (0: before the first).
  void AtPass(int pass, std::function<void()> action) {
    if (pass == 0) {
      tk::PostEvent(std::move(action));
    } else {
      tk::PostEvent([this, pass, action] { AtPass(pass - 1, action); });
    }
  }

  void ExpectSummary(const SeriesCase& c, int files, const fs::path& dir, bool cancelled) {
    const std::string said = StatusMessage();
    const std::string head =
        std::string(c.kind) + ": " + std::to_string(files) + " files in " + dir.string() + " in ";
    const std::string tail = cancelled ? " s, 0 failed, cancelled" : " s, 0 failed";
    EXPECT_EQ(said.rfind(head, 0), 0u) << said;
    ASSERT_GE(said.size(), head.size() + tail.size()) << said;
    EXPECT_EQ(said.substr(said.size() - tail.size()), tail) << said;
    EXPECT_EQ(StatusLabel("status-message")->text().toStdString(), said);
  }

  std::vector<std::unique_ptr<QTemporaryDir>> dirs;
};

// Each series runs off the user-interface thread: a timer keeps firing while it runs, and the
// progress display names the file in hand. Cancel pressed on the progress display between the
// second and the third file stops the series there: the two files written are complete, the
// bytes of the whole series' first two, and the status bar says what was written.
TEST_F(SeriesWindowTest, SeriesRunOffTheWindowAndStopBetweenFilesOnCancel) {
  const SeriesCase cases[] = {{Series::kBatch, "Batch", 6},
                              {Series::kSwim, "SWIM set", 6},
                              {Series::kHadamard, "Hadamard set", 7}};
  for (const SeriesCase& c : cases) {
    SCOPED_TRACE(c.kind);
    const fs::path whole = NewDirectory();
    QPushButton* ok = PrepareSeries(c.series, whole);
    int busyTicks = 0;
    std::string fileShown;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
      if (!tk::IsLongWorkActive()) return;
      ++busyTicks;
      const std::string text = WorkText()->text().toStdString();
      if (text.find(": file ") != std::string::npos) fileShown = text;
    });
    timer.start(1);
    QTest::mouseClick(ok, Qt::LeftButton);
    timer.stop();
    EXPECT_GT(busyTicks, 0);
    EXPECT_EQ(fileShown.rfind(std::string(c.kind) + ": file ", 0), 0u) << fileShown;
    EXPECT_FALSE(tk::IsLongWorkActive());
    const std::vector<std::string> names = WaveformFiles(whole);
    ASSERT_EQ(names.size(), static_cast<std::size_t>(c.files));
    ExpectSummary(c, c.files, whole, false);

    const fs::path stopped = NewDirectory();
    ok = PrepareSeries(c.series, stopped);
    std::string shownAtCancel;
    bool cancelOffered = false;
    AtPass(2, [&] {
      shownAtCancel = WorkText()->text().toStdString();
      cancelOffered = WorkCancel()->isVisible() && WorkCancel()->isEnabled();
      QTest::mouseClick(WorkCancel(), Qt::LeftButton);
    });
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(cancelOffered);
    const std::string expected =
        std::string(c.kind) + ": file 3 of " + std::to_string(c.files) + ", ";
    EXPECT_EQ(shownAtCancel.rfind(expected, 0), 0u) << shownAtCancel;
    EXPECT_NE(shownAtCancel.find(" s left"), std::string::npos) << shownAtCancel;
    ASSERT_EQ(WaveformFiles(stopped), std::vector<std::string>(names.begin(), names.begin() + 2));
    for (int i = 0; i < 2; ++i)
      EXPECT_TRUE(Bytes(stopped / names[i]) == Bytes(whole / names[i])) << names[i];
    ExpectSummary(c, 2, stopped, true);
    EXPECT_FALSE(WorkCancel()->isVisible());
    // The design file beside the first member is written for a stopped series too, naming that
    // member, with the series' command stopped by Cancel after the files it wrote.
    const auto designOf = [&](const fs::path& dir) {
      std::string error;
      std::optional<synth::DesignFile> file =
          synth::ParseDesignFile(Bytes(synth::DesignFilePath((dir / names[0]).string())), &error);
      EXPECT_TRUE(file) << error;
      return file.value_or(synth::DesignFile{});
    };
    const synth::DesignFile stoppedDesign = designOf(stopped);
    EXPECT_EQ(stoppedDesign.sha256, core::Sha256Hex(Bytes(stopped / names[0])));
    EXPECT_EQ(stoppedDesign.sha256, designOf(whole).sha256);
    const synth::DesignFile wholeDesign = designOf(whole);
    EXPECT_EQ(wholeDesign.command.find("--stop-after"), std::string::npos) << wholeDesign.command;
    EXPECT_NE(stoppedDesign.command.find(" --stop-after 2 "), std::string::npos)
        << stoppedDesign.command;
  }
}

// The window goes on while a member is made, not only between files: with members of 2M samples
// the timer fires many times while the progress display names the same file. (Events let
// through only between files would give it one tick or two per file.)
TEST_F(SeriesWindowTest, TheWindowKeepsProcessingEventsWhileAMemberIsMade) {
  QPushButton* ok = PrepareSeries(Series::kSwim, NewDirectory(), "2M", 2);
  std::map<std::string, int> ticksPerFile;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (tk::IsLongWorkActive()) ++ticksPerFile[WorkText()->text().toStdString().substr(0, 20)];
  });
  timer.start(1);
  QTest::mouseClick(ok, Qt::LeftButton);
  timer.stop();
  int most = 0;
  for (const auto& [shown, ticks] : ticksPerFile) most = std::max(most, ticks);
  EXPECT_GE(most, 5);
  EXPECT_EQ(StatusMessage().rfind("SWIM set: 2 files in ", 0), 0u) << StatusMessage();
}

// A kernel off the window's thread may be writing the values a plot shows: a new size or range
// meanwhile leaves the lines as they were drawn, and once the work has ended (the kernel moving
// the values' change count, as one that changes them does) the graph shows the range it was told
// and the values as they are now.
TEST_F(LongWorkTest, TheGraphCatchesUpWithValuesAndRangeWrittenDuringTheWork) {
  ShowDesignWithProcessOpen();
  QCPGraph* line = MainGraph()->graph(0);
  const auto highestDrawn = [line] {
    bool found = false;
    return line->data()->valueRange(found).upper;
  };
  ASSERT_EQ(highestDrawn(), 100.0);

  std::atomic<bool> written{false}, looked{false};
  double drawnWhileWriting = 0.0;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (!written.load() || looked.load()) return;
    Main()->resize(Main()->width() + 37, Main()->height());
    tk::SetAxisRange(gWindow.swiftPanel, SWIFT_WAVEFORM, tk::VAL_MANUAL, 0.0, 5000.0,
                     tk::VAL_NO_CHANGE, 0.0, 0.0);
    QCoreApplication::processEvents();
    drawnWhileWriting = highestDrawn();
    looked.store(true);
  });
  look.start(1);
  tk::RunOffUiThread([&] {
    std::fill(ws().spectrum.begin(), ws().spectrum.end(), 50.0);
    NoteSpectrumChanged();
    written.store(true);
    while (!looked.load()) std::this_thread::yield();
  });
  look.stop();
  EXPECT_EQ(drawnWhileWriting, 100.0);
  EXPECT_EQ(highestDrawn(), 50.0);
  EXPECT_EQ(MainGraph()->xAxis->range().upper, 5000.0);
}

}  // namespace
