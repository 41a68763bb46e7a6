// Hadamard-encoded designs: a list of frequencies (kHz) kept on the HADAMARD panel, each given a
// full-amplitude window in the rows of a Sylvester Hadamard matrix where its element is +1. One
// row goes into the current spectrum, or every row but the all-ones row 0 becomes a waveform
// file. For a list of n frequencies the matrix has N = 2^(Log_2_N(n) + 1) rows, the smallest
// power of two above n; list item p stands for matrix element p + 1.
#pragma once

// HADAMARD_READFREQLIST, HADAMARD_DELFREQLIST, HADAMARD_ADDTOLIST on a commit: read a peak list,
// remove the highlighted item, add the typed value; then AdjustHadamard.
int FreqListCallback(int panel, int control, int event, void* callbackData, int eventData1,
                     int eventData2);

// Inserts the value (kHz) before the first larger one, so the list stays ascending, unless an
// equal value is there already. The item text is the value in fixed point with six decimals,
// right-aligned in 15 characters.
void AddToFloatList(int panel, int control, float value);

// Asks for an existing .pks file and adds its peak frequencies (Hz in the file) in kHz, each in
// order as AddToFloatList does. A cancelled dialog changes nothing. A bad line ends the reading
// quietly: the peaks read up to there are added. A file that cannot be read or gives no peak
// leaves the list as it was and a warning names the file and why.
void ReadList(int panel, int control);

// The row selector's maximum follows the list (N - 1; unchanged for an empty list) and it is
// dimmed while batch processing is on.
void AdjustHadamard(int panel);

// HADAMARD_BATCH on a commit: AdjustHadamard.
int HadamBatchCallback(int panel, int control, int event, void* callbackData, int eventData1,
                       int eventData2);

// HADAMARD_DO and HADAMARD_CANCEL on a commit. Both hide the panel; OK then checks the list
// against the band, takes the width and writes the selected row (redrawn) or the whole set.
int DoHadamardCallback(int panel, int control, int event, void* callbackData, int eventData1,
                       int eventData2);

// The set of rows 1 .. N - 1 as files base_0001.swf ..., each from a cleared spectrum smoothed
// with 3 bins. -1 for an empty list (no dialog), otherwise 0, also when the dialog is
// cancelled.
int BatchHadamard(int panel);

void RegisterHadamardHandlers();
