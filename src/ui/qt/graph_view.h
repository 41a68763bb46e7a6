// The graph control on a QCustomPlot: the model's plots as sampled lines in
// their colours, axis labels and ranges from the model, and the two cursors as
// vertical lines the operator drags (each drag goes through tk::op::MoveCursor,
// so the graph's handler sees value-changed as it would from any operator).
#pragma once

#include <QObject>
#include <memory>
#include <vector>

#include "ui/qt/sampled_curve.h"

class QCustomPlot;
class QCPItemStraightLine;
class QMouseEvent;
class QWidget;

namespace qtview {

class GraphView {
 public:
  GraphView(int panel, int control, QWidget* parent);
  ~GraphView();
  GraphView(const GraphView&) = delete;
  GraphView& operator=(const GraphView&) = delete;

  QCustomPlot* plot() const { return plot_; }

  // Each follows one kind of model notification.
  void SyncAttributes();  // axis labels, dimmed, visible
  void SyncPlots();       // plots added or deleted: pyramids built for new data only
  void SyncRange();
  void SyncCursors();

  // Re-sample every line for the current axis ranges and width.
  void ResampleAll();

  // A press this close to a cursor (pixels) takes it without moving it.
  static constexpr double kGrabPixels = 6.0;

 private:
  void ApplyRange();
  void Press(QMouseEvent* event);
  void Move(QMouseEvent* event);
  void DragTo(double px, double py);

  QObject context_;  // owns the signal connections: none outlives this object
  int panel_ = 0, control_ = 0;
  QCustomPlot* plot_ = nullptr;
  std::vector<std::unique_ptr<SampledCurve>> curves_;
  QCPItemStraightLine* cursors_[2] = {nullptr, nullptr};
  int dragging_ = 0;  // cursor number (1 or 2) while dragging
  int sampledWidth_ = -1;
};

}  // namespace qtview
