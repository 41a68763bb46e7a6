// SWIM (stored waveform ion modulation): a periodic amplitude modulation written into the
// spectrum over a frequency range, either once into the current design or as a set of waveform
// files over a span of node counts. The shapes themselves are sets::SwimShape.
#pragma once

// Writes the modulation of the function code (1 "Sinusoidal" ... 5 "Sin(1/x)") between minAmp
// and maxAmp percent with the node count into spectrum[startBin .. endBin - 1]; no other bin is
// touched, and only bins inside the spectrum are ever written. A code outside 1 .. 5 or
// startBin >= endBin writes nothing.
void CalcSwim(int startBin, int endBin, double minAmp, double maxAmp, unsigned nodes, int code);

// SWIM_OK: on a commit, the range from the fields or the cursors, then a single design (redrawn)
// or the set over node counts, and the panel hidden. Other events of the button (focus, keys)
// do nothing and leave the panel up.
int MakeSWIM_Callback(int panel, int control, int event, void* callbackData, int eventData1,
                      int eventData2);

// SWIM_BATCH: the node field is labelled "Minimum nodes" and "Maximum Nodes" and "Smooth" are
// offered while the box is ticked; "Nodes", both dimmed, while it is not. Named after its panel
// so that it and the batch panel's Batch_callback do not differ only in letter case.
int SwimBatch_Callback(int panel, int control, int event, void* callbackData, int eventData1,
                       int eventData2);

// SWIM_CANCEL: hides the panel.
int SwimCancel_Callback(int panel, int control, int event, void* callbackData, int eventData1,
                        int eventData2);

void RegisterSwimHandlers();
