// The graph control on a QCustomPlot: the model's plots as sampled lines in
// their colours, axis labels and ranges from the model, and the two cursors as
// vertical lines the operator drags (each drag goes through tk::op::MoveCursor,
// so the graph's handler sees value-changed as it would from any operator). The
// pointer's position goes the same way (tk::op::MovePointer). Each cursor carries its number at
// the top of the plot area, so the status bar's "1:" and "2:" can be told apart on the graph. A
// legend of the named plots sits above the plot area, never over the curves; both ends of the x
// axis carry a labelled tick.
#pragma once

#include <QObject>
#include <Qt>
#include <memory>
#include <vector>

#include "ui/qt/sampled_curve.h"

class QCustomPlot;
class QCPItemStraightLine;
class QCPItemText;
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

  // How many times the lines were sampled from their data.
  int Samplings() const { return samplings_; }

  // A press this close to a cursor (pixels) takes it without moving it.
  static constexpr double kGrabPixels = 6.0;
  // Room above the top of the y range, as a share of it, so a plateau at the top is seen
  // below the frame rather than on it.
  static constexpr double kTopRoom = 0.05;
  // The pen width of a line that other lines are drawn over.
  static constexpr double kUnderWidth = 3.0;
  static constexpr int kUnderAlpha = 110;

 private:
  void ApplyRange();
  void SyncLegend();
  void Press(QMouseEvent* event);
  void Move(QMouseEvent* event);
  double AxisXOfPixel(double px) const;
  void DragTo(double px, double py);
  void Hover(double px, double py);
  void Leave();

  QObject context_;  // owns the signal connections: none outlives this object
  int panel_ = 0, control_ = 0;
  QCustomPlot* plot_ = nullptr;
  std::vector<std::unique_ptr<SampledCurve>> curves_;
  QCPItemStraightLine* cursors_[2] = {nullptr, nullptr};
  QCPItemText* cursorLabels_[2] = {nullptr, nullptr};  // "1" and "2" at the top of each line
  int dragging_ = 0;                                   // cursor number (1 or 2) while dragging
  int sampledWidth_ = -1;
  int samplings_ = 0;
  // While long work is active the graph keeps its picture and reads none of its plots' data (a
  // worker may be writing it): what it was told meanwhile is caught up when the work ends.
  bool Deferred();
  bool stale_ = false;
  bool pointerShown_ = false;  // the model was told the pointer is over the plot
};

}  // namespace qtview
