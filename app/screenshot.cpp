#include "screenshot.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>

#include "core/workspace.h"
#include "ui/window_handles.h"
#include "ui/qt/guard.h"
#include "ui/qt/panel_window.h"
#include "ui/qt/qt_view.h"
#include "ui/toolkit/operator.h"
#include "ui/toolkit/scripted_popups.h"
#include "ui/toolkit/toolkit.h"
#include "synth/ejection_window.h"
#include "ui/veldran.h"

namespace {

void Notch(double lowKHz, double highKHz, double percent) {
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_NOTCHFREQ);
  tk::op::SetValue(gWindow.notchFreqPanel, NOTCHFREQ_AMP, percent);
  tk::op::SetValue(gWindow.notchFreqPanel, NOTCHFREQ_LOWFREQUENCY, lowKHz);
  tk::op::SetValue(gWindow.notchFreqPanel, NOTCHFREQ_HIGHFREQUENCY, highKHz);
  tk::op::Click(gWindow.notchFreqPanel, NOTCHFREQ_OK);
}

void MakeDesign() {
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_SETRESET);
  tk::op::Click(gWindow.setResetPanel, SRESET_OK);
  Notch(500.0, 4000.0, 100.0);
  Notch(1500.0, 1700.0, 0.0);
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_SMOOTH);
  tk::op::SetValue(gWindow.smoothPanel, SMOOTH_WSIZE, 101);
  tk::op::Click(gWindow.smoothPanel, SMOOTH_OK);
  tk::op::MoveCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 1, 1500.0);
  tk::op::MoveCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 2, 1700.0);
  // The status bar as it reads with the mouse over the plot.
  tk::op::MovePointer(gWindow.swiftPanel, SWIFT_WAVEFORM, true, 3000.0);
}

// The m/z design: 8M points over 5000 kHz in m/z mode, where bin 1 lies below the calibration's
// peak frequency, with a notch m/z 100-1500 at 100 % and a hole of two bins at m/z 500-502.
void MakeMzDesign() {
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_SETRESET);
  tk::op::Choose(gWindow.setResetPanel, SRESET_DATAPNI, "***8M");
  tk::op::Choose(gWindow.setResetPanel, SRESET_BANDWIDTHNI, "5 MHz");
  tk::op::Toggle(gWindow.setResetPanel, SRESET_USEMZ);
  tk::op::Click(gWindow.calibPanel, CALIB_OK);
  tk::op::Click(gWindow.setResetPanel, SRESET_OK);
  for (const auto& [low, high, percent] : {std::tuple{100.0, 1500.0, 100.0}, {500.0, 502.0, 0.0}}) {
    tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_NOTCHMZ);
    tk::op::SetValue(gWindow.notchMzPanel, NOTCHMZ_AMP, percent);
    tk::op::SetValue(gWindow.notchMzPanel, NOTCHMZ_LOWMZ, low);
    tk::op::SetValue(gWindow.notchMzPanel, NOTCHMZ_HIGHMZ, high);
    tk::op::Click(gWindow.notchMzPanel, NOTCHMZ_OK);
  }
  tk::op::MoveCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 1, 800.0);
  tk::op::MoveCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 2, 2000.0);
  tk::op::MovePointer(gWindow.swiftPanel, SWIFT_WAVEFORM, true, 501.0);
}

void TakeScreenshot(const qtview::QtView& view, const QString& path, int panel) {
  qtview::PanelWindow* window = view.Window(panel);
  if (!window || !window->grab().save(path)) {
    std::fprintf(stderr, "swift-designer: could not write the screenshot %s\n", qPrintable(path));
    tk::QuitUserInterface(1);
    return;
  }
  tk::QuitUserInterface(0);
}

// Pictures the modal dialog up after `ms` (a popup runs its own loop), closes it and ends.
void PictureModalLater(const QString& path, int ms) {
  QTimer::singleShot(ms, [path] {
    QWidget* dialog = QApplication::activeModalWidget();
    const bool saved = dialog && dialog->grab().save(path);
    if (!saved)
      std::fprintf(stderr, "swift-designer: could not write the screenshot %s\n", qPrintable(path));
    if (dialog) dialog->close();
    tk::QuitUserInterface(saved ? 0 : 1);
  });
}

// Synthesizes the design and opens its excitation profile; the profile's
// dialog is modal, so the picture is taken from inside its own loop.
void TakeProfileScreenshot(const QString& path, int ms) {
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_PROCESS);
  tk::op::Click(gWindow.processPanel, PROCESS_OK);
  PictureModalLater(path, ms);
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_GRAPH_PROFILE);
}

// Synthesizes the design and opens its ejection map at K = 1000 V p-p (the Instrument dialog's
// other values as they stand), pictured from inside the map's own loop.
void TakeEjectionScreenshot(const QString& path, int ms) {
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_PROCESS);
  tk::op::Click(gWindow.processPanel, PROCESS_OK);
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_GRAPH_EJECT);
  int panel = 0;
  for (int loaded : tk::LoadedPanels())
    if (std::string(tk::GetPanelDef(loaded).constant) == "INSTRUMENT") panel = loaded;
  tk::op::SetValue(panel, INSTRUMENT_AMPLITUDE, 1000.0);
  PictureModalLater(path, ms);
  tk::op::Click(panel, INSTRUMENT_OK);
}

// Synthesizes the design with "Display Actual Output" on, so the graph shows the output over the
// design.
void ProcessWithActualOutput() {
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_PROCESS);
  int shown = 0;
  tk::GetCtrlVal(gWindow.processPanel, PROCESS_DISPLAYOUT, &shown);
  if (!shown) tk::op::Toggle(gWindow.processPanel, PROCESS_DISPLAYOUT);
  tk::op::Click(gWindow.processPanel, PROCESS_OK);
}

// A batch notch series of 100 members of 1M samples into `directory`, pictured while it runs:
// the main window with the design on its graph and the progress display in its status bar.
// The series is cancelled once the picture is taken.
void TakeSeriesScreenshot(const qtview::QtView& view, const QString& path,
                          const std::string& directory, int ms) {
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_BATCH);
  tk::op::Click(gWindow.calibPanel, CALIB_OK);
  const int p = gWindow.batchPanel;
  tk::op::SetValue(p, BATCH_INITMZ, 500.0);
  tk::op::SetValue(p, BATCH_FINALMZ, 525.0);
  tk::op::SetValue(p, BATCH_STEP, 0.25);
  tk::op::SelectItem(p, BATCH_DATAPNI, "1M");
  // What "Load Directory" leaves when its dialog returns the directory.
  tk::SetCtrlVal(p, BATCH_DIRECTORY, directory);
  tk::SetCtrlAttribute(p, BATCH_OK, tk::Attr::Dimmed, 0);
  bool saved = false;
  QTimer picture;  // goes with this call, should the series end before it fires
  picture.setSingleShot(true);
  QObject::connect(&picture, &QTimer::timeout, [&] {
    qtview::PanelWindow* window = view.Window(gWindow.swiftPanel);
    saved = tk::IsLongWorkActive() && window && window->grab().save(path);
    if (!saved)
      std::fprintf(stderr, "swift-designer: could not picture the series in %s\n",
                   qPrintable(path));
    if (tk::IsLongWorkActive()) tk::op::CancelWork();
  });
  picture.start(ms);
  tk::op::Click(p, BATCH_OK);
  tk::QuitUserInterface(saved ? 0 : 1);
}

// A SWIM set of three members (nodes 3 to 5, 1000 to 3000 kHz) into `directory` after a plain
// Set/Reset: the graph then shows the last member, over the band, with the cursors on it.
void MakeSwimSet(const std::string& directory) {
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_SETRESET);
  tk::op::Click(gWindow.setResetPanel, SRESET_OK);
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_SWIM);
  const int p = gWindow.swimPanel;
  int batch = 0;
  tk::GetCtrlVal(p, SWIM_BATCH, &batch);
  if (!batch) tk::op::Toggle(p, SWIM_BATCH);
  tk::op::SetValue(p, SWIM_LOWFREQUENCY, 1000.0);
  tk::op::SetValue(p, SWIM_HIGHFREQUENCY, 3000.0);
  tk::op::SetValue(p, SWIM_MINAMP, 0.0);
  tk::op::SetValue(p, SWIM_MAXAMP, 100.0);
  tk::op::SetValue(p, SWIM_NODES, 3u);
  tk::op::SetValue(p, SWIM_NODESMAX, 5u);
  // The set's file name, as its save dialog would return it.
  tk::Popups* window = tk::GetPopups();
  tk::ScriptedPopups answers;
  answers.SaveFile(directory + "/swim.swf");
  tk::SetPopups(&answers);
  tk::op::Click(p, SWIM_OK);
  tk::SetPopups(window);
  tk::op::MoveCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 1, 1400.0);
  tk::op::MoveCursor(gWindow.swiftPanel, SWIFT_WAVEFORM, 2, 2600.0);
  tk::op::MovePointer(gWindow.swiftPanel, SWIFT_WAVEFORM, true, 2000.0);
}

}  // namespace

void ScheduleScreenshot(const qtview::QtView& view) {
  const char* path = std::getenv("SWIFT_SCREENSHOT");
  if (!path || !*path) return;
  const char* delay = std::getenv("SWIFT_SCREENSHOT_DELAY_MS");
  const int ms = delay && *delay ? std::atoi(delay) : 1500;
  // SWIFT_SCREENSHOT_MZ=1: the m/z design at 8M instead of the small one.
  const char* mz = std::getenv("SWIFT_SCREENSHOT_MZ");
  const bool ofMz = mz && std::string(mz) == "1";
  const char* design = std::getenv("SWIFT_SCREENSHOT_DESIGN");
  const bool withDesign = design && std::string(design) == "1";
  const char* profile = std::getenv("SWIFT_SCREENSHOT_PROFILE");
  const bool ofProfile = profile && std::string(profile) == "1";
  // SWIFT_SCREENSHOT_PANEL=SRESET (a panel constant): that dialog after the design, opened as
  // the menu would open it, beside the main window.
  const char* dialog = std::getenv("SWIFT_SCREENSHOT_PANEL");
  const std::string ofPanel = dialog ? dialog : "";
  const char* history = std::getenv("SWIFT_SCREENSHOT_HISTORY");
  const bool ofHistory = history && std::string(history) == "1";
  const char* eject = std::getenv("SWIFT_SCREENSHOT_EJECT");
  const bool ofEjection = eject && std::string(eject) == "1";
  const char* output = std::getenv("SWIFT_SCREENSHOT_OUTPUT");
  const bool ofOutput = output && std::string(output) == "1";
  // SWIFT_SCREENSHOT_SERIES=DIR: a batch notch series into DIR, pictured while it runs.
  const char* series = std::getenv("SWIFT_SCREENSHOT_SERIES");
  const std::string seriesDirectory = series ? series : "";
  // SWIFT_SCREENSHOT_SWIMSET=DIR: the window after a SWIM set written into DIR.
  const char* swimSet = std::getenv("SWIFT_SCREENSHOT_SWIMSET");
  const std::string swimDirectory = swimSet ? swimSet : "";
  // Runs in the event loop, after the splash and the start-up.
  tk::PostEvent([&view, ms, ofMz, withDesign, ofProfile, ofEjection, ofHistory, ofOutput, ofPanel,
                 seriesDirectory, swimDirectory, file = QString::fromLocal8Bit(path)] {
    if (!swimDirectory.empty()) {
      qtview::Guarded([&] { MakeSwimSet(swimDirectory); });
      QTimer::singleShot(ms, [&view, file] { TakeScreenshot(view, file, gWindow.swiftPanel); });
      return;
    }
    if (withDesign || ofProfile || ofEjection || ofHistory || ofOutput || !ofPanel.empty() ||
        !seriesDirectory.empty())
      qtview::Guarded(ofMz ? MakeMzDesign : MakeDesign);
    if (ofEjection) {
      qtview::Guarded([&] { TakeEjectionScreenshot(file, ms); });
      return;
    }
    if (ofOutput) qtview::Guarded(ProcessWithActualOutput);
    if (!seriesDirectory.empty()) {
      if (!qtview::Guarded([&] { TakeSeriesScreenshot(view, file, seriesDirectory, ms); }))
        tk::QuitUserInterface(1);
      return;
    }
    if (ofProfile) {
      qtview::Guarded([&] { TakeProfileScreenshot(file, ms); });
      return;
    }
    int panel = gWindow.swiftPanel;
    if (!ofPanel.empty()) {
      qtview::Guarded([&] {
        if (ofPanel == "AWG") tk::op::ChooseMenuItem(gWindow.menuBar, MENU_FILE_LVORNA);
        if (ofPanel == "INSTRUMENT")
          EjectionMap_Callback(gWindow.menuBar, MENU_GRAPH_EJECT, nullptr, 0);
        for (int loaded : tk::LoadedPanels())
          if (ofPanel == tk::GetPanelDef(loaded).constant) panel = loaded;
        tk::DisplayPanel(panel);
      });
    }
    if (ofHistory) {
      // The smoothing taken back, so the history shows the mark above its last line.
      qtview::Guarded([] {
        tk::op::ChooseMenuItem(gWindow.menuBar, MENU_GRAPH_UNDO);
        tk::op::ChooseMenuItem(gWindow.menuBar, MENU_GRAPH_HISTORY);
      });
      panel = gWindow.historyPanel;
    }
    QTimer::singleShot(ms, [&view, file, panel] { TakeScreenshot(view, file, panel); });
  });
}
