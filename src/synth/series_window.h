// A series of waveform files run from the window: the series runner (synth/series_runner.h) off
// the user-interface thread, with the progress display counting the files and Cancel taken
// between two files, and the one message that says what went wrong. The batch notch series and
// the SWIM and Hadamard sets all run through here.
#pragma once

#include <string>

#include "synth/series_runner.h"
#include "ui/toolkit/toolkit.h"

// Runs the job while the window keeps painting; the progress display, titled request.title,
// counts the files ("file" of the count) and offers the request's Cancel, which stops the series
// between two files, so no file is left half written. Pending events are let through between
// files (headless once, as a one-member-at-a-time loop lets them through).
synth::SeriesOutcome RunSeriesOffTheWindow(const synth::SeriesJob& job,
                                           const tk::LongWorkRequest& request,
                                           core::BigArray& reuse, synth::LastMember& last);

// The busy cursor off and one message box titled `title` with synth::SeriesReportText, an error
// when files failed and a warning otherwise; nothing when every file was written with a waveform.
// The operator learns of it once, at the end, instead of finding the gap (or the silence) in the
// directory later.
void ReportSeries(const std::string& title, const synth::SeriesOutcome& outcome,
                  const std::string& emptyCause = "");
