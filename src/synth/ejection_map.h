// The ejection map: for every m/z the cell holds, how far the coded waveform drives its
// cyclotron orbit, at the end of the waveform and at its largest during it, and so whether the
// ion leaves the cell (ejected), stays near the centre (kept) or is left on a coherent orbit
// (partly). Arrays in, a record out: no workspace, no user interface.
//
// Model: a uniform dipolar field beta * V(t) / d, B along z, the ion at rest at the centre.
// The radius depends on the ion only through its frequency:
//   r(f) = beta * K * |H(f)| * |X(f)| / (fs * d * B) * fc / (f+ - f-),
// X(f) = sum over n of x[n] exp(-2 pi i f n / fs), x the decoded codes (+-1 scale), K the
// plate-to-plate amplitude at full scale, H the generator's reconstruction (zero-order hold:
// sinc(f / fs); ideal: 1 in the band, 0 above it), fs = 2 * bandwidth, f = f+ from the mass
// calibration, fc = A / (m/z), f- = fc - f+, B = A * core::fieldStrengthFactor tesla.
// The largest radius during the waveform takes the largest |partial sum of X| over the sample
// boundaries, the same constant applied.
//
// Numerics: at the bins of the transform (f = k / T) X is the excitation profile's transform;
// images above the band take |X(fs - f)| = |X(f)|, and the partial sums of an image are the
// conjugates of those of its mirror. Where the nearest bin is wrong (near notch and band edges,
// at every change of status, for listed ions) X and its partial sums are evaluated at the exact
// frequency: block sums with exactly reduced phasors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "synth/profile_kernels.h"

namespace synth {

enum class DacModel { kHold, kIdeal };
enum class EjectCriterion { kPeak, kFinal };
enum class IonStatus { kEjected, kPartly, kKept };

const char* IonStatusName(IonStatus status);  // "ejected", "partly", "kept"

// Kinetic energy in eV per volt of cyclotron motion: KE = z e B^2 r^2 / (2 (m/z) u).
inline constexpr double kElementaryCharge = 1.602176634e-19;  // C
inline constexpr double kAtomicMassUnit = 1.66053906660e-27;  // kg
// Above this share of the cell radius a real cell's field is no longer uniform.
inline constexpr double kUniformFieldShare = 0.8;
// The edge width runs from this share of the cell radius to the whole of it.
inline constexpr double kEdgeLowShare = 0.1;

// The cells and their beta: the cube, closed cylinders of length d and 2d, the infinitely long
// cylinder (2 sqrt 2 / pi), infinite parallel plates, and a custom beta (0 here).
struct CellPreset {
  const char* name;   // as the command line names it
  const char* label;  // as the dialog shows it
  double beta;
};
inline constexpr CellPreset kCellPresets[] = {
    {"cube", "Cube", 0.7217},
    {"closed-cylinder", "Closed cylinder, length d", 0.809},
    {"closed-cylinder-2d", "Closed cylinder, length 2d", 0.898},
    {"long-cylinder", "Long cylinder", 0.9003},
    {"plates", "Parallel plates", 1.0},
    {"custom", "Custom", 0.0},
};

struct Instrument {
  std::string cell = "cube";   // the cell's name, for the report
  std::string amplitudeNote;   // how K was given, for the report
  double amplitudeVpp = 10.0;  // K: plate-to-plate amplitude at full scale
  double beta = 0.7217;        // centre field over V / d
  double spacingM = 0.0508;    // d, electrode spacing
  double cellRadiusM = 0.0254;
  DacModel dac = DacModel::kHold;
  double coeffA = 144294492.759753;  // the calibration, m/z = A / f + B / f^2
  double coeffB = -354277414.101084;
  EjectCriterion criterion = EjectCriterion::kPeak;
  double ejectMargin = 1.0;    // ejected at this share of the cell radius
  double keepThreshold = 0.1;  // kept under this share
  double charge = 1.0;         // z, for the kinetic energy
  double shiftHz = 0.0;        // +- space-charge shift: listed ions show the worst case
};

// The frequencies of an ion of m/z under calibration (A, B): f+ (the observed one), fc, f-.
struct IonFrequencies {
  bool ok = false;  // false: no real root, m/z at or below 0, or f+ not above f-
  double plusHz = 0.0;
  double cyclotronHz = 0.0;
  double minusHz = 0.0;
  double mz = 0.0;
  double TrapFactor() const { return cyclotronHz / (plusHz - minusHz); }
};
IonFrequencies FrequenciesOfMz(double a, double b, double mz);
// The same for an ion observed at f+ (m/z = A / f + B / f^2).
IonFrequencies FrequenciesOfPlus(double a, double b, double plusHz);
// The largest m/z that has a frequency: A^2 / (4 |B|) for B < 0, infinite otherwise.
double HighestTrappedMz(double a, double b);

double FieldTesla(double coeffA);
double KineticEnergyEv(double radiusM, double fieldT, double mz, double charge);

// The generator's reconstruction at f: sinc(f / fs) for the hold; for an ideal DAC 1 up to
// fs / 2 and 0 above.
double ReconstructionGain(double frequencyHz, double fs, DacModel dac);

// The samples the generator plays: raw codes as a .swf file holds them, or a waveform coded as
// Save Swift codes it, each sample as it is read.
struct SampleSource {
  std::span<const uint16_t> codes;
  std::span<const double> waveform;
  Generator generator = Generator::kNationalInstruments;
  std::size_t size() const { return waveform.empty() ? codes.size() : waveform.size(); }
  // Decoded samples [begin, begin + out.size()).
  void Decode(std::size_t begin, std::span<double> out) const;
};

// For each frequency (in cycles per sample, u = f / fs): |X| = |sum over n of x[n] e^{-2 pi i
// u n}| and, for the first peakAbs.size() frequencies (none when it is empty), the largest
// |partial sum| over n = 1 .. L. On up to `threads` threads (<= 0: all).
void EvaluateSums(const SampleSource& source, std::span<const double> cyclesPerSample, int threads,
                  std::span<double> finalAbs, std::span<double> peakAbs);

struct MzRange {
  double lowMz = 0.0;
  double highMz = 0.0;
};

struct EjectionRequest {
  SampleSource source;
  double bandwidthKHz = 0.0;
  std::span<const double> design;          // N bins; empty: notches found in the spectrum
  std::span<const KHzRange> namedNotches;  // as the profile takes them
  // The notches the design asked for (in increasing frequency, apart) in place of those the
  // profile finds: each takes the bins of a frequency notch, and its figures the range asked.
  // With none, the design asked for none.
  bool notchesAsked = false;
  std::span<const KHzRange> askedNotches;
  Instrument instrument;
  std::span<const double> ionsMz;  // listed ions
  std::span<const MzRange> keep;   // asked to be kept
  std::span<const MzRange> eject;  // asked to be ejected
  int threads = 0;
  // Exact evaluations of the largest radius per region around an edge (more bins are
  // interpolated), and the rounds and split of each change of status's refinement.
  std::size_t peakPointsPerRegion = 16;
  int refineRounds = 2;
  int refineSplit = 4;
  std::size_t maxRefined = 256;
};

// One point of the map.
struct MapPoint {
  double frequencyHz = 0.0;
  double mz = 0.0;
  double finalM = 0.0;  // final radius, m
  double peakM = 0.0;   // largest radius during the waveform, m
  IonStatus status = IonStatus::kKept;
};

struct StatusRange {
  IonStatus status = IonStatus::kKept;
  double lowMz = 0.0, highMz = 0.0;
  double lowKHz = 0.0, highKHz = 0.0;
  bool image = false;  // above the band: played by the hold's image
};

struct NotchFigures {
  double askedLowKHz = 0.0, askedHighKHz = 0.0;
  double askedLowMz = 0.0, askedHighMz = 0.0;
  bool anyKept = false;
  double keptLowMz = 0.0, keptHighMz = 0.0;
  double keptLowKHz = 0.0, keptHighKHz = 0.0;
  // Edge width: how far the final radius takes to rise from kEdgeLowShare to 1 of the cell
  // radius on the low- and high-frequency sides; NaN when it does not pass both levels there.
  double lowEdgeHz = 0.0, highEdgeHz = 0.0;
  double lowEdgeMz = 0.0, highEdgeMz = 0.0;
  double resolutionHz = 0.0;     // 1 / T
  double resolutionMz = 0.0;     // its m/z at the notch's centre
  bool narrow = false;           // narrower than 2 / T
  double centrePeakShare = 0.0;  // the criterion radius at the centre over the cell radius
};

struct ListedIon {
  double mz = 0.0;
  bool trapped = false;  // the m/z has a frequency
  double frequencyHz = 0.0;
  double finalM = 0.0, peakM = 0.0;
  double finalEv = 0.0, peakEv = 0.0;
  IonStatus status = IonStatus::kKept;
  // With the space-charge shift: the status at f - shift and at f + shift.
  IonStatus lowShifted = IonStatus::kKept, highShifted = IonStatus::kKept;
};

struct OperatingWindow {
  bool possible = false;
  double lowestVpp = 0.0;   // the smallest K that ejects every ion to be ejected
  double highestVpp = 0.0;  // the largest K that keeps every ion to be kept
  std::string reason;       // when impossible
};

struct EjectionMap {
  std::string error;
  bool ok() const { return error.empty(); }

  Instrument instrument;
  Generator generator = Generator::kNationalInstruments;
  bool notchesAsked = false;  // the notches are those the design asked for
  double bandwidthKHz = 0.0;
  double sampleRateHz = 0.0;
  double durationS = 0.0;  // T = L / fs
  double fieldT = 0.0;
  double radiusPerSum = 0.0;  // beta K / (fs d B): metres per unit |X| before H and the trap
  std::size_t samples = 0;
  std::size_t bins = 0;
  std::size_t bandFirstBin = 0, bandLastBin = 0;
  LevelArray amplitude;  // |X[k]| for k = 0 .. N-1
  // Bins whose largest radius was evaluated exactly (sorted), with that |partial sum|.
  std::vector<std::size_t> peakBins;
  std::vector<double> peakSums;
  // Exact points (refinements of changes of status and edges), sorted by frequency.
  std::vector<MapPoint> exact;

  std::vector<StatusRange> ranges;  // in increasing m/z
  std::vector<NotchFigures> notches;
  std::vector<ListedIon> ions;
  OperatingWindow window;
  bool keepMet = true, ejectMet = true;  // what keep / eject asked holds
  std::vector<std::string> flags;        // droop, images, radii near the wall
  std::vector<std::string> warnings;     // where the model stops

  // The points of the bin grid: k = 1 .. 2N - 1 except N (above N the images), when the bin
  // has an m/z.
  std::size_t GridCount() const { return bins == 0 ? 0 : 2 * bins - 1; }
  bool GridPoint(std::size_t k, MapPoint* out) const;
  // The radii at an exact frequency, from the codes.
  MapPoint Exact(double frequencyHz) const;
  // The exact points of a batch of frequencies, from the codes, on up to `threads` threads.
  // The largest radius is followed for the first withPeak frequencies; for the others it is
  // given as the final one.
  std::vector<MapPoint> ExactPoints(std::span<const double> frequenciesHz, int threads,
                                    std::size_t withPeak = SIZE_MAX) const;
  SampleSource source;  // the request's: Exact needs its arrays alive
  std::vector<std::pair<std::size_t, std::size_t>> peakRegions;  // bins, inclusive
};

// The criterion and status of a point under the instrument.
IonStatus StatusOf(double finalM, double peakM, const Instrument& instrument);

// The map. Bad input gives a record whose error names the problem: the profile's own errors,
// an instrument value that is not finite or not above 0 where it must be, a keep threshold not
// below the eject margin.
EjectionMap EjectionMapOf(const EjectionRequest& request);

}  // namespace synth
