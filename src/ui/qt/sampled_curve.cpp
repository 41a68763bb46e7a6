#include "ui/qt/sampled_curve.h"

#include <qcustomplot.h>

#include <QLocale>

#include <algorithm>
#include <cmath>

#include "ui/toolkit/graph_control.h"
#include "ui/toolkit/model.h"

namespace qtview {

namespace {

// The regular ticks plus both ends of the range, so the view's first and last values can be
// read; a regular tick closer to an end than half a step gives way to the end's own. The ends
// are labelled with the decimals the regular ticks' step needs, so "68" stands before "500",
// not "68.1842".
class EndsTicker : public QCPAxisTicker {
 protected:
  QVector<double> createTickVector(double tickStep, const QCPRange& range) override {
    QVector<double> regular = QCPAxisTicker::createTickVector(tickStep, range);
    QVector<double> ticks{range.lower};
    for (double t : regular)
      if (t - range.lower > tickStep / 2 && range.upper - t > tickStep / 2) ticks.push_back(t);
    ticks.push_back(range.upper);
    range_ = range;
    step_ = tickStep;
    return ticks;
  }
  QString getTickLabel(double tick, const QLocale& locale, QChar formatChar,
                       int precision) override {
    const double largest = std::max(std::fabs(range_.lower), std::fabs(range_.upper));
    if ((tick != range_.lower && tick != range_.upper) || !(step_ > 0.0) || largest >= 1e6 ||
        step_ < 1e-6)
      return QCPAxisTicker::getTickLabel(tick, locale, formatChar, precision);
    int decimals = 0;
    for (double scaled = step_; decimals < 6; ++decimals, scaled *= 10.0)
      if (std::fabs(scaled - std::round(scaled)) <= 1e-6 * scaled) break;
    return locale.toString(tick, 'f', decimals);
  }

 private:
  QCPRange range_;
  double step_ = 0.0;
};

}  // namespace

void SetCurveData(SampledCurve* curve, std::span<const double> x, std::span<const double> y,
                  std::shared_ptr<const tk::MinMaxPyramid> pyramid) {
  curve->x = nullptr;
  if (!x.empty()) curve->x = [x](size_t i) { return x[i]; };
  curve->y = y;
  if (pyramid == nullptr || pyramid->count != y.size())
    pyramid = std::make_shared<const tk::MinMaxPyramid>(tk::BuildMinMaxPyramid(y));
  curve->pyramid = std::move(pyramid);
}

void SetCurvePlot(SampledCurve* curve, int panel, int control, int handle) {
  curve->handle = handle;
  curve->refresh = [panel, control, handle](SampledCurve& c) {
    for (const tk::Plot& p : tk::ControlRef(panel, control).graph.plots) {
      if (p.handle != handle) continue;
      c.x = p.x;
      c.y = p.Y();
      c.pyramid = tk::PlotPyramid(panel, control, p);
      return;
    }
    c.x = nullptr;
    c.y = {};
    c.pyramid = std::make_shared<const tk::MinMaxPyramid>();
  };
  curve->refresh(*curve);
}

void Resample(SampledCurve& curve) {
  if (curve.refresh) curve.refresh(curve);
  QCPAxis* keys = curve.graph->keyAxis();
  QCPAxisRect* rect = keys->axisRect();
  const bool horizontal = keys->orientation() == Qt::Horizontal;
  int width = horizontal ? rect->width() : rect->height();
  if (width <= 0)
    width = horizontal ? curve.graph->parentPlot()->width() : curve.graph->parentPlot()->height();
  tk::SampledLine line;
  tk::SampleLine(curve.x, curve.y, *curve.pyramid, keys->range().lower, keys->range().upper,
                 std::max(width, 1), &line);
  curve.graph->setData(QVector<double>(line.x.begin(), line.x.end()),
                       QVector<double>(line.y.begin(), line.y.end()), true);
}

QCPGraph* AddLine(QCustomPlot* plot, const QColor& color, bool keysVertical) {
  QCPGraph* graph = keysVertical ? plot->addGraph(plot->yAxis, plot->xAxis) : plot->addGraph();
  graph->setPen(QPen(color, 1.0));
  graph->setLineStyle(QCPGraph::lsLine);
  graph->setScatterStyle(QCPScatterStyle::ssNone);
  return graph;
}

// QCustomPlot leaves out a tick label the widget's edge would cut, so the plot area keeps room
// for half of the last one on its right. The axes write numbers as the fields read them, with a
// decimal point whatever the desktop's language (a German desktop read "68,1842" on them while
// the fields refuse commas).
void LabelAxisEnds(QCustomPlot* plot) {
  plot->setLocale(QLocale::c());
  plot->xAxis->setTicker(QSharedPointer<EndsTicker>::create());
  plot->axisRect()->setAutoMargins(QCP::msLeft | QCP::msTop | QCP::msBottom);
  plot->axisRect()->setMargins(QMargins(0, 0, 50, 0));
}

CurveBounds BoundsOf(SampledCurve& curve) {
  if (curve.refresh) curve.refresh(curve);
  CurveBounds b;
  const size_t n = curve.y.size();
  if (n == 0) return b;
  if (!curve.x) {
    b.xHi = static_cast<double>(n - 1);
  } else {
    b.xLo = std::min(curve.x(0), curve.x(n - 1));
    b.xHi = std::max(curve.x(0), curve.x(n - 1));
  }
  const tk::RangeExtremes e = tk::RangeMinMax(curve.y, *curve.pyramid, 0, n);
  b.yLo = e.min;
  b.yHi = e.max;
  return b;
}

}  // namespace qtview
