// Graph controls: plots, axis ranges and the two cursors.
#include "ui/toolkit/toolkit.h"

#include <cmath>
#include <memory>
#include <string>

#include "ui/toolkit/model.h"

namespace tk {

int PlotXY(int panel, int control, std::vector<double> x, std::vector<double> y, Color color) {
  GraphState& g = GraphRef(panel, control);
  if (x.size() != y.size()) throw Error("plot x and y differ in length: " + Ids(panel, control));
  Plot p;
  p.handle = TheModel().nextHandle++;
  p.x = std::make_shared<const std::vector<double>>(std::move(x));
  p.y = std::make_shared<const std::vector<double>>(std::move(y));
  p.color = color;
  g.plots.push_back(p);
  Notify([&](View& v) { v.GraphPlotsChanged(panel, control); });
  return p.handle;
}

int DeleteGraphPlot(int panel, int control, int plotHandle, int /*refresh*/) {
  GraphState& g = GraphRef(panel, control);
  const size_t before = g.plots.size();
  if (plotHandle == -1) {
    g.plots.clear();
  } else {
    std::erase_if(g.plots, [&](const Plot& p) { return p.handle == plotHandle; });
  }
  if (g.plots.size() != before) Notify([&](View& v) { v.GraphPlotsChanged(panel, control); });
  return 0;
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

int SetAxisRange(int panel, int control, int xMode, double xMin, double xMax, int yMode,
                 double yMin, double yMax) {
  GraphState& g = GraphRef(panel, control);
  const bool xTaken = SetOneAxis(xMode, xMin, xMax, g.xMin, g.xMax, g.xAuto);
  const bool yTaken = SetOneAxis(yMode, yMin, yMax, g.yMin, g.yMax, g.yAuto);
  Notify([&](View& v) { v.GraphRangeChanged(panel, control); });
  return xTaken && yTaken ? 0 : -1;
}

int GetAxisRange(int panel, int control, int* xMode, double* xMin, double* xMax, int* yMode,
                 double* yMin, double* yMax) {
  GraphState& g = GraphRef(panel, control);
  if (xMode) *xMode = g.xAuto ? VAL_AUTOSCALE : VAL_MANUAL;
  if (xMin) *xMin = g.xMin;
  if (xMax) *xMax = g.xMax;
  if (yMode) *yMode = g.yAuto ? VAL_AUTOSCALE : VAL_MANUAL;
  if (yMin) *yMin = g.yMin;
  if (yMax) *yMax = g.yMax;
  return 0;
}

int GetGraphCursor(int panel, int control, int cursor, double* x, double* y) {
  GraphState& g = GraphRef(panel, control);
  if (cursor < 1 || cursor > 2)
    throw Error("no cursor " + std::to_string(cursor) + ": " + Ids(panel, control));
  if (x) *x = g.cursorX[cursor - 1];
  if (y) *y = g.cursorY[cursor - 1];
  return 0;
}

int SetGraphCursor(int panel, int control, int cursor, double x, double y) {
  GraphState& g = GraphRef(panel, control);
  if (cursor < 1 || cursor > 2)
    throw Error("no cursor " + std::to_string(cursor) + ": " + Ids(panel, control));
  if (!std::isfinite(x) || !std::isfinite(y)) return -1;
  g.cursorX[cursor - 1] = x;
  g.cursorY[cursor - 1] = y;
  Notify([&](View& v) { v.GraphCursorsChanged(panel, control); });
  return 0;
}

int RefreshGraph(int panel, int control) {
  GraphRef(panel, control);
  Notify([&](View& v) { v.GraphPlotsChanged(panel, control); });
  return 0;
}

std::vector<Plot> GetPlots(int panel, int control) { return GraphRef(panel, control).plots; }

}  // namespace tk
