// The batch notch series: one waveform file per m/z centre of a series, each an ejection
// waveform that excites the neighbours of its centre and not the centre itself, written into
// the directory chosen on the "Batch Create SWIFT Files" panel.
//
// Members are independent, so several are synthesized at once on worker threads
// (synth/batch_notch_kernels.h) while one more writes them in order, off the user-interface
// thread. Between files the "File Progress" slide and the progress display move, and Cancel is
// looked at (headless, pending events are let through there once, as a one-member-at-a-time
// loop would let them): Cancel stops the batch before its next file and every file already
// written stays.
#pragma once

#include <string>

// What a batch did, for the operator's summary and the benchmark.
struct BatchReport {
  int count = 0;         // members the settings make
  int made = 0;          // members whose file was attempted
  int written = 0;       // files written
  int failed = 0;        // files that could not be written
  int emptyMembers = 0;  // members with an empty spectrum: all-zero waveforms
  std::string firstFailedPath;
  std::string firstFailure;  // the system's reason for the first failed file
  int workers = 0;           // synthesis threads beside this one (0: all on this thread)
  int cancelled = 0;
  double wallS = 0.0;
  double designS = 0.0;  // member spectra, summed over the members made
  double synthS = 0.0;   // synthesis, summed over the members made
  double writeS = 0.0;   // coding and writing, on this thread
  double waitS = 0.0;    // this thread waiting for the next member
};

// Runs one batch with the settings of the given batch panel and returns the cancel request as
// it stood when the batch stopped: 1 cancelled, 0 ran to its end (or made no member). The
// workspace ends as after the last member made: its spectrum and waveform, numPoints at the
// sample count, the batch's generator and bandwidth.
int BatchSWIFT(int panel);

// BatchSWIFT with the synthesis threads chosen (<= 0: all cores; 1: every member made on this
// thread), filling *report when given. The files are the same bytes for every thread count.
int BatchSWIFTWithThreads(int panel, int threads, BatchReport* report = nullptr);

// Handler of BATCH_OK and BATCH_CANCEL.
int Batch_callback(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);
// Panel handler of the batch window: its close box cancels as BATCH_CANCEL does.
int BatchPanel_Callback(int panel, int event, void* callbackData, int eventData1, int eventData2);
// Handler of BATCH_LOAD: the directory dialog.
int BatchLoad_callback(int panel, int control, int event, void* callbackData, int eventData1,
                       int eventData2);

void RegisterBatchHandlers();
