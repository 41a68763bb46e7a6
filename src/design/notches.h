// Notches: every bin of a range of the spectrum set to one amplitude in percent, the range given
// in m/z (through the inverse of the mass calibration) or in kHz, typed into the dialog or taken
// from the two graph cursors. Notches accumulate; only Set/Reset clears the spectrum.
#pragma once

#include "design/notch_freq_op.h"

// What a notch did. The dialogs tell the operator about a refusal; the batch series, which calls
// MakeNotchMz directly, reads only the value.
enum class NotchStatus {
  kDone,
  // A bound has no finite bin (an m/z of 0 or below, or one the calibration cannot place because
  // A*A + 4*m*B is negative): the spectrum is unchanged, since a range with an open end would
  // silently fill or skip the whole band.
  kNoFiniteBin,
  // numPoints is not the spectrum's length: the spectrum is unchanged.
  kNotInDesign,
};

// Fills bin(f(highMz)) <= i < bin(f(lowMz)) with the amplitude, clamped to the spectrum,
// with the workspace's coeffA, coeffB, bandwidthKHz and numPoints as they stand. Reads no
// dialog, does not redraw.
NotchStatus MakeNotchMz(double lowMz, double highMz, double amplitude);

// Fills bin(lowKHz) <= i < bin(highKHz) the same way, in kHz.
NotchStatus MakeNotchFreq(double lowKHz, double highKHz, double amplitude);

// Where the OK path of the frequency notch takes its bounds from.
enum class FreqNotchBounds {
  kDialog,       // the operator's OK: the fields or the cursors, in the units of the mode
  kFieldsInKHz,  // a notch list line: the fields as kHz, whatever the cursor option and mode,
                 // no fill and no redraw: the list fills the bins of all its lines (MakeNotchFreq
                 // with what `used` says) and redraws once, after its last line
};

// The OK path of the frequency notch dialog: refreshes the calibration from its dialog, fills
// the range with the dialog's amplitude and, when the notch is made, deletes the output plot,
// redraws, hides the dialog and dims "Mass Calibration". Shows no message (but the one about
// cursors off the band); for a list line the status is the one its fill will give. The dialog's
// fill runs off the user-interface thread. `used`, when given, receives what the notch
// read and where its bins were placed from.
NotchStatus MakeNotchFreqOk(FreqNotchBounds bounds, design::NotchFreqOp* used = nullptr);

int MakeNotchMz_Callback(int panel, int control, int event, void* callbackData, int eventData1,
                         int eventData2);
int MakeNotchFreq_Callback(int panel, int control, int event, void* callbackData, int eventData1,
                           int eventData2);

void RegisterNotchHandlers();
