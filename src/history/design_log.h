// The design log: from each Set/Reset OK, the design as an ordered list of operation records,
// each with every value it used as it was used. Undo and Redo move a position in the list (the
// operations after it are kept until a new one is made); the history view shows the list, and the
// `.design` file beside a waveform prints the command line that makes the same design.
//
// Plain data beside the workspace. The handlers append what they did once it is done; nothing
// here reads a panel or changes the spectrum.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/words.h"
#include "design/setup_op.h"
#include "history/design_operation.h"

namespace history {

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

// An operation in the log, with the state it left.
struct LoggedOperation {
  DesignOperation op;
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
  design::SetUpOp setUp;
  DesignState afterSetUp;
  std::vector<LoggedOperation> operations;
  std::size_t current = 0;  // operations[0 .. current) are in force
  // Why there is no log since the last write, for a `.design` file that cannot name a command.
  std::string endedBy;
  // While no log is active: what made the waveform, if anything did.
  WaveformSource source;
};

extern DesignLog gDesignLog;

// A Set/Reset OK: a new log of no operations; the state after it is taken from the workspace.
void StartDesignLog(design::SetUpOp setUp);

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

}  // namespace history
