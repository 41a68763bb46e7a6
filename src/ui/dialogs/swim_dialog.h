// SWIM (stored waveform ion modulation): a periodic amplitude modulation written into the
// spectrum over a frequency range, either once into the current design or as a set of waveform
// files over a span of node counts. The shapes themselves are sets::SwimShape.
#pragma once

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
