/*
 * Runs a series of files away from the user-interface thread and returns its outcome, from which a
 * separate call makes at most one message box.
 */
#include "synth/series_window.h"

synth::SeriesOutcome RunSeriesOffTheWindow(const synth::SeriesJob& job,
                                           const tk::LongWorkRequest& request,
                                           core::BigArray& reuse, synth::LastMember& last) {
  synth::SeriesOutcome outcome;
  const tk::LongWork work(request);
  tk::SetLongWorkStep("file");
  tk::SetLongWorkCount(0, job.count);
  // The lambda holds references to this frame's locals, so the call must not return before the
  // series ends.
  tk::RunOffUiThread(
      [&] { outcome = synth::RunSeries(job, &tk::LongWorkBetweenItems, reuse, last); });
  return outcome;
}

void ReportSeries(const std::string& title, const synth::SeriesOutcome& outcome,
                  const std::string& emptyCause) {
  const std::string text = synth::SeriesReportText(outcome, emptyCause);
  // With nothing to report, the wait cursor is left as it was too.
  if (text.empty()) return;
  tk::SetWaitCursor(0);
  tk::MessagePopup(title, text,
                   outcome.failed > 0 ? tk::MessageKind::Error : tk::MessageKind::Warning);
}
