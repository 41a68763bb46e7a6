/*
 * Keeps the one global design log in step with the workspace. A start records the set-up and
 * empties the list, each append pairs an operation with a snapshot of the workspace's fields, and
 * an end drops the list but keeps a reason and a source. An append has to follow the change it
 * records, because the snapshot reads the fields as they stand at that moment.
 */
#include "history/design_log.h"

#include <utility>

#include "core/workspace.h"

namespace history {

DesignLog gDesignLog;

DesignState CaptureDesignState() {
  const Workspace& w = gWorkspace;
  DesignState s;
  s.numPoints = w.numPoints;
  s.coeffA = w.coeffA;
  s.coeffB = w.coeffB;
  s.trapVoltage = w.trapVoltage;
  s.highMassCutoff = w.highMassCutoff;
  s.mzLow = w.mzLow;
  s.mzHigh = w.mzHigh;
  s.mzMode = w.mzMode;
  s.cursor1X = w.cursor1X;
  s.cursor2X = w.cursor2X;
  s.hadamardWidthHz = w.hadamardWidthHz;
  return s;
}

void StartDesignLog(design::SetUpOp setUp) {
  DesignLog& log = gDesignLog;
  log.active = true;
  log.setUp = std::move(setUp);
  log.afterSetUp = CaptureDesignState();
  log.operations.clear();
  log.current = 0;
  log.endedBy.clear();
  log.source = WaveformSource{};
}

void AppendDesignOperation(DesignOperation operation) {
  DesignLog& log = gDesignLog;
  if (!log.active) return;
  // With five operations and current at 3, the last two are cut and the new one becomes the
  // fourth.
  log.operations.resize(log.current);
  log.operations.push_back({std::move(operation), CaptureDesignState()});
  log.current = log.operations.size();
}

void EndDesignLog(const std::string& why) { EndDesignLog(why, WaveformSource{}); }

void EndDesignLog(const std::string& why, WaveformSource source) {
  DesignLog& log = gDesignLog;
  log.active = false;
  log.operations.clear();
  log.current = 0;
  log.endedBy = why;
  log.source = std::move(source);
}

bool DesignLogSynthesized() {
  const DesignLog& log = gDesignLog;
  // The test for current above 0 must come first: the index is unsigned, and 0 - 1 would wrap.
  return log.active && log.current > 0 && Is<synth::ProcessOp>(log.operations[log.current - 1].op);
}

DesignHistoryText DescribeDesignLog(const DesignLog& log) {
  DesignHistoryText text;
  if (!log.active) return text;
  text.lines.push_back(Describe(log.setUp));
  for (const LoggedOperation& entry : log.operations)
    text.lines.push_back(DescribeOperation(entry.op));
  text.marked = log.current;
  return text;
}

}  // namespace history
