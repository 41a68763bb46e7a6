#include "core/workspace.h"

#include "core/big_arrays.h"

#include <new>
#include <stdexcept>

Workspace gWorkspace;

// The change count keeps counting: what was derived from an earlier spectrum must never pass for
// a new one's.
void ResetWorkspace() {
  const std::uint64_t changes = gWorkspace.spectrumChanges;
  gWorkspace = Workspace{};
  gWorkspace.spectrumChanges = changes + 1;
}

bool ResizeSpectrum(std::size_t bins) {
  Workspace& w = gWorkspace;
  // Leading values kept, new ones zero; a smaller spectrum gives its tail's pages back (the
  // 64M ring's 512 MiB become the 256 MiB of its bins at the set-up's OK).
  if (!core::ResizeBigArray(w.spectrum, bins)) return false;
  w.spectrumAllocated = 1;
  NoteSpectrumChanged();
  return true;
}

bool SpectrumInDesign() {
  const Workspace& w = gWorkspace;
  return w.spectrumAllocated && w.numPoints > 0 &&
         static_cast<std::size_t>(w.numPoints) == w.spectrum.size();
}
