/*
 * Starts and tears down the headless application around each test. The toolkit holds plain
 * pointers to the fixture's view and popup script, so both are set in set-up and cleared in
 * teardown, before those members are destroyed.
 */
#include "app_fixture.h"
#include "ui/window_handles.h"

#include <fstream>
#include <iterator>
#include <random>

#include "app/handlers.h"
#include "ui/shell.h"

std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void DrawingView::GraphPlotsChanged(int panel, int control) {
  for (const tk::Plot& plot : tk::GetPlots(panel, control)) tk::PlotPyramid(panel, control, plot);
}

// No view is set while the loop runs; this one is put back before the loop's value is returned.
int DrawingView::RunLoop() {
  tk::SetView(nullptr);
  const int value = tk::RunUserInterface();
  tk::SetView(this);
  return value;
}

void AppTest::SetUp() {
  StartHeadlessApplication(&popups);
  tk::SetView(&view);
}

void AppTest::TearDown() {
  tk::SetView(nullptr);
  EXPECT_TRUE(popups.AllAnswered()) << "a queued popup answer was never asked for";
  tk::SetPopups(nullptr);
  tk::ResetPlatform();
  ResetWorkspace();
  if (!tempDir_.empty()) {
    // With an error code, a failed removal does not throw out of teardown.
    std::error_code ec;
    std::filesystem::remove_all(tempDir_, ec);
  }
}

const std::filesystem::path& AppTest::TempDir() {
  // Created on the first call only, so tests that write no files leave no directory behind.
  if (tempDir_.empty()) {
    std::random_device rd;
    tempDir_ = std::filesystem::temp_directory_path() /
               ("swift-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(tempDir_);
  }
  return tempDir_;
}

bool AppTest::MenuDimmed(int item) const {
  double dimmed = 0;
  tk::GetMenuBarAttribute(gWindow.menuBar, item, tk::Attr::Dimmed, &dimmed);
  return dimmed != 0;
}
