// The workspace's phase through the window's steps, and the menus each step gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "ui/window_handles.h"
#include "ui/shell.h"
#include "window_designs.h"

namespace {

namespace wd = window_designs;
using core::Phase;

class PhaseTest : public AppTest {
 protected:
  // The items of the main menu bar that can be chosen now, by id.
  std::vector<int> Offered() {
    std::vector<int> offered;
    for (const tk::MenuItemDef& item : tk::GetMenuItems(gWindow.menuBar))
      if (!item.isMenu && !item.separator && tk::op::IsMenuItemOffered(gWindow.menuBar, item.id))
        offered.push_back(item.id);
    std::sort(offered.begin(), offered.end());
    return offered;
  }
};

wd::Step MenuStep(const char* name, int item) {
  return {name, [=](tk::ScriptedPopups&, const std::filesystem::path&) { wd::Menu(item); }};
}

// What is offered at every step besides the step's own items: the file and window commands that
// never change.
std::vector<int> With(std::vector<int> items) {
  for (int always :
       {MENU_FILE_LVORNA, MENU_FILE_EXIT, MENU_SPEC_SETRESET, MENU_SPEC_BATCH, MENU_GRAPH_HISTORY,
        MENU_GRAPH_DESIGNFILES, MENU_FILE_OPENDESIGN, MENU_FILE_OPENWAVEFORM, MENU_HELP_ABOUT})
    items.push_back(always);
  std::sort(items.begin(), items.end());
  return items;
}

// Each step that changes the phase, in an order an operator may take them, with the phase it
// leaves and every menu item it leaves offered. The design commands follow the phase and the
// mode; "Save Swift", the zooms and the calibration follow the steps of the design, and keep
// their state through a series or a conversion.
TEST_F(PhaseTest, EachStepSetsThePhaseAndTheMenusItGives) {
  const std::vector<int> graph = {MENU_SPEC_ZIN, MENU_SPEC_ZLAST,       MENU_SPEC_ZFULL,
                                  MENU_GRAPH_CP, MENU_GRAPH_EXPORTPLOT, MENU_GRAPH_EXPORTDATA};
  auto join = [](std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::vector<int> designKHz =
      join(graph, {MENU_SPEC_NOTCHFREQ, MENU_SPEC_NOTCHES, MENU_SPEC_SWIM, MENU_SPEC_HADAMARD,
                   MENU_SPEC_SMOOTH, MENU_SPEC_PROCESS, MENU_GRAPH_COPYDESIGN});
  const std::vector<int> designMz =
      join(graph, {MENU_SPEC_NOTCHMZ, MENU_SPEC_SWIM, MENU_SPEC_HADAMARD, MENU_SPEC_SMOOTH,
                   MENU_SPEC_PROCESS, MENU_GRAPH_COPYDESIGN, MENU_GRAPH_UNDO});
  const std::vector<int> synthesized =
      join(graph, {MENU_FILE_SAVESW, MENU_GRAPH_PROFILE, MENU_GRAPH_EJECT, MENU_GRAPH_COPYDESIGN});
  struct Case {
    wd::Step step;
    Phase phase;
    std::vector<int> offered;
  };
  const Case cases[] = {
      {wd::SetUp(false, "16K", "1 MHz", false), Phase::kDesigning,
       With(join(designKHz, {MENU_SPEC_CALIB}))},
      // A notch takes the calibration away; the phase stays.
      {wd::Notch(false, 100, 200, 50), Phase::kDesigning, With(join(designKHz, {MENU_GRAPH_UNDO}))},
      // The mode moves the offer to the m/z notch only.
      {wd::SwitchMode(true), Phase::kDesigning, With(designMz)},
      {wd::Process(true, false, 100), Phase::kSynthesized,
       With(join(synthesized, {MENU_GRAPH_UNDO}))},
      {MenuStep("undo", MENU_GRAPH_UNDO), Phase::kDesigning,
       With(join(designMz, {MENU_GRAPH_REDO}))},
      {MenuStep("redo", MENU_GRAPH_REDO), Phase::kSynthesized,
       With(join(synthesized, {MENU_GRAPH_UNDO}))},
      // The conversion ends the design log; Save Swift keeps the state the synthesis gave it.
      {wd::Convert(false), Phase::kConverted, With(synthesized)},
      {wd::SetUp(false, "16K", "1 MHz", false), Phase::kDesigning,
       With(join(designKHz, {MENU_SPEC_CALIB}))},
      // A SWIM set leaves its last member to design on.
      {wd::Swim(100, 400, 0, 100, 1, 2, false, 3), Phase::kDesigning,
       With(join(designKHz, {MENU_SPEC_CALIB, MENU_GRAPH_UNDO}))},
      // A batch notch series leaves its last member's waveform; Save Swift stays dimmed as the
      // set-up left it.
      {wd::BatchNotch(300, 301, 0.5, "16K"), Phase::kSynthesized,
       With(join(graph, {MENU_SPEC_CALIB, MENU_GRAPH_COPYDESIGN}))},
      {wd::Convert(true), Phase::kConverted,
       With(join(graph,
                 {MENU_SPEC_CALIB, MENU_GRAPH_PROFILE, MENU_GRAPH_EJECT, MENU_GRAPH_COPYDESIGN}))},
  };
  EXPECT_EQ(ws().phase, Phase::kNoDesign);
  EXPECT_EQ(Offered(), With({MENU_SPEC_CALIB}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step.name);
    c.step.run(popups, TempDir());
    // The m/z switch opens the calibration dialog; it is left as it was.
    if (tk::IsPanelVisible(gWindow.calibPanel)) tk::op::Click(gWindow.calibPanel, CALIB_CANCEL);
    EXPECT_TRUE(popups.messages().empty()) << popups.messages()[0].text;
    popups.ClearRecords();
    EXPECT_EQ(ws().phase, c.phase);
    EXPECT_EQ(DesignCommandsOffered(), c.phase == Phase::kDesigning);
    EXPECT_EQ(Offered(), c.offered);
  }
}

// The phase, not a menu item's state, decides whether the design may be processed: a Process
// dialog left open across a conversion refuses, though nothing dims a dialog's OK.
TEST_F(PhaseTest, ProcessFollowsThePhaseNotTheMenu) {
  wd::SetUp(false, "16K", "1 MHz", false).run(popups, TempDir());
  wd::Menu(MENU_SPEC_PROCESS);
  wd::Convert(false).run(popups, TempDir());
  ASSERT_EQ(ws().phase, Phase::kConverted);
  // The menu item alone offered again does not make a design of the converted waveform.
  tk::SetMenuBarAttribute(gWindow.menuBar, MENU_SPEC_PROCESS, tk::Attr::Dimmed, 0);
  popups.ClearRecords();
  tk::op::Click(gWindow.processPanel, PROCESS_OK);
  ASSERT_EQ(popups.messages().size(), 1u);
  EXPECT_EQ(popups.messages()[0].title, "Process Swift");
  EXPECT_EQ(popups.messages()[0].text.rfind("There is no spectrum design to process", 0), 0u)
      << popups.messages()[0].text;
  EXPECT_EQ(ws().phase, Phase::kConverted);
}

}  // namespace
