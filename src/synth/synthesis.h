// SWIFT synthesis on the workspace: the "Process" command, which Undo and Redo replay too (the
// series synthesize their members with the kernel itself). The arithmetic lives in
// synth/swift_kernels.h; this wrapper decides what the workspace looks like afterwards and what
// the operator is told.
#pragma once

#include <cstddef>
#include <string>

#include "synth/process_op.h"
#include "synth/swift_kernels.h"
#include "ui/toolkit/toolkit.h"

// The axes of the waveform popups ("Swift Waveform", "Check Data"): the sample index along x,
// the waveform in units of full scale.
inline constexpr const char* kSampleAxis = "Sample";
inline constexpr const char* kWaveformAxis = "Amplitude (full scale = 1)";

enum class ProcessStatus {
  kOk,               // waveform of 2N samples, numPoints doubled
  kEmptySpectrum,    // every bin 0: an all-zero waveform of 2N samples, numPoints doubled
  kBadSpectrum,      // a bin that is not a finite number: all-zero waveform, numPoints doubled
  kNotInDesign,      // numPoints is not the spectrum's bin count: refused, nothing changed
  kOutOfMemory,      // working storage or waveform not available: nothing changed
  kTransformFailed,  // the transform could not be set up: nothing changed
};

struct ProcessResult {
  ProcessStatus status = ProcessStatus::kOk;
  int numPoints = 0;             // numPoints on entry (N bins in Design)
  std::size_t spectrumBins = 0;  // length of the spectrum on entry
  // False when a synthesis was refused or failed and the workspace is exactly
  // as before (still in Design, or in whatever state it was).
  bool Synthesized() const {
    return status == ProcessStatus::kOk || status == ProcessStatus::kEmptySpectrum ||
           status == ProcessStatus::kBadSpectrum;
  }
};

// Synthesizes the waveform from the spectrum: N = numPoints bins give 2N
// samples in `waveform`, numPoints becomes 2N, the spectrum is only read.
// displaySwift 1: popup graph "Swift Waveform" of the waveform (busy cursor
// off while it is up). displayOut 1: the blue output plot on the main graph, the magnitudes of
// the double transform, made from the spectrum (synth::ActualOutputOverBins) in percent of
// their peak over the design's bins. direction: 1 "Up", -1 "Down". flatTop non-zero:
// clip to +-percent / 100.
//
// Refuses (kNotInDesign, nothing read or changed) unless the workspace is in
// Design: a spectrum of exactly numPoints bins, a power of two. The menus
// leave paths that reach here in another state (after a stored-data
// conversion or a batch notch series), and synthesizing then would read past
// the spectrum or double the count twice. Shows no message: the dialog path
// tells the operator (ProcessMessage), the batches count the status.
ProcessResult ProcessSwift(int displaySwift, int displayOut, int direction, int flatTop,
                           float percent);

// The Process dialog's settings as a record.
synth::ProcessOp ProcessOpOfDialog();

// Title and text of the message box for a result; an empty text for kOk.
struct ProcessNotice {
  std::string title;
  std::string text;
  tk::MessageKind kind = tk::MessageKind::Warning;  // Error when nothing could be made
};
ProcessNotice ProcessMessage(const ProcessResult& result);


// Handler of PROCESS_OK and PROCESS_CANCEL.
int Process_Callback(int panel, int control, int event, void* callbackData, int eventData1,
                     int eventData2);

// Handler of PROCESS_FLATTOP: "Percent FT" is dimmed while the flat top is off.
int FlatTop_Callback(int panel, int control, int event, void* callbackData, int eventData1,
                     int eventData2);

void RegisterSynthesisHandlers();
