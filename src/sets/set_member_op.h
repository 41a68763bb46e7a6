// What the records of a set's last member share: a SWIM or Hadamard set that ran leaves its last
// member in the spectrum, made as its members are made (the spectrum cleared, the member's own
// record applied, smoothed over 3 bins when the set smooths), and the design command makes it so
// with the member's words and "--smooth 3".
#pragma once

#include <algorithm>

#include "core/operation_result.h"
#include "core/words.h"
#include "core/workspace.h"
#include "design/smooth_op.h"

namespace sets {

template <class Member>
void WriteSetMemberWords(const Member& member, bool smooth, core::WordWriter& out) {
  WriteWords(member, out);
  if (smooth) out.Add({"--smooth", "3"});
}

template <class Member>
core::OperationResult ApplySetMember(const Member& member, bool smooth, Workspace& w) {
  std::fill(w.spectrum.begin(), w.spectrum.end(), 0.0);
  NoteSpectrumChanged();
  core::OperationResult result = Apply(member, w);
  if (result.done && smooth) result = design::Apply(design::SmoothOp{3}, w);
  return result;
}

}  // namespace sets
