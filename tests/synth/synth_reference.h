// The synthesis written out step by step, one array per step and one thread: the slow, obvious
// reference that synth::SynthesizeWaveform (the synthesis the program runs, fused and threaded)
// is held to, bit for bit. Nothing in the program calls these.
#pragma once

#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

#include "synth/fft.h"
#include "synth/swift_kernels.h"

namespace synth_reference {

// sq[i] = s[i]^2; returns S, the sum of the squares in index order starting from 0.0.
inline double SumOfSquares(std::span<const double> spectrum, std::span<double> squares) {
  double total = 0.0;
  for (std::size_t i = 0; i < spectrum.size(); ++i) {
    squares[i] = spectrum[i] * spectrum[i];
    total = total + squares[i];
  }
  return total;
}

// The energy-weighted phase law: with N = squares.size(), half = N / 2.0, quarter = N / 4.0
// and E = G = 0.0, for i = 0 .. N-1: E += sq[i]; G += E;
//   phase[i] = ((d * 2 * 3.14159) * (half * G / S + quarter * i)) / N,
// brackets left to right. S must be > 0.
inline void PhaseLaw(std::span<const double> squares, double totalS, int direction,
                     std::span<double> phase) {
  const std::size_t bins = squares.size();
  const double half = bins / 2.0;
  const double quarter = bins / 4.0;
  double energy = 0.0;
  double sumOfEnergy = 0.0;
  for (std::size_t i = 0; i < bins; ++i) {
    energy = energy + squares[i];
    sumOfEnergy = sumOfEnergy + energy;
    phase[i] = ((direction * 2 * 3.14159) *
                (half * sumOfEnergy / totalS + quarter * static_cast<double>(i))) /
               static_cast<double>(bins);
  }
}

// re[i] = s[i] cos phi[i], im[i] = s[i] sin phi[i] for i < N, and 0.0 up to re.size().
inline void BuildRecord(std::span<const double> spectrum, std::span<const double> phase,
                        std::span<double> re, std::span<double> im) {
  for (std::size_t i = 0; i < re.size(); ++i) {
    re[i] = i < spectrum.size() ? spectrum[i] * std::cos(phase[i]) : 0.0;
    im[i] = i < spectrum.size() ? spectrum[i] * std::sin(phase[i]) : 0.0;
  }
}

// Flat top: p = percent widened to double, hi = p / 100, lo = (-1 * p) / 100; each sample above
// hi becomes hi, then each below lo becomes lo.
inline void FlatTop(std::span<double> w, float percent) {
  const double p = percent;
  const double hi = p / 100;
  const double lo = (-1 * p) / 100;
  for (double& x : w) {
    if (x > hi) x = hi;
    if (x < lo) x = lo;
  }
}

// The record of the phase law (squares and their total, phases, record).
struct StepRecord {
  double total = 0.0;
  std::vector<double> re, im;  // 2N each, the upper half 0
};
inline StepRecord StepByStepRecord(const std::vector<double>& spectrum, int direction) {
  const std::size_t bins = spectrum.size();
  std::vector<double> squares(bins), phase(bins);
  StepRecord r{0.0, std::vector<double>(2 * bins), std::vector<double>(2 * bins)};
  r.total = SumOfSquares(spectrum, squares);
  PhaseLaw(squares, r.total, direction, phase);
  BuildRecord(spectrum, phase, r.re, r.im);
  return r;
}

// The waveform: the real part of the forward transform of the record, normalized to its peak,
// then the flat top if asked for. Empty when the transform cannot be planned.
inline std::vector<double> StepByStepWaveform(const std::vector<double>& spectrum, int direction,
                                              bool flatTop, float percent) {
  StepRecord r = StepByStepRecord(spectrum, direction);
  if (!synth::ForwardDft(r.re, r.im, 1)) return {};
  synth::Normalize(r.re);
  if (flatTop) FlatTop(r.re, percent);
  return r.re;
}

}  // namespace synth_reference
