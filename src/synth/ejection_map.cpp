// The ejection map over the profile's transform. Memory: the profile's (its record, then the
// N levels, which become the amplitudes |X[k]|), one status byte per point of the grid, and
// the few exact points. Time: the profile, one pass over the grid's points, and the exact
// evaluations, each a pass over the codes per group of frequencies.
#include "synth/ejection_map.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <limits>
#include <memory>
#include <numbers>

#include "core/calibration.h"
#include "design/design_kernels.h"
#include "synth/parallel.h"
#include "synth/swift_kernels.h"

namespace synth {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::size_t kBlock = 512;  // samples per exact phasor
constexpr std::size_t kGroup = 4;    // frequencies per vector pass, one lane each
constexpr std::size_t kGridChunk = std::size_t{1} << 16;
constexpr std::size_t kSumChains = 1;  // chains of additions per frequency in a block's sum

// The fraction of u * n in [0, 1), with the product's rounding error put back: the phase of
// sample n is exact to about 1e-16 cycles at any n.
double PhaseFraction(double u, double n) {
  const double p = u * n;
  const double e = std::fma(u, n, -p);
  const double f = (p - std::floor(p)) + e;
  return f - std::floor(f);
}

std::complex<double> Phasor(double u, double n) {
  const double angle = -2.0 * std::numbers::pi * PhaseFraction(u, n);
  return {std::cos(angle), std::sin(angle)};
}

// The samples [begin, begin + out.size()) decoded, as DecodeSample decodes them; inlined into
// each instruction set's pass over the blocks.
[[gnu::always_inline]] inline void DecodeInto(const SampleSource& source, std::size_t begin,
                                              std::span<double> out) {
  const std::span<const uint16_t> codes = source.codes;
  const std::span<const double> waveform = source.waveform;
  const Generator generator = source.generator;
  const bool tek = generator == Generator::kTektronix;
  // As DecodeSample decodes, inline.
  if (waveform.empty() && tek) {
    for (std::size_t i = 0; i < out.size(); ++i)
      out[i] = static_cast<double>(codes[begin + i]) / 4095.0 * 2.0 - 1.0;
    return;
  }
  if (waveform.empty()) {
    for (std::size_t i = 0; i < out.size(); ++i)
      out[i] = static_cast<double>(static_cast<int16_t>(codes[begin + i])) / 32767.0;
    return;
  }
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double w = waveform[begin + i];
    out[i] =
        DecodeSample(tek ? CodeTekSample(w) : static_cast<uint16_t>(CodeNISample(w)), generator);
  }
}

using V4 = double __attribute__((vector_size(32)));
using M4 = long long __attribute__((vector_size(32)));

// The tables and running figures of one group of kGroup frequencies (the last frequency
// repeated to fill it), one vector lane each.
struct Group {
  std::size_t first = 0, count = 0;
  bool peak = false;  // the largest |partial sum| is followed
  std::array<double, kGroup> u{};
  std::vector<V4> tRe, tIm;  // [sample]
  std::array<double, kGroup> pRe{}, pIm{}, best{};
  // Per block: |partial sum| at its end, in single precision, for the bound of the largest
  // |partial sum| inside it; and the complex partial sum at every kCheckpoint-th block's start.
  std::vector<std::array<float, kGroup>> ends;
  std::vector<std::array<double, 2 * kGroup>> checkpoints;
  // The phasors of the blocks' starts, block b = q * split + r: the exact phasors of r and of
  // q * split blocks, multiplied (one rounding) instead of a sine and cosine per block.
  std::size_t split = 0;
  std::vector<std::complex<double>> low, high;  // [r * kGroup + g], [q * kGroup + g]
};

void MakeStartTables(Group& gr, std::size_t blocks) {
  gr.split = std::max<std::size_t>(
      1, static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(blocks)))));
  const std::size_t highs = (blocks + gr.split - 1) / gr.split;
  gr.low.resize(gr.split * kGroup);
  gr.high.resize(std::max<std::size_t>(highs, 1) * kGroup);
  for (std::size_t g = 0; g < kGroup; ++g) {
    for (std::size_t r = 0; r < gr.split; ++r)
      gr.low[r * kGroup + g] = Phasor(gr.u[g], static_cast<double>(r * kBlock));
    for (std::size_t q = 0; q < highs; ++q)
      gr.high[q * kGroup + g] = Phasor(gr.u[g], static_cast<double>(q * gr.split * kBlock));
  }
}

Group MakeGroup(std::span<const double> cycles, std::size_t first) {
  Group gr;
  gr.first = first;
  gr.count = std::min(kGroup, cycles.size() - first);
  for (std::size_t g = 0; g < kGroup; ++g) gr.u[g] = cycles[first + std::min(g, gr.count - 1)];
  gr.tRe.resize(kBlock);
  gr.tIm.resize(kBlock);
  for (std::size_t j = 0; j < kBlock; ++j)
    for (std::size_t g = 0; g < kGroup; ++g) {
      const std::complex<double> t = Phasor(gr.u[g], static_cast<double>(j));
      gr.tRe[j][g] = t.real();
      gr.tIm[j][g] = t.imag();
    }
  return gr;
}

// The block's phasor at its start n0, and the group's sum P turned back by it: |P + ph S| =
// |P conj(ph) + S|, S the block's running sum on the table's phasors.
struct BlockStart {
  std::array<std::complex<double>, kGroup> ph;
  V4 qRe, qIm;
};

[[gnu::always_inline]] inline BlockStart StartBlock(const Group& gr, std::size_t n0) {
  BlockStart st;
  for (std::size_t g = 0; g < kGroup; ++g) {
    const std::size_t b = n0 / kBlock;
    const std::complex<double> lo = gr.low[b % gr.split * kGroup + g];
    const std::complex<double> hi = gr.high[b / gr.split * kGroup + g];
    st.ph[g] = {lo.real() * hi.real() - lo.imag() * hi.imag(),
                lo.real() * hi.imag() + lo.imag() * hi.real()};
    st.qRe[g] = gr.pRe[g] * st.ph[g].real() + gr.pIm[g] * st.ph[g].imag();
    st.qIm[g] = gr.pIm[g] * st.ph[g].real() - gr.pRe[g] * st.ph[g].imag();
  }
  return st;
}

[[gnu::always_inline]] inline void EndBlock(Group& gr, const BlockStart& st, V4 sRe, V4 sIm) {
  for (std::size_t g = 0; g < kGroup; ++g) {
    gr.pRe[g] += st.ph[g].real() * sRe[g] - st.ph[g].imag() * sIm[g];
    gr.pIm[g] += st.ph[g].real() * sIm[g] + st.ph[g].imag() * sRe[g];
  }
}

// The block of len decoded samples x starting at n0 added to the sums of kCount groups at
// once (their running sums are independent chains, so the additions overlap).
template <std::size_t kCount>
[[gnu::always_inline]] inline void AddBlockSums(Group* gs, const double* x, std::size_t n0,
                                                std::size_t len) {
  BlockStart st[kCount];
  const V4* re[kCount];
  const V4* im[kCount];
  for (std::size_t g = 0; g < kCount; ++g) {
    st[g] = StartBlock(gs[g], n0);
    re[g] = gs[g].tRe.data();
    im[g] = gs[g].tIm.data();
  }
  // kSplit sums per group over the samples j mod kSplit, independent chains of additions. One,
  // however many groups share the pass: a frequency's sum does not depend on how the
  // frequencies are shared among the tasks, and so on the number of threads.
  constexpr std::size_t kSplit = kSumChains;
  V4 sRe[kCount][kSplit] = {}, sIm[kCount][kSplit] = {};
  std::size_t j = 0;
  for (; j + kSplit <= len; j += kSplit)
    for (std::size_t h = 0; h < kSplit; ++h) {
      const V4 xj = {x[j + h], x[j + h], x[j + h], x[j + h]};
      for (std::size_t g = 0; g < kCount; ++g) {
        sRe[g][h] += xj * re[g][j + h];
        sIm[g][h] += xj * im[g][j + h];
      }
    }
  for (; j < len; ++j) {
    const V4 xj = {x[j], x[j], x[j], x[j]};
    for (std::size_t g = 0; g < kCount; ++g) {
      sRe[g][0] += xj * re[g][j];
      sIm[g][0] += xj * im[g][j];
    }
  }
  for (std::size_t g = 0; g < kCount; ++g) {
    for (std::size_t h = 1; h < kSplit; ++h) {
      sRe[g][0] += sRe[g][h];
      sIm[g][0] += sIm[g][h];
    }
    EndBlock(gs[g], st[g], sRe[g][0], sIm[g][0]);
  }
}

// The sums of kBatch whole blocks (samples xs[i * kBlock ..]) for kCount groups, each block's
// additions in the order AddBlockSums makes them, so the same sums: only the loops are
// exchanged, a stretch of the tables at a time over all the blocks, so that the stretch stays
// in the first-level cache instead of the whole tables streaming from the second for each
// block.
constexpr std::size_t kBatch = 16;
constexpr std::size_t kStretch = 64;  // table entries per stretch

template <std::size_t kCount>
struct alignas(32) BatchSums {
  static constexpr std::size_t kSplit = kSumChains;
  V4 re[kBatch][kCount][kSplit], im[kBatch][kCount][kSplit];
};

template <std::size_t kCount>
[[gnu::always_inline]] inline void SumBatch(const Group* gs, const double* xs, std::size_t count,
                                            BatchSums<kCount>& out) {
  constexpr std::size_t kSplit = BatchSums<kCount>::kSplit;
  static_assert(kBlock % kStretch == 0 && kStretch % kSplit == 0);
  const V4* re[kCount];
  const V4* im[kCount];
  for (std::size_t g = 0; g < kCount; ++g) {
    re[g] = gs[g].tRe.data();
    im[g] = gs[g].tIm.data();
  }
  for (std::size_t i = 0; i < count; ++i)
    for (std::size_t g = 0; g < kCount; ++g)
      for (std::size_t h = 0; h < kSplit; ++h) out.re[i][g][h] = out.im[i][g][h] = V4{};
  for (std::size_t j0 = 0; j0 < kBlock; j0 += kStretch)
    for (std::size_t i = 0; i < count; ++i) {
      const double* x = xs + i * kBlock;
      V4 sRe[kCount][kSplit], sIm[kCount][kSplit];
      for (std::size_t g = 0; g < kCount; ++g)
        for (std::size_t h = 0; h < kSplit; ++h) {
          sRe[g][h] = out.re[i][g][h];
          sIm[g][h] = out.im[i][g][h];
        }
      for (std::size_t j = j0; j < j0 + kStretch; j += kSplit)
        for (std::size_t h = 0; h < kSplit; ++h) {
          const V4 xj = {x[j + h], x[j + h], x[j + h], x[j + h]};
          for (std::size_t g = 0; g < kCount; ++g) {
            sRe[g][h] += xj * re[g][j + h];
            sIm[g][h] += xj * im[g][j + h];
          }
        }
      for (std::size_t g = 0; g < kCount; ++g)
        for (std::size_t h = 0; h < kSplit; ++h) {
          out.re[i][g][h] = sRe[g][h];
          out.im[i][g][h] = sIm[g][h];
        }
    }
}

// Block i of a batch summed by SumBatch, added to the groups' sums as AddBlockSums adds it.
template <std::size_t kCount>
[[gnu::always_inline]] inline void EndBatchBlock(Group* gs, BatchSums<kCount>& sums, std::size_t i,
                                                 std::size_t n0) {
  for (std::size_t g = 0; g < kCount; ++g) {
    V4 sRe = sums.re[i][g][0], sIm = sums.im[i][g][0];
    for (std::size_t h = 1; h < BatchSums<kCount>::kSplit; ++h) {
      sRe += sums.re[i][g][h];
      sIm += sums.im[i][g][h];
    }
    EndBlock(gs[g], StartBlock(gs[g], n0), sRe, sIm);
  }
}

// The same for one group, following the largest |partial sum| sample by sample.
[[gnu::always_inline]] inline void AddBlockPeak(Group& gr, const double* x, std::size_t n0,
                                                std::size_t len) {
  const BlockStart st = StartBlock(gr, n0);
  V4 sRe{}, sIm{}, b;
  for (std::size_t g = 0; g < kGroup; ++g) b[g] = gr.best[g];
  const V4* re = gr.tRe.data();
  const V4* im = gr.tIm.data();
  for (std::size_t j = 0; j < len; ++j) {
    const V4 xj = {x[j], x[j], x[j], x[j]};
    sRe += xj * re[j];
    sIm += xj * im[j];
    const V4 a = st.qRe + sRe, c = st.qIm + sIm;
    const V4 r2 = a * a + c * c;
    const M4 keep = b > r2;
    b = reinterpret_cast<V4>((reinterpret_cast<M4>(b) & keep) | (reinterpret_cast<M4>(r2) & ~keep));
  }
  for (std::size_t g = 0; g < kGroup; ++g) gr.best[g] = b[g];
  EndBlock(gr, st, sRe, sIm);
}

// The end of a block of the first pass: the largest |partial sum| so far takes the block's
// end, which is kept for the bound.
inline void NoteBlockEnd(Group& gr, std::size_t block) {
  for (std::size_t g = 0; g < kGroup; ++g) {
    const double r2 = gr.pRe[g] * gr.pRe[g] + gr.pIm[g] * gr.pIm[g];
    gr.best[g] = std::max(gr.best[g], r2);
    gr.ends[block][g] = static_cast<float>(std::sqrt(r2));
  }
}

// The largest |partial sum| is exact without following every sample: inside a block of
// samples x the partial sums stay within min(|P_b| + sum |x| before, |P_b+1| + sum |x| after)
// of the ends, so at most (|P_b| + |P_b+1| + sum |x|) / 2. The first pass takes the sums and
// the ends of all blocks; the second follows sample by sample only the blocks whose bound
// reaches the largest end (the bound widened past single precision's rounding).
constexpr std::size_t kCheckpoint = 16;
constexpr double kBoundMargin = 1e-5;

template <bool kPeak>
[[gnu::always_inline]] inline void RunBlocks(const SampleSource& source, std::vector<Group>& gs) {
  const std::size_t n = source.size();
  const std::size_t blocks = (n + kBlock - 1) / kBlock;
  std::array<double, kBlock> x{};
  std::vector<double> absSums(kPeak ? blocks : 0);
  for (Group& gr : gs) MakeStartTables(gr, blocks);
  if constexpr (kPeak)
    for (Group& gr : gs) {
      if (!gr.peak) continue;
      gr.ends.resize(blocks);
      gr.checkpoints.resize((blocks + kCheckpoint - 1) / kCheckpoint);
    }
  // The first pass, kBatch blocks at a time: the whole blocks' sums of every group first, then
  // block by block in order what the sums over the blocks before need (the checkpoints, the
  // sums, the ends), as a pass block by block makes them.
  std::vector<double> xs(kBatch * kBlock);
  // The groups in sets of four, then two, then one, as a pass block by block takes them.
  const std::size_t fours = gs.size() / 4, twos = gs.size() % 4 / 2, ones = gs.size() % 2;
  // Allocated with their alignment (a vector's allocator does not keep it here).
  const auto sums4 = std::make_unique<BatchSums<4>[]>(fours);
  const auto sums2 = std::make_unique<BatchSums<2>[]>(twos);
  const auto sums1 = std::make_unique<BatchSums<1>[]>(ones);
  for (std::size_t b0 = 0; b0 < blocks; b0 += kBatch) {
    const std::size_t count = std::min(kBatch, blocks - b0);
    // A last block shorter than kBlock is summed on its own, as before.
    const std::size_t whole = (b0 + count) * kBlock <= n ? count : count - 1;
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t b = b0 + i, n0 = b * kBlock, len = std::min(kBlock, n - n0);
      double* xi = xs.data() + i * kBlock;
      DecodeInto(source, n0, std::span<double>(xi, len));
      if constexpr (kPeak) {
        double a0 = 0.0, a1 = 0.0, a2 = 0.0, a3 = 0.0;
        std::size_t j = 0;
        for (; j + 4 <= len; j += 4) {
          a0 += std::fabs(xi[j]);
          a1 += std::fabs(xi[j + 1]);
          a2 += std::fabs(xi[j + 2]);
          a3 += std::fabs(xi[j + 3]);
        }
        for (; j < len; ++j) a0 += std::fabs(xi[j]);
        absSums[b] = (a0 + a1) + (a2 + a3);
      }
    }
    for (std::size_t q = 0; q < fours; ++q) SumBatch<4>(&gs[4 * q], xs.data(), whole, sums4[q]);
    for (std::size_t q = 0; q < twos; ++q)
      SumBatch<2>(&gs[4 * fours + 2 * q], xs.data(), whole, sums2[q]);
    for (std::size_t q = 0; q < ones; ++q)
      SumBatch<1>(&gs[4 * fours + 2 * twos + q], xs.data(), whole, sums1[q]);
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t b = b0 + i, n0 = b * kBlock, len = std::min(kBlock, n - n0);
      if constexpr (kPeak)
        if (b % kCheckpoint == 0)
          for (Group& gr : gs)
            for (std::size_t g = 0; g < kGroup && gr.peak; ++g) {
              gr.checkpoints[b / kCheckpoint][2 * g] = gr.pRe[g];
              gr.checkpoints[b / kCheckpoint][2 * g + 1] = gr.pIm[g];
            }
      const double* xi = xs.data() + i * kBlock;
      std::size_t g = 0;
      for (; g + 4 <= gs.size(); g += 4)
        if (i < whole)
          EndBatchBlock<4>(&gs[g], sums4[g / 4], i, n0);
        else
          AddBlockSums<4>(&gs[g], xi, n0, len);
      for (; g + 2 <= gs.size(); g += 2)
        if (i < whole)
          EndBatchBlock<2>(&gs[g], sums2[(g - 4 * fours) / 2], i, n0);
        else
          AddBlockSums<2>(&gs[g], xi, n0, len);
      for (; g < gs.size(); ++g)
        if (i < whole)
          EndBatchBlock<1>(&gs[g], sums1[g - 4 * fours - 2 * twos], i, n0);
        else
          AddBlockSums<1>(&gs[g], xi, n0, len);
      if constexpr (kPeak)
        for (Group& gr : gs)
          if (gr.peak) NoteBlockEnd(gr, b);
    }
  }
  if constexpr (!kPeak) return;
  for (Group& gr : gs) {
    if (!gr.peak) continue;
    const std::array<double, kGroup> pRe = gr.pRe, pIm = gr.pIm;  // the sums over all samples
    std::size_t at = blocks;  // the block whose start gr.pRe, gr.pIm hold
    for (std::size_t b = 0; b < blocks; ++b) {
      bool follow = false;
      for (std::size_t g = 0; g < gr.count && !follow; ++g) {
        const double before = b == 0 ? 0.0 : gr.ends[b - 1][g];
        const double bound = 0.5 * (before + gr.ends[b][g] + absSums[b]) * (1.0 + kBoundMargin);
        follow = bound * bound > gr.best[g];
      }
      if (!follow) continue;
      if (at > b || at / kCheckpoint != b / kCheckpoint) {
        at = b / kCheckpoint * kCheckpoint;
        for (std::size_t g = 0; g < kGroup; ++g) {
          gr.pRe[g] = gr.checkpoints[at / kCheckpoint][2 * g];
          gr.pIm[g] = gr.checkpoints[at / kCheckpoint][2 * g + 1];
        }
      }
      for (; at <= b; ++at) {
        const std::size_t n0 = at * kBlock, len = std::min(kBlock, n - n0);
        DecodeInto(source, n0, std::span<double>(x.data(), len));
        if (at < b)
          AddBlockSums<1>(&gr, x.data(), n0, len);
        else
          AddBlockPeak(gr, x.data(), n0, len);
      }
    }
    gr.pRe = pRe;
    gr.pIm = pIm;
    std::vector<std::array<float, kGroup>>().swap(gr.ends);
    std::vector<std::array<double, 2 * kGroup>>().swap(gr.checkpoints);
  }
}

// The passes compiled for the baseline and for AVX2: the same operations in the same order (the
// products and sums are not fused), so the same results, on wider registers.
void RunBlocksBaseline(const SampleSource& source, std::vector<Group>& gs, bool peak) {
  peak ? RunBlocks<true>(source, gs) : RunBlocks<false>(source, gs);
}

#if defined(__x86_64__)
__attribute__((target("avx2,fma"))) void RunBlocksAvx2(const SampleSource& source,
                                                       std::vector<Group>& gs, bool peak) {
  peak ? RunBlocks<true>(source, gs) : RunBlocks<false>(source, gs);
}
#endif

// Groups first .. first + groups - 1 over all samples, each block decoded once for them all.
void EvaluateGroups(const SampleSource& source, std::span<const double> cycles, std::size_t first,
                    std::size_t groups, std::span<double> finalAbs, std::span<double> peakAbs) {
  std::vector<Group> gs;
  bool peak = false;
  for (std::size_t i = 0; i < groups; ++i) {
    gs.push_back(MakeGroup(cycles, (first + i) * kGroup));
    gs.back().peak = (first + i) * kGroup < peakAbs.size();
    peak = peak || gs.back().peak;
  }
#if defined(__x86_64__)
  static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  if (avx2)
    RunBlocksAvx2(source, gs, peak);
  else
    RunBlocksBaseline(source, gs, peak);
#else
  RunBlocksBaseline(source, gs, peak);
#endif
  for (const Group& gr : gs)
    for (std::size_t g = 0; g < gr.count; ++g) {
      finalAbs[gr.first + g] = std::hypot(gr.pRe[g], gr.pIm[g]);
      if (gr.first + g < peakAbs.size()) peakAbs[gr.first + g] = std::sqrt(gr.best[g]);
    }
}

double Criterion(const MapPoint& p, const Instrument& in) {
  return in.criterion == EjectCriterion::kPeak ? p.peakM : p.finalM;
}

std::string CheckInstrument(const Instrument& in) {
  const auto positive = [](double v) { return std::isfinite(v) && v > 0.0; };
  if (!positive(in.amplitudeVpp)) return "the amplitude is not a finite number above 0";
  if (!positive(in.beta)) return "beta is not a finite number above 0";
  if (!positive(in.spacingM)) return "the electrode spacing is not a finite number above 0";
  if (!positive(in.cellRadiusM)) return "the cell radius is not a finite number above 0";
  if (!positive(in.coeffA) || !std::isfinite(in.coeffB))
    return "the calibration needs A above 0 and a finite B";
  if (!positive(in.ejectMargin)) return "the eject margin is not a finite number above 0";
  if (!positive(in.keepThreshold)) return "the keep threshold is not a finite number above 0";
  if (!(in.keepThreshold < in.ejectMargin))
    return "the keep threshold must be below the eject margin";
  if (!positive(in.charge)) return "the charge is not a finite number above 0";
  if (!std::isfinite(in.shiftHz) || in.shiftHz < 0.0)
    return "the frequency shift is not a finite number at or above 0";
  return {};
}

// A change along the frequency axis to be found between loHz and hiHz: of status (the side of
// a point is whether its status is loStatus), or of the final radius passing `level`.
struct Probe {
  double loHz, hiHz;
  bool ofStatus;
  IonStatus loStatus;
  double levelM;
  bool loAbove;
};

bool OnLoSide(const Probe& probe, const MapPoint& p) {
  if (probe.ofStatus) return p.status == probe.loStatus;
  return (p.finalM >= probe.levelM) == probe.loAbove;
}

// Narrows every probe to 1 / split^rounds of its interval by exact evaluations, keeping the
// points of the first peakProbes (changes of status: they follow the largest radius too, the
// others are edges, decided by the final radius alone); returns the middle of each final
// interval.
std::vector<double> Refine(const EjectionMap& m, std::vector<Probe> probes, std::size_t peakProbes,
                           int rounds, int split, int threads, std::vector<MapPoint>* kept) {
  const std::size_t inner = static_cast<std::size_t>(std::max(split, 2) - 1);
  for (int r = 0; r < rounds && !probes.empty(); ++r) {
    std::vector<double> f;
    f.reserve(probes.size() * inner);
    for (const Probe& p : probes)
      for (std::size_t i = 1; i <= inner; ++i)
        f.push_back(p.loHz +
                    (p.hiHz - p.loHz) * static_cast<double>(i) / static_cast<double>(inner + 1));
    const std::vector<MapPoint> points = m.ExactPoints(f, threads, peakProbes * inner);
    for (std::size_t q = 0; q < probes.size(); ++q) {
      Probe& p = probes[q];
      double lo = p.loHz, hi = p.hiHz;
      for (std::size_t i = 0; i < inner; ++i) {
        const MapPoint& point = points[q * inner + i];
        if (!OnLoSide(p, point)) {
          hi = point.frequencyHz;
          break;
        }
        lo = point.frequencyHz;
      }
      p.loHz = lo;
      p.hiHz = hi;
    }
    kept->insert(kept->end(), points.begin(),
                 points.begin() + static_cast<std::ptrdiff_t>(peakProbes * inner));
  }
  std::vector<double> middles;
  for (const Probe& p : probes) middles.push_back(0.5 * (p.loHz + p.hiHz));
  return middles;
}

double MzOf(const Instrument& in, double hz) { return core::MzOfHz(in.coeffA, in.coeffB, hz); }

// What one pass over the grid gathers for the figures.
struct GridStats {
  double imageLowMz = kNaN, imageHighMz = kNaN, imageLargestM = 0.0;
  std::size_t nearWall = 0;
  // The operating window over the notches' bins (inside) and the band's well excited bins
  // outside them.
  bool anyInside = false, anyOutside = false;
  double leastOutside = std::numeric_limits<double>::infinity();
  double largestInsideCrit = 0.0, largestInsideFinal = 0.0;
};

}  // namespace

const char* IonStatusName(IonStatus status) {
  switch (status) {
    case IonStatus::kEjected:
      return "ejected";
    case IonStatus::kPartly:
      return "partly";
    case IonStatus::kKept:
      return "kept";
  }
  return "";
}

IonFrequencies FrequenciesOfPlus(double a, double b, double plusHz) {
  IonFrequencies f;
  if (!(plusHz > 0.0) || !std::isfinite(plusHz)) return f;
  const double mz = core::MzOfHz(a, b, plusHz);
  if (!(mz > 0.0)) return f;
  f.mz = mz;
  f.plusHz = plusHz;
  f.cyclotronHz = a / mz;
  f.minusHz = f.cyclotronHz - plusHz;
  f.ok = f.plusHz > f.minusHz;
  return f;
}

IonFrequencies FrequenciesOfMz(double a, double b, double mz) {
  const double kHz = core::KHzOfMzPoint(a, b, mz);
  if (!std::isfinite(kHz)) return {};
  IonFrequencies f;
  f.mz = mz;
  f.plusHz = kHz * 1000.0;
  f.cyclotronHz = a / mz;
  f.minusHz = f.cyclotronHz - f.plusHz;
  f.ok = f.plusHz > f.minusHz;
  return f;
}

double HighestTrappedMz(double a, double b) {
  return b < 0.0 ? a * a / (4.0 * -b) : std::numeric_limits<double>::infinity();
}

double FieldTesla(double coeffA) { return coeffA * core::fieldStrengthFactor; }

double KineticEnergyEv(double radiusM, double fieldT, double mz, double charge) {
  return charge * kElementaryCharge * fieldT * fieldT * radiusM * radiusM /
         (2.0 * mz * kAtomicMassUnit);
}

double ReconstructionGain(double frequencyHz, double fs, DacModel dac) {
  if (dac == DacModel::kIdeal) return frequencyHz <= 0.5 * fs ? 1.0 : 0.0;
  const double v = frequencyHz / fs;
  if (v == 0.0) return 1.0;
  return std::sin(std::numbers::pi * v) / (std::numbers::pi * v);
}

void SampleSource::Decode(std::size_t begin, std::span<double> out) const {
  DecodeInto(*this, begin, out);
}

void EvaluateSums(const SampleSource& source, std::span<const double> cyclesPerSample, int threads,
                  std::span<double> finalAbs, std::span<double> peakAbs) {
  const std::size_t count = cyclesPerSample.size();
  if (count == 0) return;
  if (source.size() == 0) {
    std::fill(finalAbs.begin(), finalAbs.end(), 0.0);
    std::fill(peakAbs.begin(), peakAbs.end(), 0.0);
    return;
  }
  // Up to four groups share a task's decoding (a pass over the codes each), spread evenly: as
  // few rounds of tasks over the threads as four a task allow, each task as full as the
  // rounds need.
  const std::size_t groups = (count + kGroup - 1) / kGroup;
  const std::size_t lanes = static_cast<std::size_t>(ResolveThreads(threads));
  const std::size_t rounds = (groups + 4 * lanes - 1) / (4 * lanes);
  const std::size_t perTask =
      std::clamp<std::size_t>((groups + rounds * lanes - 1) / (rounds * lanes), 1, 4);
  const std::size_t tasks = (groups + perTask - 1) / perTask;
  core::RunTasks(tasks, threads, [&](std::size_t t) {
    const std::size_t first = t * perTask;
    EvaluateGroups(source, cyclesPerSample, first, std::min(perTask, groups - first), finalAbs,
                   peakAbs);
  });
}

IonStatus StatusOf(double finalM, double peakM, const Instrument& in) {
  const double crit = in.criterion == EjectCriterion::kPeak ? peakM : finalM;
  if (crit >= in.ejectMargin * in.cellRadiusM) return IonStatus::kEjected;
  if (finalM < in.keepThreshold * in.cellRadiusM) return IonStatus::kKept;
  return IonStatus::kPartly;
}

std::vector<MapPoint> EjectionMap::ExactPoints(std::span<const double> frequenciesHz, int threads,
                                               std::size_t withPeak) const {
  std::vector<double> u(frequenciesHz.size()), fin(u.size()), peak(std::min(withPeak, u.size()));
  for (std::size_t i = 0; i < u.size(); ++i) u[i] = frequenciesHz[i] / sampleRateHz;
  EvaluateSums(source, u, threads, fin, peak);
  std::vector<MapPoint> out(u.size());
  for (std::size_t i = 0; i < u.size(); ++i) {
    MapPoint& p = out[i];
    p.frequencyHz = frequenciesHz[i];
    p.mz = MzOf(instrument, p.frequencyHz);
    const IonFrequencies f = FrequenciesOfPlus(instrument.coeffA, instrument.coeffB, p.frequencyHz);
    const double scale =
        f.ok ? radiusPerSum *
                   std::fabs(ReconstructionGain(p.frequencyHz, sampleRateHz, instrument.dac)) *
                   f.TrapFactor()
             : 0.0;
    p.finalM = scale * fin[i];
    p.peakM = i < peak.size() ? std::max(scale * peak[i], p.finalM) : p.finalM;
    p.status = StatusOf(p.finalM, p.peakM, instrument);
  }
  return out;
}

MapPoint EjectionMap::Exact(double frequencyHz) const {
  return ExactPoints(std::span<const double>(&frequencyHz, 1), 1)[0];
}

bool EjectionMap::GridPoint(std::size_t k, MapPoint* out) const {
  if (k == 0 || k == bins || k >= 2 * bins) return false;
  const std::size_t kk = k < bins ? k : 2 * bins - k;
  const double hz = static_cast<double>(k) * sampleRateHz / static_cast<double>(samples);
  const IonFrequencies f = FrequenciesOfPlus(instrument.coeffA, instrument.coeffB, hz);
  if (!f.ok) return false;
  const double scale = radiusPerSum *
                       std::fabs(ReconstructionGain(hz, sampleRateHz, instrument.dac)) *
                       f.TrapFactor();
  const double amp = amplitude[kk];
  double peak = amp;
  // The largest |partial sum|: evaluated, or interpolated between evaluated bins of a region
  // (every evaluated bin lies in a region, and most points in none).
  const auto region = std::upper_bound(
      peakRegions.begin(), peakRegions.end(), kk,
      [](std::size_t v, const std::pair<std::size_t, std::size_t>& r) { return v < r.first; });
  if (region != peakRegions.begin() && std::prev(region)->second >= kk) {
    const auto it = std::lower_bound(peakBins.begin(), peakBins.end(), kk);
    if (it != peakBins.end() && *it == kk) {
      peak = peakSums[static_cast<std::size_t>(it - peakBins.begin())];
    } else if (it != peakBins.end() && it != peakBins.begin()) {
      const std::size_t hi = static_cast<std::size_t>(it - peakBins.begin()), lo = hi - 1;
      if (peakBins[lo] >= std::prev(region)->first && peakBins[hi] <= std::prev(region)->second) {
        const double t = static_cast<double>(kk - peakBins[lo]) /
                         static_cast<double>(peakBins[hi] - peakBins[lo]);
        peak = std::max(amp, peakSums[lo] + t * (peakSums[hi] - peakSums[lo]));
      }
    }
  }
  out->frequencyHz = hz;
  out->mz = f.mz;
  out->finalM = scale * amp;
  out->peakM = std::max(scale * peak, out->finalM);
  out->status = StatusOf(out->finalM, out->peakM, instrument);
  return true;
}

EjectionMap EjectionMapOf(const EjectionRequest& request) {
  EjectionMap m;
  const Instrument& in = request.instrument;
  if (std::string e = CheckInstrument(in); !e.empty()) {
    m.error = e;
    return m;
  }
  ProfileRequest pr;
  pr.codes = request.source.codes;
  pr.waveform = request.source.waveform;
  pr.generator = request.source.generator;
  pr.bandwidthKHz = request.bandwidthKHz;
  pr.design = request.design;
  pr.namedNotches = request.namedNotches;
  pr.threads = request.threads;
  ExcitationProfile profile = ProfileOfCodes(pr);
  if (!profile.ok()) {
    m.error = profile.error;
    return m;
  }
  // The asked notches' bins, a notch whose bins reach into the one before joined to it.
  std::vector<KHzRange> asked;
  if (request.notchesAsked) {
    profile.notches.clear();
    for (const KHzRange& r : request.askedNotches) {
      const auto b = design::FrequencyNotchBins(r.lowKHz, r.highKHz, profile.bandwidthKHz,
                                                static_cast<int>(profile.bins));
      if (!b) continue;
      const long long start = std::max<long long>(b->start, 1);
      const long long end = std::min<long long>(b->end, static_cast<long long>(profile.bins));
      if (end <= start) continue;
      const auto first = static_cast<std::size_t>(start), last = static_cast<std::size_t>(end - 1);
      if (!profile.notches.empty() && first <= profile.notches.back().lastBin + 1) {
        ProfileNotch& n = profile.notches.back();
        n.lastBin = std::max(n.lastBin, last);
        n.highKHz = BinFrequencyKHz(n.lastBin, profile.bandwidthKHz, profile.bins);
        asked.back().highKHz = std::max(asked.back().highKHz, r.highKHz);
        continue;
      }
      profile.notches.push_back({first, last,
                                 BinFrequencyKHz(first, profile.bandwidthKHz, profile.bins),
                                 BinFrequencyKHz(last, profile.bandwidthKHz, profile.bins), 0.0});
      asked.push_back(r);
    }
  }
  const int threads = request.threads;
  m.instrument = in;
  m.notchesAsked = request.notchesAsked;
  m.source = request.source;
  m.generator = profile.generator;
  m.bandwidthKHz = request.bandwidthKHz;
  m.samples = profile.samples;
  m.bins = profile.bins;
  m.sampleRateHz = 2.0 * request.bandwidthKHz * 1000.0;
  m.durationS = static_cast<double>(m.samples) / m.sampleRateHz;
  m.fieldT = FieldTesla(in.coeffA);
  m.radiusPerSum = in.beta * in.amplitudeVpp / (m.sampleRateHz * in.spacingM * m.fieldT);
  m.bandFirstBin = profile.bandFirstBin;
  m.bandLastBin = profile.bandLastBin;
  const std::size_t bins = m.bins;

  // The levels back to amplitudes, in their own storage.
  m.amplitude = std::move(profile.levelDb);
  ParallelChunks(bins, threads, kGridChunk, [&](std::size_t lo, std::size_t hi) {
    for (std::size_t k = lo; k < hi; ++k) {
      const double db = m.amplitude[k];
      m.amplitude[k] = db <= kProfileFloorDb
                           ? 0.0
                           : std::sqrt(profile.referencePower * std::pow(10.0, db / 10.0));
    }
  });

  // The largest radius, evaluated around every edge of the design: each notch and the band's
  // ends, with a margin outside where the neighbouring frequencies still drive the ion.
  std::vector<std::pair<std::size_t, std::size_t>> regions;
  const auto addRegion = [&](long long first, long long last) {
    first = std::max<long long>(first, 1);
    last = std::min<long long>(last, static_cast<long long>(bins) - 1);
    if (first <= last)
      regions.push_back({static_cast<std::size_t>(first), static_cast<std::size_t>(last)});
  };
  for (const ProfileNotch& n : profile.notches) {
    const long long pad = std::max<long long>(8, static_cast<long long>(n.Bins()) / 4);
    addRegion(static_cast<long long>(n.firstBin) - pad, static_cast<long long>(n.lastBin) + pad);
  }
  addRegion(static_cast<long long>(m.bandFirstBin) - 64,
            static_cast<long long>(m.bandFirstBin) + 8);
  addRegion(static_cast<long long>(m.bandLastBin) - 8, static_cast<long long>(m.bandLastBin) + 64);
  std::sort(regions.begin(), regions.end());
  for (const auto& r : regions) {
    if (!m.peakRegions.empty() && r.first <= m.peakRegions.back().second + 1)
      m.peakRegions.back().second = std::max(m.peakRegions.back().second, r.second);
    else
      m.peakRegions.push_back(r);
  }
  const std::size_t budget = std::max<std::size_t>(request.peakPointsPerRegion, 2);
  for (const auto& [first, last] : m.peakRegions) {
    const std::size_t width = last - first + 1;
    if (width <= budget) {
      for (std::size_t k = first; k <= last; ++k) m.peakBins.push_back(k);
    } else {
      for (std::size_t i = 0; i < budget; ++i)
        m.peakBins.push_back(first + (width - 1) * i / (budget - 1));
    }
  }
  m.peakBins.erase(std::unique(m.peakBins.begin(), m.peakBins.end()), m.peakBins.end());
  {
    std::vector<double> u(m.peakBins.size()), fin(u.size());
    for (std::size_t i = 0; i < u.size(); ++i)
      u[i] = static_cast<double>(m.peakBins[i]) / static_cast<double>(m.samples);
    m.peakSums.resize(u.size());
    EvaluateSums(m.source, u, threads, fin, m.peakSums);
  }

  // One pass over the grid: each point's status, and what the flags gather. Points are taken
  // in increasing m/z: index i stands for grid point k = 2N - 1 - i.
  const std::size_t count = m.GridCount();
  constexpr uint8_t kNoPoint = 255;
  std::vector<uint8_t> status(count, kNoPoint);
  const std::size_t chunks = (count + kGridChunk - 1) / kGridChunk;
  std::vector<GridStats> stats(chunks);
  const double wall = kUniformFieldShare * in.cellRadiusM;
  const auto inNotch = [&profile](std::size_t k) {
    const auto it =
        std::upper_bound(profile.notches.begin(), profile.notches.end(), k,
                         [](std::size_t v, const ProfileNotch& n) { return v < n.firstBin; });
    return it != profile.notches.begin() && std::prev(it)->lastBin >= k;
  };
  // The ions the waveform is meant to eject, unless asked: the band's bins outside every notch
  // whose amplitude is at least half the excited bins' RMS amplitude.
  const double reference = profile.referencePower;
  core::RunTasks(chunks, threads, [&](std::size_t c) {
    GridStats& s = stats[c];
    for (std::size_t i = c * kGridChunk; i < std::min(count, (c + 1) * kGridChunk); ++i) {
      MapPoint p;
      const std::size_t k = 2 * bins - 1 - i;
      if (!m.GridPoint(k, &p)) continue;
      status[i] = static_cast<uint8_t>(p.status);
      if (p.status != IonStatus::kEjected && Criterion(p, in) > wall) ++s.nearWall;
      if (k > bins && p.status != IonStatus::kKept) {
        if (!(s.imageLowMz <= p.mz)) s.imageLowMz = p.mz;
        s.imageHighMz = p.mz;
      }
      if (k > bins) s.imageLargestM = std::max(s.imageLargestM, Criterion(p, in));
      if (k >= bins) continue;
      if (inNotch(k)) {
        s.anyInside = true;
        s.largestInsideCrit = std::max(s.largestInsideCrit, Criterion(p, in));
        s.largestInsideFinal = std::max(s.largestInsideFinal, p.finalM);
      } else if (k >= m.bandFirstBin && k <= m.bandLastBin &&
                 m.amplitude[k] * m.amplitude[k] >= 0.25 * reference) {
        s.anyOutside = true;
        s.leastOutside = std::min(s.leastOutside, Criterion(p, in));
      }
    }
  });
  GridStats total;
  for (const GridStats& s : stats) {
    if (std::isfinite(s.imageLowMz)) {
      if (!std::isfinite(total.imageLowMz)) total.imageLowMz = s.imageLowMz;
      total.imageHighMz = s.imageHighMz;
    }
    total.imageLargestM = std::max(total.imageLargestM, s.imageLargestM);
    total.nearWall += s.nearWall;
    total.anyInside = total.anyInside || s.anyInside;
    total.anyOutside = total.anyOutside || s.anyOutside;
    total.leastOutside = std::min(total.leastOutside, s.leastOutside);
    total.largestInsideCrit = std::max(total.largestInsideCrit, s.largestInsideCrit);
    total.largestInsideFinal = std::max(total.largestInsideFinal, s.largestInsideFinal);
  }

  // Changes of status between neighbouring points, found exactly.
  const auto pointAt = [&](std::size_t i) {
    MapPoint p;
    m.GridPoint(2 * bins - 1 - i, &p);
    return p;
  };
  std::vector<std::size_t> changes;  // i: status differs between point i and the next valid one
  std::vector<std::size_t> nextOf;
  {
    std::size_t last = count;
    for (std::size_t i = 0; i < count; ++i) {
      if (status[i] == kNoPoint) continue;
      if (last != count && status[i] != status[last]) {
        changes.push_back(last);
        nextOf.push_back(i);
      }
      last = i;
    }
  }
  std::vector<Probe> probes;
  for (std::size_t c = 0; c < changes.size() && c < request.maxRefined; ++c) {
    const MapPoint a = pointAt(nextOf[c]), b = pointAt(changes[c]);  // a: lower frequency
    probes.push_back({a.frequencyHz, b.frequencyHz, true, a.status, 0.0, false});
  }
  // Per notch: the range asked for and the range kept, the edges and the resolution.
  const double binHz = m.sampleRateHz / static_cast<double>(m.samples);
  const double rc = in.cellRadiusM;
  std::vector<Probe> edgeProbes;
  std::vector<std::array<int, 4>>
      edgeIndex;  // per notch: probes of low 0.1, low 1, high 0.1, high 1
  for (std::size_t i = 0; i < profile.notches.size(); ++i) {
    const ProfileNotch& n = profile.notches[i];
    NotchFigures f;
    f.askedLowKHz = asked.empty() ? n.lowKHz : asked[i].lowKHz;
    f.askedHighKHz = asked.empty() ? n.highKHz : asked[i].highKHz;
    f.askedLowMz = MzOf(in, f.askedHighKHz * 1000.0);
    f.askedHighMz = MzOf(in, f.askedLowKHz * 1000.0);
    f.resolutionHz = 1.0 / m.durationS;
    const double centreHz = 0.5 * (n.lowKHz + n.highKHz) * 1000.0;
    const double slope =
        in.coeffA / (centreHz * centreHz) + 2.0 * in.coeffB / (centreHz * centreHz * centreHz);
    f.resolutionMz = std::fabs(slope) * f.resolutionHz;
    f.narrow = static_cast<double>(n.Bins()) * binHz < 2.0 / m.durationS;
    // The edges: from the centre outwards, the first bins whose final radius reaches 0.1 and 1
    // of the cell radius (the notch's own shape; the largest radius may not fall that low).
    const std::size_t centre = (n.firstBin + n.lastBin) / 2;
    MapPoint cp;
    m.GridPoint(centre, &cp);
    f.centrePeakShare = Criterion(cp, in) / rc;
    std::array<int, 4> idx{-1, -1, -1, -1};
    for (int side = 0; side < 2; ++side) {
      for (int level = 0; level < 2; ++level) {
        const double levelM = (level == 0 ? kEdgeLowShare : 1.0) * rc;
        std::size_t k = centre, prev = centre;
        MapPoint p;
        bool found = false;
        while (k >= 1 && k < bins) {
          if (m.GridPoint(k, &p) && p.finalM >= levelM) {
            found = true;
            break;
          }
          prev = k;
          k = side == 0 ? k - 1 : k + 1;
          if (side == 0 && k == 0) break;
          if (std::max(k, centre) - std::min(k, centre) > 4 * n.Bins() + 64) break;
        }
        if (!found || k == prev) continue;
        MapPoint pp;
        m.GridPoint(prev, &pp);
        // The probe runs up in frequency; its low end is below the level on the high side.
        const bool lowIsInside = side == 1;
        const double loHz = std::min(pp.frequencyHz, p.frequencyHz);
        const double hiHz = std::max(pp.frequencyHz, p.frequencyHz);
        idx[static_cast<std::size_t>(side * 2 + level)] = static_cast<int>(edgeProbes.size());
        edgeProbes.push_back({loHz, hiHz, false, IonStatus::kKept, levelM, !lowIsInside});
      }
    }
    edgeIndex.push_back(idx);
    m.notches.push_back(f);
  }
  // The changes of status and the notches' edges narrowed in the same passes over the codes.
  const std::size_t statusProbes = probes.size();
  probes.insert(probes.end(), edgeProbes.begin(), edgeProbes.end());
  std::vector<double> crossings =
      Refine(m, probes, statusProbes, request.refineRounds, request.refineSplit, threads, &m.exact);
  const std::vector<double> edges(crossings.begin() + static_cast<std::ptrdiff_t>(statusProbes),
                                  crossings.end());
  crossings.resize(statusProbes);
  for (std::size_t c = crossings.size(); c < changes.size(); ++c)
    crossings.push_back(0.5 * (pointAt(nextOf[c]).frequencyHz + pointAt(changes[c]).frequencyHz));

  // The ranges, in increasing m/z (decreasing frequency).
  std::size_t firstValid = count, lastValid = count;
  for (std::size_t i = 0; i < count; ++i)
    if (status[i] != kNoPoint) {
      if (firstValid == count) firstValid = i;
      lastValid = i;
    }
  if (firstValid != count) {
    double highHz = pointAt(firstValid).frequencyHz;
    IonStatus current = static_cast<IonStatus>(status[firstValid]);
    for (std::size_t c = 0; c <= changes.size(); ++c) {
      const double lowHz = c < changes.size() ? crossings[c] : pointAt(lastValid).frequencyHz;
      StatusRange r;
      r.status = current;
      r.lowKHz = lowHz / 1000.0;
      r.highKHz = highHz / 1000.0;
      r.lowMz = MzOf(in, highHz);
      r.highMz = MzOf(in, lowHz);
      r.image = lowHz > 0.5 * m.sampleRateHz;
      m.ranges.push_back(r);
      if (c < changes.size()) {
        current = static_cast<IonStatus>(status[nextOf[c]]);
        highHz = lowHz;
      }
    }
  }

  for (NotchFigures& f : m.notches)
    for (const StatusRange& r : m.ranges)
      if (r.status == IonStatus::kKept && r.lowMz <= f.askedHighMz && r.highMz >= f.askedLowMz) {
        if (!f.anyKept) {
          f.keptLowMz = r.lowMz;
          f.keptHighKHz = r.highKHz;
        }
        f.anyKept = true;
        f.keptHighMz = r.highMz;
        f.keptLowKHz = r.lowKHz;
      }
  for (std::size_t i = 0; i < m.notches.size(); ++i) {
    NotchFigures& f = m.notches[i];
    const std::array<int, 4>& idx = edgeIndex[i];
    const auto width = [&](int a, int b, double* hz, double* mz) {
      if (a < 0 || b < 0) {
        *hz = *mz = kNaN;
        return;
      }
      const double fa = edges[static_cast<std::size_t>(a)], fb = edges[static_cast<std::size_t>(b)];
      *hz = std::fabs(fb - fa);
      *mz = std::fabs(MzOf(in, fb) - MzOf(in, fa));
    };
    width(idx[0], idx[1], &f.lowEdgeHz, &f.lowEdgeMz);
    width(idx[2], idx[3], &f.highEdgeHz, &f.highEdgeMz);
  }

  // Listed ions, at their exact frequencies (and shifted both ways).
  {
    std::vector<double> f;
    std::vector<std::size_t> at(request.ionsMz.size(), static_cast<std::size_t>(-1));
    for (std::size_t i = 0; i < request.ionsMz.size(); ++i) {
      const IonFrequencies fr = FrequenciesOfMz(in.coeffA, in.coeffB, request.ionsMz[i]);
      if (!fr.ok) continue;
      at[i] = f.size();
      f.push_back(fr.plusHz);
      f.push_back(std::max(fr.plusHz - in.shiftHz, 0.0));
      f.push_back(fr.plusHz + in.shiftHz);
    }
    const std::vector<MapPoint> points = m.ExactPoints(f, threads);
    for (std::size_t i = 0; i < request.ionsMz.size(); ++i) {
      ListedIon ion;
      ion.mz = request.ionsMz[i];
      if (at[i] != static_cast<std::size_t>(-1)) {
        const MapPoint& p = points[at[i]];
        ion.trapped = true;
        ion.frequencyHz = p.frequencyHz;
        ion.finalM = p.finalM;
        ion.peakM = p.peakM;
        ion.finalEv = KineticEnergyEv(p.finalM, m.fieldT, ion.mz, in.charge);
        ion.peakEv = KineticEnergyEv(p.peakM, m.fieldT, ion.mz, in.charge);
        ion.status = p.status;
        ion.lowShifted = points[at[i] + 1].status;
        ion.highShifted = points[at[i] + 2].status;
      }
      m.ions.push_back(ion);
    }
  }

  // What keep and eject ask, on every grid point of their ranges and exactly at their ends;
  // and the operating window over them, or over the notches and the excited bins.
  double leastOutside = std::numeric_limits<double>::infinity();
  double largestInsideCrit = 0.0, largestInsideFinal = 0.0;
  bool anyInside = false, anyOutside = false;
  const auto overRange = [&](const MzRange& r, auto&& visit) {
    const double lo = std::min(r.lowMz, r.highMz), hi = std::max(r.lowMz, r.highMz);
    const double fHigh = core::KHzOfMzPoint(in.coeffA, in.coeffB, lo) * 1000.0;
    const double fLow = core::KHzOfMzPoint(in.coeffA, in.coeffB, hi) * 1000.0;
    std::vector<double> ends;
    for (double e : {fLow, fHigh})
      if (std::isfinite(e) && e > 0.0) ends.push_back(e);
    for (const MapPoint& p : m.ExactPoints(ends, threads)) visit(p);
    if (!std::isfinite(fLow) || !std::isfinite(fHigh)) return;
    const std::size_t k0 = static_cast<std::size_t>(std::max(1.0, std::ceil(fLow / binHz)));
    const std::size_t k1 = static_cast<std::size_t>(
        std::min(static_cast<double>(2 * bins - 1), std::floor(fHigh / binHz)));
    MapPoint p;
    for (std::size_t k = k0; k <= k1; ++k)
      if (m.GridPoint(k, &p)) visit(p);
  };
  const auto inside = [&](const MapPoint& p) {
    anyInside = true;
    largestInsideCrit = std::max(largestInsideCrit, Criterion(p, in));
    largestInsideFinal = std::max(largestInsideFinal, p.finalM);
  };
  const auto outside = [&](const MapPoint& p) {
    anyOutside = true;
    leastOutside = std::min(leastOutside, Criterion(p, in));
  };
  for (const MzRange& r : request.keep)
    overRange(r, [&](const MapPoint& p) {
      m.keepMet = m.keepMet && p.status == IonStatus::kKept;
      inside(p);
    });
  for (const MzRange& r : request.eject)
    overRange(r, [&](const MapPoint& p) {
      m.ejectMet = m.ejectMet && p.status == IonStatus::kEjected;
      outside(p);
    });
  if (request.keep.empty()) {
    anyInside = total.anyInside;
    largestInsideCrit = total.largestInsideCrit;
    largestInsideFinal = total.largestInsideFinal;
  }
  if (request.eject.empty()) {
    anyOutside = total.anyOutside;
    leastOutside = total.leastOutside;
  }
  OperatingWindow& w = m.window;
  if (!anyOutside) {
    w.reason = "there is no ion to eject";
  } else if (!anyInside) {
    w.reason = "there is no ion to keep";
  } else if (!(leastOutside > 0.0)) {
    w.reason = "an ion to be ejected is not excited at all";
  } else {
    const double k = in.amplitudeVpp;
    w.lowestVpp = k * in.ejectMargin * rc / leastOutside;
    w.highestVpp =
        std::min(largestInsideFinal > 0.0 ? k * in.keepThreshold * rc / largestInsideFinal
                                          : std::numeric_limits<double>::infinity(),
                 largestInsideCrit > 0.0 ? k * in.ejectMargin * rc / largestInsideCrit
                                         : std::numeric_limits<double>::infinity());
    w.possible = w.lowestVpp <= w.highestVpp;
    if (!w.possible)
      w.reason =
          "no amplitude ejects every ion outside and keeps every ion inside: widen the notch or "
          "lengthen the waveform";
  }

  // Flags.
  const auto cm = [](double metres) { return std::to_string(metres * 100.0); };
  if (in.dac == DacModel::kHold) {
    const double topHz = BinFrequencyKHz(m.bandLastBin, m.bandwidthKHz, bins) * 1000.0;
    const double droop = ReconstructionGain(topHz, m.sampleRateHz, in.dac);
    m.flags.push_back("droop: the hold plays the band's top at " + std::to_string(droop) +
                      " of the level at 0 Hz");
    if (std::isfinite(total.imageLowMz))
      m.flags.push_back("images: m/z " + std::to_string(total.imageLowMz) + " to " +
                        std::to_string(total.imageHighMz) +
                        " above the band are excited by the hold's images (largest radius " +
                        cm(total.imageLargestM) + " cm)");
  }
  std::size_t ionsNearWall = 0;
  for (const ListedIon& ion : m.ions)
    if (ion.trapped && ion.status != IonStatus::kEjected &&
        (in.criterion == EjectCriterion::kPeak ? ion.peakM : ion.finalM) > wall)
      ++ionsNearWall;
  if (total.nearWall > 0 || ionsNearWall > 0)
    m.flags.push_back("near the wall: " + std::to_string(total.nearWall) + " points and " +
                      std::to_string(ionsNearWall) +
                      " listed ions not ejected reach above 0.8 of the cell radius");

  // Where the model stops.
  if (total.nearWall > 0 || ionsNearWall > 0)
    m.warnings.push_back(
        "the field is taken as uniform: above 0.8 of the cell radius a real cell's field is "
        "stronger (in a cube beta grows 5-13 % from half to 0.9 of the radius)");
  m.warnings.push_back(
      "axial field loss and axial ejection in closed cells, anharmonic trapping and collisions "
      "(on resonance r x (1 - exp(-nu T)) / (nu T)) are not modelled");
  if (in.shiftHz > 0.0)
    m.warnings.push_back("space charge: listed ions are shown shifted by +-" +
                         std::to_string(in.shiftHz) + " Hz; the map itself is not shifted");
  else
    m.warnings.push_back("space charge: no frequency shift given (ion numbers shift frequencies)");
  m.warnings.push_back("the amplifier is taken as ideal: no bandwidth or slew limit at K = " +
                       std::to_string(in.amplitudeVpp) + " V p-p");
  m.warnings.push_back("ions start at rest (a thermal start radius is about 0.1 mm at m/z 1000)");
  return m;
}

}  // namespace synth
