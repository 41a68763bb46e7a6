// The excitation profile runs once per command, on up to 2^26 codes: one pass
// decoding the codes with their figures, one in-place real-to-complex
// transform (FFTW's interleaved form) whose split writes the powers, and one
// pass turning them into levels, besides the searches and sums over the
// band's bins. Memory: one record of 2N + 2 doubles, the levels' own storage: it holds
// the samples, then their transform and powers, and ends as the N levels.
// Sums are taken over fixed blocks added in index order, so they do not depend
// on the thread count; the transform's last bits may (another thread count is
// another FFTW plan).
#include "synth/profile_kernels.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>
#include <utility>

#include "design/design_kernels.h"
#include "synth/buffer.h"
#include "synth/fft.h"
#include "synth/parallel.h"
#include "synth/swift_kernels.h"

namespace synth {
namespace {

constexpr std::size_t kSumBlock = std::size_t{1} << 16;
constexpr std::size_t kMinChunk = std::size_t{1} << 15;

struct BinSpan {  // bins first .. last, inclusive
  std::size_t first;
  std::size_t last;
};

// fn(block, begin, end) for the fixed blocks of [0, n), blocks spread over threads.
template <class Fn>
void ForBlocks(std::size_t n, int threads, Fn&& fn) {
  const std::size_t blocks = (n + kSumBlock - 1) / kSumBlock;
  ParallelChunks(blocks, threads, 4, [&](std::size_t b0, std::size_t b1) {
    for (std::size_t b = b0; b < b1; ++b) fn(b, b * kSumBlock, std::min(n, (b + 1) * kSumBlock));
  });
}

// Sum of value(i) over [begin, end]; the same bits on any number of threads.
// after(lo, hi) runs on each block [lo, hi) of indices once it is summed.
template <class Value, class After>
double OrderedSum(std::size_t begin, std::size_t end, int threads, Value&& value, After&& after) {
  if (begin > end) return 0.0;
  const std::size_t n = end - begin + 1;
  std::vector<double> partial((n + kSumBlock - 1) / kSumBlock, 0.0);
  ForBlocks(n, threads, [&](std::size_t b, std::size_t lo, std::size_t hi) {
    double sum = 0.0;
    for (std::size_t i = lo; i < hi; ++i) sum += value(begin + i);
    partial[b] = sum;
    after(begin + lo, begin + hi);
  });
  double total = 0.0;
  for (double p : partial) total += p;
  return total;
}

template <class Value>
double OrderedSum(std::size_t begin, std::size_t end, int threads, Value&& value) {
  return OrderedSum(begin, end, threads, value, [](std::size_t, std::size_t) {});
}

double Db(double ratio) {
  if (!(ratio > 0.0)) return kProfileFloorDb;
  return std::max(10.0 * std::log10(ratio), kProfileFloorDb);
}

int SignedCode(uint16_t code, Generator generator) {
  return generator == Generator::kTektronix ? static_cast<int>(code)
                                            : static_cast<int>(static_cast<int16_t>(code));
}

// The largest value from `from` on (values finite, from < size).
double PeakFrom(std::span<const double> values, std::size_t from, int threads) {
  const std::span<const double> tail = values.subspan(from);
  std::vector<double> partial((tail.size() + kSumBlock - 1) / kSumBlock);
  ForBlocks(tail.size(), threads, [&](std::size_t b, std::size_t lo, std::size_t hi) {
    partial[b] = *std::max_element(tail.begin() + lo, tail.begin() + hi);
  });
  return *std::max_element(partial.begin(), partial.end());
}

// The first and last bin from `from` on above threshold; nullopt when there is none.
std::optional<BinSpan> FindBand(std::span<const double> values, double threshold, std::size_t from,
                                int threads) {
  if (from >= values.size()) return std::nullopt;
  const std::span<const double> tail = values.subspan(from);
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::vector<BinSpan> partial((tail.size() + kSumBlock - 1) / kSumBlock);
  ForBlocks(tail.size(), threads, [&](std::size_t b, std::size_t lo, std::size_t hi) {
    BinSpan s{kNone, kNone};
    for (std::size_t i = lo; i < hi; ++i)
      if (tail[i] > threshold) {
        if (s.first == kNone) s.first = i;
        s.last = i;
      }
    partial[b] = s;
  });
  BinSpan band{kNone, kNone};
  for (const BinSpan& s : partial)
    if (s.first != kNone) {
      if (band.first == kNone) band.first = s.first;
      band.last = s.last;
    }
  if (band.first == kNone) return std::nullopt;
  return BinSpan{from + band.first, from + band.last};
}

// Runs of at least kMinNotchBins bins at or below threshold inside the band.
// The band's ends are above threshold, so every run inside is closed.
std::vector<BinSpan> FindNotchRuns(std::span<const double> values, double threshold, BinSpan band) {
  std::vector<BinSpan> runs;
  std::size_t k = band.first;
  while (k <= band.last) {
    if (values[k] > threshold) {
      ++k;
      continue;
    }
    const std::size_t start = k;
    while (k <= band.last && !(values[k] > threshold)) ++k;
    if (k - start >= kMinNotchBins) runs.push_back({start, k - 1});
  }
  return runs;
}

// Shortest form that reads back the same, with a '.' whatever the locale.
std::string KHzText(double kHz) {
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, kHz).ptr;
  return std::string(text, end);
}

// The bins of the named ranges, as a frequency notch fills them; an error text
// for the first range that has none.
std::string NamedNotchBins(std::span<const KHzRange> ranges, double bandwidthKHz, std::size_t bins,
                           std::vector<BinSpan>* out) {
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    double low = ranges[i].lowKHz;
    double high = ranges[i].highKHz;
    const std::string name = "notch " + std::to_string(i + 1);
    if (!std::isfinite(low) || !std::isfinite(high)) return name + ": an end is not a number";
    if (low > high) std::swap(low, high);
    const std::string range = name + " (" + KHzText(low) + " to " + KHzText(high) + " kHz)";
    if (low < 0.0 || high > bandwidthKHz)
      return range + " lies outside the band 0 to " + KHzText(bandwidthKHz) + " kHz";
    const std::optional<design::BinRange> r =
        design::FrequencyNotchBins(low, high, bandwidthKHz, static_cast<int>(bins));
    const long long end = r ? std::min<long long>(r->end, static_cast<long long>(bins)) : 0;
    const long long start = r ? std::max<long long>(r->start, 0) : 0;
    if (end <= start) return range + " holds no bin";
    out->push_back({static_cast<std::size_t>(start), static_cast<std::size_t>(end - 1)});
  }
  return {};
}

// The band's bins outside every notch, as spans in increasing order.
std::vector<BinSpan> ExcitedSpans(BinSpan band, const std::vector<ProfileNotch>& notches) {
  std::vector<BinSpan> cut;
  for (const ProfileNotch& n : notches) {
    const std::size_t first = std::max(n.firstBin, band.first);
    const std::size_t last = std::min(n.lastBin, band.last);
    if (first <= last) cut.push_back({first, last});
  }
  std::sort(cut.begin(), cut.end(), [](BinSpan a, BinSpan b) { return a.first < b.first; });
  std::vector<BinSpan> spans;
  std::size_t next = band.first;  // first bin not yet covered
  for (const BinSpan& c : cut) {
    if (c.first > next) spans.push_back({next, c.first - 1});
    next = std::max(next, c.last + 1);
  }
  if (next <= band.last) spans.push_back({next, band.last});
  return spans;
}

// Mean of power over the spans and their bin count.
template <class Power>
std::pair<double, std::size_t> MeanOver(const std::vector<BinSpan>& spans, int threads,
                                        Power&& power) {
  double sum = 0.0;
  std::size_t count = 0;
  for (const BinSpan& s : spans) {
    sum += OrderedSum(s.first, s.last, threads, power);
    count += s.last - s.first + 1;
  }
  return {count == 0 ? 0.0 : sum / static_cast<double>(count), count};
}

std::size_t SampleCount(const ProfileRequest& request) {
  return request.waveform.empty() ? request.codes.size() : request.waveform.size();
}

std::string CheckRequest(const ProfileRequest& request) {
  const std::size_t samples = SampleCount(request);
  if (samples == 0) return "there are no samples";
  if (samples % 2 != 0) return "the sample count " + std::to_string(samples) + " is not even";
  if (samples / 2 > static_cast<std::size_t>(INT_MAX))
    return "the sample count " + std::to_string(samples) + " is too large";
  if (!std::isfinite(request.bandwidthKHz) || !(request.bandwidthKHz > 0.0))
    return "the bandwidth " + KHzText(request.bandwidthKHz) + " kHz is not a finite number above 0";
  if (!request.design.empty()) {
    if (request.design.size() != samples / 2)
      return "the design has " + std::to_string(request.design.size()) + " bins, the waveform " +
             std::to_string(samples / 2);
    for (double d : request.design)
      if (!std::isfinite(d)) return "the design holds a value that is not a finite number";
  }
  return {};
}

// The figures of n codes; keep(i, x) receives each decoded sample (the profile
// writes them into its record, on every thread: the first touch of fresh
// pages). One pass over the codes: each block counts the samples at its own
// extremes, and the blocks whose extremes are the waveform's make the clipped
// count. Sums are taken block by block and then over the blocks in order, so
// the figures do not depend on the number of threads.
template <class CodeAt, class Keep>
CodeFigures MeasureCodes(std::size_t n, Generator g, int threads, CodeAt codes, Keep keep) {
  CodeFigures out;
  if (n == 0) return out;
  struct BlockFigures {
    int low, high;
    std::size_t atLow, atHigh;
    double sum, sumOfSquares;
  };
  std::vector<BlockFigures> blocks((n + kSumBlock - 1) / kSumBlock);
  ForBlocks(n, threads, [&](std::size_t b, std::size_t lo, std::size_t hi) {
    BlockFigures f{SignedCode(codes(lo), g), SignedCode(codes(lo), g), 0, 0, 0.0, 0.0};
    for (std::size_t i = lo; i < hi; ++i) {
      const int c = SignedCode(codes(i), g);
      if (c < f.low) {
        f.low = c;
        f.atLow = 0;
      }
      if (c > f.high) {
        f.high = c;
        f.atHigh = 0;
      }
      f.atLow += c == f.low;
      f.atHigh += c == f.high;
      const double x = DecodeSample(codes(i), g);
      keep(i, x);
      f.sum += x;
      f.sumOfSquares += x * x;
    }
    blocks[b] = f;
  });
  out.lowestCode = blocks[0].low;
  out.highestCode = blocks[0].high;
  double sum = 0.0, sumOfSquares = 0.0;
  for (const BlockFigures& f : blocks) {
    out.lowestCode = std::min(out.lowestCode, f.low);
    out.highestCode = std::max(out.highestCode, f.high);
    sum += f.sum;
    sumOfSquares += f.sumOfSquares;
  }
  // A block of one code counts its samples at both its extremes: that code
  // is at most one of the waveform's two, unless the waveform has one code.
  std::size_t clipped = 0;
  for (const BlockFigures& f : blocks)
    clipped += (f.low == out.lowestCode ? f.atLow : 0) + (f.high == out.highestCode ? f.atHigh : 0);
  if (out.lowestCode == out.highestCode) clipped = n;
  out.clippedSamples = clipped;
  // Decoding is increasing in the code, so the peak is at one of the extremes.
  out.peak = std::max(std::fabs(DecodeSample(static_cast<uint16_t>(out.lowestCode), g)),
                      std::fabs(DecodeSample(static_cast<uint16_t>(out.highestCode), g)));
  out.rms = std::sqrt(sumOfSquares / static_cast<double>(n));
  out.meanLevel = sum / static_cast<double>(n);
  out.crestFactor = out.rms > 0.0 ? out.peak / out.rms : 0.0;
  return out;
}

ExcitationProfile Failed(std::string error) {
  ExcitationProfile p;
  p.error = std::move(error);
  return p;
}

}  // namespace

CodeFigures FiguresOfCodes(std::span<const uint16_t> codes, Generator generator, int threads) {
  return MeasureCodes(
      codes.size(), generator, threads, [codes](std::size_t i) { return codes[i]; },
      [](std::size_t, double) {});
}

ExcitationProfile ProfileOfCodes(const ProfileRequest& request) {
  if (std::string error = CheckRequest(request); !error.empty()) return Failed(error);
  const int threads = request.threads;
  ExcitationProfile p;
  p.generator = request.generator;
  p.bandwidthKHz = request.bandwidthKHz;
  p.samples = SampleCount(request);
  p.bins = p.samples / 2;
  const std::size_t bins = p.bins;

  // The samples, then their transform and its powers, in the levels' own storage: the powers
  // become the first N levels, which become dB once every sum over them is taken, and the rest
  // is given back. So the profile holds one array of 2N doubles at its peak (512 MiB at 2^26
  // samples), not that and the N levels beside it. Left unwritten, its pages are first touched
  // by the decoding on every thread.
  const std::size_t recordCount = 2 * (bins + 1);
  const auto reserve = [&p, recordCount] {
    try {
      p.levelDb.resize(recordCount);
      return true;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    return false;
  };
  if (!reserve()) {
    core::ReleaseKeptArrays();
    if (!reserve()) return Failed("not enough memory for the profile");
  }
  const auto progress = [&request](int done) {
    if (request.progress) request.progress(done, kProfileSteps);
  };
  progress(0);
  double* const samples = p.levelDb.data();
  const auto keep = [samples](std::size_t i, double x) { samples[i] = x; };
  CodeFigures figures;
  if (request.waveform.empty()) {
    const std::span<const uint16_t> codes = request.codes;
    figures = MeasureCodes(
        p.samples, request.generator, threads, [codes](std::size_t i) { return codes[i]; }, keep);
  } else {
    const std::span<const double> w = request.waveform;
    const bool tek = request.generator == Generator::kTektronix;
    figures = MeasureCodes(
        p.samples, request.generator, threads,
        [w, tek](std::size_t i) {
          return tek ? CodeTekSample(w[i]) : static_cast<uint16_t>(CodeNISample(w[i]));
        },
        keep);
  }
  p.lowestCode = figures.lowestCode;
  p.highestCode = figures.highestCode;
  p.clippedSamples = figures.clippedSamples;
  p.clippedShare = static_cast<double>(figures.clippedSamples) / static_cast<double>(p.samples);
  p.peak = figures.peak;
  p.rms = figures.rms;
  p.crestFactor = figures.crestFactor;
  p.meanLevel = figures.meanLevel;
  progress(1);
  if (!RealForwardPowersInPlace(std::span<double>(samples, recordCount), p.samples, threads))
    return Failed("the Fourier transform could not be set up (not enough memory?)");
  progress(2);
  p.levelDb.resize(bins);
  core::GiveBackPages(samples + bins, (recordCount - bins) * sizeof(double));
  double* power = p.levelDb.data();
  const std::span<const double> powers(power, bins);
  const auto powerAt = [power](std::size_t k) { return power[k]; };

  // The band and the notches from the design, or from the measured amplitudes
  // (power against the square of the 1 % level).
  // The measured rule starts at bin 1: the DC bin excites no ion, and the
  // Tektronix truncation alone puts a mean offset of half a code there.
  p.bandFromDesign = !request.design.empty();
  const std::span<const double> rule = p.bandFromDesign ? request.design : powers;
  const std::size_t from = p.bandFromDesign ? 0 : 1;
  const double peakValue = from < bins ? PeakFrom(rule, from, threads) : 0.0;
  if (!(peakValue > 0.0))
    return Failed(p.bandFromDesign ? "the design has no bin above 0"
                                   : "the waveform is silent: no bin of its spectrum above 0 Hz "
                                     "holds power");
  const double threshold =
      p.bandFromDesign ? kNotchLevel * peakValue : kNotchLevel * kNotchLevel * peakValue;
  const BinSpan band = *FindBand(rule, threshold, from, threads);
  std::vector<BinSpan> notchBins;
  if (!request.namedNotches.empty()) {
    p.notchSource = NotchSource::kNamed;
    if (std::string error = NamedNotchBins(request.namedNotches, p.bandwidthKHz, bins, &notchBins);
        !error.empty())
      return Failed(error);
  } else {
    p.notchSource = p.bandFromDesign ? NotchSource::kDesign : NotchSource::kMeasured;
    notchBins = FindNotchRuns(rule, threshold, band);
  }
  for (const BinSpan& s : notchBins)
    p.notches.push_back({s.first, s.last, BinFrequencyKHz(s.first, p.bandwidthKHz, bins),
                         BinFrequencyKHz(s.last, p.bandwidthKHz, bins), 0.0});
  p.bandFirstBin = band.first;
  p.bandLastBin = band.last;
  p.bandLowKHz = BinFrequencyKHz(band.first, p.bandwidthKHz, bins);
  p.bandHighKHz = BinFrequencyKHz(band.last, p.bandwidthKHz, bins);

  const auto [reference, referenceBins] = MeanOver(ExcitedSpans(band, p.notches), threads, powerAt);
  if (referenceBins == 0)
    return Failed("the notches cover the whole excited band: there is no level to measure against");
  p.referenceBins = referenceBins;
  p.referencePower = reference;
  progress(3);

  for (std::size_t i = 0; i < p.notches.size(); ++i) {
    ProfileNotch& n = p.notches[i];
    n.depthDb = Db(MeanOver({{n.firstBin, n.lastBin}}, threads, powerAt).first / reference);
    if (p.worstNotch < 0 || n.depthDb > p.notches[static_cast<std::size_t>(p.worstNotch)].depthDb)
      p.worstNotch = static_cast<int>(i);
  }
  const double nan = std::numeric_limits<double>::quiet_NaN();
  p.belowBandDb = band.first > 1
                      ? Db(MeanOver({{1, band.first - 1}}, threads, powerAt).first / reference)
                      : nan;
  // Every sum but the one above the band is taken: its bins become levels
  // as soon as they are summed, the others after, in one read of the powers.
  // A named copy: clang 14 does not let a lambda capture a structured binding.
  const double referenceLevel = reference;
  const auto toLevels = [&](std::size_t lo, std::size_t hi) {
    for (std::size_t k = lo; k < hi; ++k) power[k] = Db(power[k] / referenceLevel);
  };
  const std::size_t above = band.last + 1;
  const double aboveSum = OrderedSum(above, bins - 1, threads, powerAt, toLevels);
  p.aboveBandDb = above < bins ? Db(aboveSum / static_cast<double>(bins - above) / reference) : nan;
  ParallelChunks(above, threads, kMinChunk, toLevels);
  progress(4);
  return p;
}

double DecodeSample(uint16_t code, Generator generator) {
  if (generator == Generator::kTektronix) return static_cast<double>(code) / 4095.0 * 2.0 - 1.0;
  return static_cast<double>(static_cast<int16_t>(code)) / 32767.0;
}

std::span<const uint16_t> RawCodes(std::span<const int16_t> codes) {
  // A signed integer may be read through its unsigned counterpart.
  return {reinterpret_cast<const uint16_t*>(codes.data()), codes.size()};
}

double BinFrequencyKHz(std::size_t bin, double bandwidthKHz, std::size_t bins) {
  return (static_cast<double>(bin) * bandwidthKHz) / static_cast<double>(bins);
}

std::vector<double> DesignLevelDb(std::span<const double> design,
                                  const ExcitationProfile& profile) {
  if (!profile.ok() || design.size() != profile.bins || design.empty()) return {};
  const BinSpan band{profile.bandFirstBin, profile.bandLastBin};
  const auto square = [design](std::size_t k) { return design[k] * design[k]; };
  const double reference = MeanOver(ExcitedSpans(band, profile.notches), 1, square).first;
  std::vector<double> level(design.size());
  for (std::size_t k = 0; k < design.size(); ++k) level[k] = Db(square(k) / reference);
  return level;
}

}  // namespace synth
