// The data behind a plot as CSV text: every point of every curve, not the points a view samples
// for its pixels. One header line names each column with its unit, then one line per point.
// Curves of one length share the x column; curves of other lengths each bring their own, and a
// curve shorter than the longest leaves its cells empty below its end. Numbers are written in
// their shortest form that reads back as the same double, with a decimal point whatever the
// locale.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ui/toolkit/graph_control.h"

namespace tk {

struct CsvCurve {
  std::string name;  // the values' column title with its unit, e.g. "Design (%)"
  PlotAxis x;        // empty: x = i
  std::span<const double> y;
  std::shared_ptr<const void> owner;  // keeps values that belong to a plot alive
};

// `progress(done, total)` is called now and then with the lines written; it returns true to stop.
// Returns what went wrong, empty when the whole file was written; "Stopped." when progress
// stopped it. A file stopped or not written in full leaves nothing behind, and an earlier file of
// the name as it was. Runs on any thread: it calls no platform state.
std::string WritePlotCsv(const std::string& path, const std::string& xName,
                         const std::vector<CsvCurve>& curves,
                         const std::function<bool(std::size_t, std::size_t)>& progress = nullptr);

// The curves of a graph as it shows them, for WritePlotCsv: the plots' names (the y axis' name for
// a plot without one), their x axes and their values as they are now.
std::vector<CsvCurve> CurvesOfGraph(int panel, int control);

}  // namespace tk
