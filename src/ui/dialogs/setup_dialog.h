// Spectrum set-up: the Set/Reset dialog and the allocate-and-clear step every
// design and every batch member starts from.
#pragma once

// Halves numPoints (samples -> bins), computes the m/z band limits (in m/z mode the upper one is
// the calibration dialog's cutoff when that is above 0), gives the kept arrays back when the bin
// count differs from the last set-up's, and makes a spectrum of that many bins, all 0.0, with the
// graph's plots deleted and neither plot marked shown; 0. When that spectrum cannot be allocated a
// message says so, numPoints, the band limits, the spectrum and the graph stay as they were, and
// the result is -1.
int SetResetSWIFT();

int SetReset_Callback(int panel, int control, int event, void* callbackData, int eventData1,
                      int eventData2);
int SWIFTCallback(int panel, int control, int event, void* callbackData, int eventData1,
                  int eventData2);
int Arbcallback(int panel, int control, int event, void* callbackData, int eventData1,
                int eventData2);
void SetPanelforTEK(int panel);

void SetPanelforNI(int panel);

// After a series (a batch notch series, a SWIM or Hadamard set) has left its last member in the
// workspace: the graph holds only that spectrum, over the band of the mode in force, the cursors'
// readout reads it, and Set/Reset shows the generator, data points and bandwidth now in force.
void ShowWorkspaceAfterSeries();

void RegisterSetupHandlers();
