// The members of a batch notch series as pure work: how many there are, where each is centred,
// what its file is called, its spectrum, and a pipeline that synthesizes several members at
// once on worker threads while the caller writes them in order. Nothing here touches the
// workspace or the user interface, so the workers may run while the user-interface thread lets
// events through between files.
//
// Bit-exactness: a member's spectrum is made by the arithmetic MakeNotchMz and SmoothData use
// (design::MzNotchBins, FillBins, SmoothSpectrum), and its waveform by the synthesis kernel with
// a one-thread transform, so each member's file is byte for byte the file of a one-thread run
// whatever the number of workers.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "design/design_kernels.h"
#include "synth/swift_kernels.h"

namespace synth {

// A series of notched ejection waveforms, all in m/z: the centres are init, init + step, ...;
// each member is 100 % over its eject window except its narrower notch window.
struct NotchSeries {
  double initMz = 200.0;
  double finalMz = 2000.0;
  double stepMz = 0.25;
  double widthMz = 0.5;   // notch window, centred on the member's m/z
  double ejectMz = 10.0;  // eject window, centred on the member's m/z
};

struct SeriesCount {
  int count = 0;        // members to make
  std::string problem;  // why there is none; empty when count > 0
};

// ceil(|(final - init) / step|), converted to int by truncation. A quotient that is not finite
// (a step of 0, a NaN) or beyond the range of int makes no member rather than an undefined
// conversion; so does a distance of 0. The problem text says which.
SeriesCount CountMembers(const NotchSeries& series);

// init + i * step: the sign of the step decides the direction, final only the count.
double MemberCentre(const NotchSeries& series, int i);

// "Mass %.4f Width%.4f.swf" of the centre and the notch width, with a '.' whatever the locale.
std::string MemberFileName(double centreMz, double widthMz);

// Names keep four decimals, so members closer than 0.0001 m/z can share one. The first such pair
// of the series' count members ("Members 1 and 2 would both be written as \"...\""), or "" when
// every name is its own. Centres move one way, so only neighbours can coincide; steps of 0.001
// and more are not looked at member by member.
std::string FirstNameClash(const NotchSeries& series, int count);

// How a member's spectrum is placed: the set-up's bin count and band, the calibration the
// notches convert m/z with, and the optional smoothing.
struct MemberDesign {
  int bins = 0;
  double bandwidthKHz = 0.0;
  double coeffA = 0.0;
  double coeffB = 0.0;
  bool smooth = false;
  int smoothWindow = 3;
};

// The member's spectrum (design.bins values): cleared, 100.0 from ejectLow to notchLow and from
// notchHigh to ejectHigh as MakeNotchMz places them (a bound without a finite bin fills nothing),
// then smoothed when asked. Returns the smoothing's status (kDone without smoothing); a refused
// window leaves the spectrum unsmoothed, as SmoothData does.
design::SmoothStatus MakeMemberSpectrum(const NotchSeries& series, const MemberDesign& design,
                                        double centreMz, std::span<double> spectrum);

// One synthesized member: its waveform, held until it is written. Its spectrum is made in the
// array of the thread that makes it and not kept: MakeMemberSpectrum makes it again from the
// centre alone, with the same bits.
struct Member {
  int index = -1;
  core::BigArray waveform;  // 2 * design.bins samples, when status is a synthesis
  SynthStatus status = SynthStatus::kOk;
  bool spectrumMade = false;  // false when its memory could not be had
  double designS = 0.0;       // spectrum made
  double synthS = 0.0;        // SynthesizeWaveform
  bool Synthesized() const {
    return status == SynthStatus::kOk || status == SynthStatus::kEmptySpectrum ||
           status == SynthStatus::kBadSpectrum;
  }
};

struct MemberJob {
  NotchSeries series;
  MemberDesign design;
  int direction = -1;  // sweep: 1 "Up", -1 "Down"
  int count = 0;
  // Threads of each member's element-wise passes (<= 0: all); the transform always runs on one,
  // so every file has the bits of a one-thread run.
  int passThreads = 1;
};

// Makes member i into m, its spectrum into `spectrum` (both reused when they have the size
// already). Never throws: memory that cannot be had is status kOutOfMemory.
void ComputeMember(const MemberJob& job, int i, Member& m, core::BigArray& spectrum);

// The bytes a series of members of `bins` bins may hold at once: half of the available memory
// (MemAvailable), and no more than the larger of kSeriesFloorBytes and one and a half times what
// one synthesis of that size holds (its spectrum and waveform, 24 bytes per bin), so that a series
// at the largest sizes stays near what one Process takes.
inline constexpr double kSeriesFloorBytes = 1024.0 * 1024.0 * 1024.0;
double SeriesBudgetBytes(int bins, double availableBytes);

// Workers for a job: threads (<= 0: all hardware threads), no more than there are members, and
// no more than the budget holds with availableBytes free: each worker holds its spectrum
// (8 bytes per bin) and a slot for its waveform (16), and the pipeline one slot more and the
// caller's last member (16 each). 0 when threads resolves to 1 or one worker does not fit:
// members are then made one after another on the calling thread, in one spectrum and one
// waveform, their passes on all the threads.
int PipelineWorkers(int threads, int count, int bins, double availableBytes);
// The same with the available memory the system reports now.
int PipelineWorkers(int threads, int count, int bins);

// Members synthesized ahead on worker threads, at most workers + 1 of them held at a time: a
// worker takes the next index once its slot has been released. The caller takes them in order
// with WaitForMember and gives each back with ReleaseMember; StopMembers (also on destruction)
// lets the workers finish the member in hand and joins them. The members made ahead of a stop
// are simply dropped. Without workers the one slot is made in WaitForMember and keeps the last
// member made until the next is.
struct MemberPipeline {
  MemberPipeline() = default;
  MemberPipeline(const MemberPipeline&) = delete;
  MemberPipeline& operator=(const MemberPipeline&) = delete;
  ~MemberPipeline();

  MemberJob job;
  std::vector<Member> slots;
  std::vector<core::BigArray> spectra;  // one per worker (one for the caller without workers)
  std::vector<int> ready;               // per slot: the index it holds, -1 while free or being made
  std::vector<std::thread> workers;
  std::mutex mutex;
  std::condition_variable changed;
  int next = 0;      // next index a worker takes
  int released = 0;  // indices below this have been given back
  bool stop = false;
};

// Starts `workers` threads (0: none, members are made inside WaitForMember on the job's pass
// threads; with workers each member's passes run on its worker alone). A thread that cannot be
// started leaves the others to do the work; with none at all the members are made on the
// calling thread.
void StartMembers(MemberPipeline& pipeline, const MemberJob& job, int workers);
// Member i, once made; i must be the next index not yet released.
Member& WaitForMember(MemberPipeline& pipeline, int i);
void ReleaseMember(MemberPipeline& pipeline, int i);
void StopMembers(MemberPipeline& pipeline);

}  // namespace synth
