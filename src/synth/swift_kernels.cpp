// The synthesis steps and the sample coding. The synthesis makes three
// passes over big arrays besides the transform: one sequential pass for the
// running sums (their order is fixed: changing it moved outputs by up to
// 3.7e-6, a tenth of a 16-bit step), one parallel pass for phases, sin/cos and
// the half-length record (written into the waveform and transformed there),
// and the peak search plus scaling. The sin/cos pass dominates:
// glibc costs about 20 ns a pair at phases of 5e7 rad (more beyond 1e8 rad,
// where its exact reduction takes over), hence the threads, and no sin/cos
// for bins of magnitude 0, which most designs leave outside their band.
#include "synth/swift_kernels.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <utility>
#include <vector>

#include "core/stopwatch.h"
#include "synth/fft.h"
#include "synth/parallel.h"

namespace synth {
namespace {

// Elements per thread at least: a pass of a few nanoseconds an element pays for a thread's
// hand-over only from about 2^17 elements (0.1-0.3 ms of work); the phase passes, with a sin/cos
// of 20-60 ns an element, from 2^14.
constexpr std::size_t kMinChunk = std::size_t{1} << 17;
constexpr std::size_t kMinPhaseChunk = std::size_t{1} << 14;

using core::Clock;
using core::SecondsSince;

// The phase of bin i from the running sum G. The brackets are evaluated left to right as
// written, so the last bits match the files written before. The last step divides by the bin
// count, a power of two: the product with its reciprocal (exact) is the quotient to the last bit,
// in a fraction of a division's time.
inline double PhaseOfBin(int direction, double half, double quarter, double inverseBins, double g,
                         double totalS, std::size_t i) {
  return ((direction * 2 * 3.14159) * (half * g / totalS + quarter * static_cast<double>(i))) *
         inverseBins;
}

// The bin's term s cos(phi), s sin(phi) from its running sum g. Zeros when s
// is 0: the same values, whatever the sign of the zero (which no sum with a
// non-zero term and no sample code can see), without a sin/cos of a large
// phase.
struct Term {
  double a = 0.0;
  double b = 0.0;
};
inline Term TermOfBin(std::span<const double> spectrum, double totalS, int direction, double g,
                      std::size_t i) {
  const std::size_t bins = spectrum.size();
  if (spectrum[i] == 0.0) return {};
  const double phase =
      PhaseOfBin(direction, bins / 2.0, bins / 4.0, 1.0 / static_cast<double>(bins), g, totalS, i);
  return {spectrum[i] * std::cos(phase), spectrum[i] * std::sin(phase)};
}

// The running sums E and G before every kSumsStride-th bin, from one
// sequential pass: any stretch of the sums is then remade from the checkpoint
// before it by the same additions in the same order, so bit for bit, on any
// thread, without an array of N sums (256 MiB at 2^26 samples, and its first
// touch).
constexpr std::size_t kSumsStride = 2048;
struct SumsCheckpoints {
  std::vector<double> energy, sumOfEnergy;  // before bin c * kSumsStride
};

// Returns S, the final E (the squares added in index order from 0.0).
double CheckpointSums(std::span<const double> spectrum, SumsCheckpoints& at) {
  const std::size_t count = (spectrum.size() + kSumsStride - 1) / kSumsStride;
  at.energy.resize(count);
  at.sumOfEnergy.resize(count);
  double energy = 0.0;
  double sumOfEnergy = 0.0;
  for (std::size_t c = 0; c < count; ++c) {
    at.energy[c] = energy;
    at.sumOfEnergy[c] = sumOfEnergy;
    const std::size_t end = std::min(spectrum.size(), (c + 1) * kSumsStride);
    for (std::size_t i = c * kSumsStride; i < end; ++i) {
      const double square = spectrum[i] * spectrum[i];
      energy = energy + square;
      sumOfEnergy = sumOfEnergy + energy;
    }
  }
  return energy;
}

// g[i - from] = G after bin i for i in [from, to), remade from the checkpoint
// at or before from.
void SumsOver(std::span<const double> spectrum, const SumsCheckpoints& at, std::size_t from,
              std::size_t to, double* g) {
  const std::size_t c = from / kSumsStride;
  double energy = at.energy[c];
  double sumOfEnergy = at.sumOfEnergy[c];
  for (std::size_t i = c * kSumsStride; i < from; ++i) {
    const double square = spectrum[i] * spectrum[i];
    energy = energy + square;
    sumOfEnergy = sumOfEnergy + energy;
  }
  for (std::size_t i = from; i < to; ++i) {
    const double square = spectrum[i] * spectrum[i];
    energy = energy + square;
    sumOfEnergy = sumOfEnergy + energy;
    g[i - from] = sumOfEnergy;
  }
}

// The waveform is the real part y[m] = sum_n a[n] cos(pi n m / N) + b[n] sin(pi n m / N)
// (m = 0 .. 2N-1) of the forward transform of the record, whose upper half is
// 0: the inverse real transform of the Hermitian X[0] = a[0],
// X[n] = (a[n] - i b[n]) / 2, X[N] = 0. It is computed as one backward
// complex transform of length N whose output z[m] = y[2m] + i y[2m+1] is the
// waveform itself, interleaved, from
//   Z[k] = E[k] + i w^k O[k],  E[k] = X[k] + conj X[N-k],  O[k] = X[k] - conj X[N-k],
// w = exp(i pi / N). Z[k] and Z[N-k] need the same two bins, so pairs of
// bins are split among threads. This writes Z into z (2N doubles); the running
// sums come block by block from their checkpoints (no array of N sums).
void PhasesIntoHalfLength(std::span<const double> spectrum, double totalS, int direction,
                          const SumsCheckpoints& sums, std::span<double> z, int threads) {
  const std::size_t bins = spectrum.size();
  const double binsD = static_cast<double>(bins);
  const auto hermitian = [&](std::size_t n, double g) {
    if (n == bins) return Term{};
    const Term t = TermOfBin(spectrum, totalS, direction, g, n);
    if (n == 0) return Term{t.a, 0.0};
    return Term{t.a * 0.5, -(t.b * 0.5)};
  };
  // Z from X[k] and X[N-k] with w^k = c + i s.
  const auto store = [&z](Term xk, Term xj, double c, double s, std::size_t k) {
    const double er = xk.a + xj.a, ei = xk.b - xj.b;
    const double ore = xk.a - xj.a, oim = xk.b + xj.b;
    z[2 * k] = er - (c * oim + s * ore);
    z[2 * k + 1] = ei + (c * ore - s * oim);
  };
  // w^k for k = 0 .. N/2 as w^(hi L) w^lo (k = hi L + lo, L about sqrt(N)):
  // two small tables of glibc values and one complex product per k, within
  // a few units in the last place of w^k itself. A sin/cos per k cost 20 ns,
  // 0.35 s at 2^26 samples on one thread.
  const double pi = 3.14159265358979323846;
  int lowBits = 0;
  while ((std::size_t{1} << (2 * lowBits)) < bins) ++lowBits;
  const std::size_t low = std::size_t{1} << lowBits;
  const std::size_t highs = bins / 2 / low + 1;
  const DoubleBuffer table = AllocateDoubles(2 * (low + highs));
  const auto direct = [&](std::size_t k) {
    const double angle = pi * static_cast<double>(k) / binsD;
    return Term{std::cos(angle), std::sin(angle)};
  };
  if (table) {
    for (std::size_t i = 0; i < low; ++i) {
      const Term w = direct(i);
      table[2 * i] = w.a;
      table[2 * i + 1] = w.b;
    }
    for (std::size_t i = 0; i < highs; ++i) {
      const Term w = direct(i * low);
      table[2 * (low + i)] = w.a;
      table[2 * (low + i) + 1] = w.b;
    }
  }
  const auto twiddle = [&](std::size_t k) {
    if (!table) return direct(k);
    const double* lo = &table[2 * (k & (low - 1))];
    const double* hi = &table[2 * (low + (k >> lowBits))];
    return Term{hi[0] * lo[0] - hi[1] * lo[1], hi[0] * lo[1] + hi[1] * lo[0]};
  };
  ParallelChunks(bins / 2 + 1, threads, kMinPhaseChunk, [&](std::size_t begin, std::size_t end) {
    // The sums of bins [a, b) and of their partners N - k, (N - b, N - a], a block at a time.
    double lowSums[kSumsStride], highSums[kSumsStride];
    for (std::size_t a = begin; a < end; a += kSumsStride) {
      const std::size_t b = std::min(end, a + kSumsStride);
      const std::size_t highFirst = bins - b + 1, highEnd = std::min(bins, bins - a + 1);
      SumsOver(spectrum, sums, a, b, lowSums);
      if (highFirst < highEnd) SumsOver(spectrum, sums, highFirst, highEnd, highSums);
      for (std::size_t k = a; k < b; ++k) {
        const std::size_t j = bins - k;
        const Term xk = hermitian(k, lowSums[k - a]);
        const Term xj = j < bins ? hermitian(j, highSums[j - highFirst]) : Term{};
        const Term w = twiddle(k);
        store(xk, xj, w.a, w.b, k);
        if (j != k && j != bins) store(xj, xk, -w.a, w.b, j);  // w^(N-k) = -conj w^k
      }
    }
  });
}

// dst[i] = src[i] * inverse (kScale), then the flat-top clip (clip): the
// normalization and the flat top in one pass per element, scaling first,
// so the result is the same bits as two passes.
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

// The largest and smallest of w[begin, end) as one scan from w[begin] takes them (x > hi ? x : hi,
// so a NaN is passed over unless it comes first), in four running pairs instead of one chain of
// dependent comparisons. Equal values other than zeros have the same bits, so which of them is
// taken does not show; where an extreme is a zero, of either sign, the scan is made again, to
// keep the first.
Extremes ExtremesOf(std::span<const double> w, std::size_t begin, std::size_t end) {
  const auto scan = [&] {
    Extremes e{w[begin], w[begin]};
    for (std::size_t i = begin; i < end; ++i) {
      e.max = w[i] > e.max ? w[i] : e.max;
      e.min = w[i] < e.min ? w[i] : e.min;
    }
    return e;
  };
  double hi[4], lo[4];
  for (int l = 0; l < 4; ++l) hi[l] = lo[l] = w[begin];
  std::size_t i = begin;
  for (; i + 4 <= end; i += 4)
    for (int l = 0; l < 4; ++l) {
      hi[l] = w[i + l] > hi[l] ? w[i + l] : hi[l];
      lo[l] = w[i + l] < lo[l] ? w[i + l] : lo[l];
    }
  for (; i < end; ++i) {
    hi[0] = w[i] > hi[0] ? w[i] : hi[0];
    lo[0] = w[i] < lo[0] ? w[i] : lo[0];
  }
  Extremes e{hi[0], lo[0]};
  for (int l = 1; l < 4; ++l) {
    e.max = hi[l] > e.max ? hi[l] : e.max;
    e.min = lo[l] < e.min ? lo[l] : e.min;
  }
  if (e.max == 0.0 || e.min == 0.0) return scan();
  return e;
}

}  // namespace

void PrepareSynthesis(std::size_t bins, int threads) {
  PlanBackwardDftAhead(bins, ResolveThreads(threads));
  core::StartWorkers(threads);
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
    return ExtremesOf(w, 0, w.size());
  }
  const std::size_t chunk = (w.size() + chunks - 1) / chunks;
  ParallelChunks(chunks, static_cast<int>(chunks), 1, [&](std::size_t first, std::size_t last) {
    for (std::size_t c = first; c < last; ++c) {
      const std::size_t begin = c * chunk;
      const std::size_t end = std::min(w.size(), begin + chunk);
      if (begin >= end) continue;
      partial[c] = ExtremesOf(w, begin, end);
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

void CodeNI(std::span<const double> w, std::span<int16_t> out, int threads) {
  ParallelChunks(w.size(), threads, kMinChunk, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) out[i] = CodeNISample(w[i]);
  });
}

void CodeTek(std::span<const double> w, std::span<uint16_t> out, int threads) {
  ParallelChunks(w.size(), threads, kMinChunk, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) out[i] = CodeTekSample(w[i]);
  });
}

namespace {

// The waveform through the real-output path: the half-length record written into the waveform
// and transformed there, the running sums from checkpoints; nothing of the waveform's size
// beside it. Returns false when no plan can be made (the waveform untouched).
bool RealOutputTransform(std::span<const double> spectrum, double totalS,
                         const SumsCheckpoints& sums, const SynthOptions& options,
                         std::span<double> waveform, int threads, int fftThreads,
                         SynthTimings& timings, Clock::time_point start) {
  const double sumsS = SecondsSince(start);
  double fillS = 0.0;
  // Planned before the waveform is written, so that a failed plan leaves it.
  const bool transformed = BackwardDftInterleaved(waveform, fftThreads, [&] {
    const Clock::time_point fill = Clock::now();
    PhasesIntoHalfLength(spectrum, totalS, options.direction, sums, waveform, threads);
    fillS = SecondsSince(fill);
  });
  timings.phaseS = sumsS + fillS;
  timings.fftS = SecondsSince(start) - timings.phaseS;
  return transformed;
}

// The peak search, the scaling and the flat top of the real part into the waveform.
void NormalizeInto(std::span<const double> realPart, std::span<double> waveform,
                   const SynthOptions& options, int threads, SynthResult& result) {
  const Clock::time_point start = Clock::now();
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
  result.timings.normalizeS = SecondsSince(start);
}

// The running sums' checkpoints and S, or why there are none.
struct Sums {
  SumsCheckpoints at;
  double totalS = 0.0;
  bool made = false;  // false: no memory for the checkpoints
};
void TakeSums(std::span<const double> spectrum, Sums& sums) {
  try {
    sums.totalS = CheckpointSums(spectrum, sums.at);
    sums.made = true;
  } catch (const std::bad_alloc&) {
    sums.made = false;
  }
}

void Progress(const SynthOptions& options, int done) {
  if (options.progress) options.progress(done, kSynthesisSteps);
}

// The real-output synthesis after the sums, into a waveform of 2N samples.
SynthResult SynthesizeFromSums(std::span<const double> spectrum, const SynthOptions& options,
                               const Sums& sums, std::span<double> waveform,
                               Clock::time_point start) {
  SynthResult result;
  const int threads = ResolveThreads(options.threads);
  if (!sums.made) {
    result.status = SynthStatus::kOutOfMemory;
    return result;
  }
  if (sums.totalS == 0.0 || !std::isfinite(sums.totalS)) {
    result.status = sums.totalS == 0.0 ? SynthStatus::kEmptySpectrum : SynthStatus::kBadSpectrum;
    Fill(waveform, 0.0, threads);
    result.timings.phaseS = SecondsSince(start);
    return result;
  }
  const int fftThreads = options.fftThreads > 0 ? options.fftThreads : threads;
  Progress(options, 1);
  if (!RealOutputTransform(spectrum, sums.totalS, sums.at, options, waveform, threads, fftThreads,
                           result.timings, start)) {
    result.status = SynthStatus::kFftFailed;
    return result;
  }
  Progress(options, 2);
  NormalizeInto(waveform, waveform, options, threads, result);
  Progress(options, 3);
  return result;
}

}  // namespace

SynthResult SynthesizeWaveform(std::span<const double> spectrum, const SynthOptions& options,
                               std::span<double> waveform) {
  SynthResult result;
  const std::size_t bins = spectrum.size();
  const std::size_t length = 2 * bins;
  if (!std::has_single_bit(bins) || waveform.size() != length || length > (std::size_t{1} << 30)) {
    result.status = SynthStatus::kBadSize;
    return result;
  }
  Progress(options, 0);
  const Clock::time_point start = Clock::now();
  Sums sums;
  TakeSums(spectrum, sums);
  return SynthesizeFromSums(spectrum, options, sums, waveform, start);
}

SynthResult SynthesizeWaveformInto(std::span<const double> spectrum, const SynthOptions& options,
                                   const std::function<std::span<double>()>& make) {
  SynthResult result;
  const std::size_t bins = spectrum.size();
  if (!std::has_single_bit(bins) || 2 * bins > (std::size_t{1} << 30)) {
    result.status = SynthStatus::kBadSize;
    return result;
  }
  Progress(options, 0);
  const Clock::time_point start = Clock::now();
  Sums sums;
  std::span<double> waveform;
  // Two tasks side by side: the waveform's making runs its own passes on the other workers.
  core::RunTasks(2, 2, [&](std::size_t task) {
    if (task == 0)
      waveform = make();
    else
      TakeSums(spectrum, sums);
  });
  if (waveform.empty()) {
    result.status = SynthStatus::kOutOfMemory;
    return result;
  }
  if (waveform.size() != 2 * bins) {
    result.status = SynthStatus::kBadSize;
    return result;
  }
  return SynthesizeFromSums(spectrum, options, sums, waveform, start);
}

void ActualOutputOfSpectrum(std::span<const double> spectrum, std::span<double> out, int threads) {
  const std::size_t bins = spectrum.size();
  const std::size_t length = out.size();
  const double scale = static_cast<double>(length);
  ParallelChunks(length, threads, kMinChunk, [&](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) {
      const std::size_t j = k == 0 ? 0 : length - k;  // the record's index that lands at k
      out[k] = j < bins ? scale * std::fabs(spectrum[j]) : 0.0;
    }
  });
}

namespace {

// The values in percent of the largest of them; a peak of 0 (or one not finite) leaves them.
void InPercentOfPeak(std::span<double> out) {
  double peak = 0.0;
  for (double v : out) peak = std::max(peak, v);
  if (peak > 0.0 && std::isfinite(peak)) {
    const double scale = 100.0 / peak;
    for (double& v : out) v *= scale;
  }
}

}  // namespace

std::span<double> OutputOverBins(std::span<double> magnitude) {
  const std::size_t bins = magnitude.size() / 2;
  if (bins == 0) return magnitude.first(0);
  // Bin j > 0 comes from 2N - j > N: every value is read before its slot is written.
  for (std::size_t j = 1; j < bins; ++j) magnitude[j] = magnitude[2 * bins - j];
  const std::span<double> out = magnitude.first(bins);
  InPercentOfPeak(out);
  return out;
}

namespace {

// How ActualOutputOverBins makes bin j: magnitude = scale |s[j]|, then times 100 / peak when the
// largest magnitude is a finite number above 0, as InPercentOfPeak scales it.
struct OutputScaling {
  double scale = 0.0;
  double percent = 0.0;
  bool inPercent = false;
  double Of(double s) const {
    const double magnitude = scale * std::fabs(s);
    return inPercent ? magnitude * percent : magnitude;
  }
};
OutputScaling OutputScalingOf(std::span<const double> spectrum, int threads) {
  OutputScaling how;
  how.scale = static_cast<double>(2 * spectrum.size());
  // The largest magnitude as InPercentOfPeak finds it: from 0.0 with std::max, which keeps the
  // peak before a NaN; the same value in any order of the chunks.
  std::vector<double> partial(std::max<std::size_t>(1, spectrum.size() / kMinChunk), 0.0);
  const std::size_t chunk = (spectrum.size() + partial.size() - 1) / partial.size();
  ParallelChunks(partial.size(), threads, 1, [&](std::size_t first, std::size_t last) {
    for (std::size_t c = first; c < last; ++c) {
      double peak = 0.0;
      const std::size_t end = std::min(spectrum.size(), (c + 1) * chunk);
      for (std::size_t j = c * chunk; j < end; ++j)
        peak = std::max(peak, how.scale * std::fabs(spectrum[j]));
      partial[c] = peak;
    }
  });
  double peak = 0.0;
  for (double p : partial) peak = std::max(peak, p);
  how.inPercent = peak > 0.0 && std::isfinite(peak);
  if (how.inPercent) how.percent = 100.0 / peak;
  return how;
}

}  // namespace

void ActualOutputOverBins(std::span<const double> spectrum, std::span<double> out, int threads) {
  // Bin j of the output is magnitude[(2N - j) mod 2N] = 2N |s[j]|, as ActualOutputOfSpectrum
  // writes it there, in percent of the largest.
  const OutputScaling how = OutputScalingOf(spectrum, threads);
  ParallelChunks(out.size(), threads, kMinChunk, [&](std::size_t begin, std::size_t end) {
    for (std::size_t j = begin; j < end; ++j) out[j] = how.Of(spectrum[j]);
  });
}

bool ActualOutputOverBinsIsTheSpectrum(std::span<const double> spectrum, int threads) {
  const OutputScaling how = OutputScalingOf(spectrum, threads);
  std::atomic<bool> same{true};
  ParallelChunks(spectrum.size(), threads, kMinChunk, [&](std::size_t begin, std::size_t end) {
    for (std::size_t j = begin; j < end && same.load(std::memory_order_relaxed); ++j)
      if (std::bit_cast<std::uint64_t>(how.Of(spectrum[j])) !=
          std::bit_cast<std::uint64_t>(spectrum[j])) {
        same.store(false, std::memory_order_relaxed);
        break;
      }
  });
  return same.load();
}

}  // namespace synth
