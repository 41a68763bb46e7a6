// The operator's hands on the main graph in the real window: the wheel, Shift+wheel, the middle
// and right buttons, the arrow keys and Ctrl+C; and the pictures Export Plot writes, and the
// plot commands of the graph popups.
#include <qcustomplot.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <string>

#include "gui_fixture.h"
#include "ui/window_handles.h"
#include "ui/graph.h"

namespace {

constexpr double kBinKHz = 0.03814697265625;  // 10000 kHz / 262144 bins

class PlotViewTest : public GuiTest {
 protected:
  QPoint PixelOf(double x) const {
    QCustomPlot* plot = MainGraph();
    return QPoint(static_cast<int>(std::lround(plot->xAxis->coordToPixel(x))),
                  plot->axisRect()->center().y());
  }
  double XOfPixel(int px) const { return MainGraph()->xAxis->pixelToCoord(px); }
  QCPRange Shown() const { return MainGraph()->xAxis->range(); }
  double PixelKHz() const { return Shown().size() / MainGraph()->axisRect()->width(); }
  // A notch of the wheel (or `notches`) at pixel `at`, `ms` after the run's start.
  void Wheel(QPoint at, double notches, unsigned long ms, Qt::KeyboardModifiers keys = {}) {
    QWheelEvent event(at, MainGraph()->mapToGlobal(at), QPoint(),
                      QPoint(0, static_cast<int>(notches * 120)), Qt::NoButton, keys,
                      Qt::NoScrollPhase, false);
    event.setTimestamp(ms);
    QApplication::sendEvent(MainGraph(), &event);
  }
  double Cursor(int cursor) const {
    double x = 0;
    tk::GetGraphCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, cursor, &x, nullptr);
    return x;
  }
  std::string CursorReadout() const {
    return Main()->StatusBar()->findChild<QLabel*>("status-cursors")->text().toStdString();
  }
};

// A notch of the wheel shows 0.8 of the view with the value under the pointer staying under it;
// the other way shows the view back. A quick run is one gesture: Zoom Last goes back to where it
// began. Shift+wheel moves the view a tenth, and never past the band's end.
TEST_F(PlotViewTest, WheelZoomsAboutThePointerAndShiftWheelPans) {
  SetUpDesign();
  const QPoint at = PixelOf(2500.0);
  const double under = XOfPixel(at.x());
  Wheel(at, 1, 1000);
  EXPECT_NEAR(Shown().lower, under - under * 0.8, 1e-9);
  EXPECT_NEAR(Shown().upper, under + (10000.0 - under) * 0.8, 1e-9);
  EXPECT_NEAR(XOfPixel(at.x()), under, PixelKHz());
  Wheel(at, 2, 1100);
  EXPECT_NEAR(Shown().size(), 10000.0 * 0.8 * 0.8 * 0.8, 1e-6);
  EXPECT_NEAR(XOfPixel(at.x()), under, PixelKHz());
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_ZLAST);
  EXPECT_EQ(Shown().lower, 0.0);
  EXPECT_EQ(Shown().upper, 10000.0);
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_ZLAST);
  EXPECT_NEAR(Shown().size(), 5120.0, 1e-6);
  // Turned back past the band the view is the band.
  Wheel(at, -5, 5000);
  EXPECT_EQ(Shown().lower, 0.0);
  EXPECT_EQ(Shown().upper, 10000.0);

  tk::op::RequestGraphRange(gWindow.swiftPanel, SWIFT_WAVEFORM, 1000.0, 3000.0, true);
  Wheel(at, -1, 9000, Qt::ShiftModifier);
  EXPECT_DOUBLE_EQ(Shown().lower, 1200.0);
  EXPECT_DOUBLE_EQ(Shown().upper, 3200.0);
  Wheel(at, 3, 9100, Qt::ShiftModifier);
  EXPECT_DOUBLE_EQ(Shown().lower, 600.0);
  Wheel(at, 10, 9200, Qt::ShiftModifier);
  EXPECT_EQ(Shown().lower, 0.0);
  EXPECT_EQ(Shown().upper, 2000.0);
}

// The middle button drags the axis with the pointer; the right button draws a band whose range
// is shown on release (Zoom Last goes back), a band of a pixel or two is no zoom and moves no
// cursor.
TEST_F(PlotViewTest, MiddleDragPansAndRightDragZoomsToItsBand) {
  SetUpDesign();
  QCustomPlot* plot = MainGraph();
  tk::op::RequestGraphRange(gWindow.swiftPanel, SWIFT_WAVEFORM, 4000.0, 6000.0, true);
  const QPoint mid = PixelOf(5000.0);
  const double perPixel = PixelKHz();
  QTest::mousePress(plot, Qt::MiddleButton, {}, mid);
  QTest::mouseMove(plot, mid - QPoint(50, 0));
  QTest::mouseMove(plot, mid - QPoint(100, 0));
  QTest::mouseRelease(plot, Qt::MiddleButton, {}, mid - QPoint(100, 0));
  EXPECT_NEAR(Shown().lower, 4000.0 + 100 * perPixel, 1e-6);
  EXPECT_NEAR(Shown().upper, 6000.0 + 100 * perPixel, 1e-6);

  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_ZFULL);
  const QPoint a = PixelOf(2000.0), b = PixelOf(4000.0);
  QTest::mousePress(plot, Qt::RightButton, {}, a);
  QTest::mouseMove(plot, (a + b) / 2);
  QTest::mouseMove(plot, b);
  QTest::mouseRelease(plot, Qt::RightButton, {}, b);
  EXPECT_NEAR(Shown().lower, 2000.0, 10000.0 / plot->axisRect()->width());
  EXPECT_NEAR(Shown().upper, 4000.0, 10000.0 / plot->axisRect()->width());
  const QCPRange band = Shown();
  const double c1 = Cursor(1), c2 = Cursor(2);
  QTest::mousePress(plot, Qt::RightButton, {}, PixelOf(3000.0));
  QTest::mouseMove(plot, PixelOf(3000.0) + QPoint(2, 0));
  QTest::mouseRelease(plot, Qt::RightButton, {}, PixelOf(3000.0) + QPoint(2, 0));
  EXPECT_EQ(Shown().lower, band.lower);
  EXPECT_EQ(Shown().upper, band.upper);
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_ZLAST);
  EXPECT_EQ(Shown().lower, 0.0);
  EXPECT_EQ(Shown().upper, 10000.0);
  EXPECT_EQ(Cursor(1), c1);
  EXPECT_EQ(Cursor(2), c2);
  EXPECT_EQ(TakeErrorBoxes(), 0);
}

// A click gives the graph the keyboard and takes a cursor; Right and Left move that cursor by one
// bin, Shift+Right by a tenth of the view, and the status bar reads it where it went.
TEST_F(PlotViewTest, ArrowKeysMoveTheCursorLastTakenByOneBin) {
  SetUpDesign();
  ActivateMain();
  QCustomPlot* plot = MainGraph();
  const int bin = 200000;
  tk::op::MoveCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 2, bin * kBinKHz);
  QTest::mousePress(plot, Qt::LeftButton, Qt::ShiftModifier, PixelOf(bin * kBinKHz));
  QTest::mouseRelease(plot, Qt::LeftButton, Qt::ShiftModifier, PixelOf(bin * kBinKHz));
  EXPECT_TRUE(plot->hasFocus());
  const double before = Cursor(2);
  const double c1 = Cursor(1);
  QTest::keyClick(plot, Qt::Key_Right);
  EXPECT_EQ(Cursor(2), tk::PointBeyond(tk::UniformAxis(10000.0, 262144.0), 262144, before, 1));
  const long long at = static_cast<long long>(std::trunc(Cursor(2) / 10000.0 * 262144.0));
  EXPECT_NE(CursorReadout().find("bin " + std::to_string(at)), std::string::npos)
      << CursorReadout();
  QTest::keyClick(plot, Qt::Key_Left);
  QTest::keyClick(plot, Qt::Key_Left);
  EXPECT_LT(Cursor(2), before);
  EXPECT_GE(Cursor(2), before - 2 * kBinKHz);
  const double now = Cursor(2);
  QTest::keyClick(plot, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_DOUBLE_EQ(Cursor(2), now + 1000.0);
  EXPECT_EQ(Cursor(1), c1);
}

// Ctrl+C on the graph puts its picture on the clipboard, before any command of the menus that
// takes the same keys; so does Copy Plot.
TEST_F(PlotViewTest, CtrlCOnTheGraphCopiesItsPicture) {
  SetUpDesign();
  ActivateMain();
  QCustomPlot* plot = MainGraph();
  plot->setFocus();
  QApplication::clipboard()->clear();
  QTest::keyClick(plot, Qt::Key_C, Qt::ControlModifier);
  QImage copied = QApplication::clipboard()->image();
  EXPECT_EQ(copied.size(), plot->size());
  EXPECT_FALSE(tk::IsPanelVisible(gWindow.calibPanel));
  QApplication::clipboard()->clear();
  MenuAction(MENU_GRAPH_CP)->trigger();
  copied = QApplication::clipboard()->image();
  EXPECT_EQ(copied.size(), plot->size());
}

// PNG, SVG and PDF at the graph's size on the screen and at a chosen one; a picture of another
// width shows the design across its own width. A name of another type is refused and said so.
TEST_F(PlotViewTest, ExportPlotWritesEachFormatAtTheChosenSize) {
  SetUpDesign();
  for (std::size_t i = 0; i < ws().spectrum.size(); ++i)
    ws().spectrum[i] = i > 50000 && i < 100000 ? 100.0 : 10.0;
  ResetMainPanel(0, 0);
  QCustomPlot* plot = MainGraph();
  struct Case {
    const char* name;
    int width, height;  // 0: as on the screen
  };
  const Case cases[] = {{"a.png", 0, 0},     {"b.png", 1800, 500}, {"c.svg", 0, 0},
                        {"d.svg", 640, 400}, {"e.pdf", 0, 0},      {"f.PDF", 800, 600}};
  for (const Case& c : cases) {
    const std::filesystem::path path = Dir() / c.name;
    popups.SaveFile(path.string());
    if (c.width > 0) popups.AnswerPictureSize(c.width, c.height);
    MenuAction(MENU_GRAPH_EXPORTPLOT)->trigger();
    ASSERT_TRUE(std::filesystem::exists(path)) << c.name;
    const int w = c.width > 0 ? c.width : plot->width();
    const int h = c.width > 0 ? c.height : plot->height();
    const std::string bytes = ReadFileBytes(path);
    const std::string suffix = path.extension().string();
    if (suffix == ".png") {
      const QImage image(QString::fromStdString(path.string()));
      EXPECT_EQ(image.size(), QSize(w, h)) << c.name;
      // The design's red line across the picture's own width.
      int redColumns = 0;
      for (int x = 0; x < image.width(); ++x) {
        bool red = false;
        for (int y = 0; y < image.height() && !red; ++y) {
          const QColor p = image.pixelColor(x, y);
          red = p.red() - p.green() > 50 && p.red() - p.blue() > 50;  // antialiased too
        }
        redColumns += red;
      }
      EXPECT_GT(redColumns, image.width() / 2) << c.name;
    } else if (suffix == ".svg") {
      EXPECT_NE(bytes.find("<svg"), std::string::npos) << c.name;
      EXPECT_NE(bytes.find("viewBox=\"0 0 " + std::to_string(w) + " " + std::to_string(h) + "\""),
                std::string::npos)
          << c.name;
    } else {
      EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u) << c.name;
    }
    EXPECT_NE(tk::GetStatusText(gWindow.swiftPanel, tk::StatusField::Message)
                  .find(std::to_string(w) + " x " + std::to_string(h)),
              std::string::npos)
        << c.name;
  }
  EXPECT_EQ(plot->width(), Main()->ControlWidget(SWIFT_WAVEFORM)->width());
  const std::filesystem::path wrong = Dir() / "plot.bmp";
  popups.SaveFile(wrong.string());
  MenuAction(MENU_GRAPH_EXPORTPLOT)->trigger();
  EXPECT_FALSE(std::filesystem::exists(wrong));
  ASSERT_FALSE(popups.messages().empty());
  EXPECT_EQ(popups.messages().back().title, "Export Plot");
  // A cancelled size writes nothing.
  const std::filesystem::path cancelled = Dir() / "cancelled.png";
  popups.SaveFile(cancelled.string());
  popups.AnswerPictureSize(0, 0);
  MenuAction(MENU_GRAPH_EXPORTPLOT)->trigger();
  EXPECT_FALSE(std::filesystem::exists(cancelled));
}

// Export Data of a large design runs off the window: the window goes on processing events, the
// status bar shows the work with its count and Cancel, and a Cancel leaves no file behind.
TEST_F(PlotViewTest, ExportDataRunsOffTheWindowWithItsCountAndCancel) {
  Main()->show();
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_SETRESET);
  tk::op::SelectItem(gWindow.setResetPanel, SRESET_DATAPNI, "***8M");
  tk::op::Click(gWindow.setResetPanel, SRESET_OK);
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_NOTCHFREQ);
  tk::op::Click(gWindow.notchFreqPanel, NOTCHFREQ_OK);
  const std::filesystem::path path = Dir() / "large.csv";
  popups.SaveFile(path.string());
  std::string shown;
  bool cancelled = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* step = Main()->StatusBar()->findChild<QLabel*>("work-step");
    auto* cancel = Main()->StatusBar()->findChild<QPushButton*>("work-cancel");
    if (cancelled || !step || !step->isVisible() || !cancel || !cancel->isVisible()) return;
    shown = step->text().toStdString();
    cancel->click();
    cancelled = true;
  });
  poll.start(5);
  MenuAction(MENU_GRAPH_EXPORTDATA)->trigger();
  poll.stop();
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(shown.rfind("Export Data: 4194304 points", 0), 0u) << shown;
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_NE(tk::GetStatusText(gWindow.swiftPanel, tk::StatusField::Message).find("cancelled"),
            std::string::npos);
}

// The graph popups (the check plot, the profile) carry Copy Plot, Export Plot… and Export Data…;
// Export Data writes each of their curves at every point, under its name and unit.
TEST_F(PlotViewTest, GraphPopupsExportTheirPictureAndData) {
  std::vector<double> values(5000);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = std::sin(i * 0.01);
  const std::filesystem::path png = Dir() / "check.png", csv = Dir() / "check.csv";
  const std::filesystem::path profileCsv = Dir() / "profile.csv";
  const auto inPopup = [&](const char* name, const std::function<void(QDialog*)>& act) {
    QTimer::singleShot(0, [name, act] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      ASSERT_NE(dialog->findChild<QCustomPlot*>(name), nullptr);
      act(dialog);
      dialog->accept();
    });
  };
  const auto click = [](QDialog* dialog, const char* button) {
    auto* b = dialog->findChild<QPushButton*>(button);
    ASSERT_NE(b, nullptr) << button;
    b->click();
  };
  popups.SaveFile(png.string());
  popups.SaveFile(csv.string());
  inPopup("graph-popup", [&](QDialog* d) {
    EXPECT_EQ(d->findChild<QPushButton*>("copy-plot")->text(), "&Copy Plot");
    click(d, "export-plot");
    click(d, "export-data");
  });
  view->TitledGraphPopup("Check Data", values, false, "Sample", "Amplitude (full scale = 1)",
                         nullptr);
  EXPECT_FALSE(QImage(QString::fromStdString(png.string())).isNull());
  std::string expected = "Sample,Amplitude (full scale = 1)\n";
  for (std::size_t i = 0; i < values.size(); ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "%zu,", i);
    expected += line;
    char number[32];
    const auto r = std::to_chars(number, number + sizeof number, values[i]);
    expected += std::string(number, r.ptr) + "\n";
  }
  EXPECT_EQ(ReadFileBytes(csv), expected);

  tk::GraphPopupContent content;
  for (int i = 0; i < 4; ++i) content.x.push_back(3000.0 - i * 500.0);
  content.curves = {{"Profile", {-3.0, -1.5, 0.0, -80.0}, tk::VAL_BLUE, {}, nullptr},
                    {"Design", {0.0, 0.0, -200.0, -200.0}, tk::VAL_RED, {}, nullptr}};
  content.xName = "Mass (m/z)";
  content.yName = "Level (dB)";
  popups.SaveFile(profileCsv.string());
  inPopup("multi-graph-popup", [&](QDialog* d) { click(d, "export-data"); });
  view->MultiGraphPopup("Excitation Profile", content);
  EXPECT_EQ(ReadFileBytes(profileCsv),
            "Mass (m/z),Profile (dB),Design (dB)\n3000,-3,0\n2500,-1.5,0\n2000,0,-200\n"
            "1500,-80,-200\n");
}

// A several-curve popup with shaded spans, a top axis and its lines beside the plot (the
// ejection map's): the exported picture shows the span's shade over its part of the axis, the top
// axis carries its round values, and Export Data writes the curves alone.
TEST_F(PlotViewTest, MultiGraphPopupShadesSpansUnderATopAxis) {
  const std::filesystem::path png = Dir() / "map.png", csv = Dir() / "map.csv";
  tk::GraphPopupContent content;
  for (int i = 0; i < 4; ++i) content.x.push_back(1500.0 + i * 500.0);
  content.curves = {{"Final radius (cm)", {0.1, 3.0, 3.0, 0.1}, tk::VAL_BLUE, {}, nullptr}};
  content.xName = "Mass (m/z)";
  content.yName = "Radius (cm)";
  content.lines = {"Ranges: 1"};
  content.linesBeside = true;
  content.spans = {{1500.0, 2250.0, {0, 150, 0}}};
  content.topOf = [](double mz) { return 144294.49 / mz; };
  content.topName = "Frequency (kHz)";
  popups.SaveFile(png.string());
  popups.SaveFile(csv.string());
  QRect area;
  int topTicks = 0;
  bool beside = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    auto* plot = dialog->findChild<QCustomPlot*>("multi-graph-popup");
    auto* lines = dialog->findChild<QWidget*>("multi-graph-lines");
    ASSERT_NE(plot, nullptr);
    ASSERT_NE(lines, nullptr);
    beside = lines->geometry().left() >= plot->geometry().right();
    area = plot->axisRect()->rect();
    EXPECT_TRUE(plot->xAxis2->visible());
    EXPECT_EQ(plot->xAxis2->label(), "Frequency (kHz)");
    topTicks = plot->xAxis2->ticker().dynamicCast<QCPAxisTickerText>()
                   ? static_cast<int>(
                         plot->xAxis2->ticker().dynamicCast<QCPAxisTickerText>()->ticks().size())
                   : 0;
    dialog->findChild<QPushButton*>("export-plot")->click();
    dialog->findChild<QPushButton*>("export-data")->click();
    dialog->accept();
  });
  view->MultiGraphPopup("Ejection Map", content);
  EXPECT_TRUE(beside);
  EXPECT_GE(topTicks, 3);
  const QImage image(QString::fromStdString(png.string()));
  ASSERT_FALSE(image.isNull());
  ASSERT_TRUE(area.isValid());
  // Along the axis rect's middle row: the shaded columns cover the span's half of the axis.
  int shaded = 0;
  const int y = area.center().y();
  for (int x = area.left() + 1; x < area.right(); ++x) {
    const QColor p = image.pixelColor(x, y);
    shaded += p.green() - p.red() > 20 && p.green() - p.blue() > 20;
  }
  EXPECT_GT(shaded, area.width() * 4 / 10);
  EXPECT_LT(shaded, area.width() * 6 / 10);
  EXPECT_EQ(ReadFileBytes(csv),
            "Mass (m/z),Final radius (cm)\n1500,0.1\n2000,3\n2500,3\n3000,0.1\n");
}

}  // namespace
