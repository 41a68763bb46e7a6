// The randomized operator: a seeded sequence of the things a person does in the window (menu
// commands, dialog values valid, at the limits and beyond them, OK / CANCEL / close box, rings
// and toggles, cursor drags, presses on the graph with and without Shift or Ctrl, the pointer
// over it, zooms, mode switches, notch lists, small batches, conversions of
// small .dat files, saves), all through the operator door, with the window's invariants checked
// after every step: what the panels show is what the program holds and writes.
//
// To teach it a new command, add a StepKind to the table in operator_walk.cpp: when it is
// available (what is on the screen and offered) and what the operator does. Keep sizes small so
// that a walk of a few hundred steps takes well under a second.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "ui/toolkit/toolkit.h"

namespace walk {

// The set-up that a panel showed when its OK was pressed, for a waveform made from it.
struct Generator {
  bool tek = false;
  int dataPoints = 0;
  double bandwidthKHz = 0.0;
};

struct WalkResult {
  std::uint64_t seed = 0;
  int steps = 0;
  bool ok = true;
  std::string failure;                       // what broke, with the step it broke at
  std::vector<std::string> log;              // every step, as it would be repeated by hand
  std::map<std::string, std::string> files;  // file name -> bytes, of everything written
  // "seed N, steps: ..." ready to print.
  std::string Report() const;
};

// The data points the walk picks from a ring: up to 65536, now and then 262144. A long walk may
// ask for larger sizes (up to `largestDataPoints`, picked as often as the small ones), where the
// m/z axis and the pictures meet other limits.
inline constexpr int kWalkDataPoints = 65536;

// Runs `steps` steps of the walk for `seed` in a fresh headless application whose files go
// under `directory` (created, emptied first). Never throws: a failure is in the result.
WalkResult RunWalk(std::uint64_t seed, int steps, const std::filesystem::path& directory,
                   int largestDataPoints = kWalkDataPoints);

// Runs the seed twice and also fails when the second run wrote other bytes than the first.
WalkResult RunWalkTwice(std::uint64_t seed, int steps, const std::filesystem::path& directory,
                        int largestDataPoints = kWalkDataPoints);

}  // namespace walk
