// The design log: from each Set/Reset OK, the design as an ordered list of operations, each with
// every value it used as it was used. Undo and Redo move a position in the list (the operations
// after it are kept until a new one is made); the history view shows the list, and the
// `.design` file beside a waveform prints the command line that makes the same design.
//
// Plain data beside the workspace. The handlers append what they did once it is done; nothing
// here reads a panel or changes the spectrum.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/generator.h"

namespace core {

// The workspace fields a design operation may leave changed besides the spectrum, as they stood
// right after it. Undo puts them back from the operation that becomes the last one.
struct DesignState {
  int numPoints = 0;
  double coeffA = 0.0, coeffB = 0.0, trapVoltage = 0.0, highMassCutoff = 0.0;
  double mzLow = 0.0, mzHigh = 0.0;
  int mzMode = 0;
  double cursor1X = 0.0, cursor2X = 0.0;
  double hadamardWidthHz = 0.0;
  // Where the graph's cursors stood (the workspace's cursor fields may hold a range's ends
  // instead); filled in by the window, which knows the graph.
  double graphCursor1 = 0.0, graphCursor2 = 0.0;
};

// The workspace's fields now.
DesignState CaptureDesignState();

// What the Set/Reset OK used. bandwidthKHz is the band it set (the Tektronix bandwidth after its
// quantization to the clock); samples the data points before halving.
struct SetUpRecord {
  Generator generator = Generator::kNationalInstruments;
  int samples = 0;
  double bandwidthKHz = 0.0;
  int tekDivider = 0;  // the clock divider of a Tektronix bandwidth; 0 for NI
  bool mzMode = false;
  double coeffA = 0.0, coeffB = 0.0, trapVoltage = 0.0, cutoff = 0.0;  // calibration fields
  DesignState after;
};

enum class OperationKind {
  kNotchFreq,    // "Make Notch - frequency"
  kNotchMz,      // "Make Notch m/z"
  kNotchList,    // "Insert Notches - frequency": the lines of a file that were applied
  kSmooth,       // "Smooth"
  kSwim,         // "Make SWIM", one design
  kHadamard,     // "Make Hadamard", one row
  kModeSwitch,   // the Set/Reset panel's mode switch during a design
  kCalibration,  // the calibration dialog's OK during a design
  kProcess,      // "Process": the synthesis that ends the design
  kSetReplaced,  // a SWIM or Hadamard set ran: the spectrum holds its last member
};

// One applied line of a notch list, in kHz after the dialog's fields took it.
struct NotchLine {
  double lowKHz = 0.0, highKHz = 0.0, amplitude = 0.0;
};

struct DesignOperation {
  OperationKind kind = OperationKind::kNotchFreq;

  // Notches and SWIM: the two ends as the dialog read them, in the units of the dialog (kHz, or
  // m/z for the m/z notch and for SWIM in m/z mode), from its fields or from the graph cursors.
  bool fromCursors = false;
  double end1 = 0.0, end2 = 0.0;
  double amplitude = 0.0;
  // The calibration coefficients the operation read from the calibration dialog.
  double coeffA = 0.0, coeffB = 0.0;
  int mzMode = 0;  // the design mode in force

  // What the bins were placed from: the notch's bounds in kHz (frequency notches, after an m/z
  // conversion) or in m/z (m/z notches), lower first; SWIM's first and past-last bin.
  double low = 0.0, high = 0.0;
  long long startBin = 0, endBin = 0;

  // Notch list.
  std::string file;
  std::string fileSha256;
  std::vector<NotchLine> lines;

  // Smoothing window; the width of a Hadamard window in Hz.
  int window = 0;
  double widthHz = 0.0;

  // SWIM.
  double minAmp = 0.0, maxAmp = 0.0;
  unsigned nodes = 0;
  int shape = 0;

  // Hadamard: the list (kHz, as the list box holds it) and the row.
  std::vector<float> frequencies;
  int row = 0;

  // Calibration OK: the fields it took.
  double trapVoltage = 0.0, cutoff = 0.0;

  // Process.
  int direction = -1;
  int flatTop = 0;
  float percent = 0.0f;
  int displayOut = 0;

  // A set that replaced the design: its last member, made the way its members are made
  // (spectrum cleared, the member's SWIM or Hadamard row, smoothed with 3 bins when `smooth`).
  bool swimSet = false;
  bool smooth = false;

  DesignState after;
};

// Where the waveform in the workspace came from when no design made it (a conversion, the last
// member of a batch notch series): the swiftgen words that write the same waveform, whose last
// word is the output file, and the data file a conversion read.
struct WaveformSource {
  std::vector<std::string> words;  // empty: nothing writes it again
  std::string dataFile, dataSha256;
  std::vector<std::string> history;
};

struct DesignLog {
  bool active = false;  // a Set/Reset OK started it and nothing has ended it since
  SetUpRecord setUp;
  std::vector<DesignOperation> operations;
  std::size_t current = 0;  // operations[0 .. current) are in force
  // Why there is no log since the last write, for a `.design` file that cannot name a command.
  std::string endedBy;
  // While no log is active: what made the waveform, if anything did.
  WaveformSource source;
};

extern DesignLog gDesignLog;

// A Set/Reset OK: a new log of no operations; the state after it is taken from the workspace.
void StartDesignLog(SetUpRecord setUp);

// An operation that was applied: the ones Undo took back are dropped and it becomes the last;
// the state after it is taken from the workspace. Ignored while no log is active.
void AppendDesignOperation(DesignOperation operation);

// Something that changed the workspace in a way the log cannot follow (a batch notch series, a
// conversion): no log until the next Set/Reset. `why` says what, for the `.design` file.
void EndDesignLog(const std::string& why);

// The same, for a waveform that `source` says how to write again.
void EndDesignLog(const std::string& why, WaveformSource source);

// Whether the last operation in force is the synthesis.
bool DesignLogSynthesized();

// The history in words: the set-up first, then each operation with its values; `marked` is the
// index of the line of the state in force (0: the set-up).
struct DesignHistoryText {
  std::vector<std::string> lines;
  std::size_t marked = 0;
};
DesignHistoryText DescribeDesignLog(const DesignLog& log);
std::string DescribeOperation(const DesignOperation& op);

// A number as the command line and the `.design` file print it: the shortest decimal that reads
// back as the same double.
std::string ExactNumber(double value);

}  // namespace core
