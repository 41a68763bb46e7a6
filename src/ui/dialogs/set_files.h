// Waveform sets written one file per member from the window: the SWIM set over a span of node
// counts and the Hadamard set over the rows of its matrix. Both ask for one path in the same
// dialog, run through the series runner with the window's progress display and say what failed
// the same way.
#pragma once

#include <string>

#include "sets/set_series.h"
#include "synth/series_runner.h"

// The "Save Batch" dialog both sets open: "*.swf" only, from the current directory, a "Save"
// button, cancel allowed, no new directories. The busy cursor is off while it is up and on again
// after. False when no name comes back; a cancelled dialog is the operator's choice and nothing
// is said.
bool AskBatchPath(std::string* path);

// One member per number from first to last inclusive, counting as unsigned (none when first >
// last; the set is then refused, as it is outside the Design state and when another series holds
// the directory). For each: a cleared spectrum of the design's bins; design(number) writes the
// member's design (false: the member is counted failed without a file); the 3-bin smoothing when
// smooth; the synthesis "Process" makes with no displays, sweep "Down" and no flat top; the
// waveform written as Save Swift writes it for the workspace's generator and band, to the member
// path named by the number. A spectrum left all zero is synthesized and stored as the all-zero
// waveform.
//
// The members are made by the series runner off the user-interface thread in arrays of their
// own, so the graph keeps showing the design meanwhile; the progress display, titled `kind`
// ("SWIM set"), counts the files and offers Cancel, which stops the set between two files.
// Afterwards spectrum and waveform hold the last member made (spectrumPlotShown and
// outputPlotShown cleared, the plots left on the graph, untracked), numPoints is the bin count,
// nothing is redrawn, and the status bar says what was written. The busy cursor stays on
// throughout.
synth::SeriesOutcome RunBatchSet(const std::string& kind, const std::string& chosenPath,
                                 unsigned first, unsigned last, bool smooth,
                                 const MemberSpectrum& design);

// After a set that was refused, had failed members or wrote all-zero members, the busy cursor
// off and one message box titled "Save Batch" (ReportSeries); nothing when every file was
// written with a waveform.
void ReportBatchFailures(const synth::SeriesOutcome& outcome);

// Whether this set wrote its first member, numbered `first`, at the member path of `path`: the
// file exists and is not the set's first failure (members are made in order). A set's design file
// goes beside that member only.
bool FirstMemberWritten(const synth::SeriesOutcome& outcome, const std::string& path,
                        unsigned first);
