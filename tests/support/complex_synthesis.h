// The complex synthesis path: the record of 2N built whole and transformed forward by the complex
// transform, its real part normalized and clipped. The program synthesizes through the
// real-output path (synth::SynthesizeWaveform); the tests hold that path to this one, and this one
// to the step-by-step reference (tests/synth/synth_reference.h). Its record arrays are kept for the
// next synthesis of the same size and registered with core's kept arrays, so that it is also a
// holder the set-up and the allocators must give back.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "synth/buffer.h"
#include "synth/swift_kernels.h"

namespace synth_test {

// The complex transform result: re and im of the record after the forward transform, 2N doubles
// each, for ActualOutput.
struct SynthWork {
  synth::DoubleBuffer re;
  synth::DoubleBuffer im;
  std::size_t length = 0;  // 2N
};

// synth::SynthOptions and the path: realOutputFft false, or a SynthWork asked for, takes the
// complex path; otherwise synth::SynthesizeWaveform runs.
struct PathOptions {
  int direction = -1;
  bool flatTop = false;
  float percent = 0.0f;
  int threads = 1;
  bool realOutputFft = true;
  synth::SynthOptions Kernel() const { return {direction, flatTop, percent, threads}; }
};

// The waveform (2N doubles) of N = spectrum.size() bins by the path the options choose. With a
// work, work->re/im receive the complex transform result. On kOutOfMemory, kFftFailed and
// kBadSize the waveform and *work are left as they were.
synth::SynthResult Synthesize(std::span<const double> spectrum, const PathOptions& options,
                              std::span<double> waveform, SynthWork* work = nullptr);

// Frees the record arrays kept for the next complex synthesis of the same size.
void ReleaseComplexStorage();

// Transforms work's record a second time (forward, unscaled, in place) and writes the 2N
// magnitudes sqrt(re^2 + im^2) into magnitude (which may be work.re itself): the record reversed
// in index and scaled by 2N. False when FFTW cannot plan or magnitude is shorter than 2N.
bool ActualOutput(SynthWork& work, std::span<double> magnitude, int threads = 1);

// The running sums (G stored in re), then phases, sin/cos and the record in parallel, as the
// complex path builds it: re and im hold 2N elements; returns S. When S is 0 or not finite the
// record is left unfinished (re holds the running sums).
double BuildPhasedRecord(std::span<const double> spectrum, int direction, std::span<double> re,
                         std::span<double> im, int threads = 1);

}  // namespace synth_test
