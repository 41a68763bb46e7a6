// The window's workflow around a design: what the graph, the readouts and Set/Reset show after a
// series, the question before a design is lost, the hints of dimmed commands, the shortcuts and
// the window's title.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/open_design.h"
#include "ui/window_handles.h"
#include "app_fixture.h"
#include "history/design_log.h"
#include "synth/design_file.h"
#include "ui/shell.h"
#include "ui/toolkit/model.h"
#include "setup_steps.h"
#include "synth/profile_kernels.h"
#include "synth/swift_kernels.h"
#include "window_designs.h"

namespace {

namespace wd = window_designs;

class WorkflowTest : public AppTest {
 protected:
  void Run(const wd::Step& step) { step.run(popups, TempDir()); }

  // The spectrum plot on the graph, which must be the only one and read the workspace's bins.
  std::vector<tk::Plot> Plots() { return tk::GetPlots(gWindow.swiftPanel, SWIFT_WAVEFORM); }
};

// After every kind of series the graph holds one plot of the bins the workspace now holds, drawn
// over the band the workspace now has, and Set/Reset shows that workspace's generator, data points
// and bandwidth.
TEST_F(WorkflowTest, AfterASeriesTheGraphAndSetResetShowTheWorkspace) {
  struct Case {
    const char* name;
    std::vector<wd::Step> steps;
  };
  const std::vector<Case> cases = {
      {"SWIM set",
       {wd::SetUp(false, "16K", "1 MHz", false), wd::Swim(100, 400, 0, 100, 1, 2, false, 3)}},
      {"Hadamard set",
       {wd::SetUp(false, "16K", "1 MHz", false), wd::Hadamard(-1, 1000, {200, 500, 700})}},
      // The series' generator, points and band differ from the design's set-up.
      {"batch notch series",
       {wd::SetUp(true, "8K", "1000", false), wd::BatchNotch(300, 301, 0.5, "16K")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const wd::Step& step : c.steps) Run(step);
    ASSERT_TRUE(popups.messages().empty())
        << popups.messages()[0].title << ": " << popups.messages()[0].text;
    const std::vector<tk::Plot> plots = Plots();
    EXPECT_EQ(plots.size(), 1u);
    const std::span<const double> shown =
        plots.empty() ? std::span<const double>() : plots.back().Y();
    EXPECT_EQ(shown.size(), ws().spectrum.size());
    if (shown.size() == ws().spectrum.size()) {
      EXPECT_TRUE(std::equal(shown.begin(), shown.end(), ws().spectrum.begin()));
      EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](double v) { return v != 0.0; }));
      EXPECT_EQ(plots.back().X(shown.size() - 1), ws().bandwidthKHz *
                                                      static_cast<double>(shown.size() - 1) /
                                                      static_cast<double>(shown.size()));
    }
    const setup_test::Range x = setup_test::XRange();
    EXPECT_EQ(x.lo, 0.0);
    EXPECT_EQ(x.hi, ws().bandwidthKHz);
    EXPECT_EQ(ws().spectrumPlotShown, 1);

    const int p = gWindow.setResetPanel;
    int tek = 0, samples = 0;
    double bandwidth = 0.0;
    tk::GetCtrlVal(p, SRESET_TEKARB, &tek);
    EXPECT_EQ(tek != 0, ws().generator == core::Generator::kTektronix);
    tk::GetCtrlVal(p, tek ? SRESET_DATAPTEK : SRESET_DATAPNI, &samples);
    EXPECT_EQ(samples, static_cast<int>(2 * ws().spectrum.size()));
    tk::GetCtrlVal(p, tek ? SRESET_BANDWIDTHTEK : SRESET_BANDWIDTHNI, &bandwidth);
    EXPECT_EQ(bandwidth, ws().bandwidthKHz);
    popups.ClearRecords();
  }
}

// Two notches and no synthesis are a design too: Set/Reset, Exit and a conversion ask before it
// is lost, with Save, Discard and Cancel. Cancel keeps the design and its Undo; Discard goes on;
// Save processes it with the Process dialog's settings, writes the waveform, then goes on.
TEST_F(WorkflowTest, AnUnprocessedDesignIsNotLostWithoutAQuestion) {
  struct Case {
    const char* command;
    std::function<void()> choose;
    std::function<bool()> wentOn;
  };
  const Case cases[] = {
      {"Set/Reset",
       [this] {
         wd::Menu(MENU_SPEC_SETRESET);
         tk::op::Click(gWindow.setResetPanel, SRESET_OK);
       },
       [this] { return history::gDesignLog.operations.empty(); }},
      {"Exit", [] { wd::Menu(MENU_FILE_EXIT); }, [] { return tk::TheModel().quitRequested; }},
      {"Load VORNA dat File", [] { wd::Menu(MENU_FILE_LVORNA); },
       [this] { return gWindow.awgPanel != 0 && tk::PanelExists(gWindow.awgPanel); }},
  };
  enum Answer { kSave, kDiscard, kCancel };
  for (const Case& c : cases) {
    for (Answer answer : {kCancel, kDiscard, kSave}) {
      SCOPED_TRACE(std::string(c.command) + " " + std::to_string(answer));
      tk::TheModel().quitRequested = false;
      Run(wd::SetUp(false, "8K", "1 MHz", false));
      Run(wd::Notch(false, 100, 200, 20));
      Run(wd::Notch(false, 300, 400, 50));
      const std::vector<double> designed(ws().spectrum.begin(), ws().spectrum.end());
      popups.ClearRecords();
      popups.AnswerChoice(answer);
      const std::filesystem::path saved = TempDir() / "kept.swf";
      std::filesystem::remove(saved);
      std::filesystem::remove(saved.string() + ".design");
      if (answer == kSave) popups.SaveFile(saved.string());
      c.choose();
      ASSERT_EQ(popups.questions().size(), 1u);
      const tk::ScriptedPopups::Question& q = popups.questions()[0];
      EXPECT_EQ(q.title, c.command);
      EXPECT_NE(q.text.find("2 operations"), std::string::npos) << q.text;
      EXPECT_EQ(q.answers, (std::vector<std::string>{"&Save Swift", "&Discard", "&Cancel"}));
      EXPECT_EQ(c.wentOn(), answer != kCancel);
      if (answer == kCancel) {
        EXPECT_TRUE(std::equal(designed.begin(), designed.end(), ws().spectrum.begin()));
        EXPECT_EQ(history::gDesignLog.current, 2u);
        EXPECT_TRUE(tk::op::IsMenuItemOffered(gWindow.menuBar, MENU_GRAPH_UNDO));
      }
      // Saved: the waveform of that design, with the design file that makes it again.
      EXPECT_EQ(std::filesystem::exists(saved), answer == kSave);
      EXPECT_EQ(std::filesystem::exists(saved.string() + ".design"), answer == kSave);
      EXPECT_TRUE(popups.messages().empty());
      if (gWindow.awgPanel && tk::PanelExists(gWindow.awgPanel)) tk::DiscardPanel(gWindow.awgPanel);
      gWindow.awgPanel = 0;
    }
  }
}

// Nothing is asked where nothing would be lost: a Set/Reset with no operation after it, and a
// design saved and not changed since.
TEST_F(WorkflowTest, NothingIsAskedWhenNothingWouldBeLost) {
  Run(wd::SetUp(false, "8K", "1 MHz", false));
  Run(wd::SetUp(false, "8K", "1 MHz", false));
  Run(wd::Notch(false, 100, 200, 20));
  Run(wd::Process(true, false, 99));
  popups.SaveFile((TempDir() / "done.swf").string());
  wd::Menu(MENU_FILE_SAVESW);
  Run(wd::SetUp(false, "8K", "1 MHz", false));
  EXPECT_TRUE(popups.questions().empty());
  // The design after it changes again: the question is back.
  Run(wd::Notch(false, 100, 200, 20));
  EXPECT_TRUE(DesignWouldBeLost());
}

// The title names the file last saved, marked while the design has changed since.
TEST_F(WorkflowTest, TheTitleNamesTheFileLastSavedAndMarksAChange) {
  const auto title = [this] { return tk::GetPanelTitle(gWindow.swiftPanel); };
  EXPECT_EQ(title(), "Swift Waveform Generator");
  Run(wd::SetUp(false, "8K", "1 MHz", false));
  Run(wd::Notch(false, 100, 200, 20));
  EXPECT_EQ(title(), "New design * - Swift Waveform Generator");
  Run(wd::Process(true, false, 99));
  popups.SaveFile((TempDir() / "notch.swf").string());
  wd::Menu(MENU_FILE_SAVESW);
  EXPECT_EQ(title(), "notch.swf - Swift Waveform Generator");
  wd::Menu(MENU_GRAPH_UNDO);
  EXPECT_EQ(title(), "notch.swf * - Swift Waveform Generator");
}

// A dimmed command says why it is dimmed and what to do, as things stand; an offered one says
// nothing of the kind.
TEST_F(WorkflowTest, DimmedCommandsSayWhyAndWhatToDo) {
  const auto hint = [this](int item) { return tk::DimmedHint(gWindow.menuBar, item); };
  const auto says = [&](int item, const std::string& part) {
    const std::string text = hint(item);
    EXPECT_NE(text.find(part), std::string::npos) << item << ": " << text;
  };
  says(MENU_FILE_SAVESW, "choose Set/Reset");
  says(MENU_SPEC_PROCESS, "choose Set/Reset");
  Run(wd::SetUp(false, "8K", "1 MHz", false));
  Run(wd::Notch(false, 100, 200, 20));
  says(MENU_FILE_SAVESW, "Process the design first");
  says(MENU_GRAPH_PROFILE, "Process the design first");
  says(MENU_SPEC_NOTCHMZ, "switch Set/Reset to m/z");
  says(MENU_GRAPH_REDO, "Nothing to redo");
  EXPECT_EQ(hint(MENU_SPEC_PROCESS), "");
  Run(wd::Process(true, false, 99));
  EXPECT_EQ(hint(MENU_FILE_SAVESW), "");
  for (int item : {MENU_SPEC_SMOOTH, MENU_SPEC_PROCESS, MENU_SPEC_SWIM})
    says(item, "Undo (Ctrl+Z) takes Process back");
  // Process taken back, the notch too, the notch done again: nothing to save until Process.
  wd::Menu(MENU_GRAPH_UNDO);
  wd::Menu(MENU_GRAPH_UNDO);
  wd::Menu(MENU_GRAPH_REDO);
  EXPECT_FALSE(tk::op::IsMenuItemOffered(gWindow.menuBar, MENU_FILE_SAVESW));
  says(MENU_FILE_SAVESW, "Process the design first");
}

// Process and the excitation profile say what they do and how far they are, step by step, as the
// series count their files.
TEST_F(WorkflowTest, ProcessAndTheProfileShowTheirSteps) {
  struct Recorder : DrawingView {
    std::vector<std::pair<std::string, int>> seen;  // the step's text and the step in hand
    int total = 0;
    void LongWorkChanged() override {
      const tk::LongWorkState work = tk::GetLongWork();
      if (!work.active || work.total == 0) return;
      total = work.total;
      seen.emplace_back(work.request.title + ": " + work.step, work.done);
    }
  };
  struct Case {
    const char* name;
    std::function<void()> run;
    const char* text;
    int steps;
  };
  const Case cases[] = {
      {"Process", [this] { Run(wd::Process(true, false, 99)); },
       "Process: synthesis of 16384 samples, step", 3},
      {"Excitation Profile", [] { wd::Menu(MENU_GRAPH_PROFILE); },
       "Excitation Profile: profile of 16384 samples, step", 4},
  };
  Run(wd::SetUp(false, "16K", "1 MHz", false));
  Run(wd::Notch(false, 100, 200, 20));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder recorder;
    tk::SetView(&recorder);
    c.run();
    tk::SetView(&view);
    EXPECT_EQ(recorder.total, c.steps);
    ASSERT_FALSE(recorder.seen.empty());
    std::vector<int> done;
    for (const auto& [text, step] : recorder.seen) {
      EXPECT_EQ(text, c.text);
      done.push_back(step);
    }
    EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
    EXPECT_EQ(done.back(), c.steps);
  }
}

// The kernels tell every step in order, from the first to the last: what the window's bar shows
// while they run off its thread.
TEST_F(WorkflowTest, TheSynthesisAndTheProfileTellEachStep) {
  std::vector<double> spectrum(8192, 0.0);
  std::fill(spectrum.begin() + 100, spectrum.begin() + 3000, 100.0);
  std::vector<double> waveform(2 * spectrum.size());
  std::vector<int> steps;
  synth::SynthOptions options;
  options.progress = [&](int done, int total) {
    EXPECT_EQ(total, synth::kSynthesisSteps);
    steps.push_back(done);
  };
  ASSERT_EQ(synth::SynthesizeWaveform(spectrum, options, waveform).status, synth::SynthStatus::kOk);
  EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 3}));
  steps.clear();
  synth::ProfileRequest request;
  request.waveform = waveform;
  request.bandwidthKHz = 1000.0;
  request.progress = [&](int done, int total) {
    EXPECT_EQ(total, synth::kProfileSteps);
    steps.push_back(done);
  };
  ASSERT_TRUE(synth::ProfileOfCodes(request).ok());
  EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 3, 4}));
}

// A design saved with its design file is opened again after other work: the replay makes the same
// spectrum and waveform, bit for bit, and the same operations, so it can be taken back and changed;
// the title names the file. Either the .design file or the .swf beside it opens it.
// (The window binds the command at start-up; here its handler is called as the menu calls it.)
TEST_F(WorkflowTest, OpenDesignReplaysASavedDesign) {
  Run(wd::SetUp(false, "16K", "1 MHz", true));
  Run(wd::Notch(true, 600, 900, 30));
  Run(wd::SwitchMode(false));
  Run(wd::Notch(false, 100, 200, 0));
  Run(wd::Smooth(5));
  Run(wd::Process(true, true, 95));
  const std::filesystem::path swf = TempDir() / "kept.swf";
  popups.SaveFile(swf.string());
  wd::Menu(MENU_FILE_SAVESW);
  const std::vector<double> spectrum(ws().spectrum.begin(), ws().spectrum.end());
  const std::vector<double> waveform(ws().waveform.begin(), ws().waveform.end());
  const std::size_t operations = history::gDesignLog.operations.size();
  for (const std::string& chosen : {swf.string() + ".design", swf.string()}) {
    SCOPED_TRACE(chosen);
    Run(wd::SetUp(true, "8K", "500", false));
    Run(wd::Notch(false, 10, 20, 50));
    popups.AnswerChoice(1);  // Discard the design in force
    popups.OpenFile(chosen);
    OpenDesign_Callback(gWindow.menuBar, MENU_FILE_OPENDESIGN, nullptr, gWindow.swiftPanel);
    ASSERT_TRUE(popups.messages().empty())
        << popups.messages()[0].title << ": " << popups.messages()[0].text;
    EXPECT_TRUE(
        std::equal(spectrum.begin(), spectrum.end(), ws().spectrum.begin(), ws().spectrum.end()));
    EXPECT_TRUE(
        std::equal(waveform.begin(), waveform.end(), ws().waveform.begin(), ws().waveform.end()));
    EXPECT_EQ(history::gDesignLog.operations.size(), operations);
    EXPECT_EQ(tk::GetPanelTitle(gWindow.swiftPanel), "kept.swf - Swift Waveform Generator");
    EXPECT_TRUE(tk::op::IsMenuItemOffered(gWindow.menuBar, MENU_GRAPH_UNDO));
    EXPECT_TRUE(tk::op::IsMenuItemOffered(gWindow.menuBar, MENU_FILE_SAVESW));
    popups.ClearRecords();
  }
}

// A design file the window cannot continue is refused with the reason, before anything changes:
// words the program no longer accepts, a series' command, no command, no design file at all.
TEST_F(WorkflowTest, OpenDesignRefusesWhatItCannotReplayAndChangesNothing) {
  const std::string sha(64, '0');
  const auto designFile = [&](const std::string& name, const std::string& command) {
    const std::filesystem::path path = TempDir() / name;
    std::ofstream(path) << "swift-designer design file\n";  // replaced below when it is one
    synth::DesignFile f;
    f.waveform = "w.swf";
    f.sha256 = sha;
    f.command = command;
    f.noCommand = command.empty() ? "a batch notch series replaced the design" : "";
    std::ofstream(path, std::ios::trunc) << synth::DesignFileText(f);
    return path.string();
  };
  struct Case {
    std::string path;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {designFile("new.design",
                  "swiftgen design --points 16K --bandwidth 1000 --notch-wide 1:2 -o w.swf"),
       "no longer accepts"},
      {designFile("series.design", "swiftgen swim-set --points 16K --bandwidth 1000 -o w.swf"),
       "swiftgen swim-set"},
      {designFile("none.design", ""), "names no command"},
      {(TempDir() / "missing.design").string(), "cannot be read"},
  };
  Run(wd::SetUp(false, "8K", "1 MHz", false));
  Run(wd::Notch(false, 100, 200, 20));
  const std::vector<double> before(ws().spectrum.begin(), ws().spectrum.end());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    popups.ClearRecords();
    popups.OpenFile(c.path);
    OpenDesign_Callback(gWindow.menuBar, MENU_FILE_OPENDESIGN, nullptr, gWindow.swiftPanel);
    ASSERT_EQ(popups.messages().size(), 1u);
    EXPECT_EQ(popups.messages()[0].title, "Open Design");
    EXPECT_NE(popups.messages()[0].text.find(c.reason), std::string::npos)
        << popups.messages()[0].text;
    EXPECT_TRUE(popups.questions().empty());
    EXPECT_TRUE(
        std::equal(before.begin(), before.end(), ws().spectrum.begin(), ws().spectrum.end()));
    EXPECT_EQ(history::gDesignLog.current, 1u);
  }
}

}  // namespace
