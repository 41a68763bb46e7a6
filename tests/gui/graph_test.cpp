// The main graph on the real QCustomPlot: sampled lines, cursor drags and
// ranges from the model.
#include <qcustomplot.h>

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

}  // namespace
