// "Make Notch m/z": the record of an m/z notch.
#pragma once

#include <string>

#include "core/operation_result.h"
#include "core/words.h"

struct Workspace;

namespace design {

struct NotchMzOp {
  // The ends as the dialog read them: m/z from its fields, or the graph cursors as they stood
  // (kHz in frequency mode, taken as the m/z of their frequencies).
  bool fromCursors = false;
  double end1 = 0.0, end2 = 0.0;
  double amplitudePercent = 0.0;
  double coeffA = 0.0, coeffB = 0.0;  // the calibration the bins were placed with
  bool mzMode = false;
  double lowMz = 0.0, highMz = 0.0;  // the bounds the bins were placed from, lower first
};

std::string Describe(const NotchMzOp& op);
void WriteWords(const NotchMzOp& op, core::WordWriter& out);

// The bounds the dialog's OK places its bins from, into lowMz and highMz, lower first: the ends
// typed, or from the cursors the workspace's cursor fields as they stand (in frequency mode the
// graph's kHz cursors taken as the m/z of their frequencies with the record's calibration).
void PlaceBounds(NotchMzOp& op, const Workspace& w);

// Takes the record's calibration into the workspace, leaves its bounds in the cursor fields and
// fills bin(f(highMz)) <= i < bin(f(lowMz)) with the amplitude. Refused outside a design or for
// a bound without a finite bin, leaving the cursor fields as they were.
core::OperationResult Apply(const NotchMzOp& op, Workspace& w);

}  // namespace design
