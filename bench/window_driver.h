// The real window (Qt view, offscreen when run so) driven through its handlers as an operator
// drives it, for the benchmarks that measure the window at its largest design.
#pragma once

namespace window_driver {

// An offscreen application with the window started, the benchmarks given on the command line
// run in it, and the window stopped: a benchmark program's main.
int RunBenchmarks(int argc, char** argv);

// The platform, the handlers and the window, started as the program starts them.
void StartWindow();
// The view and the platform gone again.
void StopWindow();
// The window's own dialogs answer the popups again (after a benchmark gave them to a script).
void UseWindowPopups();

// "Make Notch - frequency" low ... high kHz at `amplitude` percent, through its dialog.
void NotchFrequency(double low, double high, double amplitude);
// Set/Reset at `dataPoints` (a ring label of the NI generator's data points, e.g. "***64M"),
// 10 MHz, frequency mode. The unsaved waveform of a step before is thrown away without the
// question a person would get.
void SetReset(const char* dataPoints);
// Set/Reset at 64M data points, "Make Notch - frequency" 0 ... 10000 kHz at 100 % and
// 4000 ... 4500 kHz at 0 %.
void DesignAtLargestSize();
// A toggle of a panel set on or off, whatever it was.
void SetToggle(int panel, int control, bool on);
// The Process dialog opened with its display and flat-top toggles set (OK not yet pressed).
void OpenProcess(bool showWaveform, bool showOutput);

}  // namespace window_driver
