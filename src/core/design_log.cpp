/*
 * Keeps the one gDesignLog in step with the workspace and puts its entries into words.
 * StartDesignLog opens it, AppendDesignOperation adds to it while it is active, and EndDesignLog
 * closes it with a reason. Starting and appending both snapshot the workspace, so callers must
 * have stored their results there first. The describing functions read only the entries they are
 * given.
 */
#include "core/design_log.h"

#include <charconv>
#include <utility>

#include "core/workspace.h"

namespace core {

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

void StartDesignLog(SetUpRecord setUp) {
  DesignLog& log = gDesignLog;
  // Replaces whatever the caller put in after, graph cursors included, so those have to be filled
  // in once this returns.
  setUp.after = CaptureDesignState();
  log.active = true;
  log.setUp = std::move(setUp);
  log.operations.clear();
  log.current = 0;
  log.endedBy.clear();
  log.source = WaveformSource{};
}

void AppendDesignOperation(DesignOperation operation) {
  DesignLog& log = gDesignLog;
  if (!log.active) return;
  operation.after = CaptureDesignState();
  // Drops the undone operations: with five entries and current at 3, two go, the new one becomes
  // the fourth and current ends at 4. This relies on current never exceeding the size, as resize
  // would otherwise add default entries.
  log.operations.resize(log.current);
  log.operations.push_back(std::move(operation));
  log.current = log.operations.size();
}

void EndDesignLog(const std::string& why) { EndDesignLog(why, WaveformSource{}); }

void EndDesignLog(const std::string& why, WaveformSource source) {
  DesignLog& log = gDesignLog;
  // setUp keeps its old contents, so active has to be tested before it is read, as
  // DescribeDesignLog does.
  log.active = false;
  log.operations.clear();
  log.current = 0;
  log.endedBy = why;
  log.source = std::move(source);
}

bool DesignLogSynthesized() {
  const DesignLog& log = gDesignLog;
  // The test for current > 0 comes before the index, since current is unsigned and 0 - 1 would
  // wrap.
  return log.active && log.current > 0 &&
         log.operations[log.current - 1].kind == OperationKind::kProcess;
}

std::string ExactNumber(double value) {
  char buffer[64];
  // to_chars ignores the locale, so the decimal sign stays a point. It writes no terminating zero,
  // hence the string is bounded by end.
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ec != std::errc()) return "nan";
  return std::string(buffer, end);
}

namespace {

std::string N(double v) { return ExactNumber(v); }

std::string Ends(const DesignOperation& op, const char* unit) {
  return N(op.end1) + " " + unit + " to " + N(op.end2) + " " + unit +
         (op.fromCursors ? " (cursors)" : "");
}

const char* ShapeName(int code) {
  static const char* const names[] = {"Sinusoidal", "Absolute Sine", "Square", "Sine Square",
                                      "Sin(1/x)"};
  // Codes count from 1, so code 1 reads names[0]; the range test keeps other codes from indexing
  // outside the table.
  return code >= 1 && code <= 5 ? names[code - 1] : "no shape";
}

std::string FrequencyList(const std::vector<float>& values) {
  std::string text;
  // N takes a double, so each float is widened first and prints with the digits of that double:
  // 0.1f gives 0.10000000149011612.
  for (float f : values) text += (text.empty() ? "" : ", ") + N(f);
  return text;
}

std::string Calibration(double a, double b) { return "A " + N(a) + ", B " + N(b); }

}  // namespace

std::string DescribeOperation(const DesignOperation& op) {
  // There is no default label, so a compiler can warn when a new OperationKind lacks a case; the
  // empty string at the end serves values outside the enum.
  switch (op.kind) {
    case OperationKind::kNotchFreq:
      // The ends are in the dialog's units, so in m/z mode the kHz bounds that placed the bins are
      // added.
      return "Notch " + Ends(op, op.mzMode ? "m/z" : "kHz") + " at " + N(op.amplitude) + " %" +
             (op.mzMode ? " (" + N(op.low) + " to " + N(op.high) + " kHz)" : "");
    case OperationKind::kNotchMz:
      return "Notch " + Ends(op, "m/z") + " at " + N(op.amplitude) + " % (" +
             Calibration(op.coeffA, op.coeffB) + ")";
    case OperationKind::kNotchList:
      // The file and how many of its lines were applied, not the lines: a list of millions of
      // lines would make an entry of gigabytes.
      return "Notch list " + op.file + ": " + std::to_string(op.lines.size()) +
             (op.lines.size() == 1 ? " line applied" : " lines applied") +
             (op.fileSha256.empty() ? "" : ", SHA-256 " + op.fileSha256);
    case OperationKind::kSmooth:
      return "Smooth, window " + std::to_string(op.window) + " bins";
    case OperationKind::kSwim:
      return std::string("SWIM ") + ShapeName(op.shape) + ", " + std::to_string(op.nodes) +
             " nodes, " + N(op.minAmp) + " to " + N(op.maxAmp) + " %, " +
             Ends(op, op.mzMode ? "m/z" : "kHz") + " (bins " + std::to_string(op.startBin) +
             " to " + std::to_string(op.endBin) + ")";
    case OperationKind::kHadamard:
      return "Hadamard row " + std::to_string(op.row) + ", width " + N(op.widthHz) +
             " Hz, frequencies " + FrequencyList(op.frequencies) + " kHz";
    case OperationKind::kModeSwitch:
      return op.mzMode ? "Mode: m/z" : "Mode: frequency";
    case OperationKind::kCalibration:
      return "Mass Calibration: " + Calibration(op.coeffA, op.coeffB) + ", trap voltage " +
             N(op.trapVoltage) + " V, cutoff " + N(op.cutoff) + " m/z";
    case OperationKind::kProcess:
      // Only direction 1 reads as up; any other value, the default -1 included, reads as down.
      return std::string("Process: sweep ") + (op.direction == 1 ? "up" : "down") +
             (op.flatTop ? ", flat top " + N(op.percent) + " %" : ", no flat top");
    case OperationKind::kSetReplaced:
      return std::string(op.swimSet ? "SWIM set, last member: " : "Hadamard set, last member: ") +
             (op.swimSet ? std::to_string(op.nodes) + " nodes" : "row " + std::to_string(op.row)) +
             (op.smooth ? ", smoothed over 3 bins" : "");
  }
  return "";
}

DesignHistoryText DescribeDesignLog(const DesignLog& log) {
  DesignHistoryText text;
  // An inactive log gives no lines and marked 0, so marked is an index only when lines is not
  // empty.
  if (!log.active) return text;
  const SetUpRecord& s = log.setUp;
  text.lines.push_back(std::string("Set/Reset: ") + GeneratorName(s.generator) +
                       ", " + std::to_string(s.samples) + " points, " + N(s.bandwidthKHz) +
                       " kHz, " + (s.mzMode ? "m/z mode" : "frequency mode") + ", " +
                       Calibration(s.coeffA, s.coeffB) + ", trap voltage " + N(s.trapVoltage) +
                       " V, cutoff " + N(s.cutoff) + " m/z");
  for (const DesignOperation& op : log.operations) text.lines.push_back(DescribeOperation(op));
  text.marked = log.current;
  return text;
}

}  // namespace core
