/*
 * Turns a spectrum into a waveform through a full complex record of twice as many points. Running
 * sums of the squared bins give each bin its phase, a forward DFT transforms the record in place,
 * and the real part is divided by its peak. One array serves in turn as sums, real part and
 * transform result, so the order of the steps is fixed. The two arrays are reused between calls
 * through one mutex-guarded slot, unless the caller takes them as work, which can then be
 * transformed again for its magnitudes.
 */
#include "complex_synthesis.h"

#include <bit>
#include <cmath>
#include <mutex>
#include <utility>

#include "core/big_arrays.h"
#include "core/stopwatch.h"
#include "synth/fft.h"
#include "synth/parallel.h"

namespace synth_test {
namespace {

using synth::SynthResult;
using synth::SynthStatus;

// The phase loop has the smaller minimum, as it calls cos and sin for each nonzero bin; the other
// loops do much less work per element.
constexpr std::size_t kMinChunk = std::size_t{1} << 17;
constexpr std::size_t kMinPhaseChunk = std::size_t{1} << 14;

// The record arrays kept from the last complex synthesis for the next one of the same size. At
// most one set is kept; a synthesis of another size frees it before allocating its own, and one
// that finds it taken (syntheses side by side) allocates.
struct RecordArrays {
  synth::DoubleBuffer re;
  synth::DoubleBuffer im;
  std::size_t count = 0;
  bool Held() const { return re != nullptr; }
};

class KeptRecord {
 public:
  // Both callbacks capture this, so the object must stay at its address for as long as they can be
  // called; it is a namespace-scope global.
  KeptRecord() {
    core::RegisterKeptArrays([this] { Release(); }, [this] { return Bytes(); });
  }
  // Empties the slot whatever the size asked for. Arrays of another size are freed on return,
  // outside the lock, and the caller gets an empty set. Arrays handed out still hold old values,
  // so the caller has to overwrite them.
  RecordArrays Take(std::size_t count) {
    RecordArrays taken;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      taken = std::move(spare_);
      // Moving the struct leaves its count as it was, so the slot is reset as a whole.
      spare_ = RecordArrays{};
    }
    return taken.Held() && taken.count == count ? std::move(taken) : RecordArrays{};
  }
  // A set whose buffers were already moved away is not held and is ignored, so callers may pass it
  // in regardless. If the slot is occupied, the newcomer is the one dropped.
  void Keep(RecordArrays&& arrays) {
    if (!arrays.Held()) return;
    RecordArrays dropped;  // freed after the lock is let go
    std::lock_guard<std::mutex> lock(mutex_);
    if (spare_.Held())
      dropped = std::move(arrays);
    else
      spare_ = std::move(arrays);
  }
  void Release() {
    RecordArrays dropped;
    std::lock_guard<std::mutex> lock(mutex_);
    dropped = std::move(spare_);
    spare_ = RecordArrays{};
  }
  // Two arrays of count doubles: a kept count of 16384 gives 2 * 16384 * 8 = 262144 bytes.
  std::size_t Bytes() {
    std::lock_guard<std::mutex> lock(mutex_);
    return spare_.Held() ? 2 * spare_.count * sizeof(double) : 0;
  }

 private:
  std::mutex mutex_;
  RecordArrays spare_;
};
KeptRecord gKept;

// Either buffer may come back null when allocation fails, so the caller has to test both.
RecordArrays TakeRecordArrays(std::size_t count, int threads) {
  RecordArrays arrays = gKept.Take(count);
  if (arrays.Held()) return arrays;
  arrays.re = synth::AllocateDoubles(count, threads);
  arrays.im = synth::AllocateDoubles(count, threads);
  arrays.count = count;
  return arrays;
}

// g[i] = G after bin i; returns S, the squares added in index order from 0.0.
double RunningSums(std::span<const double> spectrum, std::span<double> g) {
  double energy = 0.0;
  double sumOfEnergy = 0.0;
  for (std::size_t i = 0; i < spectrum.size(); ++i) {
    const double square = spectrum[i] * spectrum[i];
    energy = energy + square;
    sumOfEnergy = sumOfEnergy + energy;
    g[i] = sumOfEnergy;
  }
  return energy;
}

// Phases from the sums in re, then the record: the lower half s cos(phi) + i s sin(phi) (zeros
// for a bin of 0), the upper half 0.
void PhasesIntoRecord(std::span<const double> spectrum, double totalS, int direction,
                      std::span<double> re, std::span<double> im, int threads) {
  const std::size_t bins = spectrum.size();
  const double half = bins / 2.0, quarter = bins / 4.0, binsD = static_cast<double>(bins);
  synth::ParallelChunks(bins, threads, kMinPhaseChunk, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      if (spectrum[i] == 0.0) {
        re[i] = 0.0;
        im[i] = 0.0;
        continue;
      }
      // The sum in re[i] must be read before the line below overwrites it. No bin reads another
      // bin's element, so the chunks can run side by side.
      const double phase =
          ((direction * 2 * 3.14159) * (half * re[i] / totalS + quarter * static_cast<double>(i))) /
          binsD;
      re[i] = spectrum[i] * std::cos(phase);
      im[i] = spectrum[i] * std::sin(phase);
    }
  });
  synth::ParallelChunks(re.size() - bins, threads, kMinChunk,
                        [&](std::size_t begin, std::size_t end) {
                          for (std::size_t i = bins + begin; i < bins + end; ++i) {
                            re[i] = 0.0;
                            im[i] = 0.0;
                          }
                        });
}

void Fill(std::span<double> w, double value, int threads) {
  synth::ParallelChunks(w.size(), threads, kMinChunk, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) w[i] = value;
  });
}

// x * (1 / m), then the flat top at +-percent / 100, into the waveform.
void NormalizeInto(std::span<const double> realPart, std::span<double> waveform,
                   const PathOptions& options, int threads, SynthResult& result) {
  const core::Clock::time_point start = core::Clock::now();
  const double peak = synth::FindExtremes(realPart, threads).Peak();
  // Stored before the check, so a zero or non-finite peak is reported along with its status.
  result.peak = peak;
  if (peak == 0.0 || !std::isfinite(peak)) {
    result.status = peak == 0.0 ? SynthStatus::kEmptySpectrum : SynthStatus::kBadSpectrum;
    Fill(waveform, 0.0, threads);
    result.timings.normalizeS = core::SecondsSince(start);
    return;
  }
  const double inverse = 1 / peak;
  const double p = options.percent;
  const double hi = p / 100, lo = (-1 * p) / 100;
  synth::ParallelChunks(realPart.size(), threads, kMinChunk,
                        [&](std::size_t begin, std::size_t end) {
                          for (std::size_t i = begin; i < end; ++i) {
                            double value = realPart[i] * inverse;
                            // With percent 50 the limits are 0.5 and -0.5: a scaled 0.8 becomes
                            // 0.5, and -0.7 becomes -0.5.
                            if (options.flatTop) {
                              if (value > hi) value = hi;
                              if (value < lo) value = lo;
                            }
                            waveform[i] = value;
                          }
                        });
  result.timings.normalizeS = core::SecondsSince(start);
}

}  // namespace

SynthResult Synthesize(std::span<const double> spectrum, const PathOptions& options,
                       std::span<double> waveform, SynthWork* work) {
  // A caller that wants the work arrays takes the complex path even when the real-output transform
  // is chosen.
  if (options.realOutputFft && work == nullptr)
    return synth::SynthesizeWaveform(spectrum, options.Kernel(), waveform);
  SynthResult result;
  const std::size_t bins = spectrum.size();
  const std::size_t length = 2 * bins;
  // Zero bins fail here too, since 0 has no single bit set. The largest accepted spectrum has 2^29
  // bins. The waveform is left untouched on this return, as it is when memory runs out or the
  // transform fails.
  if (!std::has_single_bit(bins) || waveform.size() != length || length > (std::size_t{1} << 30)) {
    result.status = SynthStatus::kBadSize;
    return result;
  }
  const int threads = synth::ResolveThreads(options.threads);
  core::Clock::time_point start = core::Clock::now();
  RecordArrays arrays = TakeRecordArrays(length, threads);
  if (!arrays.re || !arrays.im) {
    result.status = SynthStatus::kOutOfMemory;
    return result;
  }
  const std::span<double> re = synth::AsSpan(arrays.re, length);
  const std::span<double> im = synth::AsSpan(arrays.im, length);
  result.timings.allocateS = core::SecondsSince(start);
  start = core::Clock::now();
  const double totalS = RunningSums(spectrum, re);
  // The test is on the sum of squares, so bins of 1e-200 count as empty because their squares
  // underflow to 0, while a bin of 1e200 overflows to infinity and counts as bad, as does a NaN.
  if (totalS == 0.0 || !std::isfinite(totalS)) {
    result.status = totalS == 0.0 ? SynthStatus::kEmptySpectrum : SynthStatus::kBadSpectrum;
    Fill(waveform, 0.0, threads);
    if (work != nullptr) {
      Fill(re, 0.0, threads);
      Fill(im, 0.0, threads);
      *work = SynthWork{std::move(arrays.re), std::move(arrays.im), length};
    }
    // If work took the buffers above, nothing is left to keep and this call does nothing.
    gKept.Keep(std::move(arrays));
    result.timings.phaseS = core::SecondsSince(start);
    return result;
  }
  PhasesIntoRecord(spectrum, totalS, options.direction, re, im, threads);
  result.timings.phaseS = core::SecondsSince(start);
  start = core::Clock::now();
  const bool transformed = synth::ForwardDft(re, im, threads);
  result.timings.fftS = core::SecondsSince(start);
  if (!transformed) {
    result.status = SynthStatus::kFftFailed;
    gKept.Keep(std::move(arrays));
    return result;
  }
  // The status may still turn to empty or bad here; the record is handed over or kept in either
  // case.
  NormalizeInto(re, waveform, options, threads, result);
  if (work != nullptr)
    *work = SynthWork{std::move(arrays.re), std::move(arrays.im), length};
  else
    gKept.Keep(std::move(arrays));
  return result;
}

// Frees only the spare set. Arrays in use by a running synthesis are not in the slot and may be
// kept again when it ends.
void ReleaseComplexStorage() { gKept.Release(); }

// Overwrites the record in work with its transform, so a second call on the same work would start
// from transformed data. A magnitude span that is too short is refused before work is touched.
bool ActualOutput(SynthWork& work, std::span<double> magnitude, int threads) {
  if (magnitude.size() < work.length) return false;
  const std::span<double> re = synth::AsSpan(work.re, work.length);
  const std::span<double> im = synth::AsSpan(work.im, work.length);
  if (!synth::ForwardDft(re, im, threads)) return false;
  synth::ParallelChunks(work.length, threads, kMinChunk, [&](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k)
      magnitude[k] = std::sqrt(re[k] * re[k] + im[k] * im[k]);
  });
  return true;
}

// The caller has to check the returned sum: when it is 0 or not finite, re holds only running sums
// in its lower half and im has not been written.
double BuildPhasedRecord(std::span<const double> spectrum, int direction, std::span<double> re,
                         std::span<double> im, int threads) {
  const double totalS = RunningSums(spectrum, re);
  if (totalS == 0.0 || !std::isfinite(totalS)) return totalS;
  PhasesIntoRecord(spectrum, totalS, direction, re, im, threads);
  return totalS;
}

}  // namespace synth_test
