// The synthesis steps and the sample coding. The synthesis makes three
// passes over big arrays besides the transform: one sequential pass for the
// running sums (their order is fixed: changing it moved outputs by up to
// 3.7e-6, a tenth of a 16-bit step), one parallel pass for phases, sin/cos and
// the record, and the peak search plus scaling. The sin/cos pass dominates:
// glibc costs about 20 ns a pair at phases of 5e7 rad (more beyond 1e8 rad,
// where its exact reduction takes over), hence the threads, and no sin/cos
// for bins of magnitude 0, which most designs leave outside their band.
#include "synth/swift_kernels.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "synth/fft.h"
#include "synth/parallel.h"

namespace synth {
namespace {

// Below this many elements per thread, starting a thread costs more than it saves.
constexpr std::size_t kMinChunk = std::size_t{1} << 15;

using Clock = std::chrono::steady_clock;
double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

bool IsPowerOfTwo(std::size_t n) { return n != 0 && (n & (n - 1)) == 0; }

// The phase of bin i from the running sum G; the stated brackets, left to right.
inline double PhaseOfBin(int direction, double half, double quarter, double bins, double g,
                         double totalS, std::size_t i) {
  return ((direction * 2 * 3.14159) * (half * g / totalS + quarter * static_cast<double>(i))) /
         bins;
}

// The sequential part of the phase law: g[i] = G after bin i. Returns the
// final E, which is S: the same squares added in the same order from 0.0.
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

enum class RecordLayout {
  kComplex,        // re/im of 2N: the lower half a + ib, the upper half 0
  kHermitianHalf,  // re/im of N + 1: MakeHermitianHalf's form for the c2r transform
};

// Phases from g (which may be re itself), then the record, element-wise.
void PhasesIntoRecord(std::span<const double> spectrum, double totalS, int direction,
                      RecordLayout layout, std::span<double> re, std::span<double> im,
                      int threads) {
  const std::size_t bins = spectrum.size();
  const double half = bins / 2.0;
  const double quarter = bins / 4.0;
  const double binsD = static_cast<double>(bins);
  const bool hermitian = layout == RecordLayout::kHermitianHalf;
  ParallelChunks(bins, threads, kMinChunk, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      // s cos(phi) and s sin(phi) are zeros when s is: the same values,
      // whatever the sign of the zero (which no sum with a non-zero term and
      // no sample code can see), without a sin/cos of a large phase.
      double a = 0.0;
      double b = 0.0;
      if (spectrum[i] != 0.0) {
        const double phase = PhaseOfBin(direction, half, quarter, binsD, re[i], totalS, i);
        a = spectrum[i] * std::cos(phase);
        b = spectrum[i] * std::sin(phase);
      }
      if (hermitian && i != 0) {
        re[i] = a * 0.5;
        im[i] = -(b * 0.5);
      } else {
        re[i] = a;
        im[i] = hermitian ? 0.0 : b;
      }
    }
  });
  if (hermitian) {
    re[bins] = 0.0;
    im[bins] = 0.0;
  } else {
    const std::size_t upper = re.size() - bins;
    ParallelChunks(upper, threads, kMinChunk, [&](std::size_t begin, std::size_t end) {
      for (std::size_t i = bins + begin; i < bins + end; ++i) {
        re[i] = 0.0;
        im[i] = 0.0;
      }
    });
  }
}

// dst[i] = src[i] * inverse (kScale), then the flat-top clip (clip): the
// normalization and flat top of steps 8 and 9 in one pass per element, in
// the stated order, so the result is the same bits as two passes.
template <bool kScale>
void ScaleAndClip(std::span<const double> src, std::span<double> dst, double inverse, bool clip,
                  double hi, double lo, int threads) {
  ParallelChunks(src.size(), threads, kMinChunk, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      double value = kScale ? src[i] * inverse : src[i];
      if (clip) {
        if (value > hi) value = hi;
        if (value < lo) value = lo;
      }
      dst[i] = value;
    }
  });
}

struct ClipLevels {
  double hi;
  double lo;
};
ClipLevels ClipLevelsOf(float percent) {
  const double p = percent;
  return {p / 100, (-1 * p) / 100};
}

void Fill(std::span<double> w, double value, int threads) {
  ParallelChunks(w.size(), threads, kMinChunk, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) w[i] = value;
  });
}

inline int16_t CodeNIOne(double x) {
  double v = x * 32767.0;
  if (v != v) v = 0.0;
  v = v < -32767.0 ? -32767.0 : v;
  v = v > 32767.0 ? 32767.0 : v;
  return static_cast<int16_t>(static_cast<int>(v));
}

inline uint16_t CodeTekOne(double x) {
  double v = ((x + 1) / 2) * 4095.0;
  if (v != v) v = 2047.0;
  v = v < 0.0 ? 0.0 : v;
  v = v > 4095.0 ? 4095.0 : v;
  return static_cast<uint16_t>(static_cast<int>(v));
}

// One set of record arrays kept from the last synthesis for the next one of
// the same size (a batch member, the operator's next Process): fresh arrays
// of 2^25 doubles cost more to first touch than to fill. At most one set is
// kept; a synthesis of another size frees it before allocating its own, and
// a synthesis that finds it taken (concurrent batch members) allocates.
struct RecordArrays {
  DoubleBuffer re;
  DoubleBuffer im;
  std::size_t count = 0;
};
std::mutex gSpareMutex;
RecordArrays gSpare;

RecordArrays TakeRecordArrays(std::size_t count, int threads) {
  RecordArrays arrays;
  {
    std::lock_guard<std::mutex> lock(gSpareMutex);
    if (gSpare.re && gSpare.count == count) return std::move(gSpare);
    if (gSpare.re) arrays = std::move(gSpare);  // freed below, outside the lock
    gSpare = RecordArrays{};
  }
  arrays = RecordArrays{};
  // Fresh pages are touched on all threads here: the running sums that write
  // them first run on one.
  arrays.re = AllocateDoubles(count, threads);
  arrays.im = AllocateDoubles(count, threads);
  arrays.count = count;
  return arrays;
}

void KeepRecordArrays(RecordArrays&& arrays) {
  if (!arrays.re || !arrays.im) return;
  RecordArrays dropped;
  std::lock_guard<std::mutex> lock(gSpareMutex);
  if (gSpare.re)
    dropped = std::move(arrays);
  else
    gSpare = std::move(arrays);
}

}  // namespace

void ReleaseSynthesisStorage() {
  RecordArrays dropped;
  {
    std::lock_guard<std::mutex> lock(gSpareMutex);
    dropped = std::move(gSpare);
    gSpare = RecordArrays{};
  }
  ReleaseKeptPlans();
}

double SumOfSquares(std::span<const double> spectrum, std::span<double> squares) {
  double total = 0.0;
  for (std::size_t i = 0; i < spectrum.size(); ++i) {
    squares[i] = spectrum[i] * spectrum[i];
    total = total + squares[i];
  }
  return total;
}

void PhaseLaw(std::span<const double> squares, double totalS, int direction,
              std::span<double> phase) {
  const std::size_t bins = squares.size();
  const double half = bins / 2.0;
  const double quarter = bins / 4.0;
  double energy = 0.0;
  double sumOfEnergy = 0.0;
  for (std::size_t i = 0; i < bins; ++i) {
    energy = energy + squares[i];
    sumOfEnergy = sumOfEnergy + energy;
    phase[i] = PhaseOfBin(direction, half, quarter, static_cast<double>(bins), sumOfEnergy,
                          totalS, i);
  }
}

void BuildRecord(std::span<const double> spectrum, std::span<const double> phase,
                 std::span<double> re, std::span<double> im, int threads) {
  const std::size_t bins = spectrum.size();
  ParallelChunks(re.size(), threads, kMinChunk, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      if (i < bins) {
        re[i] = spectrum[i] * std::cos(phase[i]);
        im[i] = spectrum[i] * std::sin(phase[i]);
      } else {
        re[i] = 0.0;
        im[i] = 0.0;
      }
    }
  });
}

double BuildPhasedRecord(std::span<const double> spectrum, int direction, std::span<double> re,
                         std::span<double> im, int threads) {
  const double totalS = RunningSums(spectrum, re);
  if (totalS == 0.0 || !std::isfinite(totalS)) return totalS;
  PhasesIntoRecord(spectrum, totalS, direction, RecordLayout::kComplex, re, im, threads);
  return totalS;
}

Extremes FindExtremes(std::span<const double> w, int threads) {
  if (w.empty()) return {};
  const std::size_t chunks = std::max<std::size_t>(
      1, std::min(static_cast<std::size_t>(ResolveThreads(threads)), w.size() / kMinChunk));
  std::vector<Extremes> partial;
  try {
    partial.assign(chunks, Extremes{w[0], w[0]});
  } catch (const std::bad_alloc&) {
    threads = 1;
    partial.clear();
  }
  if (partial.empty()) {
    Extremes whole{w[0], w[0]};
    for (double x : w) {
      if (x > whole.max) whole.max = x;
      if (x < whole.min) whole.min = x;
    }
    return whole;
  }
  const std::size_t chunk = (w.size() + chunks - 1) / chunks;
  ParallelChunks(chunks, static_cast<int>(chunks), 1, [&](std::size_t first, std::size_t last) {
    for (std::size_t c = first; c < last; ++c) {
      const std::size_t begin = c * chunk;
      const std::size_t end = std::min(w.size(), begin + chunk);
      if (begin >= end) continue;
      double hi = w[begin];
      double lo = w[begin];
      for (std::size_t i = begin; i < end; ++i) {
        hi = w[i] > hi ? w[i] : hi;
        lo = w[i] < lo ? w[i] : lo;
      }
      partial[c] = {hi, lo};
    }
  });
  Extremes whole = partial[0];
  for (const Extremes& e : partial) {
    if (e.max > whole.max) whole.max = e.max;
    if (e.min < whole.min) whole.min = e.min;
  }
  return whole;
}

double Normalize(std::span<double> w, int threads) {
  const double peak = FindExtremes(w, threads).Peak();
  if (peak == 0.0 || !std::isfinite(peak)) return peak;
  ScaleAndClip<true>(w, w, 1 / peak, false, 0.0, 0.0, threads);
  return peak;
}

void FlatTop(std::span<double> w, float percent, int threads) {
  const ClipLevels levels = ClipLevelsOf(percent);
  ScaleAndClip<false>(w, w, 1.0, true, levels.hi, levels.lo, threads);
}

void CodeNI(std::span<const double> w, std::span<int16_t> out, int threads) {
  ParallelChunks(w.size(), threads, kMinChunk, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) out[i] = CodeNIOne(w[i]);
  });
}

void CodeTek(std::span<const double> w, std::span<uint16_t> out, int threads) {
  ParallelChunks(w.size(), threads, kMinChunk, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) out[i] = CodeTekOne(w[i]);
  });
}

SynthResult SynthesizeWaveform(std::span<const double> spectrum, const SynthOptions& options,
                               std::span<double> waveform, SynthWork* work) {
  SynthResult result;
  const std::size_t bins = spectrum.size();
  const std::size_t length = 2 * bins;
  if (!IsPowerOfTwo(bins) || waveform.size() != length || length > (std::size_t{1} << 30)) {
    result.status = SynthStatus::kBadSize;
    return result;
  }
  const int threads = ResolveThreads(options.threads);
  const bool realOutput = options.realOutputFft && work == nullptr;
  const RecordLayout layout = realOutput ? RecordLayout::kHermitianHalf : RecordLayout::kComplex;
  const std::size_t recordLength = realOutput ? bins + 1 : length;

  Clock::time_point start = Clock::now();
  RecordArrays arrays = TakeRecordArrays(recordLength, threads);
  if (!arrays.re || !arrays.im) {
    result.status = SynthStatus::kOutOfMemory;
    return result;
  }
  DoubleBuffer& reBuffer = arrays.re;
  DoubleBuffer& imBuffer = arrays.im;
  const std::span<double> re = AsSpan(reBuffer, recordLength);
  const std::span<double> im = AsSpan(imBuffer, recordLength);
  result.timings.allocateS = SecondsSince(start);

  // The real-output plan's twiddle table (0.45-0.6 s at 2^26, the first
  // time a length is planned) is computed on a helper thread beside the
  // record; a one-thread synthesis keeps to its one thread.
  std::thread planner;
  if (realOutput && threads > 1) {
    try {
      planner = std::thread([&] { PrepareRealPartOfForwardDft(re, im, waveform, threads); });
    } catch (const std::system_error&) {
      // planned with the transform instead
    }
  }
  const auto joinPlanner = [&planner] {
    if (planner.joinable()) planner.join();
  };

  start = Clock::now();
  const double totalS = RunningSums(spectrum, re);
  const bool empty = totalS == 0.0;
  if (empty || !std::isfinite(totalS)) {
    joinPlanner();
    result.status = empty ? SynthStatus::kEmptySpectrum : SynthStatus::kBadSpectrum;
    Fill(waveform, 0.0, threads);
    if (work != nullptr) {
      Fill(re, 0.0, threads);
      Fill(im, 0.0, threads);
      *work = SynthWork{std::move(reBuffer), std::move(imBuffer), length};
    }
    KeepRecordArrays(std::move(arrays));
    result.timings.phaseS = SecondsSince(start);
    return result;
  }
  PhasesIntoRecord(spectrum, totalS, options.direction, layout, re, im, threads);
  result.timings.phaseS = SecondsSince(start);

  start = Clock::now();
  joinPlanner();
  const bool transformed = realOutput ? RealPartOfForwardDft(re, im, waveform, threads)
                                      : ForwardDft(re, im, threads);
  result.timings.fftS = SecondsSince(start);
  if (!transformed) {
    result.status = SynthStatus::kFftFailed;
    KeepRecordArrays(std::move(arrays));
    return result;
  }

  start = Clock::now();
  const std::span<const double> realPart = realOutput ? waveform : re;
  const double peak = FindExtremes(realPart, threads).Peak();
  result.peak = peak;
  if (peak == 0.0 || !std::isfinite(peak)) {
    result.status = peak == 0.0 ? SynthStatus::kEmptySpectrum : SynthStatus::kBadSpectrum;
    Fill(waveform, 0.0, threads);
  } else {
    const ClipLevels levels = ClipLevelsOf(options.percent);
    ScaleAndClip<true>(realPart, waveform, 1 / peak, options.flatTop, levels.hi, levels.lo,
                       threads);
  }
  if (work != nullptr)
    *work = SynthWork{std::move(reBuffer), std::move(imBuffer), length};
  else
    KeepRecordArrays(std::move(arrays));
  result.timings.normalizeS = SecondsSince(start);
  return result;
}

bool ActualOutput(SynthWork& work, std::span<double> magnitude, int threads) {
  if (magnitude.size() < work.length) return false;
  const std::span<double> re = AsSpan(work.re, work.length);
  const std::span<double> im = AsSpan(work.im, work.length);
  if (!ForwardDft(re, im, threads)) return false;
  ParallelChunks(work.length, threads, kMinChunk, [&](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) magnitude[k] = std::sqrt(re[k] * re[k] + im[k] * im[k]);
  });
  return true;
}

}  // namespace synth
