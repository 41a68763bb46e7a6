// The main graph on the real QCustomPlot: sampled lines, cursor drags and
// ranges from the model.
#include <qcustomplot.h>

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "gui_fixture.h"
#include "ui/window_handles.h"
#include "ui/qt/sampled_curve.h"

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
    tk::SetCtrlAttribute(gWindow.swiftPanel, SWIFT_WAVEFORM, tk::Attr::Dimmed, 0);
    const int handle = tk::PlotXY(gWindow.swiftPanel, SWIFT_WAVEFORM, x, y, color);
    tk::SetAxisRange(gWindow.swiftPanel, SWIFT_WAVEFORM, tk::VAL_MANUAL, 0, 10000, tk::VAL_MANUAL,
                     0, 100);
    return handle;
  }
  QPoint PixelOf(double x, double y) const {
    return QPoint(static_cast<int>(std::lround(MainGraph()->xAxis->coordToPixel(x))),
                  static_cast<int>(std::lround(MainGraph()->yAxis->coordToPixel(y))));
  }
  double ModelCursor(int cursor) const {
    double x = 0;
    tk::GetGraphCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, cursor, &x, nullptr);
    return x;
  }
  // One pixel of the x axis, in kHz.
  double PixelWidth() const {
    const QCPRange r = MainGraph()->xAxis->range();
    return r.size() / MainGraph()->axisRect()->width();
  }
  void Drag(double fromX, double toX, Qt::KeyboardModifiers keys = {}) {
    QCustomPlot* plot = MainGraph();
    QTest::mousePress(plot, Qt::LeftButton, keys, PixelOf(fromX, 50));
    QTest::mouseMove(plot, PixelOf((fromX + toX) / 2, 50));
    QTest::mouseMove(plot, PixelOf(toX, 50));
    QTest::mouseRelease(plot, Qt::LeftButton, keys, PixelOf(toX, 50));
  }
  void Click(double x, Qt::KeyboardModifiers keys = {}) {
    QTest::mousePress(MainGraph(), Qt::LeftButton, keys, PixelOf(x, 50));
    QTest::mouseRelease(MainGraph(), Qt::LeftButton, keys, PixelOf(x, 50));
  }
  std::string StatusLabel(const char* name) const {
    return Main()->StatusBar()->findChild<QLabel*>(name)->text().toStdString();
  }
  // "N: 1234.567 kHz (m/z ...), bin B": the start of cursor N's part of the readout, with its bin
  // as truncated from the frequency over the default band.
  static std::string CursorPart(int cursor, double kHz) {
    char text[96];
    std::snprintf(text, sizeof text, "%d: %.3f kHz (m/z", cursor, kHz);
    const long long bin = static_cast<long long>(std::trunc(kHz / 10000.0 * 262144.0));
    return std::string(text) + "|bin " + std::to_string(bin) + ",";
  }
  // The readout holds both pieces of a CursorPart, the bin after the position.
  static bool Reads(const std::string& readout, const std::string& part) {
    const std::size_t bar = part.find('|');
    const std::size_t at = readout.find(part.substr(0, bar));
    return at != std::string::npos && readout.find(part.substr(bar + 1), at) != std::string::npos;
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
  tk::SetAxisRange(gWindow.swiftPanel, SWIFT_WAVEFORM, tk::VAL_MANUAL, 2495, 2505,
                   tk::VAL_NO_CHANGE, 0, 0);
  EXPECT_EQ(plot->xAxis->range().lower, 2495.0);
  EXPECT_EQ(plot->xAxis->range().upper, 2505.0);
  keys = graph->data()->keyRange(found);
  EXPECT_LT(keys.lower, 2495.0);  // one point beyond each end, so the line reaches the edges
  EXPECT_GT(keys.lower, 2495.0 - 2 * 10000.0 / n);
  EXPECT_GT(keys.upper, 2505.0);
  EXPECT_LT(keys.upper, 2505.0 + 2 * 10000.0 / n);
  EXPECT_EQ(graph->data()->valueRange(found).upper, 95.0);

  // A second plot in blue on top; deleting the first leaves the second.
  const int first = tk::GetPlots(gWindow.swiftPanel, SWIFT_WAVEFORM).front().handle;
  DrawPlot(1000, tk::VAL_BLUE, 5000.0);
  ASSERT_EQ(plot->graphCount(), 2);
  tk::DeleteGraphPlot(gWindow.swiftPanel, SWIFT_WAVEFORM, first, tk::VAL_IMMEDIATE_DRAW);
  ASSERT_EQ(plot->graphCount(), 1);
  EXPECT_EQ(plot->graph(0)->pen().color(), QColor(0, 0, 255));
  EXPECT_EQ(plot->graph(0)->dataCount(), 1000);  // few points: all of them
  tk::DeleteGraphPlot(gWindow.swiftPanel, SWIFT_WAVEFORM, -1, tk::VAL_IMMEDIATE_DRAW);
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
  tk::SetGraphCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 2, 1234.0, 0.0);
  std::vector<QCPItemStraightLine*> lines;
  for (int i = 0; i < MainGraph()->itemCount(); ++i)
    if (auto* l = dynamic_cast<QCPItemStraightLine*>(MainGraph()->item(i))) lines.push_back(l);
  ASSERT_EQ(lines.size(), 2u);
  QCPItemStraightLine* line = lines[1];
  EXPECT_EQ(line->point1->coords().x(), 1234.0);
}

TEST_F(GraphTest, ADimmedGraphIgnoresTheMouse) {
  Main()->show();
  DrawPlot(1000, tk::VAL_RED, 100.0);
  ASSERT_EQ(MainGraph()->itemCount(), 4);  // two cursor lines, their two numbers
  for (int i = 0; i < MainGraph()->itemCount(); ++i) EXPECT_TRUE(MainGraph()->item(i)->visible());
  tk::SetCtrlAttribute(gWindow.swiftPanel, SWIFT_WAVEFORM, tk::Attr::Dimmed, 1);
  EXPECT_FALSE(MainGraph()->isEnabled());
  for (int i = 0; i < MainGraph()->itemCount(); ++i)
    EXPECT_FALSE(MainGraph()->item(i)->visible()) << i;  // no cursor to show or move
  Drag(0.0, 5000.0);
  EXPECT_EQ(ModelCursor(1), 0.0);
}

TEST_F(GraphTest, AxisLabelsFollowTheModel) {
  EXPECT_EQ(MainGraph()->xAxis->label().toStdString(), "Frequency (kHz)");
  EXPECT_EQ(MainGraph()->yAxis->label().toStdString(), "Amplitude(%)");
  tk::SetCtrlAttribute(gWindow.swiftPanel, SWIFT_WAVEFORM, tk::Attr::XName, "Mass (m/z)");
  EXPECT_EQ(MainGraph()->xAxis->label().toStdString(), "Mass (m/z)");
}

// The axes write numbers with the decimal point the fields take, on a German desktop too, and
// the ends of the x axis carry no more decimals than its regular ticks. Every plot of the program
// (the main graph, the profile, the check plots) is set up by LabelAxisEnds.
TEST_F(GraphTest, AxisNumbersUseTheDecimalPointAndEndsTheTicksDecimals) {
  const QLocale desktop;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  QCustomPlot plot;
  qtview::LabelAxisEnds(&plot);
  plot.resize(900, 500);
  struct Case {
    double lo, hi;
    const char* firstLabel;
  };
  for (const Case& c :
       {Case{68.1842, 3000.0, "68"}, Case{0.2517, 1.9, "0.25"}, Case{14.42944573, 28.5, "14.4"}}) {
    plot.xAxis->setRange(c.lo, c.hi);
    plot.yAxis->setRange(-0.5, 100.5);
    plot.replot();
    const QVector<QString> x = plot.xAxis->tickVectorLabels();
    ASSERT_GE(x.size(), 3) << c.lo;
    EXPECT_EQ(x.front().toStdString(), c.firstLabel);
    for (const QVector<QString>& labels : {x, plot.yAxis->tickVectorLabels()})
      for (const QString& label : labels) EXPECT_FALSE(label.contains(',')) << label.toStdString();
  }
  QLocale::setDefault(desktop);
}

// The whole road with the program's handlers: Set/Reset OK draws the spectrum,
// cursor drags reach the workspace, the zoom keys zoom, the m/z switch redraws in m/z.
TEST_F(GraphTest, CursorsAndZoomKeysDriveTheHandlers) {
  Main()->show();
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_SETRESET);
  QTest::mouseClick(Control<QPushButton>(gWindow.setResetPanel, SRESET_OK), Qt::LeftButton);
  ASSERT_EQ(ws().numPoints, 262144);
  QCustomPlot* plot = MainGraph();
  ASSERT_TRUE(plot->isEnabled());
  EXPECT_EQ(plot->xAxis->range().lower, 0.0);
  EXPECT_EQ(plot->xAxis->range().upper, 10000.0);
  // A notch with the dialog's defaults (1 to 100 kHz) draws the spectrum.
  ActivateMain();
  QTest::keyClick(Main(), Qt::Key_M, Qt::ControlModifier);
  ASSERT_TRUE(Window(gWindow.notchFreqPanel)->isVisible());
  QTest::mouseClick(Control<QPushButton>(gWindow.notchFreqPanel, NOTCHFREQ_OK), Qt::LeftButton);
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
  ASSERT_TRUE(Window(gWindow.setResetPanel)->isVisible());
  auto* mz = Control<QCheckBox>(gWindow.setResetPanel, SRESET_USEMZ);
  auto* freq = Control<QCheckBox>(gWindow.setResetPanel, SRESET_USEFREQ);
  // On the box itself: a check box spans its form row, but only box and text take clicks.
  QTest::mouseClick(mz, Qt::LeftButton, {}, QPoint(8, mz->height() / 2));
  EXPECT_TRUE(mz->isChecked());
  EXPECT_FALSE(freq->isChecked());  // set by the handler, shown without a second event
  EXPECT_EQ(ws().mzMode, 1);
  EXPECT_TRUE(Window(gWindow.calibPanel)->isVisible());
  EXPECT_EQ(plot->xAxis->label().toStdString(), "Mass (m/z)");
  QTest::mouseClick(Control<QPushButton>(gWindow.calibPanel, CALIB_OK), Qt::LeftButton);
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
  EXPECT_FALSE(Window(gWindow.calibPanel)->isVisible());
  EXPECT_EQ(plot->xAxis->label().toStdString(), "Frequency (kHz)");
}

// A press near either cursor takes it where it is and the drag moves it; a press away from both
// brings the nearer; Shift and Ctrl name cursor 2 and cursor 1 wherever the press is, so a cursor
// left at the view's edge or under the other one is always brought back. The status bar follows.
TEST_F(GraphTest, PressesTakeTheNearerOrTheNamedCursorAndTheReadoutFollows) {
  SetUpDesign();
  const double one = 10000.0 / 3, two = 20000.0 / 3;
  ASSERT_EQ(ModelCursor(1), one);
  ASSERT_EQ(ModelCursor(2), two);
  const double grab = 3 * PixelWidth();  // within the few pixels that take a cursor

  Click(two + grab);  // taken, not moved
  EXPECT_EQ(ModelCursor(2), two);
  EXPECT_EQ(ModelCursor(1), one);
  Drag(two - grab, 8000.0);
  EXPECT_NEAR(ModelCursor(2), 8000.0, PixelWidth());
  EXPECT_EQ(ModelCursor(1), one);
  std::string readout = StatusLabel("status-cursors");
  EXPECT_TRUE(Reads(readout, CursorPart(2, ModelCursor(2)))) << readout;
  EXPECT_TRUE(Reads(readout, CursorPart(1, one))) << readout;

  Click(7000.0);  // away from both: the nearer, cursor 2, comes
  EXPECT_NEAR(ModelCursor(2), 7000.0, PixelWidth());
  EXPECT_EQ(ModelCursor(1), one);

  struct Case {
    Qt::KeyboardModifiers keys;
    double at;
    int moved;
  };
  const Case cases[] = {
      {Qt::ShiftModifier, one, 2},       // on cursor 1, Shift still takes cursor 2
      {Qt::ControlModifier, 9000.0, 1},  // Ctrl takes cursor 1 across the view
      {Qt::ShiftModifier, 500.0, 2},
  };
  for (const Case& c : cases) {
    const double still = ModelCursor(3 - c.moved);
    Click(c.at, c.keys);
    EXPECT_NEAR(ModelCursor(c.moved), c.at, PixelWidth()) << c.at;
    EXPECT_EQ(ModelCursor(3 - c.moved), still) << c.at;
    readout = StatusLabel("status-cursors");
    EXPECT_TRUE(Reads(readout, CursorPart(c.moved, ModelCursor(c.moved)))) << readout;
  }

  // Both on one spot: a press there takes cursor 1, which a drag takes off cursor 2.
  Click(4000.0, Qt::ShiftModifier);
  Click(4000.0, Qt::ControlModifier);
  ASSERT_EQ(ModelCursor(1), ModelCursor(2));
  Drag(4000.0, 5000.0);
  EXPECT_NEAR(ModelCursor(1), 5000.0, PixelWidth());
  EXPECT_EQ(ModelCursor(2), ModelCursor(2));
  EXPECT_NEAR(ModelCursor(2), 4000.0, PixelWidth());

  // A view that leaves cursor 2 behind puts it on its edge, where the frame hides it: a press
  // near the edge takes it, and Shift+press brings it from anywhere.
  tk::SetAxisRange(gWindow.swiftPanel, SWIFT_WAVEFORM, tk::VAL_MANUAL, 4500.0, 6000.0,
                   tk::VAL_NO_CHANGE, 0, 0);
  MainGraph()->replot();
  EXPECT_EQ(ModelCursor(2), 4500.0);
  Drag(4500.0 + grab, 4700.0);
  EXPECT_NEAR(ModelCursor(2), 4700.0, PixelWidth());
  EXPECT_NEAR(ModelCursor(1), 5000.0, PixelWidth());
  Click(5900.0, Qt::ShiftModifier);
  EXPECT_NEAR(ModelCursor(2), 5900.0, PixelWidth());
  EXPECT_TRUE(Reads(StatusLabel("status-cursors"), CursorPart(2, ModelCursor(2))));
}

// The pointer's readout follows the mouse over the plot area and goes when the mouse leaves.
TEST_F(GraphTest, ThePointerIsReadWhileTheMouseIsOverThePlot) {
  SetUpDesign();
  EXPECT_EQ(StatusLabel("status-pointer"), "");
  for (double x : {1200.0, 7777.0}) {
    QTest::mouseMove(MainGraph(), PixelOf(x, 50));
    const double at = MainGraph()->xAxis->pixelToCoord(PixelOf(x, 50).x());
    const std::string pointer = StatusLabel("status-pointer");
    EXPECT_EQ(pointer.rfind("Pointer: ", 0), 0u) << pointer;
    EXPECT_TRUE(Reads(pointer, CursorPart(0, at).substr(3))) << pointer;
  }
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(MainGraph(), &leave);
  EXPECT_EQ(StatusLabel("status-pointer"), "");
}

// Each cursor's number stands at the top of its line inside the plot area, at either end of the
// view too.
TEST_F(GraphTest, CursorNumbersStayOnThePlotArea) {
  SetUpDesign();
  QCustomPlot* plot = MainGraph();
  const QRect area = plot->axisRect()->rect();
  for (const double at : {0.0, 5000.0, 10000.0}) {
    Drag(5000.0, 2 * at - 5000.0, Qt::ShiftModifier);  // past the ends: on them
    ASSERT_EQ(ModelCursor(2), at);
    plot->replot();
    QCPItemText* label = nullptr;
    for (int i = 0; i < plot->itemCount(); ++i)
      if (auto* text = dynamic_cast<QCPItemText*>(plot->item(i)); text && text->text() == "2")
        label = text;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->position->coords().x(), ModelCursor(2)) << at;
    const QPointF left = label->topLeft->pixelPosition(),
                  right = label->bottomRight->pixelPosition();
    EXPECT_GE(left.x(), area.left()) << at;
    EXPECT_LE(right.x(), area.right() + 1) << at;
    EXPECT_GE(left.y(), area.top()) << at;
    EXPECT_LE(std::abs(left.x() - plot->xAxis->coordToPixel(ModelCursor(2))),
              1.0 + right.x() - left.x())
        << at;  // beside its own line
  }
}

// "Display Actual Output": the legend names both curves in a row above the plot area, off the
// curves, and the design stays to be seen under the output lying on it.
TEST_F(GraphTest, TheActualOutputIsShownOverTheDesignWithALegendOffTheCurves) {
  SetUpDesign();
  Main()->resize(1100, 700);  // the pixels looked at below are those of a window this large
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_NOTCHFREQ);
  tk::op::SetValue(gWindow.notchFreqPanel, NOTCHFREQ_LOWFREQUENCY, 1000.0);
  tk::op::SetValue(gWindow.notchFreqPanel, NOTCHFREQ_HIGHFREQUENCY, 5000.0);
  tk::op::Click(gWindow.notchFreqPanel, NOTCHFREQ_OK);
  QCustomPlot* plot = MainGraph();
  plot->replot();
  EXPECT_FALSE(plot->legend->visible());  // one curve needs no legend
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_PROCESS);
  tk::op::Toggle(gWindow.processPanel, PROCESS_DISPLAYOUT);
  QTest::mouseClick(Control<QPushButton>(gWindow.processPanel, PROCESS_OK), Qt::LeftButton);
  ASSERT_EQ(ws().numPoints, 524288);
  ASSERT_EQ(plot->graphCount(), 2);
  plot->replot();

  ASSERT_TRUE(plot->legend->visible());
  ASSERT_EQ(plot->legend->itemCount(), 2);
  std::vector<std::string> names;
  for (int i = 0; i < 2; ++i)
    names.push_back(dynamic_cast<QCPPlottableLegendItem*>(plot->legend->item(i))
                        ->plottable()
                        ->name()
                        .toStdString());
  EXPECT_EQ(names, (std::vector<std::string>{"Design (%)", "Actual output (% of its peak)"}));
  const QRect area = plot->axisRect()->outerRect();
  EXPECT_FALSE(plot->legend->outerRect().intersects(area));
  EXPECT_LE(plot->legend->outerRect().bottom(), area.top());

  // Down the column at 3000 kHz near the 100 % line: the output's blue and the design's red
  // beside it.
  const QImage image = plot->toPixmap().toImage();
  const int column = PixelOf(3000.0, 100.0).x(), row = PixelOf(3000.0, 100.0).y();
  bool blue = false, red = false;
  for (int y = row - 4; y <= row + 4; ++y) {
    const QColor c = image.pixelColor(column, y);
    blue = blue || (c.blue() > 180 && c.red() < 120);
    red = red || (c.red() > 180 && c.blue() < 200 && c.red() > c.blue() + 40);
  }
  EXPECT_TRUE(blue);
  EXPECT_TRUE(red);

  // Back to the design alone: the legend goes with the output plot.
  tk::DeleteGraphPlot(gWindow.swiftPanel, SWIFT_WAVEFORM, gWindow.outputPlot,
                      tk::VAL_IMMEDIATE_DRAW);
  plot->replot();
  EXPECT_FALSE(plot->legend->visible());
  EXPECT_EQ(plot->plotLayout()->rowCount(), 1);
}

// Long texts in the status bar are cut to the room it has: the window keeps the size the
// operator gave it.
TEST_F(GraphTest, StatusTextsNeverWidenTheWindow) {
  SetUpDesign();
  const QSize size = Main()->size();
  const std::string wide(400, 'x');
  for (tk::StatusField field :
       {tk::StatusField::Cursors, tk::StatusField::Pointer, tk::StatusField::Message})
    tk::SetStatusText(gWindow.swiftPanel, field, wide);
  QCoreApplication::processEvents();
  EXPECT_EQ(Main()->size(), size);
  EXPECT_LE(Main()->minimumSizeHint().width(), size.width());
}

}  // namespace
