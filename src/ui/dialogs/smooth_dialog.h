// The "Smooth Spectrum" dialog: its OK reads the window into a smoothing record and applies it.
#pragma once

int Smooth_Callback(int panel, int control, int event, void* callbackData, int eventData1,
                    int eventData2);

void RegisterSmoothDialog();
