// "Make Notch - frequency": the record of a frequency notch.
#pragma once

#include <string>

#include "core/operation_result.h"
#include "core/words.h"

struct Workspace;

namespace design {

struct NotchFreqOp {
  // The ends as the dialog read them, from its fields or from the graph cursors: kHz, or m/z
  // when the design is in m/z mode.
  bool fromCursors = false;
  double end1 = 0.0, end2 = 0.0;
  double amplitudePercent = 0.0;
  double coeffA = 0.0, coeffB = 0.0;  // the calibration dialog's fields at the OK
  bool mzMode = false;
  double lowKHz = 0.0, highKHz = 0.0;  // the bounds the bins were placed from, lower first
};

std::string Describe(const NotchFreqOp& op);

// The words of a notch, "LO:HI[:AMP]" or "cursors[:AMP]" for the graph cursors as they stand; the
// amplitude is 100 % unless given. The m/z notch takes the same words.
struct NotchWords {
  bool fromCursors = false;
  double end1 = 0.0, end2 = 0.0;
  double amplitudePercent = 100.0;
};
NotchWords ParseNotchWords(const std::string& option, const std::string& value);
void WriteWords(const NotchFreqOp& op, core::WordWriter& out);

// The bounds the dialog's OK places its bins from, into lowKHz and highKHz: the ends typed (or,
// from the cursors, the workspace's cursor fields as they stand), lower frequency first; in m/z
// mode the ends are m/z, the larger the lower frequency, each taken to kHz with the record's
// calibration. An end without a frequency gives NaN, which Apply refuses.
void PlaceBounds(NotchFreqOp& op, const Workspace& w);

// Takes the record's calibration into the workspace, leaves its bounds in the cursor fields and
// fills bin(lowKHz) <= i < bin(highKHz) with the amplitude, clamped to the spectrum. Refused
// outside a design or for a bound without a finite bin; a refusal leaves the cursor fields as
// they were.
core::OperationResult Apply(const NotchFreqOp& op, Workspace& w);

// The refusal of a notch bound without a frequency.
core::OperationResult NoFiniteBin();

}  // namespace design
