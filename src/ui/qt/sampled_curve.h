// A line on a QCustomPlot fed only the points its pixel width can show (see
// ui/toolkit/plot_sampler.h). Shared by the main graph and the graph popups.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "ui/toolkit/graph_control.h"
#include "ui/toolkit/plot_sampler.h"

class QCPGraph;
class QCustomPlot;
class QColor;

namespace qtview {

struct SampledCurve {
  int handle = 0;  // the model's plot handle; 0 for a popup's line
  // Main graph: takes x, y and the pyramid from the model's plot afresh before each sampling, so
  // that a curve never reads values its plot no longer shows. Popups borrow theirs for the call.
  std::function<void(SampledCurve&)> refresh;
  std::function<double(size_t)> x;  // empty: x[i] = i
  std::span<const double> y;
  std::shared_ptr<const tk::MinMaxPyramid> pyramid;
  QCPGraph* graph = nullptr;
};

// Borrowed data: builds the pyramid once, unless one built beforehand from y is given; the curve
// is drawn after the first Resample.
void SetCurveData(SampledCurve* curve, std::span<const double> x, std::span<const double> y,
                  std::shared_ptr<const tk::MinMaxPyramid> pyramid = nullptr);

// A curve of the model's plot `handle` on graph control (panel, control).
void SetCurvePlot(SampledCurve* curve, int panel, int control, int handle);

// Hands the graph the sampled points of the key axis' visible range.
void Resample(SampledCurve& curve);

// A thin solid line without point markers, as every plot of the program is drawn.
QCPGraph* AddLine(QCustomPlot* plot, const QColor& color, bool keysVertical = false);

// The x axis labels a tick at each end of its range as well as the regular ones, with the
// decimals of the regular ticks; every axis writes its numbers with a decimal point.
void LabelAxisEnds(QCustomPlot* plot);

// Lowest and highest x and y of the curve (x of the ends; y from the pyramid).
struct CurveBounds {
  double xLo = 0, xHi = 0, yLo = 0, yHi = 0;
};
CurveBounds BoundsOf(SampledCurve& curve);

}  // namespace qtview
