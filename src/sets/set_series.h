// The members of a SWIM or Hadamard set as the series runner's job: their names after the one
// path the set was given, and each member's spectrum made with the same steps, so the two sets
// cannot drift apart. No workspace, no user interface.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "synth/series_runner.h"

namespace sets {

// A chosen path split for member names.
struct BatchPath {
  std::string base;
  std::string extension;
};

// Split at the last ".swf" in any letter case, searched from the right: the base is everything
// before it and the extension the rest of the path from there, as typed (".SWF", ".swf.bak").
// Without ".swf" the base is the whole path and the extension ".swf".
BatchPath SplitBatchPath(const std::string& path);

// base + "_" + number + extension, the number in decimal zero-filled to four digits. A number of
// five digits or more keeps all of them (a Hadamard set of 16384 rows or more), so no two
// members of a set share a name.
std::string BatchMemberPath(const BatchPath& parts, unsigned number);

}  // namespace sets

// Writes the design of member `number` into `spectrum` (the set's bins, cleared); false when it
// could not. It runs off the user-interface thread, on several threads at once, so it touches
// neither the workspace nor the platform: what it needs is captured before the set begins.
using MemberSpectrum = std::function<bool(unsigned number, std::span<double> spectrum)>;

namespace sets {

// The series runner's job of a set over the numbers first .. last (first <= last; at most
// INT_MAX members): member i is number first + i, its spectrum design(number) followed by the
// 3-bin smoothing when smooth, its file the member path of chosenPath named by the number.
synth::SeriesJob SetSeriesJob(const std::string& chosenPath, unsigned first, unsigned last,
                              bool smooth, MemberSpectrum design, std::size_t bins);

}  // namespace sets
