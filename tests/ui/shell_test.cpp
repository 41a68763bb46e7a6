#include "ui/shell.h"
#include "ui/window_handles.h"

#include <vector>

#include "app_fixture.h"
#include "core/calibration.h"

using ShellTest = AppTest;

TEST_F(ShellTest, StartUpLoadsEveryPanelButTheAwgAndDiscardsTheSplash) {
  EXPECT_EQ(ws().generator, core::Generator::kNationalInstruments);
  EXPECT_EQ(gWindow.titlePanel, 0);
  EXPECT_EQ(gWindow.awgPanel, 0);
  for (int handle :
       {gWindow.batchPanel, gWindow.calibPanel, gWindow.hadamardPanel, gWindow.notchesPanel,
        gWindow.notchFreqPanel, gWindow.notchMzPanel, gWindow.processPanel, gWindow.smoothPanel,
        gWindow.setResetPanel, gWindow.swiftPanel, gWindow.swimPanel, gWindow.historyPanel}) {
    EXPECT_GT(handle, 0);
    EXPECT_TRUE(tk::PanelExists(handle));
  }
  // Load order: calibration first (with the splash), then the main panel, then the dialogs.
  const std::vector<int> order = tk::LoadedPanels();
  ASSERT_EQ(order.size(), 12u);
  EXPECT_EQ(order.front(), gWindow.calibPanel);
  EXPECT_EQ(order[1], gWindow.swiftPanel);
  EXPECT_EQ(order.back(), gWindow.historyPanel);
  EXPECT_TRUE(tk::IsPanelVisible(gWindow.swiftPanel));
  EXPECT_FALSE(tk::IsPanelVisible(gWindow.calibPanel));
  EXPECT_EQ(gWindow.menuBar, tk::GetPanelMenuBar(gWindow.swiftPanel));
}

TEST_F(ShellTest, OnlyTheStartCommandsAreChoosableAtStart) {
  const std::vector<int> offered = {
      MENU_FILE_LVORNA,     MENU_FILE_EXIT,        MENU_SPEC_SETRESET, MENU_SPEC_BATCH,
      MENU_SPEC_CALIB,      MENU_HELP_ABOUT,       MENU_GRAPH_HISTORY, MENU_GRAPH_DESIGNFILES,
      MENU_FILE_OPENDESIGN, MENU_FILE_OPENWAVEFORM};
  for (const tk::MenuItemDef& item : tk::GetMenuItems(gWindow.menuBar)) {
    if (item.isMenu || item.separator) continue;
    const bool expected = std::find(offered.begin(), offered.end(), item.id) != offered.end();
    EXPECT_EQ(tk::op::IsMenuItemOffered(gWindow.menuBar, item.id), expected) << item.label;
  }
  EXPECT_THROW(tk::op::ChooseMenuItem(gWindow.menuBar, MENU_GRAPH_CP), tk::Error);
}

// The About box gives the project's version, as the build was told it, and the licence.
TEST_F(ShellTest, AboutShowsTheProjectsVersionAndLicence) {
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_HELP_ABOUT);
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
    int WindowHandles::*panel;
  };
  const Case cases[] = {{MENU_SPEC_SETRESET, &WindowHandles::setResetPanel}};
  for (const Case& c : cases) {
    tk::op::ChooseMenuItem(gWindow.menuBar, c.item);
    EXPECT_TRUE(tk::IsPanelVisible(gWindow.*c.panel));
  }
  // Items offered only later are dispatched by the same handler.
  const Case later[] = {{MENU_SPEC_NOTCHMZ, &WindowHandles::notchMzPanel},
                        {MENU_SPEC_NOTCHFREQ, &WindowHandles::notchFreqPanel},
                        {MENU_SPEC_NOTCHES, &WindowHandles::notchesPanel},
                        {MENU_SPEC_SWIM, &WindowHandles::swimPanel},
                        {MENU_SPEC_HADAMARD, &WindowHandles::hadamardPanel},
                        {MENU_SPEC_SMOOTH, &WindowHandles::smoothPanel},
                        {MENU_SPEC_PROCESS, &WindowHandles::processPanel}};
  for (const Case& c : later) {
    Spectrum_Callback(0, c.item, nullptr, 0);
    EXPECT_TRUE(tk::IsPanelVisible(gWindow.*c.panel)) << c.item;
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
    tk::op::ChooseMenuItem(gWindow.menuBar, item);
    int batch = -1;
    tk::GetCtrlVal(gWindow.calibPanel, CALIB_BATCH, &batch);
    EXPECT_EQ(batch, item == MENU_SPEC_BATCH ? 1 : 0);
    EXPECT_TRUE(tk::IsPanelVisible(gWindow.calibPanel));
    double tesla = 0;
    tk::GetCtrlVal(gWindow.calibPanel, CALIB_, &tesla);
    EXPECT_NEAR(tesla, 9.396623012, 1e-9);
    EXPECT_DOUBLE_EQ(ws().coeffA, 144294492.759753);
  }
}

TEST_F(ShellTest, EachLoadVornaOpensAFreshAwgPanel) {
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_FILE_LVORNA);
  const int first = gWindow.awgPanel;
  EXPECT_TRUE(tk::IsPanelVisible(first));
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_FILE_LVORNA);
  EXPECT_NE(gWindow.awgPanel, first);
  EXPECT_TRUE(tk::PanelExists(first));
  int ni = 0;
  tk::GetCtrlVal(gWindow.awgPanel, AWG_NIARB, &ni);
  EXPECT_EQ(ni, 1);
}

TEST_F(ShellTest, ExitReleasesTheArraysAndEndsTheLoop) {
  ASSERT_TRUE(ResizeSpectrum(16));
  ws().waveform.assign(32, 0.5);
  tk::PostEvent([&] { tk::op::ChooseMenuItem(gWindow.menuBar, MENU_FILE_EXIT); });
  EXPECT_EQ(tk::RunUserInterface(), 0);
  EXPECT_EQ(ws().spectrumAllocated, 0);
  EXPECT_TRUE(ws().spectrum.empty());
}

TEST_F(ShellTest, CloseBoxEndsTheLoopWithoutReleasing) {
  ASSERT_TRUE(ResizeSpectrum(16));
  tk::PostEvent([&] { tk::op::ClosePanel(gWindow.swiftPanel); });
  EXPECT_EQ(tk::RunUserInterface(), 0);
  EXPECT_EQ(ws().spectrumAllocated, 1);
}
