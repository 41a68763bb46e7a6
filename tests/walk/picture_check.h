// What a picture must be: every curve a graph draws agrees with a brute-force pass over the data
// it claims to show. For each pixel column of the visible x range, the lowest and highest values
// drawn in it are the lowest and highest of the values whose x falls in it, within one pixel; no
// drawn point lies outside the y axis; the x axis lies within what the mode and the band allow.
// The drawn curve is what the view hands its widget: the plot's own axis and values thinned by
// the sampler (ui/toolkit/plot_sampler.h), so no window is needed.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ui/toolkit/plot_sampler.h"
#include "ui/toolkit/toolkit.h"

namespace walk {

struct Picture {
  std::string name;  // what is drawn, for the message
  // What the graph draws: x of each of `drawnY` (empty: the index), and the pyramid the view
  // samples with (nullptr: built here).
  std::function<double(std::size_t)> drawnX;
  std::span<const double> drawnY;
  std::shared_ptr<const tk::MinMaxPyramid> pyramid;
  // The data the picture claims to show: x of each of `trueY`, NaN for a value that has no place
  // on the axis.
  std::function<double(std::size_t)> trueX;
  std::span<const double> trueY;
  // The axes as shown, and the x range the mode and band allow.
  double xLo = 0.0, xHi = 0.0, yLo = 0.0, yHi = 0.0;
  double allowedLo = 0.0, allowedHi = 0.0;
};

// Empty when the picture at `width` x `height` pixels is true; else what is false in it.
std::string CheckPicture(const Picture& p, int width, int height);

// The x of bin i of n on the main graph's axis as the data defines it: kHz, or in m/z mode the
// m/z of the bin's frequency for the bins from which the m/z falls with every bin and stays above
// 0 (found by scanning every bin; bin 0 takes bin 1's m/z when bin 1 is one of them), NaN for the
// others.
std::vector<double> TrueBinAxis(std::size_t n, bool mz, double bandwidthKHz, double a, double b);

// Every plot the main graph holds (the design and the actual output) against the values it was
// drawn from, on the axis of the mode in force. Empty when every picture is true.
std::string CheckMainGraph(int width, int height);

// A graph popup's curves, as the popup draws them over the range of its x axis. Every shown point
// has a place on its axis: for the excitation profile the axis of the mode within the band; for
// the ejection map, which is drawn in m/z whatever the mode and reaches into the images above
// the band, an m/z of a frequency between the band's bottom and the sample rate.
std::string CheckGraphPopup(const std::string& title, const tk::GraphPopupContent& content,
                            int width, int height);

// A popup of values against their index (the check plot of a waveform).
std::string CheckIndexPopup(const std::string& title, std::span<const double> values, int width,
                            int height);

// The sizes the checks draw at: a wide window and a narrow one.
inline constexpr int kPictureSizes[][2] = {{1500, 500}, {311, 97}};

}  // namespace walk
