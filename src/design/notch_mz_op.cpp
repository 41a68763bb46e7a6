/*
 * Turns an m/z notch record into a description, command words and a filled range of the spectrum.
 * Apply reads only lowMz and highMz, so PlaceBounds or the dialog handler must set them first;
 * Describe and WriteWords use the ends as read.
 */
#include "design/notch_mz_op.h"

#include <utility>

#include "core/calibration.h"
#include "core/words.h"
#include "core/workspace.h"
#include "design/design_kernels.h"
#include "design/notch_freq_op.h"
#include "design/setup_op.h"

namespace design {

using core::ExactNumber;

std::string Describe(const NotchMzOp& op) {
  return "Notch " + ExactNumber(op.end1) + " m/z to " + ExactNumber(op.end2) + " m/z" +
         (op.fromCursors ? " (cursors)" : "") + " at " + ExactNumber(op.amplitudePercent) + " % (" +
         CalibrationText(op.coeffA, op.coeffB) + ")";
}

void WriteWords(const NotchMzOp& op, core::WordWriter& out) {
  out.Calibration(op.coeffA, op.coeffB);
  if (!op.mzMode) out.KeptOpen("notch-mz");
  out.Ends(op.fromCursors, op.end1, op.end2, "--notch-mz", ":" + ExactNumber(op.amplitudePercent));
}

void PlaceBounds(NotchMzOp& op, const Workspace& w) {
  // These stand only for cursors in m/z mode; both branches below replace them.
  double low = w.cursor1X, high = w.cursor2X;
  if (!op.fromCursors) {
    low = op.end1;
    high = op.end2;
  } else if (!op.mzMode) {
    // The graph's cursors are kHz in frequency mode: the m/z of their frequencies.
    low = core::MzOfHz(op.coeffA, op.coeffB, op.end1 * 1000.0);
    high = core::MzOfHz(op.coeffA, op.coeffB, op.end2 * 1000.0);
  }
  // Cursor positions are m/z values here in either design mode; the lower comes first.
  if (low > high) std::swap(low, high);
  // Typed ends 300 and 200 give lowMz 200 and highMz 300.
  op.lowMz = low;
  op.highMz = high;
}

core::OperationResult Apply(const NotchMzOp& op, Workspace& w) {
  // Stored ahead of both refusals, so a refused notch still changes the workspace's calibration.
  w.coeffA = op.coeffA;
  w.coeffB = op.coeffB;
  if (!SpectrumInDesign()) return core::NotInDesign("Make Notch - m/z");
  const auto range =
      MzNotchBins(op.lowMz, op.highMz, op.coeffA, op.coeffB, w.bandwidthKHz, w.numPoints);
  if (!range) return NoFiniteBin();
  // Written only once the range exists, which keeps the cursor fields intact on a refusal.
  w.cursor1X = op.lowMz;
  w.cursor2X = op.highMz;
  FillBins(w.spectrum, range->start, range->end, op.amplitudePercent);
  NoteSpectrumChanged();
  return core::OperationResult::Done();
}

}  // namespace design
