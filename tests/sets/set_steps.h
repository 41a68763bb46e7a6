// Operator steps and file checks shared by the SWIM and Hadamard tests. The designs run at 8K
// data points (4096 bins) so that a whole set of files takes milliseconds.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../ui/setup_steps.h"
#include "core/workspace.h"
#include "ui/window_handles.h"
#include "ui/toolkit/operator.h"
#include "ui/toolkit/toolkit.h"
#include "ui/veldran.h"
#include "window_designs.h"

namespace sets_test {

inline constexpr int kBins = 4096;

// Set/Reset from the menu with 8K data points and the given band, OK: a cleared spectrum of
// 4096 bins in Design.
inline void SetUp8K(const std::string& bandwidth = "10 MHz") {
  const Workspace& w = gWorkspace;
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_SETRESET);
  tk::op::Choose(gWindow.setResetPanel, SRESET_DATAPNI, "8K");
  tk::op::Choose(gWindow.setResetPanel, SRESET_BANDWIDTHNI, bandwidth);
  window_designs::DiscardIfAsked();
  tk::op::Click(gWindow.setResetPanel, SRESET_OK);
  ASSERT_EQ(w.numPoints, kBins);
  ASSERT_EQ(w.spectrum.size(), static_cast<std::size_t>(kBins));
}

// The bin of a frequency as the designs place it: division first, truncated.
inline long long BinOf(double kHz) {
  return static_cast<long long>(kHz / gWorkspace.bandwidthKHz * gWorkspace.numPoints);
}

inline std::vector<char> FileBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The names of the files in a directory, sorted; the series' design file beside its first
// member is left out (the design log's tests look at it).
inline std::vector<std::string> FileNames(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().extension() != ".design") names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The spectrum plot on the main graph shows the spectrum as it is now.
inline testing::AssertionResult GraphShowsSpectrum() {
  for (const tk::Plot& plot : tk::GetPlots(gWindow.swiftPanel, SWIFT_WAVEFORM)) {
    if (plot.color == tk::VAL_RED &&
        std::ranges::equal(setup_test::ValuesOf(plot), gWorkspace.spectrum))
      return setup_test::PictureIsCurrent(plot);
  }
  return testing::AssertionFailure() << "no spectrum plot of the current spectrum on the graph";
}

// A file dialog was asked for as expected, every field of the request compared.
inline testing::AssertionResult RequestIs(const tk::FileSelectRequest& asked,
                                          const tk::FileSelectRequest& expected) {
  auto field = [](const char* name, const auto& got, const auto& want) {
    return got == want ? std::string() : std::string(" ") + name;
  };
  const std::string wrong =
      field("defaultDirectory", asked.defaultDirectory, expected.defaultDirectory) +
      field("defaultSpec", asked.defaultSpec, expected.defaultSpec) +
      field("typeList", asked.typeList, expected.typeList) +
      field("title", asked.title, expected.title) + field("button", asked.button, expected.button) +
      field("restrictDirectory", asked.restrictDirectory, expected.restrictDirectory) +
      field("restrictExtension", asked.restrictExtension, expected.restrictExtension) +
      field("allowCancel", asked.allowCancel, expected.allowCancel) +
      field("allowMakeDirectory", asked.allowMakeDirectory, expected.allowMakeDirectory);
  if (wrong.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the file dialog differs in" << wrong;
}

// The "Save Batch" dialog of both sets.
inline tk::FileSelectRequest SaveBatchRequest() {
  return {.defaultDirectory = "",
          .defaultSpec = "*.swf",
          .suggestedName = "",
          .typeList = "",
          .title = "Save Batch",
          .button = tk::FileButton::Save,
          .restrictDirectory = false,
          .restrictExtension = true,
          .allowCancel = true,
          .allowMakeDirectory = false};
}

// Events an OK button also receives that are no activation.
inline constexpr int kOtherButtonEvents[] = {tk::EVENT_GOT_FOCUS, tk::EVENT_LOST_FOCUS,
                                             tk::EVENT_KEYPRESS, tk::EVENT_LEFT_CLICK,
                                             tk::EVENT_VAL_CHANGED};

}  // namespace sets_test
