// The numeric steps of the SWIFT synthesis and the sample coding of
// the waveform file, as pure functions over arrays. ProcessSwift,
// StoreSwift and the series apply them to the workspace; benchmarks and
// tests call them directly. Nothing is kept between calls here (the
// transform's plan is kept in fft.cpp), so several members of a series may
// be synthesized at once from different threads.
//
// Bit-exactness: every function computes each output element by the
// arithmetic of the phase law, in double precision, in the order written
// below, so that a design gives the very bits of files written before.
// The running sums of the phase law are sequential; all other passes are
// element-wise and may be split among threads without changing any bit.
// The project builds with -ffp-contract=off (CMakeLists.txt) so that no multiply-add is
// fused silently.
#pragma once

#include <cstddef>
#include <functional>
#include <cstdint>
#include <span>

#include "synth/buffer.h"

namespace synth {

// Peak normalization: m = max if max > |min|, else |min|; every sample is
// multiplied by 1 / m, the reciprocal formed once. Returns m. A peak of 0 or
// one that is not finite leaves w as it is (the caller decides what that
// means; SynthesizeWaveform zeroes it).
double Normalize(std::span<double> w, int threads = 1);

// The largest and smallest sample, and the peak m Normalize uses.
struct Extremes {
  double max = 0.0;
  double min = 0.0;
  double Peak() const { return max > -min ? max : -min; }
};
Extremes FindExtremes(std::span<const double> w, int threads = 1);

// The code of one sample by each rule below.
inline int16_t CodeNISample(double x) {
  double v = x * 32767.0;
  if (v != v) v = 0.0;
  v = v < -32767.0 ? -32767.0 : v;
  v = v > 32767.0 ? 32767.0 : v;
  return static_cast<int16_t>(static_cast<int>(v));
}
inline uint16_t CodeTekSample(double x) {
  double v = ((x + 1) / 2) * 4095.0;
  if (v != v) v = 2047.0;
  v = v < 0.0 ? 0.0 : v;
  v = v > 4095.0 ? 4095.0 : v;
  return static_cast<uint16_t>(static_cast<int>(v));
}

// National Instruments codes: x * 32767 in double, truncated toward zero,
// limited to -32767 .. 32767. Generic codes: a NaN sample (which a correct
// synthesis never yields) becomes 0 instead of undefined behaviour in the
// integer conversion; infinities are limited like any large value.
// out.size() >= w.size().
void CodeNI(std::span<const double> w, std::span<int16_t> out, int threads = 1);

// Tektronix codes: ((x + 1) / 2) * 4095 in double, truncated toward zero,
// limited to 0 .. 4095. A NaN sample becomes 2047, the code of 0.
void CodeTek(std::span<const double> w, std::span<uint16_t> out, int threads = 1);

// --- The whole synthesis --------------------------------------------------

struct SynthOptions {
  int direction = -1;    // d of the phase law: 1 "Up", -1 "Down"
  bool flatTop = false;  // clip to +-percent / 100 after normalization
  float percent = 0.0f;  // single precision, as the dialog delivers it
  int threads = 1;       // worker threads, <= 0: all hardware threads
  // The transform's threads when above 0 (else those of `threads`): a series whose members must
  // give the bits of one-thread transforms may still run the element-wise passes on all threads.
  int fftThreads = 0;
  // Told how far the synthesis is: `done` of kSynthesisSteps (the running sums, the phases and
  // the transform, the normalization), from the thread that runs it; empty: nobody asks.
  std::function<void(int done, int total)> progress;
};
inline constexpr int kSynthesisSteps = 3;

enum class SynthStatus {
  kOk,
  kEmptySpectrum,  // S = 0 (all bins 0) or a zero peak: waveform is all 0.0
  kBadSpectrum,    // S or the peak is not finite (NaN/inf bins): waveform all 0.0
  kOutOfMemory,    // working storage not available; waveform untouched
  kFftFailed,      // FFTW could not plan; waveform untouched
  kBadSize,        // N not a power of two, or waveform.size() != 2N; untouched
};

// Seconds spent per step, for the benchmark break-down.
struct SynthTimings {
  double allocateS = 0.0;   // working storage
  double phaseS = 0.0;      // squares, running sums, phases, record
  double fftS = 0.0;        // plan + execute
  double normalizeS = 0.0;  // peak search, scaling, flat top, copy out
};

struct SynthResult {
  SynthStatus status = SynthStatus::kOk;
  double peak = 0.0;  // m, the peak before normalization
  SynthTimings timings;
};

// The synthesis the program runs (ProcessSwift, the batches), fused and threaded; the tests hold
// it to the complex path (tests/support/complex_synthesis.h) and that to the step-by-step
// reference (tests/synth/synth_reference.h). For N = spectrum.size() bins (a power of two):
// waveform (2N doubles, owned by the caller) receives the normalized and optionally clipped real
// part of the forward transform of the record of 2N, computed from the record's Hermitian half
// as one backward complex transform of length N in place in the waveform (see
// PhasesIntoHalfLength in the source), at a third to a half of the time and memory of the
// complex transform of 2N. Against that complex transform every 16-bit code of a realistic design
// agrees except, now and then, the peak sample, whose x * (1 / m) rounds to 1 instead of
// 1 - 2^-53 (NI 32767 against 32766), or back: both are a peak normalized to within one rounding,
// and a change of FFT thread count moves that last bit the same way. Never throws; on
// kOutOfMemory, kFftFailed and kBadSize the waveform is left as it was.
SynthResult SynthesizeWaveform(std::span<const double> spectrum, const SynthOptions& options,
                               std::span<double> waveform);

// SynthesizeWaveform through the real-output path into a waveform that make() provides (its 2N
// samples, or an empty span when it cannot be had: kOutOfMemory), made while the spectrum's
// running sums, one sequential pass, are taken on another thread: a fresh waveform's first touch
// and the sums then take the time of the longer (at 2^26 samples 50-100 ms and 70 ms). The same
// bits as SynthesizeWaveform into the same values. make() is not called for a spectrum whose
// size is no power of two.
SynthResult SynthesizeWaveformInto(std::span<const double> spectrum, const SynthOptions& options,
                                   const std::function<std::span<double>()>& make);

// Starts making, on a thread of its own, what a synthesis of `bins` bins through the real-output
// path with `threads` will need first (its transform's plan, kept for it), and starts the workers
// of its passes, so that a caller who knows the size early can set the design up meanwhile. The
// synthesis waits for it if it comes first; what it computes is the same either way.
void PrepareSynthesis(std::size_t bins, int threads);

// The 2N magnitudes of the record of 2N transformed forward twice, from the spectrum itself: the
// double transform is the record reversed in index and scaled by 2N, so out[0] = 2N |s[0]|,
// out[k] = 0 for k = 1 .. N and out[2N - j] = 2N |s[j]| for j = 1 .. N-1. It equals the two
// transforms taken up to their rounding (about 1e-12 of the largest value), without the complex
// record of 2N (1 GiB at 2^26 samples). The plot "Display Actual Output" draws these magnitudes
// over the design's bins, made by ActualOutputOverBins below; the tests hold that to this.
// out.size() must be 2 * spectrum.size(); written by `threads` threads, so
// fresh pages of out are first touched there.
void ActualOutputOfSpectrum(std::span<const double> spectrum, std::span<double> out,
                            int threads = 1);

// The actual output over the design's own bins, for drawing against the spectrum: from the 2N
// magnitudes of ActualOutputOfSpectrum (reversed in index), bin j of N is
// magnitude[(2N - j) mod 2N], in percent of the largest of them, written over magnitude[0 ... N-1].
// The upper half, zero up to rounding, is the mirror the double transform makes and is left out. A
// peak of 0 leaves the values at 0. Returns the N values.
std::span<double> OutputOverBins(std::span<double> magnitude);

// OutputOverBins of ActualOutputOfSpectrum's magnitudes, the same N values to the last bit, made
// from the spectrum straight into out (N = spectrum.size() values): without the 2N magnitudes,
// half of which the plot never shows (256 MiB at 2^26 samples). Written by `threads` threads.
void ActualOutputOverBins(std::span<const double> spectrum, std::span<double> out, int threads = 1);

// Whether ActualOutputOverBins would write the spectrum's own values, bit for bit (a design of
// values at or above 0 whose peak is 100 %: the scaling by 2N and back by 100 / peak is then
// exact), so that a plot of the output may show the spectrum itself instead of a copy of it.
bool ActualOutputOverBinsIsTheSpectrum(std::span<const double> spectrum, int threads = 1);

}  // namespace synth
