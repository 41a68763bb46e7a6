// The handles of the window: the dialog panels (0 until loaded), the main panel's menu bar and
// the main graph's two plots. The user-interface layer's own record beside the workspace, which
// holds the design; the shell's start-up fills it and starts it afresh.
#pragma once

struct WindowHandles {
  // Plot handles on the main graph (0: none drawn).
  int spectrumPlot = 0;
  int outputPlot = 0;

  // Panel handles (0 until loaded) and the main panel's menu bar.
  int awgPanel = 0;
  int batchPanel = 0;
  int calibPanel = 0;
  int hadamardPanel = 0;
  int notchesPanel = 0;
  int notchFreqPanel = 0;
  int notchMzPanel = 0;
  int processPanel = 0;
  int smoothPanel = 0;
  int setResetPanel = 0;
  int swiftPanel = 0;
  int swimPanel = 0;
  int titlePanel = 0;
  int historyPanel = 0;
  int menuBar = 0;
};

extern WindowHandles gWindow;
