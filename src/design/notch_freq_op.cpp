/*
 * Makes a notch by filling the bins between two ends with one amplitude, the ends being typed or
 * taken from the cursors, in kHz or m/z. PlaceBounds stores them in the operation as ordered kHz
 * bounds and has to run before Apply, which finds the bins from those bounds alone. WriteWords
 * writes the operation in the form ParseNotchWords reads.
 */
#include "design/notch_freq_op.h"

#include <utility>

#include "core/calibration.h"
#include "core/words.h"
#include "core/workspace.h"
#include "design/design_kernels.h"

namespace design {

using core::ExactNumber;

namespace {

std::string EndsText(bool fromCursors, double end1, double end2, const char* unit) {
  return ExactNumber(end1) + " " + unit + " to " + ExactNumber(end2) + " " + unit +
         (fromCursors ? " (cursors)" : "");
}

}  // namespace

std::string Describe(const NotchFreqOp& op) {
  return "Notch " + EndsText(op.fromCursors, op.end1, op.end2, op.mzMode ? "m/z" : "kHz") + " at " +
         ExactNumber(op.amplitudePercent) + " %" +
         (op.mzMode ? " (" + ExactNumber(op.lowKHz) + " to " + ExactNumber(op.highKHz) + " kHz)"
                    : "");
}

NotchWords ParseNotchWords(const std::string& option, const std::string& value) {
  const bool cursors = value == "cursors" || value.rfind("cursors:", 0) == 0;
  const auto f = core::SplitWord(option, value, ':', cursors ? 1 : 2, cursors ? 2 : 3);
  NotchWords words;
  words.fromCursors = cursors;
  if (!cursors) {
    words.end1 = core::ParseNumber(option, f[0]);
    words.end2 = core::ParseNumber(option, f[1]);
  }
  // The amplitude follows the ends, so it is part 1 after "cursors" and part 2 after two numbers;
  // when it is left out, words keeps the value it was constructed with.
  const std::size_t amplitude = cursors ? 1 : 2;
  if (f.size() > amplitude) words.amplitudePercent = core::ParseNumber(option, f[amplitude]);
  return words;
}

void WriteWords(const NotchFreqOp& op, core::WordWriter& out) {
  out.Calibration(op.coeffA, op.coeffB);
  if (op.mzMode) out.KeptOpen("notch-freq");
  out.Ends(op.fromCursors, op.end1, op.end2, "--notch-freq",
           ":" + ExactNumber(op.amplitudePercent));
}

core::OperationResult NoFiniteBin() {
  return core::OperationResult::Refused(
      "Notch Bound Without a Frequency",
      "A bound of the notch has no frequency: an m/z must be above 0 and within reach of the mass "
      "calibration (A*A + 4*B*m/z not negative). The spectrum was not changed.");
}

void PlaceBounds(NotchFreqOp& op, const Workspace& w) {
  double low = op.fromCursors ? w.cursor1X : op.end1;
  double high = op.fromCursors ? w.cursor2X : op.end2;
  // In m/z the larger value is the lower frequency; either way the lower frequency comes first,
  // and equal values stay as they are.
  const bool exchange = op.mzMode ? low < high : low > high;
  // With m/z ends 500 and 1000 the exchange puts 1000 first, so lowKHz is computed from 1000 and
  // highKHz from 500.
  if (exchange) std::swap(low, high);
  if (op.mzMode) {
    low = core::KHzOfMzPoint(op.coeffA, op.coeffB, low);
    high = core::KHzOfMzPoint(op.coeffA, op.coeffB, high);
  }
  op.lowKHz = low;
  op.highKHz = high;
}

core::OperationResult Apply(const NotchFreqOp& op, Workspace& w) {
  // The calibration of the dialog's fields at the OK is taken whether or not the notch is made.
  w.coeffA = op.coeffA;
  w.coeffB = op.coeffB;
  // Both refusals return before the cursors and bins are touched. SpectrumInDesign looks at
  // gWorkspace, so w has to be that same workspace.
  if (!SpectrumInDesign()) return core::NotInDesign("Make Notch - Frequency");
  const auto range = FrequencyNotchBins(op.lowKHz, op.highKHz, w.bandwidthKHz, w.numPoints);
  if (!range) return NoFiniteBin();
  w.cursor1X = op.lowKHz;
  w.cursor2X = op.highKHz;
  // The end bin is left out: 100 to 200 kHz in a 1000 kHz band of 1000 bins fills bins 100 to 199,
  // and bounds in the same bin fill none.
  FillBins(w.spectrum, range->start, range->end, op.amplitudePercent);
  NoteSpectrumChanged();
  return core::OperationResult::Done();
}

}  // namespace design
