// One runner for every series of waveform files (the batch notch series, the SWIM and the
// Hadamard sets): a series gives its member count, each member's spectrum and path, the
// generator and band the files are coded for, and the threads; the runner makes, synthesizes
// and writes the members in order and returns one outcome record. Nothing here touches the
// workspace or the user interface: the caller runs it off the window and passes what Cancel
// and the progress display need as a callback between members.
//
// Threads and memory, one rule for every series: members are synthesized several at once on
// worker threads while the calling thread writes them in order, as many as the threads and the
// memory a series may hold allow (PipelineWorkers); each worker has a spectrum of its own. When
// no worker fits (at the largest sizes, or on one thread) the members are made one after
// another on the calling thread in one spectrum and in the caller's waveform when it has their
// size. The transform always runs on one thread and the element-wise passes give the same bits
// on any number, so every file is byte for byte the file of a one-thread run.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>

#include "core/big_arrays.h"
#include "core/generator.h"
#include "synth/swift_kernels.h"

namespace synth {

// Member i's spectrum, written into `spectrum` (the job's bins, cleared); false when it could
// not be made (the member then fails without a file, since a file named for it would not hold
// it). Called on worker threads, several at once: it must touch neither the workspace nor the
// platform.
using MemberSpectrumMaker = std::function<bool(int member, std::span<double> spectrum)>;
// Member i's path, asked on the writing thread.
using MemberPathMaker = std::function<std::string(int member)>;

struct SeriesJob {
  int count = 0;         // members 0 .. count - 1, made and written in that order
  std::size_t bins = 0;  // each member's spectrum; its waveform has twice as many samples
  MemberSpectrumMaker spectrum;
  MemberPathMaker path;
  core::Generator generator = core::Generator::kNationalInstruments;  // the files are coded for
  double bandwidthKHz = 0.0;
  int direction = -1;  // sweep of the phase law: 1 "Up", -1 "Down"
  int threads = 0;     // <= 0: all hardware threads
  // The last member's spectrum handed back (LastMember::spectrum); a series whose caller makes
  // it again from the member's own settings leaves it off and holds one spectrum less at the end.
  bool keepLastSpectrum = true;
};

// What a series did, for the operator's messages, the command line's counts and the benchmarks.
// A member fails when its spectrum cannot be made, it cannot be synthesized or its file cannot
// be written; the series goes on past it.
struct SeriesOutcome {
  int count = 0;           // members the series has
  int made = 0;            // members whose file was attempted
  int written = 0;         // files written
  int failed = 0;          // members without a file
  int emptyMembers = 0;    // files that hold the all-zero waveform: the member's spectrum was empty
  bool cancelled = false;  // stopped between two files
  std::string refused;     // why no member was made; empty when the series ran
  std::string firstFailedPath;  // the first member that failed
  std::string firstFailure;     // why, in the system's words where the system refused
  int workers = 0;              // synthesis threads beside the writing one (0: all on it)
  double wallS = 0.0;
  double designS = 0.0;  // member spectra, summed over the members made
  double synthS = 0.0;   // synthesis, summed over the members made
  double writeS = 0.0;   // coding and writing, on the writing thread
  double waitS = 0.0;    // the writing thread waiting for the next member
};

// The last member made, for the caller to keep.
struct LastMember {
  int index = -1;            // -1: no member was made
  bool synthesized = false;  // waveform holds its samples
  bool spectrumMade = false;
  core::BigArray waveform;  // the array it was made in (empty when none could be had)
  core::BigArray spectrum;  // its spectrum, when the job keeps it and it was made
};

// Told before member `done` is made, of `total`; true stops the series there (Cancel).
using BetweenMembers = std::function<bool(int done, int total)>;

// Runs the job. `reuse` is the caller's waveform: when the members are made one at a time and
// it has their size, they are made in it (a series at the largest sizes then holds one
// waveform, not two); it is given back untouched when no member is made. Never throws for lack
// of memory: when the arrays of one member cannot be had before the first the series is refused,
// and later a member that cannot have them fails.
SeriesOutcome RunSeries(const SeriesJob& job, const BetweenMembers& between, core::BigArray& reuse,
                        LastMember& last);

// The one message after a series: why it was refused, how many files could not be written with
// the first and why, and how many hold an all-zero waveform (emptyCause, when given, says what
// empties a member of this series); "" when every file was written with a waveform.
std::string SeriesReportText(const SeriesOutcome& outcome, const std::string& emptyCause = "");

// The bytes a series of members of `bins` bins may hold at once: half of the available memory
// (MemAvailable), and no more than the larger of kSeriesFloorBytes and one and a half times what
// one synthesis of that size holds (its spectrum and waveform, 24 bytes per bin), so that a series
// at the largest sizes stays near what one Process takes.
inline constexpr double kSeriesFloorBytes = 1024.0 * 1024.0 * 1024.0;
double SeriesBudgetBytes(std::size_t bins, double availableBytes);

// Workers for a series: threads (<= 0: all hardware threads), no more than there are members, and
// no more than the budget holds with availableBytes free: each worker holds its spectrum
// (8 bytes per bin) and a slot for its waveform (16), and the series one slot more and the
// caller's last member (16 each). 0 when threads resolves to 1 or one worker does not fit.
int PipelineWorkers(int threads, int count, std::size_t bins, double availableBytes);
// The same with the available memory the system reports now; 0 under an address-space limit
// (RLIMIT_AS), where an allocation on a worker thread can end the process inside FFTW.
int PipelineWorkers(int threads, int count, std::size_t bins);

}  // namespace synth
