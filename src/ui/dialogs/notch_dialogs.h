// The two notch dialogs ("Make Notch - Frequency", "Make Notch - m/z"), one layout under two
// panels: the OK reads the panel into a notch record and applies it.
#pragma once

int MakeNotchMz_Callback(int panel, int control, int event, void* callbackData, int eventData1,
                         int eventData2);
int MakeNotchFreq_Callback(int panel, int control, int event, void* callbackData, int eventData1,
                           int eventData2);

void RegisterNotchDialogs();
