// Graph controls: plots, axis ranges and the two cursors.
#include "ui/toolkit/graph_control.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "ui/toolkit/event_loop.h"
#include "ui/toolkit/events.h"
#include "ui/toolkit/model.h"
#include "ui/toolkit/view.h"

namespace tk {

PlotAxis UniformAxis(double span, double divisor) {
  return [span, divisor](std::size_t i) { return (static_cast<double>(i) * span) / divisor; };
}

int PlotXY(int panel, int control, std::vector<double> x, std::vector<double> y, Color color) {
  if (x.size() != y.size()) throw Error("plot x and y differ in length: " + Ids(panel, control));
  auto xs = std::make_shared<const std::vector<double>>(std::move(x));
  auto ys = std::make_shared<const std::vector<double>>(std::move(y));
  PlotSource source;
  const std::vector<double>* values = ys.get();
  source.values = [values] { return std::span<const double>(*values); };
  source.owner = ys;
  const std::vector<double>* axis = xs.get();
  return PlotReferenced(
      panel, control, [axis, xs](std::size_t i) { return (*axis)[i]; }, std::move(source), color);
}

namespace {

CachedPyramid PyramidOfPlot(const Plot& plot, std::shared_ptr<const MinMaxPyramid> pyramid) {
  const std::span<const double> values = plot.Y();
  CachedPyramid c;
  c.source = plot.y.source;
  c.owner = plot.y.owner;
  c.owned = plot.y.owner != nullptr;
  c.changes = plot.Changes();
  c.data = values.data();
  c.count = values.size();
  c.pyramid = std::move(pyramid);
  return c;
}

}  // namespace

int PlotReferenced(int panel, int control, PlotAxis x, PlotSource y, Color color) {
  GraphState& g = GraphRef(panel, control);
  Plot p;
  p.handle = TheModel().nextHandle++;
  p.x = std::move(x);
  p.y = std::move(y);
  if (p.y.source == nullptr) p.y.source = p.y.owner.get();
  p.color = color;
  // A pyramid built beforehand is the one the view would build now; one of other values is not.
  if (std::shared_ptr<const MinMaxPyramid> given = std::move(p.y.pyramid);
      given != nullptr && given->count == p.Y().size()) {
    std::erase_if(g.pyramids, [&](const CachedPyramid& c) { return c.source == p.y.source; });
    g.pyramids.push_back(PyramidOfPlot(p, std::move(given)));
  }
  p.y.pyramid = nullptr;
  g.plots.push_back(std::move(p));
  Notify([&](View& v) { v.GraphPlotsChanged(panel, control); });
  return g.plots.back().handle;
}

namespace {

bool StillStands(const CachedPyramid& c, const Plot& plot, std::span<const double> values) {
  return c.source == plot.y.source && c.changes == plot.Changes() && c.data == values.data() &&
         c.count == values.size() && (!c.owned || !c.owner.expired());
}

// Pyramids of sources no plot shows any more go: they are a sixtieth of their data each.
void ForgetUnshownPyramids(GraphState& g) {
  std::erase_if(g.pyramids, [&](const CachedPyramid& c) {
    if (c.owned && c.owner.expired()) return true;
    return std::none_of(g.plots.begin(), g.plots.end(),
                        [&](const Plot& p) { return p.y.source == c.source; });
  });
}

}  // namespace

std::shared_ptr<const MinMaxPyramid> PlotPyramid(int panel, int control, const Plot& plot) {
  GraphState& g = GraphRef(panel, control);
  const std::span<const double> values = plot.Y();
  for (const CachedPyramid& c : g.pyramids)
    if (StillStands(c, plot, values)) return c.pyramid;
  std::erase_if(g.pyramids, [&](const CachedPyramid& c) { return c.source == plot.y.source; });
  ForgetUnshownPyramids(g);
  g.pyramids.push_back(PyramidOfPlot(plot, BuildPlotPyramid(values)));
  return g.pyramids.back().pyramid;
}

std::shared_ptr<const MinMaxPyramid> BuildPlotPyramid(std::span<const double> values) {
  return std::make_shared<const MinMaxPyramid>(BuildMinMaxPyramid(values));
}

// The values a deleted plot owned (an output plot of 32M bins) are given back off the
// user-interface thread once the view has let go of them.
void DeleteGraphPlot(int panel, int control, int plotHandle, int /*refresh*/) {
  GraphState& g = GraphRef(panel, control);
  std::vector<std::shared_ptr<const void>> owned;
  const auto deleted = [&](const Plot& p) {
    if (plotHandle != -1 && p.handle != plotHandle) return false;
    if (p.y.owner) owned.push_back(p.y.owner);
    return true;
  };
  const size_t before = g.plots.size();
  std::erase_if(g.plots, deleted);
  if (plotHandle == -1) g.pyramids.clear();
  if (g.plots.size() != before) Notify([&](View& v) { v.GraphPlotsChanged(panel, control); });
  if (!owned.empty())
    ReleaseOffUiThread(
        std::make_shared<const std::vector<std::shared_ptr<const void>>>(std::move(owned)));
}

// One axis: a manual range is taken only if it is finite and not empty, so a bad request keeps
// the view it had (false); autoscale just says so.
static bool SetOneAxis(int mode, double lo, double hi, double& axisMin, double& axisMax,
                       bool& axisAuto) {
  if (mode == VAL_AUTOSCALE) {
    axisAuto = true;
  } else if (mode == VAL_MANUAL) {
    if (!(std::isfinite(lo) && std::isfinite(hi) && lo < hi)) return false;
    axisMin = lo;
    axisMax = hi;
    axisAuto = false;
  }
  return true;
}

// The cursors stay on the plot area, as an operator could only put them there: a cursor the view
// leaves behind moves to the nearer end of the new x range. True when one moved.
static bool KeepCursorsInView(GraphState& g) {
  if (g.xAuto) return false;
  bool moved = false;
  for (double& x : g.cursorX) {
    const double kept = std::clamp(x, g.xMin, g.xMax);
    moved = moved || kept != x;
    x = kept;
  }
  return moved;
}

int SetAxisRange(int panel, int control, int xMode, double xMin, double xMax, int yMode,
                 double yMin, double yMax) {
  GraphState& g = GraphRef(panel, control);
  const bool xTaken = SetOneAxis(xMode, xMin, xMax, g.xMin, g.xMax, g.xAuto);
  const bool yTaken = SetOneAxis(yMode, yMin, yMax, g.yMin, g.yMax, g.yAuto);
  Notify([&](View& v) { v.GraphRangeChanged(panel, control); });
  if (KeepCursorsInView(g)) Notify([&](View& v) { v.GraphCursorsChanged(panel, control); });
  return xTaken && yTaken ? 0 : -1;
}

void GetAxisRange(int panel, int control, int* xMode, double* xMin, double* xMax, int* yMode,
                  double* yMin, double* yMax) {
  GraphState& g = GraphRef(panel, control);
  if (xMode) *xMode = g.xAuto ? VAL_AUTOSCALE : VAL_MANUAL;
  if (xMin) *xMin = g.xMin;
  if (xMax) *xMax = g.xMax;
  if (yMode) *yMode = g.yAuto ? VAL_AUTOSCALE : VAL_MANUAL;
  if (yMin) *yMin = g.yMin;
  if (yMax) *yMax = g.yMax;
}

void GetGraphCursor(int panel, int control, int cursor, double* x, double* y) {
  GraphState& g = GraphRef(panel, control);
  if (cursor < 1 || cursor > 2)
    throw Error("no cursor " + std::to_string(cursor) + ": " + Ids(panel, control));
  if (x) *x = g.cursorX[cursor - 1];
  if (y) *y = g.cursorY[cursor - 1];
}

int SetGraphCursor(int panel, int control, int cursor, double x, double y) {
  GraphState& g = GraphRef(panel, control);
  if (cursor < 1 || cursor > 2)
    throw Error("no cursor " + std::to_string(cursor) + ": " + Ids(panel, control));
  if (!std::isfinite(x) || !std::isfinite(y)) return -1;
  g.cursorX[cursor - 1] = g.xAuto ? x : std::clamp(x, g.xMin, g.xMax);
  g.cursorY[cursor - 1] = y;
  Notify([&](View& v) { v.GraphCursorsChanged(panel, control); });
  return 0;
}

void RefreshGraph(int panel, int control) {
  GraphRef(panel, control);
  Notify([&](View& v) { v.GraphPlotsChanged(panel, control); });
}

std::vector<Plot> GetPlots(int panel, int control) { return GraphRef(panel, control).plots; }

int SetPlotName(int panel, int control, int plotHandle, const std::string& name) {
  GraphState& g = GraphRef(panel, control);
  auto it = std::find_if(g.plots.begin(), g.plots.end(),
                         [&](const Plot& p) { return p.handle == plotHandle; });
  if (it == g.plots.end()) return -1;
  it->name = name;
  Notify([&](View& v) { v.GraphPlotsChanged(panel, control); });
  return 0;
}

int GetGraphPointer(int panel, int control, double* x) {
  const GraphState& g = GraphRef(panel, control);
  if (x) *x = g.pointerX;
  return g.pointerInside ? 1 : 0;
}

void SetGraphPointer(int panel, int control, bool inside, double x) {
  GraphState& g = GraphRef(panel, control);
  g.pointerInside = inside && std::isfinite(x);
  if (g.pointerInside) g.pointerX = x;
}

void GetGraphRangeRequest(int panel, int control, double* lo, double* hi) {
  const GraphState& g = GraphRef(panel, control);
  if (lo) *lo = g.rangeRequest[0];
  if (hi) *hi = g.rangeRequest[1];
}

void SetGraphRangeRequest(int panel, int control, double lo, double hi) {
  GraphRef(panel, control).rangeRequest = {lo, hi};
}

int GetActiveGraphCursor(int panel, int control) { return GraphRef(panel, control).activeCursor; }

// The axis is monotonic, so the points past `from` on one side form one end of the index range:
// a binary search finds the nearest of them, and the next ones follow it.
double PointBeyond(const PlotAxis& axis, std::size_t n, double from, int steps) {
  if (n == 0 || steps == 0) return from;
  const auto x = [&axis](std::size_t i) { return axis ? axis(i) : static_cast<double>(i); };
  const bool rising = x(n - 1) >= x(0);
  const bool right = steps > 0;
  const auto past = [&](std::size_t i) { return right ? x(i) > from : x(i) < from; };
  // The points past `from` lie at the end of the indices when the axis runs the asked way.
  const bool atEnd = rising == right;
  // First index of the run of points past `from` (atEnd), or one past its last (!atEnd).
  std::size_t lo = 0, hi = n;
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (past(mid) == atEnd)
      hi = mid;
    else
      lo = mid + 1;
  }
  if (atEnd ? lo == n : lo == 0) return from;
  std::size_t i = atEnd ? lo : lo - 1;
  double at = x(i);
  for (int k = 1; k < std::abs(steps); ++k) {
    // The next distinct x further that way.
    while (atEnd ? i + 1 < n : i > 0) {
      i = atEnd ? i + 1 : i - 1;
      if (x(i) != at) break;
    }
    at = x(i);
  }
  return at;
}

void GetGraphPictureSize(int panel, int control, int* width, int* height) {
  GraphRef(panel, control);
  int w = 0, h = 0;
  if (View* view = TheModel().view;
      view == nullptr || !view->GraphPictureSize(panel, control, &w, &h))
    w = h = 0;
  if (width) *width = w;
  if (height) *height = h;
}

bool CopyGraphPicture(int panel, int control) {
  GraphRef(panel, control);
  View* view = TheModel().view;
  return view != nullptr && view->CopyGraph(panel, control);
}

std::string SaveGraphPicture(int panel, int control, const std::string& path, int width,
                             int height) {
  GraphRef(panel, control);
  View* view = TheModel().view;
  if (view == nullptr) return "There is no window to draw the plot in.";
  return view->SaveGraph(panel, control, path, width, height);
}

}  // namespace tk
