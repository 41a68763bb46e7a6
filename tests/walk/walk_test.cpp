// The randomized operator over a fixed set of seeds: every seed that once found a fault stays
// here, beside a run of plain seeds. A failure prints the seed and the steps that reproduce it
// (scripts/operator-walk.sh runs fresh seeds for as long as asked).
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "address_space_limit.h"
#include "core/sha256.h"
#include "operator_walk.h"
#include "run_tool.h"
#include "synth/design_file.h"
#include "synth/open_waveform.h"

namespace {

std::filesystem::path WalkDirectory() {
  std::random_device rd;
  return std::filesystem::temp_directory_path() /
         ("swift-walk-" + std::to_string(rd()) + "-" + std::to_string(rd()));
}

void ExpectWalkPasses(std::uint64_t seed, int steps) {
  const std::filesystem::path directory = WalkDirectory();
  const walk::WalkResult result = walk::RunWalkTwice(seed, steps, directory);
  std::error_code ec;
  std::filesystem::remove_all(directory, ec);
  EXPECT_TRUE(result.ok) << result.Report();
}

constexpr int kSteps = 300;

// Seeds that found a fault the code now mends, each noted with what it found:
//   1   a batch left the design commands offered on its members' sample count
//   7, 9  files coded for another generator than their set-up: a generator toggle switched the
//         workspace's generator under a design
//   11  a batch cancelled before its first file left numPoints at the batch's data points
//   13  a data-point ring pick resized the design, which CANCEL then kept
//   26  the generator toggles switched a design's generator before any OK
//   46  a batch closed during its run before its first file broke the point count
//   1038  a Hadamard dialog left open made a set on a converted count that matched the bins
//   90051, 90535  the walk's own record took a refused Process for a synthesis
//   1052, 1069  the status bar read the cursors' bins on the band before a conversion (as 1003
//         and 1008 did after a vorna.ini and an Undo)
//   13, 1038, 1069, 90051 (and plain seeds 1000, 1014, 1021, 1026)  false pictures: a mode switch
//         keeping the other unit's numbers, plots left on a calibration no longer in force,
//         views off the band after Zoom Last or a calibration OK, a part of the spectrum drawn
//         over the whole band after a conversion
TEST(OperatorWalk, RegressionSeeds) {
  for (std::uint64_t seed : {1ull, 7ull, 9ull, 11ull, 13ull, 26ull, 46ull, 1038ull, 1052ull,
                             1069ull, 90051ull, 90535ull, 13295258624722414646ull})
    ExpectWalkPasses(seed, kSteps);
}

// Plain seeds in four groups, so that ctest can run them side by side. The sanitizer build,
// several times slower, walks the first three of each group.
class PlainSeeds : public testing::TestWithParam<int> {};

TEST_P(PlainSeeds, Pass) {
  const std::uint64_t first = 1000 + 10 * static_cast<std::uint64_t>(GetParam());
  const std::uint64_t count = kAddressSanitizer ? 3 : 10;
  for (std::uint64_t seed = first; seed < first + count; ++seed) ExpectWalkPasses(seed, kSteps);
}

INSTANTIATE_TEST_SUITE_P(OperatorWalk, PlainSeeds, testing::Range(0, 4));

// Every design file the walks leave beside the waveform it still describes (same SHA-256) names
// a command, and that command run through swiftgen writes the same bytes; swiftgen eject maps
// each such waveform.
TEST(OperatorWalk, RecordedCommandsWriteTheSameBytes) {
  int verified = 0;
  for (std::uint64_t seed = 2000; seed < 2010; ++seed) {
    const std::filesystem::path directory = WalkDirectory();
    const walk::WalkResult result = walk::RunWalk(seed, kSteps, directory);
    ASSERT_TRUE(result.ok) << result.Report();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
      if (entry.path().extension() != ".design") continue;
      std::string error;
      const std::optional<synth::DesignFile> f =
          synth::ParseDesignFile(Slurp(entry.path()), &error);
      ASSERT_TRUE(f) << entry.path() << ": " << error;
      const std::filesystem::path swf = entry.path().parent_path() / f->waveform;
      if (core::Sha256Hex(Slurp(swf)) != f->sha256) continue;
      if (f->command.empty() && f->noCommand.rfind(kOpenedReason, 0) == 0) continue;
      EXPECT_FALSE(f->command.empty())
          << "seed " << seed << ", " << swf.filename() << " names no command: " << f->noCommand;
      const ToolRun run = RunTool(SWIFTGEN_PATH, {"verify", swf.string()}, directory);
      EXPECT_EQ(run.exitCode, 0) << "seed " << seed << ", " << swf.filename() << ": " << run.err
                                 << "\n"
                                 << f->command << "\n"
                                 << result.Report();
      ++verified;
      // The ejection map reads every waveform the walk leaves: a map (exit 0, nothing asked),
      // or no map (exit 3) with a reason that names the file (a silent waveform has no map),
      // never a crash.
      const ToolRun map =
          RunTool(SWIFTGEN_PATH, {"eject", swf.string(), "--amplitude-vpp", "100"}, directory);
      EXPECT_TRUE(map.exitCode == 0 ||
                  (map.exitCode == 3 && map.err.find(swf.filename().string()) != std::string::npos))
          << "seed " << seed << ", " << swf.filename() << ": exit " << map.exitCode << " "
          << map.err;
    }
    std::error_code ec;
    std::filesystem::remove_all(directory, ec);
  }
  EXPECT_GT(verified, 0) << "no walk left a design file to verify";
}

}  // namespace
