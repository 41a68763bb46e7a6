#include "ui/qt/graph_view.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/qt/guard.h"
#include "ui/toolkit/model.h"
#include "ui/toolkit/operator.h"

namespace qtview {

namespace {

const tk::GraphState& StateOf(int panel, int control) {
  return tk::ControlRef(panel, control).graph;
}

// Autoscaled ends may coincide (a flat line); widen them so the axis stays usable.
void Widen(double* lo, double* hi) {
  if (*lo < *hi) return;
  const double pad = std::max(1.0, std::abs(*lo) * 0.05);
  *lo -= pad;
  *hi += pad;
}

}  // namespace

GraphView::GraphView(int panel, int control, QWidget* parent)
    : panel_(panel), control_(control), plot_(new QCustomPlot(parent)) {
  plot_->setObjectName(tk::GetControlDef(panel, control).constant);
  plot_->setMinimumSize(400, 250);
  plot_->setNoAntialiasingOnDrag(true);
  const QColor colors[2] = {QColor(0, 130, 0), QColor(160, 0, 160)};
  for (int i = 0; i < 2; ++i) {
    cursors_[i] = new QCPItemStraightLine(plot_);
    cursors_[i]->setLayer("overlay");  // buffered apart: a drag repaints only the cursors
    cursors_[i]->setPen(QPen(colors[i], 1.0, Qt::DashLine));
    cursors_[i]->setSelectable(false);
  }
  QObject::connect(plot_, &QCustomPlot::mousePress, &context_,
                   [this](QMouseEvent* e) { Press(e); });
  QObject::connect(plot_, &QCustomPlot::mouseMove, &context_, [this](QMouseEvent* e) { Move(e); });
  QObject::connect(plot_, &QCustomPlot::mouseRelease, &context_,
                   [this](QMouseEvent*) { dragging_ = 0; });
  // A new size is known only once the layout has run, just before drawing.
  QObject::connect(plot_, &QCustomPlot::afterLayout, &context_, [this] {
    if (plot_->axisRect()->width() != sampledWidth_) ResampleAll();
  });
  SyncAttributes();
  SyncPlots();
  SyncCursors();
}

GraphView::~GraphView() = default;

void GraphView::SyncAttributes() {
  const tk::Control& c = tk::ControlRef(panel_, control_);
  plot_->xAxis->setLabel(QString::fromStdString(c.graph.xName));
  plot_->yAxis->setLabel(QString::fromStdString(c.graph.yName));
  plot_->setEnabled(!c.dimmed);
  plot_->setVisible(c.visible);
  plot_->axisRect()->setBackground(c.dimmed ? QColor(242, 242, 242) : QColor(Qt::white));
  plot_->replot();
}

void GraphView::SyncPlots() {
  const std::vector<tk::Plot>& plots = StateOf(panel_, control_).plots;
  std::vector<std::unique_ptr<SampledCurve>> kept;
  for (const tk::Plot& p : plots) {
    auto same = std::find_if(curves_.begin(), curves_.end(),
                             [&](const auto& c) { return c && c->handle == p.handle; });
    if (same != curves_.end()) {
      kept.push_back(std::move(*same));
      continue;
    }
    auto curve = std::make_unique<SampledCurve>();
    SetCurvePlot(curve.get(), panel_, control_, p.handle);
    curve->graph = AddLine(plot_, QColor(p.color.r, p.color.g, p.color.b));
    kept.push_back(std::move(curve));
  }
  for (const auto& old : curves_)
    if (old) plot_->removeGraph(old->graph);
  curves_ = std::move(kept);
  ApplyRange();
}

void GraphView::SyncRange() { ApplyRange(); }

void GraphView::ApplyRange() {
  const tk::GraphState& g = StateOf(panel_, control_);
  double xLo = g.xMin, xHi = g.xMax, yLo = g.yMin, yHi = g.yMax;
  if ((g.xAuto || g.yAuto) && !curves_.empty()) {
    const double inf = std::numeric_limits<double>::infinity();
    double bx[2] = {inf, -inf}, by[2] = {inf, -inf};
    for (const auto& c : curves_) {
      if (c->y.empty()) continue;
      const CurveBounds b = BoundsOf(*c);
      bx[0] = std::min(bx[0], b.xLo), bx[1] = std::max(bx[1], b.xHi);
      by[0] = std::min(by[0], b.yLo), by[1] = std::max(by[1], b.yHi);
    }
    if (g.xAuto && std::isfinite(bx[0]) && std::isfinite(bx[1])) xLo = bx[0], xHi = bx[1];
    if (g.yAuto && std::isfinite(by[0]) && std::isfinite(by[1])) yLo = by[0], yHi = by[1];
    Widen(&xLo, &xHi);
    Widen(&yLo, &yHi);
  }
  plot_->xAxis->setRange(xLo, xHi);
  plot_->yAxis->setRange(yLo, yHi);
  ResampleAll();
  plot_->replot();
}

void GraphView::ResampleAll() {
  sampledWidth_ = plot_->axisRect()->width();
  for (const auto& c : curves_) Resample(*c);
}

void GraphView::SyncCursors() {
  const tk::GraphState& g = StateOf(panel_, control_);
  for (int i = 0; i < 2; ++i) {
    cursors_[i]->point1->setCoords(g.cursorX[i], 0.0);
    cursors_[i]->point2->setCoords(g.cursorX[i], 1.0);
  }
  plot_->layer("overlay")->replot();
}

void GraphView::Press(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPointF pos = event->position();
  if (!plot_->axisRect()->rect().contains(pos.toPoint())) return;
  // The nearer cursor; a press away from both brings that one to the mouse.
  const tk::GraphState& g = StateOf(panel_, control_);
  double best = std::numeric_limits<double>::infinity();
  for (int i = 0; i < 2; ++i) {
    const double d = std::abs(plot_->xAxis->coordToPixel(g.cursorX[i]) - pos.x());
    if (d < best) best = d, dragging_ = i + 1;
  }
  if (best > kGrabPixels) DragTo(pos.x(), pos.y());
}

void GraphView::Move(QMouseEvent* event) {
  if (dragging_ == 0) return;
  if (!(event->buttons() & Qt::LeftButton)) {
    dragging_ = 0;
    return;
  }
  DragTo(event->position().x(), event->position().y());
}

void GraphView::DragTo(double px, double py) {
  const QCPRange xr = plot_->xAxis->range(), yr = plot_->yAxis->range();
  const double x = std::clamp(plot_->xAxis->pixelToCoord(px), xr.lower, xr.upper);
  const double y = std::clamp(plot_->yAxis->pixelToCoord(py), yr.lower, yr.upper);
  const int cursor = dragging_;
  if (!Guarded([&] { tk::op::MoveCursor(panel_, control_, cursor, x, y); })) dragging_ = 0;
}

}  // namespace qtview
