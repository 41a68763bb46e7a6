// A line on a QCustomPlot fed only the points its pixel width can show (see
// ui/toolkit/plot_sampler.h). Shared by the main graph and the graph popups.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "ui/toolkit/plot_sampler.h"

class QCPGraph;
class QCustomPlot;
class QColor;

namespace qtview {

struct SampledCurve {
  int handle = 0;  // the model's plot handle; 0 for a popup's line
  // Owners of the data on the main graph; the popups borrow theirs for the call.
  std::shared_ptr<const std::vector<double>> xOwner, yOwner;
  std::span<const double> x, y;  // x empty: x[i] = i
  tk::MinMaxPyramid pyramid;
  QCPGraph* graph = nullptr;
};

// Builds the pyramid once; the curve is drawn after the first Resample.
void SetCurveData(SampledCurve* curve, std::span<const double> x, std::span<const double> y);

// Hands the graph the sampled points of the key axis' visible range.
void Resample(const SampledCurve& curve);

// A thin solid line without point markers, as every plot of the program is drawn.
QCPGraph* AddLine(QCustomPlot* plot, const QColor& color, bool keysVertical = false);

// Lowest and highest x and y of the curve (x of the ends; y from the pyramid).
struct CurveBounds {
  double xLo = 0, xHi = 0, yLo = 0, yHi = 0;
};
CurveBounds BoundsOf(const SampledCurve& curve);

}  // namespace qtview
