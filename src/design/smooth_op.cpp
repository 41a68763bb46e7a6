#include "design/smooth_op.h"

#include "core/workspace.h"
#include "design/design_kernels.h"

namespace design {

namespace {

constexpr const char* kTitle = "Smooth Spectrum";

}  // namespace

std::string Describe(const SmoothOp& op) {
  return "Smooth, window " + std::to_string(op.windowBins) + " bins";
}

long long ParseSmoothWords(const std::string& value) {
  return core::ParseWholeNumber("--smooth", value);
}

void WriteWords(const SmoothOp& op, core::WordWriter& out) {
  out.Add({"--smooth", std::to_string(op.windowBins)});
}

// The dialog offers 3 to 1001 in steps of 2, but an even value can still be typed and a window
// of 1001 is larger than the 512 bins of the smallest set-up; the operator is told why nothing
// happened instead of getting a spectrum read outside its bins.
core::OperationResult Apply(const SmoothOp& op, Workspace& w) {
  if (!SpectrumInDesign()) return core::NotInDesign(kTitle);
  const SmoothStatus status = SmoothSpectrum(w.spectrum, op.windowBins);
  NoteSpectrumChanged();
  switch (status) {
    case SmoothStatus::kDone:
      return core::OperationResult::Done();
    case SmoothStatus::kNoMemory:
      return core::OperationResult::Refused(
          "Not Enough Memory to Smooth",
          "There is not enough memory to smooth the spectrum. The spectrum was not changed.",
          core::NoticeKind::kError);
    default:
      return core::OperationResult::Refused(
          status == SmoothStatus::kWindowEven       ? "Even Smoothing Window"
          : status == SmoothStatus::kWindowBelowOne ? "Smoothing Window Below 1"
                                                    : "Smoothing Window Too Large",
          SmoothWindowRefusal(op.windowBins, w.spectrum.size()) + " The spectrum was not changed.");
  }
}

}  // namespace design
