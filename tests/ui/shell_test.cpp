#include "ui/shell.h"

#include <vector>

#include "app_fixture.h"
#include "core/calibration.h"

using ShellTest = AppTest;

TEST_F(ShellTest, StartUpLoadsEveryPanelButTheAwgAndDiscardsTheSplash) {
  EXPECT_EQ(ws().useNIArb, 1);
  EXPECT_EQ(ws().useTekArb, 0);
  EXPECT_EQ(ws().titlePanel, 0);
  EXPECT_EQ(ws().awgPanel, 0);
  for (int handle : {ws().batchPanel, ws().calibPanel, ws().hadamardPanel, ws().notchesPanel,
                     ws().notchFreqPanel, ws().notchMzPanel, ws().processPanel, ws().smoothPanel,
                     ws().setResetPanel, ws().swiftPanel, ws().swimPanel, ws().historyPanel}) {
    EXPECT_GT(handle, 0);
    EXPECT_TRUE(tk::PanelExists(handle));
  }
  // Load order: calibration first (with the splash), then the main panel, then the dialogs.
  const std::vector<int> order = tk::LoadedPanels();
  ASSERT_EQ(order.size(), 12u);
  EXPECT_EQ(order.front(), ws().calibPanel);
  EXPECT_EQ(order[1], ws().swiftPanel);
  EXPECT_EQ(order.back(), ws().historyPanel);
  EXPECT_TRUE(tk::IsPanelVisible(ws().swiftPanel));
  EXPECT_FALSE(tk::IsPanelVisible(ws().calibPanel));
  EXPECT_EQ(ws().menuBar, tk::GetPanelMenuBar(ws().swiftPanel));
}

TEST_F(ShellTest, OnlyTheStartCommandsAreChoosableAtStart) {
  const std::vector<int> offered = {
      MENU_FILE_LVORNA,   MENU_FILE_EXIT,         MENU_SPEC_SETRESET,
      MENU_SPEC_BATCH,    MENU_SPEC_CALIB,        MENU_HELP_ABOUT,
      MENU_GRAPH_HISTORY, MENU_GRAPH_DESIGNFILES, MENU_FILE_OPENDESIGN,
      MENU_FILE_OPENWAVEFORM};
  for (const tk::MenuItemDef& item : tk::GetMenuItems(ws().menuBar)) {
    if (item.isMenu || item.separator) continue;
    const bool expected = std::find(offered.begin(), offered.end(), item.id) != offered.end();
    EXPECT_EQ(tk::op::IsMenuItemOffered(ws().menuBar, item.id), expected) << item.label;
  }
  EXPECT_THROW(tk::op::ChooseMenuItem(ws().menuBar, MENU_GRAPH_CP), tk::Error);
}

// The About box gives the project's version, as the build was told it, and the licence.
TEST_F(ShellTest, AboutShowsTheProjectsVersionAndLicence) {
  tk::op::ChooseMenuItem(ws().menuBar, MENU_HELP_ABOUT);
  ASSERT_EQ(popups.messages().size(), 1u);
  EXPECT_EQ(popups.messages()[0].title, "About Swift Waveform Generator");
  const std::string& text = popups.messages()[0].text;
  EXPECT_EQ(text.rfind("Swift Waveform Generator\nVersion " SWIFT_PROJECT_VERSION "\n", 0), 0u)
      << text;
  EXPECT_NE(text.find("GPL-3.0-or-later"), std::string::npos) << text;
}

TEST_F(ShellTest, DispatchShowsEachDialog) {
  struct Case {
    int item;
    int Workspace::*panel;
  };
  const Case cases[] = {{MENU_SPEC_SETRESET, &Workspace::setResetPanel}};
  for (const Case& c : cases) {
    tk::op::ChooseMenuItem(ws().menuBar, c.item);
    EXPECT_TRUE(tk::IsPanelVisible(ws().*c.panel));
  }
  // Items offered only later are dispatched by the same handler.
  const Case later[] = {{MENU_SPEC_NOTCHMZ, &Workspace::notchMzPanel},
                        {MENU_SPEC_NOTCHFREQ, &Workspace::notchFreqPanel},
                        {MENU_SPEC_NOTCHES, &Workspace::notchesPanel},
                        {MENU_SPEC_SWIM, &Workspace::swimPanel},
                        {MENU_SPEC_HADAMARD, &Workspace::hadamardPanel},
                        {MENU_SPEC_SMOOTH, &Workspace::smoothPanel},
                        {MENU_SPEC_PROCESS, &Workspace::processPanel}};
  for (const Case& c : later) {
    Spectrum_Callback(0, c.item, nullptr, 0);
    EXPECT_TRUE(tk::IsPanelVisible(ws().*c.panel)) << c.item;
  }
  // An item the dispatch does not know shows nothing and hides nothing.
  std::vector<bool> shown;
  for (int panel : tk::LoadedPanels()) shown.push_back(tk::IsPanelVisible(panel));
  const int active = tk::GetActivePanel();
  Spectrum_Callback(0, 999, nullptr, 0);
  std::vector<bool> after;
  for (int panel : tk::LoadedPanels()) after.push_back(tk::IsPanelVisible(panel));
  EXPECT_EQ(after, shown);
  EXPECT_EQ(tk::GetActivePanel(), active);
}

TEST_F(ShellTest, CalibrationAndBatchOpenTheSamePanelWithTheBatchSwitch) {
  for (int item : {MENU_SPEC_BATCH, MENU_SPEC_CALIB, MENU_SPEC_BATCH}) {
    tk::op::ChooseMenuItem(ws().menuBar, item);
    int batch = -1;
    tk::GetCtrlVal(ws().calibPanel, CALIB_BATCH, &batch);
    EXPECT_EQ(batch, item == MENU_SPEC_BATCH ? 1 : 0);
    EXPECT_TRUE(tk::IsPanelVisible(ws().calibPanel));
    double tesla = 0;
    tk::GetCtrlVal(ws().calibPanel, CALIB_, &tesla);
    EXPECT_NEAR(tesla, 9.396623012, 1e-9);
    EXPECT_DOUBLE_EQ(ws().coeffA, 144294492.759753);
  }
}

TEST_F(ShellTest, EachLoadVornaOpensAFreshAwgPanel) {
  tk::op::ChooseMenuItem(ws().menuBar, MENU_FILE_LVORNA);
  const int first = ws().awgPanel;
  EXPECT_TRUE(tk::IsPanelVisible(first));
  tk::op::ChooseMenuItem(ws().menuBar, MENU_FILE_LVORNA);
  EXPECT_NE(ws().awgPanel, first);
  EXPECT_TRUE(tk::PanelExists(first));
  int ni = 0;
  tk::GetCtrlVal(ws().awgPanel, AWG_NIARB, &ni);
  EXPECT_EQ(ni, 1);
}

TEST_F(ShellTest, ExitReleasesTheArraysAndEndsTheLoop) {
  ASSERT_TRUE(ResizeSpectrum(16));
  ws().waveform.assign(32, 0.5);
  tk::PostEvent([&] { tk::op::ChooseMenuItem(ws().menuBar, MENU_FILE_EXIT); });
  EXPECT_EQ(tk::RunUserInterface(), 0);
  EXPECT_EQ(ws().spectrumAllocated, 0);
  EXPECT_TRUE(ws().spectrum.empty());
}

TEST_F(ShellTest, CloseBoxEndsTheLoopWithoutReleasing) {
  ASSERT_TRUE(ResizeSpectrum(16));
  tk::PostEvent([&] { tk::op::ClosePanel(ws().swiftPanel); });
  EXPECT_EQ(tk::RunUserInterface(), 0);
  EXPECT_EQ(ws().spectrumAllocated, 1);
}
