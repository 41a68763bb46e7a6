// What a reset of the workspace clears: the command line and the Python module start a session
// per command in one process, each from a reset workspace.
#include <gtest/gtest.h>

#include <string>

#include "app/handlers.h"
#include "app_fixture.h"
#include "synth/excitation_profile.h"
#include "window_designs.h"

namespace {

namespace wd = window_designs;

using WorkspaceResetTest = AppTest;

// The note of what made the waveform (a Tektronix design here) names an array by its address; a
// new session's waveform that came another way must be coded for the workspace's generator,
// even when its array is where the last session's was.
TEST_F(WorkspaceResetTest, ANewSessionForgetsWhatMadeTheLastWaveform) {
  for (const wd::Step& step : {wd::SetUp(true, "16K", "625", false), wd::Notch(false, 100, 200, 50),
                               wd::Process(true, false, 100)})
    step.run(popups, TempDir());
  ASSERT_EQ(ws().phase, core::Phase::kSynthesized);
  ASSERT_EQ(ws().generator, core::Generator::kTektronix);
  core::BigArray kept;
  kept.swap(ws().waveform);

  popups.ClearRecords();
  StartHeadlessApplication(&popups, &view);
  ASSERT_EQ(ws().generator, core::Generator::kNationalInstruments);
  ws().waveform.swap(kept);
  ws().numPoints = static_cast<int>(ws().waveform.size());

  synth::ProfileRequest request;
  bool withDesign = true;
  EXPECT_EQ(WorkspaceProfileRequest(&request, &withDesign), "");
  EXPECT_EQ(request.generator, core::Generator::kNationalInstruments);
  EXPECT_FALSE(withDesign);
}

}  // namespace
