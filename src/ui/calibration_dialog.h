// The mass calibration dialog: OK and CANCEL, the A coefficient with its field strength, and
// the reading of the acquisition system's vorna.ini into the dialog's fields.
#pragma once

// The fewest bins the calibration OK leaves in the workspace.
inline constexpr int kCalibrationMinimumBins = 65536;

int Calib_Callback(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);
int ACoeff_Callback(int panel, int control, int event, void* callbackData, int eventData1,
                    int eventData2);
// -1 when the file dialog ends without a file, 0 otherwise.
int LoadIni_Callback(int panel, int control, int event, void* callbackData, int eventData1,
                     int eventData2);

void RegisterCalibrationHandlers();
