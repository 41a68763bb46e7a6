#include "ui/qt/graph_view.h"

#include <qcustomplot.h>

#include <QKeyEvent>
#include <QRubberBand>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/qt/control_widgets.h"
#include "ui/qt/guard.h"
#include "ui/qt/plot_export.h"
#include "ui/toolkit/event_loop.h"
#include "ui/toolkit/graph_control.h"
#include "ui/toolkit/model.h"
#include "ui/toolkit/operator.h"
#include "ui/toolkit/panels.h"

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
  plot_->setMouseTracking(true);  // the pointer's readout follows it without a button down
  LabelAxisEnds(plot_);
  plot_->setAutoAddPlottableToLegend(false);
  plot_->legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
  plot_->legend->setBorderPen(Qt::NoPen);
  plot_->legend->setVisible(false);
  const QColor colors[2] = {QColor(0, 130, 0), QColor(160, 0, 160)};
  for (int i = 0; i < 2; ++i) {
    cursors_[i] = new QCPItemStraightLine(plot_);
    cursors_[i]->setLayer("overlay");  // buffered apart: a drag repaints only the cursors
    cursors_[i]->setPen(QPen(colors[i], 1.0, Qt::DashLine));
    cursors_[i]->setSelectable(false);
    cursorLabels_[i] = new QCPItemText(plot_);
    cursorLabels_[i]->setLayer("overlay");
    cursorLabels_[i]->setSelectable(false);
    cursorLabels_[i]->setText(QString::number(i + 1));
    cursorLabels_[i]->setColor(colors[i]);
    cursorLabels_[i]->setPadding(QMargins(3, 1, 3, 1));
    cursorLabels_[i]->position->setTypeX(QCPItemPosition::ptPlotCoords);
    cursorLabels_[i]->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
  }
  QObject::connect(plot_, &QCustomPlot::mousePress, &context_,
                   [this](QMouseEvent* e) { Press(e); });
  QObject::connect(plot_, &QCustomPlot::mouseMove, &context_, [this](QMouseEvent* e) { Move(e); });
  QObject::connect(plot_, &QCustomPlot::mouseRelease, &context_,
                   [this](QMouseEvent* e) { Release(e); });
  QObject::connect(plot_, &QCustomPlot::mouseWheel, &context_,
                   [this](QWheelEvent* e) { Wheel(e); });
  // A click or Tab gives the plot the keyboard, for the arrow keys and Ctrl+C.
  plot_->setFocusPolicy(Qt::StrongFocus);
  band_ = new QRubberBand(QRubberBand::Rectangle, plot_);
  band_->hide();
  // The pointer leaving the widget takes its readout along; keys reach the graph first, and its
  // Ctrl+C comes before any menu's.
  struct LeaveFilter : QObject {
    GraphView* graph;
    LeaveFilter(GraphView* g, QObject* owner) : QObject(owner), graph(g) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Leave) graph->Leave();
      if (e->type() == QEvent::ShortcutOverride &&
          static_cast<QKeyEvent*>(e)->matches(QKeySequence::Copy)) {
        e->accept();
        return true;
      }
      if (e->type() == QEvent::KeyPress) return graph->Key(static_cast<QKeyEvent*>(e));
      return false;
    }
  };
  plot_->installEventFilter(new LeaveFilter(this, &context_));
  // A new size is known only once the layout has run, just before drawing.
  QObject::connect(plot_, &QCustomPlot::afterLayout, &context_, [this] {
    if (plot_->axisRect()->width() != sampledWidth_) ResampleAll();
  });
  SyncAttributes();
  SyncPlots();
  SyncCursors();
}

GraphView::~GraphView() = default;

bool GraphView::Deferred() {
  if (tk::IsLongWorkActive()) stale_ = true;
  return stale_ && tk::IsLongWorkActive();
}

void GraphView::SyncAttributes() {
  if (stale_ && !tk::IsLongWorkActive()) {
    stale_ = false;
    SyncPlots();
  }
  const tk::Control& c = tk::ControlRef(panel_, control_);
  plot_->xAxis->setLabel(QString::fromStdString(c.graph.xName));
  plot_->yAxis->setLabel(QString::fromStdString(c.graph.yName));
  plot_->setEnabled(!c.dimmed && !RefusedWhileBusy(panel_, control_));
  plot_->setVisible(c.visible);
  plot_->axisRect()->setBackground(c.dimmed ? QColor(242, 242, 242) : QColor(Qt::white));
  // A dimmed graph (before the first set-up) has no cursors to show: they cannot be moved there.
  for (int i = 0; i < 2; ++i) {
    cursors_[i]->setVisible(!c.dimmed);
    cursorLabels_[i]->setVisible(!c.dimmed);
  }
  plot_->replot();
}

void GraphView::SyncPlots() {
  if (Deferred()) return;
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
  // A line under later ones is drawn wider and lighter, so a later line lying on it (the actual
  // output over the design it was made from) leaves it showing at both sides and stands out.
  for (std::size_t i = 0; i < curves_.size() && i < plots.size(); ++i) {
    const bool under = i + 1 < curves_.size();
    const tk::Color c = plots[i].color;
    curves_[i]->graph->setPen(
        QPen(QColor(c.r, c.g, c.b, under ? kUnderAlpha : 255), under ? kUnderWidth : 1.0));
  }
  SyncLegend();
  ApplyRange();
}

// Only a graph with two or more named plots needs telling which is which. The legend takes a
// row of its own above the plot area and is taken out of the layout when not needed.
void GraphView::SyncLegend() {
  const std::vector<tk::Plot>& plots = StateOf(panel_, control_).plots;
  plot_->legend->clearItems();
  int named = 0;
  for (std::size_t i = 0; i < plots.size() && i < curves_.size(); ++i) {
    curves_[i]->graph->setName(QString::fromStdString(plots[i].name));
    if (!plots[i].name.empty()) ++named;
  }
  const bool show = named >= 2;
  if (show)
    for (std::size_t i = 0; i < plots.size() && i < curves_.size(); ++i)
      if (!plots[i].name.empty()) curves_[i]->graph->addToLegend();
  QCPLayoutGrid* layout = plot_->plotLayout();
  const bool placed = layout->rowCount() > 1;
  if (show && !placed) {
    layout->insertRow(0);
    layout->addElement(0, 0, plot_->legend);
    layout->setRowStretchFactor(0, 0.001);
  } else if (!show && placed) {
    layout->take(plot_->legend);
    layout->simplify();
  }
  plot_->legend->setVisible(show);
}

void GraphView::SyncRange() { ApplyRange(); }

void GraphView::ApplyRange() {
  if (Deferred()) return;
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
  plot_->yAxis->setRange(yLo, yHi + (yHi - yLo) * kTopRoom);
  SyncCursors();
  ResampleAll();
  plot_->replot();
}

void GraphView::ResampleAll() {
  if (Deferred()) return;
  ++samplings_;
  sampledWidth_ = plot_->axisRect()->width();
  for (const auto& c : curves_) Resample(*c);
}

void GraphView::SyncCursors() {
  const tk::GraphState& g = StateOf(panel_, control_);
  for (int i = 0; i < 2; ++i) {
    cursors_[i]->point1->setCoords(g.cursorX[i], 0.0);
    cursors_[i]->point2->setCoords(g.cursorX[i], 1.0);
    // Cursor 2's number sits a line lower, so two cursors close together keep both readable.
    // The number stands right of its line, or left of it in the view's right half, so a cursor
    // at either end of the view keeps its number inside the plot area.
    cursorLabels_[i]->position->setCoords(g.cursorX[i], 0.0);
    cursorLabels_[i]->setPadding(QMargins(3, 1 + 14 * i, 3, 1));
    const bool rightHalf = g.cursorX[i] > plot_->xAxis->range().center();
    cursorLabels_[i]->setPositionAlignment((rightHalf ? Qt::AlignRight : Qt::AlignLeft) |
                                           Qt::AlignTop);
  }
  plot_->layer("overlay")->replot();
}

// A press takes a cursor through the operator door (the nearer one, or the one Shift or Ctrl
// names) and the drag that follows moves it.
void GraphView::Press(QMouseEvent* event) {
  const QPointF pos = event->position();
  if (!plot_->axisRect()->rect().contains(pos.toPoint())) return;
  if (event->button() == Qt::MiddleButton) {
    panning_ = true;
    panMoved_ = false;
    panFromPx_ = pos.x();
    panLo_ = plot_->xAxis->range().lower;
    panHi_ = plot_->xAxis->range().upper;
    return;
  }
  if (event->button() == Qt::RightButton) {
    bandFromPx_ = pos.x();
    band_->setGeometry(QRect(pos.toPoint(), QSize()));
    band_->show();
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  const Qt::KeyboardModifiers keys = event->modifiers();
  const tk::op::PressPick pick = keys & Qt::ShiftModifier     ? tk::op::PressPick::kCursor2
                                 : keys & Qt::ControlModifier ? tk::op::PressPick::kCursor1
                                                              : tk::op::PressPick::kNearer;
  const double x = AxisXOfPixel(pos.x());
  const double reach = kGrabPixels * plot_->xAxis->range().size() / plot_->axisRect()->width();
  int cursor = 0;
  if (Guarded([&] { cursor = tk::op::PressGraph(panel_, control_, x, pick, reach); }))
    dragging_ = cursor;
}

void GraphView::Move(QMouseEvent* event) {
  const QPointF pos = event->position();
  if (dragging_ != 0 && !(event->buttons() & Qt::LeftButton)) dragging_ = 0;
  if (dragging_ != 0) DragTo(pos.x(), pos.y());
  if (panning_ && !(event->buttons() & Qt::MiddleButton)) panning_ = false;
  if (panning_) {
    // The axis moves with the pointer: the value first pressed on stays under it.
    const double perPixel = (panHi_ - panLo_) / std::max(1, plot_->axisRect()->width());
    const double dx = (panFromPx_ - pos.x()) * perPixel;
    Request(panLo_ + dx, panHi_ + dx, !panMoved_);
    panMoved_ = true;
  }
  if (band_->isVisible()) {
    if (!(event->buttons() & Qt::RightButton)) {
      band_->hide();
    } else {
      // The band spans the plot's height: only the x range is zoomed.
      const QRect area = plot_->axisRect()->rect();
      const int to = std::clamp(static_cast<int>(pos.x()), area.left(), area.right());
      const int from = static_cast<int>(bandFromPx_);
      band_->setGeometry(
          QRect(QPoint(std::min(from, to), area.top()), QPoint(std::max(from, to), area.bottom())));
    }
  }
  Hover(pos.x(), pos.y());
}

void GraphView::Release(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) dragging_ = 0;
  if (event->button() == Qt::MiddleButton) panning_ = false;
  if (event->button() != Qt::RightButton || !band_->isVisible()) return;
  band_->hide();
  const double from = AxisXOfPixel(bandFromPx_), to = AxisXOfPixel(event->position().x());
  if (std::abs(event->position().x() - bandFromPx_) < kBandPixels) return;
  Request(std::min(from, to), std::max(from, to), true);
}

// A notch of the wheel zooms about the value under the pointer, which stays under it; with Shift
// it moves the view by a tenth (the wheel turned down moves it right).
void GraphView::Wheel(QWheelEvent* event) {
  const QPoint delta = event->angleDelta();
  const double notches = (delta.y() != 0 ? delta.y() : delta.x()) / 120.0;
  if (notches == 0.0) return;
  const bool pan = (event->modifiers() & Qt::ShiftModifier) != 0;
  const unsigned long now = event->timestamp();
  const bool starts = !wheeled_ || pan != lastWheelPanned_ || now - lastWheelMs_ > kWheelGestureMs;
  wheeled_ = true;
  lastWheelPanned_ = pan;
  lastWheelMs_ = now;
  const QCPRange r = plot_->xAxis->range();
  if (pan) {
    const double dx = -notches * kPanShare * r.size();
    Request(r.lower + dx, r.upper + dx, starts);
  } else {
    const double at = AxisXOfPixel(event->position().x());
    const double share = std::pow(kWheelZoom, notches);
    Request(at - (at - r.lower) * share, at + (r.upper - at) * share, starts);
  }
  event->accept();
}

bool GraphView::Key(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    CopyPicture();
    return true;
  }
  const int key = event->key();
  if (key != Qt::Key_Left && key != Qt::Key_Right) return false;
  const int sign = key == Qt::Key_Right ? 1 : -1;
  if (event->modifiers() & Qt::ShiftModifier) {
    const double dx = sign * kPanShare * plot_->xAxis->range().size();
    Guarded([&] { tk::op::ShiftCursor(panel_, control_, dx); });
  } else {
    Guarded([&] { tk::op::StepCursor(panel_, control_, sign); });
  }
  return true;
}

void GraphView::Request(double lo, double hi, bool startsGesture) {
  Guarded([&] { tk::op::RequestGraphRange(panel_, control_, lo, hi, startsGesture); });
}

void GraphView::CopyPicture() const { CopyPlotPicture(plot_); }

std::string GraphView::SavePicture(const std::string& path, int width, int height) const {
  return SavePlotPicture(plot_, QString::fromStdString(path), width, height).toStdString();
}

void GraphView::Hover(double px, double py) {
  const bool inside = plot_->axisRect()->rect().contains(QPoint(int(px), int(py)));
  if (!inside && !pointerShown_) return;
  pointerShown_ = inside;
  const double x = plot_->xAxis->pixelToCoord(px);
  Guarded([&] { tk::op::MovePointer(panel_, control_, inside, x); });
}

void GraphView::Leave() {
  if (!pointerShown_ || !plot_->isEnabled()) return;
  pointerShown_ = false;
  Guarded([&] { tk::op::MovePointer(panel_, control_, false, 0.0); });
}

// A pixel's x on the axis, kept on it: the cursors never leave the view by a drag.
double GraphView::AxisXOfPixel(double px) const {
  const QCPRange xr = plot_->xAxis->range();
  return std::clamp(plot_->xAxis->pixelToCoord(px), xr.lower, xr.upper);
}

void GraphView::DragTo(double px, double py) {
  const QCPRange yr = plot_->yAxis->range();
  const double x = AxisXOfPixel(px);
  const double y = std::clamp(plot_->yAxis->pixelToCoord(py), yr.lower, yr.upper);
  const int cursor = dragging_;
  if (!Guarded([&] { tk::op::MoveCursor(panel_, control_, cursor, x, y); })) dragging_ = 0;
}

}  // namespace qtview
