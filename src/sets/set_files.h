// Waveform sets written one file per member: the SWIM set over a span of node counts and the
// Hadamard set over the rows of its matrix. Both ask for one path, name their members after it
// and make each member with the same steps, so both live here and the two sets cannot drift
// apart.
#pragma once

#include <functional>
#include <string>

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

// The "Save Batch" dialog both sets open: "*.swf" only, from the current directory, a "Save"
// button, cancel allowed, no new directories. The busy cursor is off while it is up and on again
// after. When no name comes back (cancelled or failed), "Error" / "Must specify a file name." is
// shown and the result is false.
bool AskBatchPath(std::string* path);

// What a set did. A member fails when its spectrum cannot be made, it cannot be synthesized or
// its file cannot be written; the set goes on past it.
struct BatchOutcome {
  unsigned members = 0;
  unsigned failed = 0;
  unsigned emptyMembers = 0;  // written as all-zero waveforms: their spectrum was empty
  std::string refused;        // why no member was made: the directory is in use, or the range
                              // runs backwards
  std::string firstFailedPath;
  std::string firstError;  // why, in the system's words where the system refused
};

// One member per number from first to last inclusive, counting as unsigned (none when first >
// last; the set is then refused, as it is when another series holds the directory). For each: every
// spectrum bin set to 0.0; spectrumPlotShown and outputPlotShown cleared (the plots stay on the
// graph, untracked); design(number) writes the member's spectrum (false: it could not, and the
// member is counted failed without a file, since a file named for it would not hold it);
// SmoothData(3) when smooth; ProcessSwift(0, 0, -1, 0, 0.0); StoreSwift to the member path named by
// the number; numPoints halved back to the bin count. A spectrum left all zero is synthesized and
// stored as the all-zero waveform. Expects the Design state; a member that finds another is not
// synthesized and counts as failed. The busy cursor stays on throughout. Does not redraw:
// afterwards spectrum and waveform hold the last member.
BatchOutcome RunBatchSet(const std::string& chosenPath, unsigned first, unsigned last, bool smooth,
                         const std::function<bool(unsigned number)>& design);

// After a set that was refused, had failed members or wrote all-zero members, the busy cursor
// off and one message box with how many failed, the first failed path and why, and how many are
// silent; nothing when every file was written with a waveform. The operator learns of it once,
// at the end, instead of finding the gap (or the silence) in the directory later.
void ReportBatchFailures(const BatchOutcome& outcome);
