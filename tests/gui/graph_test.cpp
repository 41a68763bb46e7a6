// The main graph on the real QCustomPlot: sampled lines, cursor drags and
// ranges from the model.
#include <qcustomplot.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cmath>

#include "gui_fixture.h"

namespace {

class GraphTest : public GuiTest {
 protected:
  // A plot of n points over 0..10000 kHz with one spike, on an enabled graph.
  int DrawPlot(int n, tk::Color color, double spikeAt) {
    std::vector<double> x(n), y(n);
    for (int i = 0; i < n; ++i) {
      x[i] = i * 10000.0 / n;
      y[i] = 20.0 + 10.0 * std::sin(i * 0.001);
    }
    y[static_cast<int>(spikeAt / 10000.0 * n)] = 95.0;
    tk::SetCtrlAttribute(ws().swiftPanel, SWIFT_WAVEFORM, tk::Attr::Dimmed, 0);
    const int handle = tk::PlotXY(ws().swiftPanel, SWIFT_WAVEFORM, x, y, color);
    tk::SetAxisRange(ws().swiftPanel, SWIFT_WAVEFORM, tk::VAL_MANUAL, 0, 10000, tk::VAL_MANUAL, 0,
                     100);
    return handle;
  }
  QPoint PixelOf(double x, double y) const {
    return QPoint(static_cast<int>(std::lround(MainGraph()->xAxis->coordToPixel(x))),
                  static_cast<int>(std::lround(MainGraph()->yAxis->coordToPixel(y))));
  }
  double ModelCursor(int cursor) const {
    double x = 0;
    tk::GetGraphCursor(ws().swiftPanel, SWIFT_WAVEFORM, cursor, &x, nullptr);
    return x;
  }
  // One pixel of the x axis, in kHz.
  double PixelWidth() const {
    const QCPRange r = MainGraph()->xAxis->range();
    return r.size() / MainGraph()->axisRect()->width();
  }
  void Drag(double fromX, double toX) {
    QCustomPlot* plot = MainGraph();
    QTest::mousePress(plot, Qt::LeftButton, {}, PixelOf(fromX, 50));
    QTest::mouseMove(plot, PixelOf((fromX + toX) / 2, 50));
    QTest::mouseMove(plot, PixelOf(toX, 50));
    QTest::mouseRelease(plot, Qt::LeftButton, {}, PixelOf(toX, 50));
  }
};

TEST_F(GraphTest, LongPlotsReachTheWidgetSampledWithTheirExtremes) {
  Main()->show();
  const int n = 1 << 20;
  DrawPlot(n, tk::VAL_RED, 2500.0);
  QCustomPlot* plot = MainGraph();
  plot->replot();
  ASSERT_EQ(plot->graphCount(), 1);
  QCPGraph* graph = plot->graph(0);
  EXPECT_EQ(graph->pen().color(), QColor(255, 0, 0));
  const int width = plot->axisRect()->width();
  ASSERT_GT(width, 100);
  EXPECT_LE(graph->dataCount(), 4 * width + 2);
  EXPECT_GE(graph->dataCount(), width);
  bool found = false;
  QCPRange keys = graph->data()->keyRange(found);
  ASSERT_TRUE(found);
  EXPECT_EQ(keys.lower, 0.0);
  EXPECT_EQ(keys.upper, (n - 1) * 10000.0 / n);
  QCPRange values = graph->data()->valueRange(found);
  EXPECT_EQ(values.upper, 95.0);  // the one-point spike is drawn

  // Zoomed to 0.1 %: the widget's range follows and the line is sampled afresh.
  tk::SetAxisRange(ws().swiftPanel, SWIFT_WAVEFORM, tk::VAL_MANUAL, 2495, 2505, tk::VAL_NO_CHANGE,
                   0, 0);
  EXPECT_EQ(plot->xAxis->range().lower, 2495.0);
  EXPECT_EQ(plot->xAxis->range().upper, 2505.0);
  keys = graph->data()->keyRange(found);
  EXPECT_LT(keys.lower, 2495.0);  // one point beyond each end, so the line reaches the edges
  EXPECT_GT(keys.lower, 2495.0 - 2 * 10000.0 / n);
  EXPECT_GT(keys.upper, 2505.0);
  EXPECT_LT(keys.upper, 2505.0 + 2 * 10000.0 / n);
  EXPECT_EQ(graph->data()->valueRange(found).upper, 95.0);

  // A second plot in blue on top; deleting the first leaves the second.
  const int first = tk::GetPlots(ws().swiftPanel, SWIFT_WAVEFORM).front().handle;
  DrawPlot(1000, tk::VAL_BLUE, 5000.0);
  ASSERT_EQ(plot->graphCount(), 2);
  tk::DeleteGraphPlot(ws().swiftPanel, SWIFT_WAVEFORM, first, tk::VAL_IMMEDIATE_DRAW);
  ASSERT_EQ(plot->graphCount(), 1);
  EXPECT_EQ(plot->graph(0)->pen().color(), QColor(0, 0, 255));
  EXPECT_EQ(plot->graph(0)->dataCount(), 1000);  // few points: all of them
  tk::DeleteGraphPlot(ws().swiftPanel, SWIFT_WAVEFORM, -1, tk::VAL_IMMEDIATE_DRAW);
  EXPECT_EQ(plot->graphCount(), 0);
}

TEST_F(GraphTest, DraggingCursorsSetsTheModelCursors) {
  Main()->show();
  DrawPlot(100000, tk::VAL_RED, 100.0);
  MainGraph()->replot();
  ASSERT_EQ(ModelCursor(1), 0.0);
  ASSERT_EQ(ModelCursor(2), 0.0);
  Drag(0.0, 6000.0);  // both cursors start at 0: the first is taken
  EXPECT_NEAR(ModelCursor(1), 6000.0, PixelWidth());
  EXPECT_EQ(ModelCursor(2), 0.0);
  Drag(0.0, 3000.0);  // the one left at 0 now
  EXPECT_NEAR(ModelCursor(2), 3000.0, PixelWidth());
  EXPECT_NEAR(ModelCursor(1), 6000.0, PixelWidth());
  // A press away from both brings the nearer one; a drag past the axis stops at its end.
  Drag(7000.0, 20000.0);
  EXPECT_EQ(ModelCursor(1), 10000.0);
  EXPECT_NEAR(ModelCursor(2), 3000.0, PixelWidth());
  // Cursors set by the program move the lines on the widget.
  tk::SetGraphCursor(ws().swiftPanel, SWIFT_WAVEFORM, 2, 1234.0, 0.0);
  auto* line = dynamic_cast<QCPItemStraightLine*>(MainGraph()->item(1));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->point1->coords().x(), 1234.0);
}

TEST_F(GraphTest, ADimmedGraphIgnoresTheMouse) {
  Main()->show();
  DrawPlot(1000, tk::VAL_RED, 100.0);
  tk::SetCtrlAttribute(ws().swiftPanel, SWIFT_WAVEFORM, tk::Attr::Dimmed, 1);
  EXPECT_FALSE(MainGraph()->isEnabled());
  Drag(0.0, 5000.0);
  EXPECT_EQ(ModelCursor(1), 0.0);
}

TEST_F(GraphTest, AxisLabelsFollowTheModel) {
  EXPECT_EQ(MainGraph()->xAxis->label().toStdString(), "Frequency (kHz)");
  EXPECT_EQ(MainGraph()->yAxis->label().toStdString(), "Amplitude(%)");
  tk::SetCtrlAttribute(ws().swiftPanel, SWIFT_WAVEFORM, tk::Attr::XName, "Mass (m/z)");
  EXPECT_EQ(MainGraph()->xAxis->label().toStdString(), "Mass (m/z)");
}

// The whole road with the program's handlers: Set/Reset OK draws the spectrum,
// cursor drags reach the workspace, the zoom keys zoom, the m/z switch redraws in m/z.
TEST_F(GraphTest, CursorsAndZoomKeysDriveTheHandlers) {
  Main()->show();
  tk::op::ChooseMenuItem(ws().menuBar, MENU_SPEC_SETRESET);
  QTest::mouseClick(Control<QPushButton>(ws().setResetPanel, SRESET_OK), Qt::LeftButton);
  ASSERT_EQ(ws().numPoints, 262144);
  QCustomPlot* plot = MainGraph();
  ASSERT_TRUE(plot->isEnabled());
  EXPECT_EQ(plot->xAxis->range().lower, 0.0);
  EXPECT_EQ(plot->xAxis->range().upper, 10000.0);
  // A notch with the dialog's defaults (1 to 100 kHz) draws the spectrum.
  ActivateMain();
  QTest::keyClick(Main(), Qt::Key_M, Qt::ControlModifier);
  ASSERT_TRUE(Window(ws().notchFreqPanel)->isVisible());
  QTest::mouseClick(Control<QPushButton>(ws().notchFreqPanel, NOTCHFREQ_OK), Qt::LeftButton);
  ASSERT_EQ(plot->graphCount(), 1);
  plot->replot();
  bool found = false;
  EXPECT_EQ(plot->graph(0)->data()->valueRange(found).upper, 100.0);
  EXPECT_LE(plot->graph(0)->dataCount(), 4 * plot->axisRect()->width() + 2);

  // The set-up put the cursors at a third and two thirds of the band, off the frame.
  EXPECT_EQ(ws().cursor1X, 10000.0 / 3);
  EXPECT_EQ(ws().cursor2X, 20000.0 / 3);
  Drag(10000.0 / 3, 6000.0);
  EXPECT_NEAR(ws().cursor1X, 6000.0, PixelWidth());
  EXPECT_EQ(ws().cursor1X, ModelCursor(1));
  Drag(20000.0 / 3, 3000.0);
  EXPECT_NEAR(ws().cursor2X, 3000.0, PixelWidth());
  const double lo = ws().cursor2X, hi = ws().cursor1X;

  struct Step {
    Qt::Key key;
    double lo, hi;
  };
  const Step steps[] = {
      {Qt::Key_PageDown, lo, hi},      // Zoom In: the cursors, in either order
      {Qt::Key_PageUp, 0.0, 10000.0},  // Zoom Last: the view before
      {Qt::Key_PageUp, lo, hi},        // and back
      {Qt::Key_Home, 0.0, 10000.0},    // Zoom Full
  };
  ActivateMain();
  for (const Step& s : steps) {
    QTest::keyClick(Main(), s.key);
    EXPECT_EQ(plot->xAxis->range().lower, s.lo) << s.key;
    EXPECT_EQ(plot->xAxis->range().upper, s.hi) << s.key;
    const QCPRange keys = plot->graph(0)->data()->keyRange(found);
    EXPECT_LE(keys.lower, s.lo) << s.key;  // sampled for the new view, edge to edge
    EXPECT_GE(keys.upper, s.hi - 10000.0 / 262144) << s.key;
    EXPECT_LE(plot->graph(0)->dataCount(), 4 * plot->axisRect()->width() + 2);
  }

  // m/z mode: the switch brings the calibration dialog, its OK redraws in m/z.
  QTest::keyClick(Main(), Qt::Key_R, Qt::ControlModifier);
  ASSERT_TRUE(Window(ws().setResetPanel)->isVisible());
  auto* mz = Control<QCheckBox>(ws().setResetPanel, SRESET_USEMZ);
  auto* freq = Control<QCheckBox>(ws().setResetPanel, SRESET_USEFREQ);
  // On the box itself: a check box spans its form row, but only box and text take clicks.
  QTest::mouseClick(mz, Qt::LeftButton, {}, QPoint(8, mz->height() / 2));
  EXPECT_TRUE(mz->isChecked());
  EXPECT_FALSE(freq->isChecked());  // set by the handler, shown without a second event
  EXPECT_EQ(ws().mzMode, 1);
  EXPECT_TRUE(Window(ws().calibPanel)->isVisible());
  EXPECT_EQ(plot->xAxis->label().toStdString(), "Mass (m/z)");
  QTest::mouseClick(Control<QPushButton>(ws().calibPanel, CALIB_OK), Qt::LeftButton);
  plot->replot();
  EXPECT_EQ(plot->xAxis->range().lower, ws().mzLow);
  EXPECT_EQ(plot->xAxis->range().upper, 3000.0);
  ASSERT_EQ(plot->graphCount(), 1);
  QCPGraph* graph = plot->graph(0);
  EXPECT_LE(graph->dataCount(), 4 * plot->axisRect()->width() + 2);
  std::vector<double> keys;
  for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it)
    keys.push_back(it->key);
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));  // m/z falls with the bin
  ASSERT_FALSE(keys.empty());
  EXPECT_LT(keys.front(), ws().mzLow + 1.0);
  EXPECT_GT(keys.back(), 3000.0);

  QTest::mouseClick(freq, Qt::LeftButton, {}, QPoint(8, freq->height() / 2));
  EXPECT_FALSE(mz->isChecked());
  EXPECT_FALSE(Window(ws().calibPanel)->isVisible());
  EXPECT_EQ(plot->xAxis->label().toStdString(), "Frequency (kHz)");
}

}  // namespace
