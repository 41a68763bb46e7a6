// Operator steps shared by the synthesis and waveform-file tests: a design
// started from Set/Reset, the Process dialog, and a reference synthesis.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "complex_synthesis.h"
#include "core/workspace.h"
#include "ui/window_handles.h"
#include "synth/swift_kernels.h"
#include "ui/toolkit/operator.h"
#include "ui/toolkit/toolkit.h"
#include "ui/veldran.h"
#include "window_designs.h"

namespace synth_test {

// Set/Reset OK with the panel's current choices (at start: NI, 512K, 10000 kHz).
inline void SetResetOk() {
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_SETRESET);
  window_designs::DiscardIfAsked();
  tk::op::Click(gWindow.setResetPanel, SRESET_OK);
}

struct ProcessSettings {
  bool displaySwift = false;
  bool displayOut = false;
  std::string direction = "Down";
  bool flatTop = false;
  double percent = 99.0;
};

// "Process" from the menu, the dialog filled in, OK.
inline void ProcessOk(const ProcessSettings& settings = {}) {
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_PROCESS);
  const int panel = gWindow.processPanel;
  tk::op::SetValue(panel, PROCESS_DISPLAYSWIFT, settings.displaySwift ? 1 : 0);
  tk::op::SetValue(panel, PROCESS_DISPLAYOUT, settings.displayOut ? 1 : 0);
  tk::op::SelectItem(panel, PROCESS_DIRECTION, settings.direction);
  // The percentage is offered only with the flat top on.
  tk::op::Enter(panel, PROCESS_FLATTOP, settings.flatTop ? 1 : 0);
  if (settings.flatTop) tk::op::SetValue(panel, PROCESS_PERCENT, settings.percent);
  tk::op::Click(panel, PROCESS_OK);
}

// The waveform of a spectrum by the synthesis kernel on one thread through
// the complex transform: another path than the one ProcessSwift takes (all
// threads, real-output transform), whose bits the kernel's own tests tie to
// the steps done one by one.
inline std::vector<double> ReferenceWaveform(const std::vector<double>& spectrum, int direction) {
  std::vector<double> waveform(2 * spectrum.size());
  PathOptions options;
  options.direction = direction;
  options.threads = 1;
  options.realOutputFft = false;
  EXPECT_EQ(Synthesize(spectrum, options, waveform).status, synth::SynthStatus::kOk);
  return waveform;
}

inline std::vector<int16_t> NICodes(const std::vector<double>& waveform) {
  std::vector<int16_t> codes(waveform.size());
  synth::CodeNI(waveform, codes);
  return codes;
}

}  // namespace synth_test
