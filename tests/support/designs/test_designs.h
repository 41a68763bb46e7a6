// Realistic spectrum designs for synthesis tests and benchmarks, built the way
// the design operations build them (bin of x kHz = trunc(x / band *
// N), amplitudes in percent), without depending on the design library.
#pragma once

#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace synth_test {

inline std::size_t BinOf(double kHz, double bandKHz, std::size_t bins) {
  return static_cast<std::size_t>(kHz / bandKHz * static_cast<double>(bins));
}

// Bins from lowKHz to highKHz (inclusive) set to amplitude, as a notch does.
inline void Notch(std::span<double> spectrum, double bandKHz, double lowKHz, double highKHz,
                  double amplitude) {
  const std::size_t last = std::min(BinOf(highKHz, bandKHz, spectrum.size()), spectrum.size() - 1);
  for (std::size_t i = BinOf(lowKHz, bandKHz, spectrum.size()); i <= last; ++i)
    spectrum[i] = amplitude;
}

// A centred moving average of odd width; the ends keep their values.
inline void Smooth(std::vector<double>& spectrum, int width) {
  const std::size_t half = static_cast<std::size_t>(width / 2);
  const std::vector<double> source = spectrum;
  for (std::size_t i = half; i + half < source.size(); ++i) {
    double sum = 0.0;
    for (std::size_t j = i - half; j <= i + half; ++j) sum += source[j];
    spectrum[i] = sum / width;
  }
}

struct Design {
  std::string name;
  std::vector<double> spectrum;
};

// Four designs of `bins` bins over a 10000 kHz band: the reference whole
// design (1..100 kHz at 100 %, smooth 3), an ejection band with two notches
// cut out, Hadamard-like windows of several heights, and a SWIM-like
// modulated band.
inline std::vector<Design> RealisticDesigns(std::size_t bins) {
  const double band = 10000.0;
  std::vector<Design> designs;

  Design narrow{"notch_1_100kHz_smooth3", std::vector<double>(bins, 0.0)};
  Notch(narrow.spectrum, band, 1.0, 100.0, 100.0);
  Smooth(narrow.spectrum, 3);
  designs.push_back(std::move(narrow));

  Design ejection{"ejection_with_gaps", std::vector<double>(bins, 0.0)};
  Notch(ejection.spectrum, band, 20.0, 4000.0, 100.0);
  Notch(ejection.spectrum, band, 200.0, 210.0, 0.0);
  Notch(ejection.spectrum, band, 500.0, 520.0, 0.0);
  Smooth(ejection.spectrum, 5);
  designs.push_back(std::move(ejection));

  Design windows{"hadamard_like_windows", std::vector<double>(bins, 0.0)};
  const double centres[] = {150.0, 333.3, 612.5, 1234.0, 2500.0};
  const double heights[] = {100.0, 20.0, 65.0, 100.0, 40.0};
  for (int w = 0; w < 5; ++w)
    Notch(windows.spectrum, band, centres[w] - 3.0, centres[w] + 3.0, heights[w]);
  Smooth(windows.spectrum, 3);
  designs.push_back(std::move(windows));

  Design swim{"swim_like_7_nodes", std::vector<double>(bins, 0.0)};
  const std::size_t first = BinOf(50.0, band, bins);
  const std::size_t last = BinOf(800.0, band, bins);
  for (std::size_t i = first; i <= last; ++i) {
    const double t = static_cast<double>(i - first) / static_cast<double>(last - first);
    swim.spectrum[i] = 100.0 * std::fabs(std::sin(3.14159 * 7.0 * t));
  }
  designs.push_back(std::move(swim));
  return designs;
}

}  // namespace synth_test
