// A design operation: one record per kind. The same record is what a dialog's OK made, what Undo
// and Redo replay, and what the `.design` file writes as the command's words. A new kind is one
// record file (its record, description and words) and one line here.
#pragma once

#include <string>
#include <type_traits>
#include <variant>

#include "core/words.h"
#include "design/calibration_op.h"
#include "design/mode_switch_op.h"
#include "design/notch_freq_op.h"
#include "design/notch_list_op.h"
#include "design/notch_mz_op.h"
#include "design/setup_op.h"
#include "design/smooth_op.h"
#include "sets/hadamard_row_op.h"
#include "sets/swim_op.h"
#include "synth/process_op.h"

namespace history {

using DesignOperation =
    std::variant<design::NotchFreqOp, design::NotchMzOp, design::NotchListOp, design::SmoothOp,
                 sets::SwimOp, sets::HadamardRowOp, design::ModeSwitchOp, design::CalibrationOp,
                 synth::ProcessOp, sets::SwimSetOp, sets::HadamardSetOp>;

// The history's line of an operation.
inline std::string DescribeOperation(const DesignOperation& op) {
  return std::visit([](const auto& record) { return Describe(record); }, op);
}

// The operation's words of the design command.
inline void WriteOperationWords(const DesignOperation& op, core::WordWriter& out) {
  std::visit([&](const auto& record) { WriteWords(record, out); }, op);
}

template <class Record>
bool Is(const DesignOperation& op) {
  return std::holds_alternative<Record>(op);
}

// Whether the operation changes only the workspace's mode or calibration, which still counts
// after a set replaced the spectrum.
inline bool StateOnly(const DesignOperation& op) {
  return Is<design::ModeSwitchOp>(op) || Is<design::CalibrationOp>(op);
}

// Whether the operation is a set that replaced the design before it.
inline bool ReplacesDesign(const DesignOperation& op) {
  return Is<sets::SwimSetOp>(op) || Is<sets::HadamardSetOp>(op);
}

inline bool IsNotch(const DesignOperation& op) {
  return Is<design::NotchFreqOp>(op) || Is<design::NotchMzOp>(op) || Is<design::NotchListOp>(op);
}

}  // namespace history
