#include "core/workspace.h"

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
  try {
    // vector::resize keeps the leading values and zeroes the new ones; on
    // failure it leaves the vector untouched.
    w.spectrum.resize(bins, 0.0);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  w.spectrumAllocated = 1;
  NoteSpectrumChanged();
  return true;
}

bool SpectrumInDesign() {
  const Workspace& w = gWorkspace;
  return w.spectrumAllocated && w.numPoints > 0 &&
         static_cast<std::size_t>(w.numPoints) == w.spectrum.size();
}
