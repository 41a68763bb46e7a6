/*
 * Brings up the real window on Qt's offscreen platform and works it through menu choices, entries
 * and clicks on the panels in gWindow. RunBenchmarks holds the whole life: application, window,
 * benchmarks, teardown. The other functions need StartWindow to have run, and those that end a
 * command drain Qt's event queue so that its leftover events don't fall into the next timing.
 */
#include "window_driver.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "app/handlers.h"
#include "core/workspace.h"
#include "ui/window_handles.h"
#include "ui/qt/qt_view.h"
#include "ui/shell.h"
#include "ui/toolkit/operator.h"
#include "ui/toolkit/toolkit.h"
#include "ui/veldran.h"

namespace window_driver {

namespace {
// Owns the view; the toolkit is only handed raw pointers to it, as view and as popups.
std::unique_ptr<qtview::QtView> gView;
}  // namespace

void StartWindow() {
  gView = std::make_unique<qtview::QtView>();
  tk::SetView(gView.get());
  tk::SetPopups(gView.get());
  RegisterAllHandlers();
  tk::SetDelayScale(0.0);
  StartUp(0.0);
  QCoreApplication::processEvents();
}

void StopWindow() {
  // Both pointers are withdrawn before the view is destroyed. BM_Exit stops the window itself, so
  // RunBenchmarks may call this again: resetting the empty pointer then does nothing.
  tk::SetPopups(nullptr);
  tk::SetView(nullptr);
  gView.reset();
}

void UseWindowPopups() { tk::SetPopups(gView.get()); }

int RunBenchmarks(int argc, char** argv) {
  // Must precede QApplication, which picks its platform plugin when constructed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  StartWindow();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  StopWindow();
  return 0;
}

void NotchFrequency(double low, double high, double amplitude) {
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_NOTCHFREQ);
  tk::op::Enter(gWindow.notchFreqPanel, NOTCHFREQ_LOWFREQUENCY, low);
  tk::op::Enter(gWindow.notchFreqPanel, NOTCHFREQ_HIGHFREQUENCY, high);
  tk::op::Enter(gWindow.notchFreqPanel, NOTCHFREQ_AMP, amplitude);
  tk::op::Click(gWindow.notchFreqPanel, NOTCHFREQ_OK);
  QCoreApplication::processEvents();
}

void SetReset(const char* dataPoints) {
  Workspace& w = gWorkspace;
  w.waveformUnsaved = 0;
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_SETRESET);
  tk::op::Choose(gWindow.setResetPanel, SRESET_DATAPNI, dataPoints);
  tk::op::Click(gWindow.setResetPanel, SRESET_OK);
  QCoreApplication::processEvents();
}

void DesignAtLargestSize() {
  SetReset("***64M");
  NotchFrequency(0.0, 10000.0, 100.0);
  NotchFrequency(4000.0, 4500.0, 0.0);
}

void SetToggle(int panel, int control, bool on) {
  int state = 0;
  tk::GetCtrlVal(panel, control, &state);
  // Toggle flips whatever is there, so a control already in the wanted state is left alone.
  if ((state != 0) != on) tk::op::Toggle(panel, control);
}

void OpenProcess(bool showWaveform, bool showOutput) {
  tk::op::ChooseMenuItem(gWindow.menuBar, MENU_SPEC_PROCESS);
  SetToggle(gWindow.processPanel, PROCESS_DISPLAYSWIFT, showWaveform);
  SetToggle(gWindow.processPanel, PROCESS_DISPLAYOUT, showOutput);
  SetToggle(gWindow.processPanel, PROCESS_FLATTOP, true);
}

}  // namespace window_driver
