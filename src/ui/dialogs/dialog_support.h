// What the design dialogs' bindings share around applying a record: the stale output plot goes,
// the spectrum is redrawn, a command reached while the spectrum does not match the point count is
// refused with one message, a record is applied off the window's thread, and what it came to is
// shown in message boxes.
#pragma once

#include <string>

#include "core/operation_result.h"
#include "ui/toolkit/toolkit.h"

// Deletes the synthesized-output plot from the main graph if it is shown: once the spectrum
// changes it no longer shows the output of this design.
void RemoveOutputPlot();

// MakeGraph(spectrum, numPoints, spectrum plot), which records the graph cursors again.
void RedrawSpectrum();

// Shown when a design command is reached while numPoints is not the spectrum's length (after a
// synthesis or a conversion the menus did not fence off). Bins placed with such a count would
// stand for other frequencies than the graph shows, so the command changes nothing and asks for
// a Set/Reset instead.
void ReportSpectrumNotInDesign(const std::string& title);

// An operation's notices in message boxes, in their order.
void ShowNotices(const std::vector<core::Notice>& notices);

// For the OK of a design dialog: true, after ReportSpectrumNotInDesign, when the spectrum is not
// in Design or the design commands are withdrawn (a dialog left open across a synthesis, a series
// or a conversion, whose count may even equal the spectrum's length by chance).
bool DesignCommandRefused(const std::string& title);

// Runs a routine that changes only the spectrum's bins (a notch, smoothing) off the
// user-interface thread as long work titled `title`, and returns what it returned. Headless it
// runs here.
template <class Routine>
auto RunOnSpectrum(const std::string& title, const Routine& routine) {
  decltype(routine()) result{};
  const tk::LongWork work(tk::LongWorkRequest{title});
  tk::RunOffUiThread([&] { result = routine(); });
  return result;
}
