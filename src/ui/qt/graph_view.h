// The graph control on a QCustomPlot: the model's plots as sampled lines in
// their colours, axis labels and ranges from the model, and the two cursors as
// vertical lines the operator drags (each drag goes through tk::op::MoveCursor,
// so the graph's handler sees value-changed as it would from any operator). The
// pointer's position goes the same way (tk::op::MovePointer). Each cursor carries its number at
// the top of the plot area, so the status bar's "1:" and "2:" can be told apart on the graph. A
// legend of the named plots sits above the plot area, never over the curves; both ends of the x
// axis carry a labelled tick.
//
// The wheel zooms about the pointer, Shift+wheel and a drag of the middle button pan, a drag of
// the right button draws a rubber band whose x range is shown on release: each asks the graph's
// handler for a range (tk::op::RequestGraphRange). With the focus on the plot the arrow keys move
// the active cursor by one point (Shift: by a tenth of the view) and Ctrl+C copies the picture.
#pragma once

#include <QObject>
#include <Qt>
#include <memory>
#include <string>
#include <vector>

#include "ui/qt/sampled_curve.h"

class QCustomPlot;
class QCPItemStraightLine;
class QCPItemText;
class QKeyEvent;
class QMouseEvent;
class QRubberBand;
class QWheelEvent;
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

  // The picture on the clipboard, or written to a file (see plot_export.h).
  void CopyPicture() const;
  std::string SavePicture(const std::string& path, int width, int height) const;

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
  // One notch of the wheel (120 eighths of a degree) shows this share of the view about the
  // pointer; the wheel's other way shows the view this share would come from.
  static constexpr double kWheelZoom = 0.8;
  // Shift+wheel and Shift+arrow move by this share of the view.
  static constexpr double kPanShare = 0.1;
  // Wheel notches further apart than this (ms) are gestures of their own, each remembered for
  // Zoom Last; a quick run of them is one.
  static constexpr unsigned long kWheelGestureMs = 600;
  // A rubber band narrower than this (pixels) is a click, not a zoom.
  static constexpr int kBandPixels = 4;

 private:
  void ApplyRange();
  void SyncLegend();
  void Press(QMouseEvent* event);
  void Move(QMouseEvent* event);
  double AxisXOfPixel(double px) const;
  void DragTo(double px, double py);
  void Hover(double px, double py);
  void Leave();
  void Release(QMouseEvent* event);
  void Wheel(QWheelEvent* event);
  bool Key(QKeyEvent* event);
  void Request(double lo, double hi, bool startsGesture);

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
  // A pan by the middle button: where it was pressed and the x range then.
  bool panning_ = false, panMoved_ = false;
  double panFromPx_ = 0.0, panLo_ = 0.0, panHi_ = 0.0;
  // A rubber band by the right button.
  QRubberBand* band_ = nullptr;
  double bandFromPx_ = 0.0;
  unsigned long lastWheelMs_ = 0;
  bool wheeled_ = false;
  bool lastWheelPanned_ = false;
};

}  // namespace qtview
