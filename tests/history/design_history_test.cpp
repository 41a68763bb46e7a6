// The design log in the window: Undo and Redo through every operation of a table of designs
// give each earlier state bit for bit (spectrum, waveform, menus, cursors, mode); the history
// panel, "Copy Design as Command", the `.design` file beside a saved waveform and the check box
// that turns it off.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "app_fixture.h"
#include "ui/window_handles.h"
#include "history/design_log.h"
#include "core/sha256.h"
#include "synth/design_file.h"
#include "ui/shell.h"
#include "window_designs.h"

namespace {

namespace fs = std::filesystem;
using window_designs::Design;
using window_designs::Designs;

// What an operation leaves, as the operator and the synthesis see it.
struct State {
  std::vector<double> spectrum;
  std::vector<double> waveform;  // only once synthesized
  int numPoints = 0;
  int mzMode = 0;
  double cursor1 = 0, cursor2 = 0;
  std::vector<int> menus;
};

std::vector<int> MenuStates() {
  std::vector<int> states;
  for (const tk::MenuItemDef& item : tk::GetMenuItems(gWindow.menuBar)) {
    if (item.isMenu || item.separator) continue;
    double dimmed = 0;
    tk::GetMenuBarAttribute(gWindow.menuBar, item.id, tk::Attr::Dimmed, &dimmed);
    states.push_back(static_cast<int>(dimmed));
  }
  return states;
}

State Take() {
  const Workspace& w = gWorkspace;
  State s;
  s.spectrum.assign(w.spectrum.begin(), w.spectrum.end());
  s.numPoints = w.numPoints;
  if (w.numPoints == 2 * static_cast<int>(w.spectrum.size()))
    s.waveform.assign(w.waveform.begin(), w.waveform.end());
  s.mzMode = w.mzMode;
  tk::GetGraphCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 1, &s.cursor1, nullptr);
  tk::GetGraphCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 2, &s.cursor2, nullptr);
  s.menus = MenuStates();
  // Undo and Redo themselves are offered by position, not by what the operation left.
  return s;
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  // memcmp may not be given the null data() of an empty vector.
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

void ExpectState(const State& want, const std::string& where) {
  const State got = Take();
  EXPECT_TRUE(SameBits(got.spectrum, want.spectrum)) << where << ": spectrum";
  EXPECT_TRUE(SameBits(got.waveform, want.waveform)) << where << ": waveform";
  EXPECT_EQ(got.numPoints, want.numPoints) << where;
  EXPECT_EQ(got.mzMode, want.mzMode) << where;
  EXPECT_EQ(got.cursor1, want.cursor1) << where;
  EXPECT_EQ(got.cursor2, want.cursor2) << where;
  // Undo and Redo are offered by their position in the log; every other item as it was.
  const std::vector<tk::MenuItemDef>& items = tk::GetMenuItems(gWindow.menuBar);
  std::size_t i = 0;
  for (const tk::MenuItemDef& item : items) {
    if (item.isMenu || item.separator) continue;
    if (item.id != MENU_GRAPH_UNDO && item.id != MENU_GRAPH_REDO) {
      EXPECT_EQ(got.menus[i], want.menus[i]) << where << ": menu item " << item.label;
    }
    ++i;
  }
}

class DesignHistoryTest : public AppTest {
 protected:
  // Makes the design in a fresh application; states[k] is what the first k operations left.
  std::vector<State> Make(const Design& d) {
    StartHeadlessApplication(&popups);
    popups.ClearRecords();
    std::vector<State> states;
    for (const window_designs::Step& step : d.steps) {
      step.run(popups, TempDir());
      EXPECT_TRUE(popups.messages().empty())
          << step.name << ": " << (popups.messages().empty() ? "" : popups.messages()[0].text);
      const history::DesignLog& log = history::gDesignLog;
      if (log.active && log.current == states.size()) states.push_back(Take());
      // A second Set/Reset starts again. A cursor drag is no operation: Undo back to the set-up
      // gives the cursors as the set-up left them.
      if (step.name == "Set/Reset" && log.active && log.current == 0) states = {Take()};
    }
    EXPECT_EQ(states.size(), history::gDesignLog.operations.size() + 1) << d.name;
    return states;
  }

  void Choose(int item) { tk::op::ChooseMenuItem(gWindow.menuBar, item); }
};

TEST_F(DesignHistoryTest, UndoGivesEachEarlierStateAndRedoEachLaterOneBitForBit) {
  for (const Design& d : Designs()) {
    const std::vector<State> states = Make(d);
    const std::vector<history::LoggedOperation> ops = history::gDesignLog.operations;
    for (std::size_t k = states.size() - 1; k > 0; --k) {
      Choose(MENU_GRAPH_UNDO);
      ExpectState(states[k - 1], d.name + ", undo of " + history::DescribeOperation(ops[k - 1].op));
    }
    EXPECT_TRUE(MenuDimmed(MENU_GRAPH_UNDO)) << d.name << ": back at the set-up";
    for (std::size_t k = 1; k < states.size(); ++k) {
      Choose(MENU_GRAPH_REDO);
      ExpectState(states[k], d.name + ", redo of " + history::DescribeOperation(ops[k - 1].op));
    }
    EXPECT_TRUE(MenuDimmed(MENU_GRAPH_REDO)) << d.name;
    EXPECT_TRUE(popups.messages().empty()) << d.name;
  }
}

TEST_F(DesignHistoryTest, AnOperationAfterUndoDropsTheUndoneOnes) {
  const Design d{"",
                 {window_designs::SetUp(false, "8K", "10 MHz", false),
                  window_designs::Notch(false, 100, 200, 0), window_designs::Smooth(5)}};
  const std::vector<State> states = Make(d);
  Choose(MENU_GRAPH_UNDO);
  Choose(MENU_GRAPH_UNDO);
  window_designs::Smooth(3).run(popups, TempDir());
  const history::DesignLog& log = history::gDesignLog;
  ASSERT_EQ(log.operations.size(), 1u);
  ASSERT_TRUE(history::Is<design::SmoothOp>(log.operations[0].op));
  EXPECT_EQ(std::get<design::SmoothOp>(log.operations[0].op).windowBins, 3);
  EXPECT_TRUE(MenuDimmed(MENU_GRAPH_REDO));
  // And a Set/Reset starts a log of its own.
  window_designs::SetUp(false, "8K", "10 MHz", false).run(popups, TempDir());
  EXPECT_TRUE(log.operations.empty());
  EXPECT_TRUE(MenuDimmed(MENU_GRAPH_UNDO));
  ExpectState(states[0], "after a second Set/Reset");
}

TEST_F(DesignHistoryTest, HistoryPanelMarksTheOperationInForce) {
  Make({"",
        {window_designs::SetUp(false, "8K", "10 MHz", false),
         window_designs::Notch(false, 100, 200, 25), window_designs::Smooth(5)}});
  Choose(MENU_GRAPH_HISTORY);
  const int panel = gWindow.historyPanel;
  ASSERT_TRUE(tk::IsPanelVisible(panel));
  auto lines = [&] {
    int n = 0;
    tk::GetNumListItems(panel, HISTORY_LIST, &n);
    std::vector<std::string> texts(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) tk::GetLabelFromIndex(panel, HISTORY_LIST, i, &texts[i]);
    return texts;
  };
  const std::string mark = "\u25B6 ";
  std::vector<std::string> shown = lines();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_NE(shown[0].find("Set/Reset: National Instruments, 8192 points, 10000 kHz"),
            std::string::npos);
  EXPECT_NE(shown[1].find("Notch 100 kHz to 200 kHz at 25 %"), std::string::npos);
  EXPECT_NE(shown[2].find("Smooth, window 5 bins"), std::string::npos);
  EXPECT_EQ(shown[2].rfind(mark, 0), 0u);
  // The panel's own Undo moves the mark; the undone line stays for Redo.
  tk::op::Click(panel, HISTORY_UNDO);
  shown = lines();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[1].rfind(mark, 0), 0u);
  EXPECT_NE(shown[2].rfind(mark, 0), 0u);
  EXPECT_FALSE(MenuDimmed(MENU_GRAPH_REDO));
}

// Save Swift through the menu into `path`.
void SaveSwift(tk::ScriptedPopups& popups, const fs::path& path) {
  popups.SaveFile(path.string());
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_FILE_SAVESW);
}

TEST_F(DesignHistoryTest, SaveSwiftWritesTheDesignFileBesideTheWaveform) {
  Make(Designs()[0]);
  const fs::path swf = TempDir() / "notch.swf";
  SaveSwift(popups, swf);
  std::string error;
  const std::optional<synth::DesignFile> f =
      synth::ParseDesignFile(ReadFileBytes(swf.string() + ".design"), &error);
  ASSERT_TRUE(f) << error;
  EXPECT_EQ(f->waveform, "notch.swf");
  EXPECT_EQ(f->sha256, core::Sha256Hex(ReadFileBytes(swf)));
  EXPECT_EQ(f->program, std::string("swift-designer ") + kVersionLine);
  EXPECT_EQ(f->history.size(), history::gDesignLog.operations.size() + 1);
  // Copy Design as Command gives the same command, for another output name.
  Choose(MENU_GRAPH_COPYDESIGN);
  std::string copied = tk::GetClipboardText();
  const std::string tail = " -o design.swf";
  ASSERT_GE(copied.size(), tail.size());
  EXPECT_EQ(copied.substr(copied.size() - tail.size()), tail);
  EXPECT_EQ(copied.substr(0, copied.size() - tail.size()) + " -o notch.swf", f->command);
}

TEST_F(DesignHistoryTest, ADesignFileThatCannotBeWrittenIsReportedAndTheWaveformIsSaved) {
  Make(Designs()[0]);
  const fs::path swf = TempDir() / "notch.swf";
  fs::create_directory(swf.string() + ".design");  // nothing can be renamed over a directory
  SaveSwift(popups, swf);
  ASSERT_EQ(popups.messages().size(), 1u);
  EXPECT_EQ(popups.messages()[0].title, "Save Swift");
  EXPECT_NE(popups.messages()[0].text.find("The waveform was saved as"), std::string::npos);
  EXPECT_NE(popups.messages()[0].text.find("its design file could not be written"),
            std::string::npos);
  EXPECT_GT(fs::file_size(swf), 0u);
  EXPECT_TRUE(fs::is_directory(swf.string() + ".design"));
}

// A settings store of the test's own, standing in for the user's settings between two runs.
struct MemoryStore : tk::SettingsStore {
  std::map<std::string, std::string> values;
  bool Has(const std::string& key) override { return values.count(key) != 0; }
  std::string Get(const std::string& key) override { return values[key]; }
  void Set(const std::string& key, const std::string& value) override { values[key] = value; }
};

TEST_F(DesignHistoryTest, WriteDesignFilesIsRememberedAndTurnsTheFileOff) {
  MemoryStore store;
  tk::SetSettingsStore(&store);
  StartHeadlessApplication(&popups);
  double checked = 0;
  tk::GetMenuBarAttribute(gWindow.menuBar, MENU_GRAPH_DESIGNFILES, tk::Attr::Checked, &checked);
  EXPECT_EQ(checked, 1) << "on by default";
  Choose(MENU_GRAPH_DESIGNFILES);
  EXPECT_EQ(store.values["designFiles"], "0");
  // The next run starts with the box as it was left.
  StartHeadlessApplication(&popups);
  tk::GetMenuBarAttribute(gWindow.menuBar, MENU_GRAPH_DESIGNFILES, tk::Attr::Checked, &checked);
  EXPECT_EQ(checked, 0);
  const std::vector<Design> designs = Designs();
  for (const window_designs::Step& step : designs[0].steps) step.run(popups, TempDir());
  const fs::path swf = TempDir() / "plain.swf";
  // The design file of the waveform that stood there goes with it.
  std::ofstream(swf) << "older bytes";
  std::ofstream(swf.string() + ".design") << "SWIFT design file 1\nSHA-256: of the older bytes\n";
  SaveSwift(popups, swf);
  EXPECT_TRUE(fs::exists(swf));
  EXPECT_FALSE(fs::exists(swf.string() + ".design"));
  tk::SetSettingsStore(nullptr);
}

}  // namespace
