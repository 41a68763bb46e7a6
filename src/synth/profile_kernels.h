// The excitation profile: the spectrum of what the generator will actually
// play. The design is in double precision, but the generator plays 16-bit
// National Instruments or 12-bit Tektronix codes; truncation, the flat-top clip
// and the coarser grid leak power into the notches. This kernel decodes the
// codes, transforms them, and measures the excited band, each notch's depth
// and the clipping. Arrays in, a record out: no workspace, no user interface.
//
// Definitions (the figures the window and the command line show):
// - Level of bin k: P[k] = |X[k]|^2, X the forward real-to-complex transform of
//   the 2N decoded samples; bin k stands for k * bandwidth / N kHz, the bins of
//   the designed spectrum. Levels are 10 log10(P[k] / reference) dB.
// - Excited band: from the first to the last bin whose design value is above
//   1 % of the design's peak (without a design: from bin 1 on, whose measured
//   amplitude |X[k]| is above 1 % of the measured peak, i.e. power above
//   -40 dB). The DC bin excites no ion and Tektronix truncation alone puts a
//   mean offset of about half a code there, so it is reported as the mean
//   level instead, and left out of the level below the band.
// - Notch: a run of at least 3 bins inside the excited band at or below that
//   1 % level, by the same rule on the same array; or, when the operator names
//   notches, the bins of each named kHz range as a frequency notch fills them
//   (bin of the low end up to, not including, the bin of the high end).
// - Reference: the mean power of the excited bins, the band's bins outside
//   every notch. Measuring against all the band's bins would let a wide notch
//   lower the reference and so make every figure look better than it is.
// - Depth of a notch: 10 log10(mean power of its bins / reference); the worst
//   notch is the shallowest (the highest depth).
// - Clipped samples: the samples at the waveform's highest or lowest code.
//   A flat top holds every clipped sample at exactly the codes of +-percent/100
//   (the clip is symmetric, both products truncated toward zero), and a full
//   scale waveform saturates at the generator's code limits, which are then its
//   extremes. Without a flat top this counts the one or few samples that touch
//   the peak on either side, a share of about 1e-6: read it as none.
// - Peak, RMS and crest factor: of the decoded samples (+-1 scale).
// Levels are floored at kProfileFloorDb so that an exactly silent bin still
// plots and prints.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/generator.h"

namespace synth {

using core::Generator;

// A vector whose new elements are left unwritten. 2^25 levels zeroed on one
// thread cost 0.18 s of page faults, a fifth of a profile; unwritten, their
// pages are first touched by the pass that fills them, on every thread. (Huge
// pages were no help: after a synthesis the kernel compacted memory for them
// and the same zeros took 0.8-0.9 s.)
template <class T>
struct UnwrittenAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UnwrittenAllocator<U>;
  };
  UnwrittenAllocator() = default;
  template <class U>
  UnwrittenAllocator(const UnwrittenAllocator<U>&) noexcept {}
  template <class U, class... Args>
  void construct(U* at, Args&&... args) {
    if constexpr (sizeof...(Args) == 0)
      ::new (static_cast<void*>(at)) U;
    else
      ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};
using LevelArray = std::vector<double, UnwrittenAllocator<double>>;

inline constexpr double kProfileFloorDb = -300.0;
inline constexpr double kNotchLevel = 0.01;  // of the peak amplitude
inline constexpr std::size_t kMinNotchBins = 3;

// One code on the +-1 scale: National Instruments c / 32767 (c the signed
// two's-complement value of the 16 bits), Tektronix c / 4095 * 2 - 1.
double DecodeSample(uint16_t code, Generator generator);

// In-memory National Instruments codes (synth::CodeNI) seen as the raw 16
// bits a file holds; no copy.
std::span<const uint16_t> RawCodes(std::span<const int16_t> codes);

struct KHzRange {
  double lowKHz = 0.0;
  double highKHz = 0.0;
};

struct ProfileRequest {
  std::span<const uint16_t> codes;  // 2N raw codes, as a .swf file holds them
  // Instead of codes: the 2N samples, each coded as the file codes it (CodeNISample,
  // CodeTekSample) as it is read, so that no array of codes is held.
  std::span<const double> waveform;
  Generator generator = Generator::kNationalInstruments;
  double bandwidthKHz = 0.0;
  std::span<const double> design;  // N bins in percent; empty: none (a file on its own)
  // Non-empty: measure these ranges (either end first, within 0 .. bandwidth)
  // as the notches instead of finding them.
  std::span<const KHzRange> namedNotches;
  int threads = 1;  // decoding, levels and the transform; <= 0: all
  // Told how far the profile is: `done` of kProfileSteps (the decoding, the transform, the band
  // and the notches, the levels), from the thread that runs it; empty: nobody asks.
  std::function<void(int done, int total)> progress;
};
inline constexpr int kProfileSteps = 4;

enum class NotchSource { kDesign, kMeasured, kNamed };

struct ProfileNotch {
  std::size_t firstBin = 0;  // inclusive
  std::size_t lastBin = 0;   // inclusive
  double lowKHz = 0.0;       // frequency of firstBin
  double highKHz = 0.0;      // frequency of lastBin
  double depthDb = 0.0;
  std::size_t Bins() const { return lastBin - firstBin + 1; }
};

struct ExcitationProfile {
  std::string error;  // empty when the figures hold; what is wrong otherwise
  bool ok() const { return error.empty(); }

  Generator generator = Generator::kNationalInstruments;
  double bandwidthKHz = 0.0;
  std::size_t samples = 0;  // 2N
  std::size_t bins = 0;     // N
  LevelArray levelDb;       // N levels

  bool bandFromDesign = false;
  std::size_t bandFirstBin = 0;
  std::size_t bandLastBin = 0;
  double bandLowKHz = 0.0;
  double bandHighKHz = 0.0;
  std::size_t referenceBins = 0;  // excited bins: the band less its notches
  double referencePower = 0.0;    // their mean |X[k]|^2 (decoded scale, unscaled transform)
  double belowBandDb = 0.0;       // mean level of bins 1 .. below the band; NaN when none
  double aboveBandDb = 0.0;       // and above it

  NotchSource notchSource = NotchSource::kMeasured;
  std::vector<ProfileNotch> notches;  // found: in frequency order; named: as named
  int worstNotch = -1;                // index into notches; -1 when there is none

  std::size_t clippedSamples = 0;
  double clippedShare = 0.0;  // clippedSamples / samples
  int lowestCode = 0;         // signed for National Instruments
  int highestCode = 0;
  double peak = 0.0;
  double rms = 0.0;
  double crestFactor = 0.0;  // peak / rms; 0 for a silent waveform
  double meanLevel = 0.0;    // mean of the decoded samples: the DC offset the generator plays
};

// What the codes alone tell, as the profile reports it (the profile's fields of
// the same names): the lowest and highest code (signed for National
// Instruments), the samples at either, and peak, RMS, crest factor and mean of
// the decoded samples. All zero for no codes.
struct CodeFigures {
  int lowestCode = 0;
  int highestCode = 0;
  std::size_t clippedSamples = 0;
  double peak = 0.0;
  double rms = 0.0;
  double crestFactor = 0.0;  // peak / rms; 0 for a silent waveform
  double meanLevel = 0.0;
};

// The figures of raw codes, as a .swf file holds them; the same bits on any
// number of threads (<= 0: all).
CodeFigures FiguresOfCodes(std::span<const uint16_t> codes, Generator generator, int threads);

// The profile of the codes. Bad input gives a record whose error names the
// problem and whose figures are left at their defaults: no samples, an odd
// sample count, a bandwidth not finite or not above 0, a design of another
// length than N or holding a value that is not finite, a design or a measured
// spectrum with nothing above 0, a named range that is not finite, lies
// outside the band or holds no bin, notches covering the whole band, or a
// transform that cannot be set up.
ExcitationProfile ProfileOfCodes(const ProfileRequest& request);

// The frequency of bin k, (k * bandwidthKHz) / bins, as the main graph places it.
double BinFrequencyKHz(std::size_t bin, double bandwidthKHz, std::size_t bins);

// The design on the profile's scale, to draw over it: 10 log10(d[k]^2 / the
// mean d^2 of the profile's excited bins), floored at kProfileFloorDb. Empty
// when the profile failed or the design does not have its bins.
std::vector<double> DesignLevelDb(std::span<const double> design, const ExcitationProfile& profile);

}  // namespace synth
