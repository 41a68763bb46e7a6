// Graph controls: plots that reference their data, axis ranges, the two cursors, the pointer,
// range requests, pictures of the graph, and the min/max pyramids views draw plots from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tk {

inline constexpr int VAL_NO_CHANGE = 0;
inline constexpr int VAL_MANUAL = 1;
inline constexpr int VAL_AUTOSCALE = 2;
inline constexpr int VAL_IMMEDIATE_DRAW = 1;
inline constexpr int VAL_DELAYED_DRAW = 0;

struct Color {
  int r = 0, g = 0, b = 0;
  bool operator==(const Color&) const = default;
};
inline constexpr Color VAL_RED{255, 0, 0};
inline constexpr Color VAL_BLUE{0, 0, 255};

struct MinMaxPyramid;  // ui/toolkit/plot_sampler.h

// The x of a plot's point i, computed when the graph is drawn: no array is kept. Empty: x = i
// (graph popups plot values against their index). Must be monotonic in i (increasing, as kHz, or
// decreasing, as m/z falls with the bin; equal neighbours allowed).
using PlotAxis = std::function<double(std::size_t)>;

// x = (i * span) / divisor, the frequency axis of n bins over a band: two numbers.
PlotAxis UniformAxis(double span, double divisor);

// What a plot shows. The values stay where they live and are read at each drawing: `values`
// returns them as they are now (it must stay valid while the plot is on the graph). `changes`
// points to a count that their owner moves whenever it changes them, so that what a view derives
// from them (the min/max pyramid) is rebuilt only then; plots with the same non-null `source` and
// the same count share it. `owner` keeps values alive that belong to the plot alone.
struct PlotSource {
  std::function<std::span<const double>()> values;
  const void* source = nullptr;
  const std::uint64_t* changes = nullptr;  // nullptr: the values never change
  std::shared_ptr<const void> owner;
  // The min/max pyramid of the values as they are when the plot is made, built beforehand (by
  // the worker that made them, BuildPlotPyramid) so that drawing them costs the window nothing;
  // nullptr: the view builds it when it first draws the plot.
  std::shared_ptr<const MinMaxPyramid> pyramid = nullptr;
};

struct Plot {
  int handle = 0;
  std::string name;  // shown in the graph's legend; empty: not listed
  PlotAxis x;
  PlotSource y;
  Color color;

  std::span<const double> Y() const { return y.values ? y.values() : std::span<const double>{}; }
  double X(std::size_t i) const { return x ? x(i) : static_cast<double>(i); }
  std::uint64_t Changes() const { return y.changes ? *y.changes : 0; }
};

// The plot shows y against x; both are handed over and owned by the plot.
int PlotXY(int panel, int control, std::vector<double> x, std::vector<double> y, Color color);
// The plot references its data (see PlotSource).
int PlotReferenced(int panel, int control, PlotAxis x, PlotSource y, Color color);
// plotHandle -1 deletes every plot; a handle no longer on the graph is ignored.
void DeleteGraphPlot(int panel, int control, int plotHandle, int refresh);
// A range that is not finite or not increasing leaves that axis as it was and
// makes the call return -1: the graph never holds an unusable range. Cursors
// stay inside a manual x range: a new range moves those it leaves behind to
// its nearer end, and a cursor set beyond it lands on that end.
int SetAxisRange(int panel, int control, int xMode, double xMin, double xMax, int yMode,
                 double yMin, double yMax);
void GetAxisRange(int panel, int control, int* xMode, double* xMin, double* xMax, int* yMode,
                  double* yMin, double* yMax);
void GetGraphCursor(int panel, int control, int cursor, double* x, double* y);
int SetGraphCursor(int panel, int control, int cursor, double x, double y);
void RefreshGraph(int panel, int control);
std::vector<Plot> GetPlots(int panel, int control);
// The legend text of a plot. A graph shows a legend while two or more of its plots have one.
int SetPlotName(int panel, int control, int plotHandle, const std::string& name);
// The mouse pointer over the graph's plot area: 1 and its x position while it is there, 0 when
// it is elsewhere. Graphs send EVENT_MOUSE_POINTER_MOVE when it moves or leaves.
int GetGraphPointer(int panel, int control, double* x);
void SetGraphPointer(int panel, int control, bool inside, double x);
// The x range the operator last asked the graph for (EVENT_RANGE_REQUEST).
void GetGraphRangeRequest(int panel, int control, double* lo, double* hi);
void SetGraphRangeRequest(int panel, int control, double lo, double hi);
// The cursor the arrow keys move: the one last pressed or dragged (1 at first).
int GetActiveGraphCursor(int panel, int control);
// Of the n points of a monotonic axis, the x |steps| points past `from` to the right (steps > 0)
// or to the left (steps < 0): the nearest point beyond `from` is the first step, and points that
// share an x count as one. `from` itself when no point lies that way.
double PointBeyond(const PlotAxis& axis, std::size_t n, double from, int steps);

// Pictures of a graph as the view draws it: a view without pictures (headless) says so.
// The size the graph has on the screen, in pixels; 0 x 0 without a view.
void GetGraphPictureSize(int panel, int control, int* width, int* height);
// Puts the picture on the clipboard; false without a view.
bool CopyGraphPicture(int panel, int control);
// Writes the picture at width x height pixels (0: the size on the screen) as PNG, SVG or PDF by
// the path's extension; returns what went wrong, empty when the file was written.
std::string SaveGraphPicture(int panel, int control, const std::string& path, int width,
                             int height);

// The min/max pyramid of a plot's values as they are now: built at the first call, then kept and
// shared by plots of the same source until that source's change count moves or its length
// changes. A view draws from it (ui/toolkit/plot_sampler.h); headless runs never build one.
std::shared_ptr<const MinMaxPyramid> PlotPyramid(int panel, int control, const Plot& plot);
// The pyramid of values, on every hardware thread; for a kernel to build beside the values it
// made, while it is off the user-interface thread (it calls no platform state).
std::shared_ptr<const MinMaxPyramid> BuildPlotPyramid(std::span<const double> values);

}  // namespace tk
