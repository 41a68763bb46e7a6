// The shared record of the design. Every handler reads and writes these
// fields directly. ResetWorkspace resets this record only; a few modules keep
// state of their own beside it, each in its own source file:
// - src/core/design_log.cpp: the design log since the last Set/Reset, which
//   Undo and Redo replay and the .design file prints;
// - src/core/big_arrays.cpp: the arrays kept for a next operation of the same
//   size, with the size they serve (a set-up of another size gives them back;
//   storage only, so a reset keeps them);
// - src/synth/fft.cpp: FFTW's planner lock, whether its threads started, and
//   the backward plan kept for the next transform of its length, registered
//   with src/core/big_arrays.cpp so it can be given back before an allocation
//   that would fail (storage only, no result depends on it);
// - src/synth/swf_file.cpp: the observer told of every file written, what this
//   process wrote (each file's digests) and the permissions of the design files
//   it replaced;
// - src/synth/design_file.cpp: the count of design files that could not be written;
// - src/synth/ejection_window.cpp: the last ejection map shown (its waveform and
//   instrument);
// - src/ui/shell.cpp: the file last saved or opened and whether the design has
//   changed since;
// - src/ui/graph.cpp: the band and m/z limits the graph's view was last kept on;
// - src/core/files.cpp: the temporary files to remove if a signal ends the
//   process;
// - cli/commands.cpp: the command line's count of the files of a series.
// The user-interface platform (src/ui/toolkit) keeps the panels, controls,
// menus, graph and event loop in its own model; the handles of the window's
// panels, menu bar and plots are the user-interface layer's (src/ui/window_handles.h).
//
// The point-count protocol. `numPoints` is the only count of both arrays and
// its meaning follows the state of the design:
//
//   state        numPoints holds                       spectrum length
//   Empty        0                                     no array
//   Design       frequency bins (half the data points) numPoints
//   Synthesized  waveform samples (twice the bins)     numPoints / 2
//   Converted    "Data Points:" of a stored data file  unrelated
//
// Set/Reset OK halves the data points its panel shows into Design (a pick in
// its rings changes nothing before OK); synthesis doubles it; the SWIM and
// Hadamard batches halve it again after each member; the batch notch series
// reads its own count and ends Synthesized; a calibration OK before any
// spectrum exists makes one of 65536 bins, and never changes the length of one
// that exists. `phase` records the workflow's state, from which the menus
// follow; operations that need Design also check `numPoints == spectrum.size()`
// (see SpectrumInDesign) so nothing reads or writes past the end of either
// array, and the design dialogs' OKs need the phase Designing (a synthesis, a
// series and a conversion end it until the next Set/Reset OK).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/big_arrays.h"
#include "core/generator.h"

namespace core {

// Where the workspace stands in the workflow; the menus follow it. Nothing set up yet; a design
// from a Set/Reset OK on, with the design commands offered; a waveform synthesized from the design
// (Process) or left by a batch notch series; a waveform converted from a stored data file.
enum class Phase { kNoDesign, kDesigning, kSynthesized, kConverted };

}  // namespace core

struct Workspace {
  // Set by the steps that change it (shell.h, EnterPhase).
  core::Phase phase = core::Phase::kNoDesign;

  // Arrays and the point count. Spectrum values are percent of full scale;
  // bin i stands for i * bandwidthKHz / numPoints kHz.
  core::BigArray spectrum;
  int spectrumAllocated = 0;
  // Moved by every change of the spectrum's bins or length (NoteSpectrumChanged), so that what
  // is derived from them for drawing is rebuilt only when they changed.
  std::uint64_t spectrumChanges = 0;
  core::BigArray waveform;  // peak magnitude 1 before any flat top
  int waveformUnsaved = 0;  // 1: a waveform the operator synthesized that no file holds yet
  int numPoints = 0;

  // Band, kHz.
  double bandwidthKHz = 0.0;

  // Mass calibration: coeffA in Hz*(m/z), coeffB in Hz^2*(m/z).
  double coeffA = 0.0;
  double coeffB = 0.0;
  double trapVoltage = 0.0;
  double highMassCutoff = 0.0;  // -1.0: no cutoff applies
  double mzLow = 0.0;
  double mzHigh = 0.0;

  // Design mode; always complementary.
  int mzMode = 0;
  int freqMode = 1;

  // The generator the design is set up for and the waveform coded for.
  core::Generator generator = core::Generator::kNationalInstruments;
  // The generator the conversion panel last converted for or was switched to; none before its
  // first use.
  std::optional<core::Generator> conversionGenerator;

  // Main graph bookkeeping; cursor positions in the units of the x axis.
  double cursor1X = 0.0;
  double cursor2X = 0.0;
  int spectrumPlotShown = 0;
  int outputPlotShown = 0;
  double savedFreqLow = 0.0;
  double savedFreqHigh = 0.0;
  double savedMzLow = 0.0;
  double savedMzHigh = 0.0;

  // Hadamard design.
  double hadamardWidthHz = 0.0;

  // What made the waveform, noted by the synthesis and the conversion that made it: a synthesis of
  // the spectrum (fromDesign) or a stored data file, and the generator its codes are for. It holds
  // while the waveform array is the one noted (data, size); a waveform that came another way (the
  // last member of a batch notch series) has none, and is taken as coded for the workspace's
  // generator (src/synth/excitation_profile.cpp).
  struct WaveformNote {
    bool valid = false;
    bool fromDesign = false;
    core::Generator generator = core::Generator::kNationalInstruments;
    const double* data = nullptr;
    std::size_t size = 0;
  };
  WaveformNote waveformNote;

  // The Set/Reset panel's last quantized Tektronix bandwidth with the arrow step it set: what a
  // typed bandwidth with no clock divider goes back to (src/design/setup.cpp).
  struct TekBandwidthMemory {
    double bandwidthKHz = 0.0;
    double step = 0.0;
  };
  TekBandwidthMemory lastTekBandwidth;
};

extern Workspace gWorkspace;

// Back to the initial values, arrays released (start of a run, tests).
void ResetWorkspace();

// Resizes the spectrum keeping the leading bins and zeroing added ones, and
// sets spectrumAllocated. Returns false, leaving the spectrum as it was, when
// the memory cannot be had.
bool ResizeSpectrum(std::size_t bins);

// To be called after every change of the spectrum's bins.
inline void NoteSpectrumChanged() { ++gWorkspace.spectrumChanges; }

// True when the spectrum holds exactly numPoints bins (the Design state).
bool SpectrumInDesign();

// Bytes of n doubles, in 64 bits.
inline std::uint64_t ArrayBytes(std::uint64_t n) { return n * sizeof(double); }
