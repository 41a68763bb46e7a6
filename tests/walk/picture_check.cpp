/*
 * Checks that a graph shows what its data holds: the curve is sampled anew for a given pixel
 * width, and each pixel column's lowest and highest drawn value is compared with those of the raw
 * values falling there. CheckPicture does this comparison for a filled Picture. CheckMainGraph,
 * CheckGraphPopup and CheckIndexPopup fill one from the window's graph, from a popup's content or
 * from a plain array, after tests of their own. The axis for the main graph's truth comes from
 * TrueBinAxis, not from the plot, so a misplaced x shows up too. Each check returns an empty
 * string when all agrees, otherwise a message for the first disagreement.
 */
#include "picture_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <tuple>
#include <utility>

#include "core/calibration.h"
#include "core/workspace.h"
#include "ui/window_handles.h"
#include "ui/graph.h"
#include "ui/veldran.h"

namespace walk {

namespace {

std::string Num(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.10g", v);
  return buffer;
}

// The pixel column of x in the visible range, -1 outside it; a value at the right end belongs to
// the last column, as the sampler draws it.
long long ColumnOf(double x, const Picture& p, int width) {
  // Written as a negation so that a NaN x is turned away as well.
  if (!(x >= p.xLo && x <= p.xHi)) return -1;
  if (x == p.xHi) return width - 1;
  const long long column = tk::PixelColumn(x, p.xLo, p.xHi, width);
  return column >= 0 && column < width ? column : -1;
}

// The span of values met in one pixel column; lo and hi mean nothing until any is set.
struct Column {
  bool any = false;
  double lo = 0.0, hi = 0.0;
  void Add(double v) {
    // A NaN taken as the first value would stick, since later min and max calls compare false
    // against it.
    if (std::isnan(v)) return;
    lo = any ? std::min(lo, v) : v;
    hi = any ? std::max(hi, v) : v;
    any = true;
  }
};

std::string Range(const Column& c) {
  return c.any ? Num(c.lo) + " .. " + Num(c.hi) : std::string("nothing");
}

}  // namespace

// width and height must be positive, as both divide the ranges. The ranges are tested first
// because the sampling and the tolerances rest on them. The y tolerance is one pixel: with y from
// 0 to 100 over 200 px it is 0.5, so a column whose data spans 2.0 .. 7.0 may be drawn as 2.4 ..
// 7.0 but not as 2.6 .. 7.0.
std::string CheckPicture(const Picture& p, int width, int height) {
  const std::string where = p.name + " at " + std::to_string(width) + " px over " + Num(p.xLo) +
                            " .. " + Num(p.xHi) + ": ";
  if (!(std::isfinite(p.xLo) && std::isfinite(p.xHi) && p.xLo < p.xHi))
    return where + "the x axis is no range";
  const double xSlack = (p.xHi - p.xLo) / width;  // within one pixel
  if (p.xLo < p.allowedLo - xSlack || p.xHi > p.allowedHi + xSlack)
    return where + "the x axis reaches beyond " + Num(p.allowedLo) + " .. " + Num(p.allowedHi);
  if (!(std::isfinite(p.yLo) && std::isfinite(p.yHi) && p.yLo < p.yHi))
    return where + "the y axis is no range";
  const double pixel = (p.yHi - p.yLo) / height;

  std::shared_ptr<const tk::MinMaxPyramid> pyramid = p.pyramid;
  // A pyramid is reused only when its count fits the drawn values. The count is the sole test; the
  // contents are taken as given.
  if (pyramid == nullptr || pyramid->count != p.drawnY.size())
    pyramid = std::make_shared<const tk::MinMaxPyramid>(tk::BuildMinMaxPyramid(p.drawnY));
  tk::SampledLine line;
  tk::SampleLine(p.drawnX, p.drawnY, *pyramid, p.xLo, p.xHi, width, &line);

  std::vector<Column> drawn(static_cast<std::size_t>(width)), truth(drawn.size());
  for (std::size_t k = 0; k < line.x.size(); ++k) {
    // Equal neighbours pass, since a column's low and high may share one x; a NaN x after the
    // first point fails.
    if (k > 0 && !(line.x[k] >= line.x[k - 1]))
      return where + "the line runs back from x " + Num(line.x[k - 1]) + " to " + Num(line.x[k]);
    const long long column = ColumnOf(line.x[k], p, width);
    // Points beyond the visible range belong to no column and are not held against the y axis
    // either.
    if (column < 0) continue;
    const double y = line.y[k];
    if (y < p.yLo - pixel || y > p.yHi + pixel)
      return where + "a point at x " + Num(line.x[k]) + ", y " + Num(y) +
             " lies outside the y axis " + Num(p.yLo) + " .. " + Num(p.yHi);
    drawn[static_cast<std::size_t>(column)].Add(y);
  }
  // The truth visits every raw value without the pyramid, so a narrow peak lost in sampling still
  // counts here.
  for (std::size_t i = 0; i < p.trueY.size(); ++i) {
    const double x = p.trueX ? p.trueX(i) : static_cast<double>(i);
    if (std::isnan(x)) continue;
    const long long column = ColumnOf(x, p, width);
    if (column >= 0) truth[static_cast<std::size_t>(column)].Add(p.trueY[i]);
  }
  for (std::size_t c = 0; c < drawn.size(); ++c) {
    const Column& d = drawn[c];
    const Column& t = truth[c];
    // A column must be empty on both sides or filled on both; then each end is compared on its
    // own.
    const bool agree =
        d.any == t.any &&
        (!d.any || (std::fabs(d.lo - t.lo) <= pixel && std::fabs(d.hi - t.hi) <= pixel));
    if (!agree)
      return where + "column " + std::to_string(c) + " (x " +
             Num(p.xLo + (p.xHi - p.xLo) * static_cast<double>(c) / width) + ") draws " + Range(d) +
             " where the data holds " + Range(t);
  }
  return {};
}

// In kHz, bin i lies at i * bandwidth / n: 4 bins over 1000 kHz sit at 0, 250, 500 and 750. In
// m/z, values must grow from the top bin downwards, and bins below the first break in that run
// become NaN, which CheckPicture leaves out.
std::vector<double> TrueBinAxis(std::size_t n, bool mz, double bandwidthKHz, double a, double b) {
  std::vector<double> x(n);
  if (!mz) {
    for (std::size_t i = 0; i < n; ++i) x[i] = (static_cast<double>(i) * bandwidthKHz) / n;
    return x;
  }
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (std::size_t i = 1; i < n; ++i)
    x[i] = core::MzOfBin(static_cast<double>(i), n, a, b, bandwidthKHz);
  // From the top bin down, as long as each bin lies above 0 and above its upper neighbour.
  std::size_t first = n;
  // For bins 1 to 4 at 900, -50, 300, 200 the run starts at bin 4, takes in bin 3 and stops at the
  // -50, so first is 3 and bins 1 and 2 lose their place, although 900 alone would fit.
  if (n > 1 && x[n - 1] > 0.0) first = n - 1;
  while (first > 1 && first < n && x[first - 1] > 0.0 && x[first - 1] > x[first]) --first;
  for (std::size_t i = 1; i < first && i < n; ++i) x[i] = nan;
  // Bin 0 has no computed m/z; it shares bin 1's place when the run reaches that far.
  if (n > 0) x[0] = first == 1 ? x[1] : nan;
  return x;
}

namespace {

// The high mass cutoff the calibration panel holds; 0 when none applies.
double PanelCutoff() {
  // Stays 0 when the panel is not there to be read.
  double cutoff = 0.0;
  if (gWindow.calibPanel > 0 && tk::PanelExists(gWindow.calibPanel))
    tk::GetCtrlVal(gWindow.calibPanel, CALIB_HMASS, &cutoff);
  return cutoff > 0.0 ? cutoff : 0.0;
}

// The m/z range the band allows: from its top frequency's m/z to the top of the m/z axis or the
// high mass cutoff, whichever the graph was given.
std::pair<double, double> AllowedMz(const std::vector<double>& axis) {
  const Workspace& w = gWorkspace;
  // Starting at minus infinity lets an axis without a finite bin drop out of the maximum below.
  double top = -std::numeric_limits<double>::infinity();
  for (double x : axis)
    if (std::isfinite(x)) top = std::max(top, x);
  const double lowest = std::min(w.mzLow, core::MzOfKHz(w.coeffA, w.coeffB, w.bandwidthKHz));
  // The largest candidate wins, so a graph reaching past the cutoff but within the axis is
  // accepted.
  return {lowest, std::max({top, w.mzHigh, w.highMassCutoff, PanelCutoff()})};
}

}  // namespace

// Applies only while both axes are set by hand; otherwise there are no fixed limits to compare
// with and the result is empty.
std::string CheckMainGraph(int width, int height) {
  const Workspace& w = gWorkspace;
  int xMode = 0, yMode = 0;
  double xLo = 0.0, xHi = 0.0, yLo = 0.0, yHi = 0.0;
  tk::GetAxisRange(gWindow.swiftPanel, SWIFT_WAVEFORM, &xMode, &xLo, &xHi, &yMode, &yLo, &yHi);
  if (xMode != tk::VAL_MANUAL || yMode != tk::VAL_MANUAL) return {};
  for (const tk::Plot& plot : tk::GetPlots(gWindow.swiftPanel, SWIFT_WAVEFORM)) {
    // A handle counts only while its plot is flagged as shown; other plots on the graph get 0 and
    // are skipped.
    const int kind = w.spectrumPlotShown && plot.handle == gWindow.spectrumPlot ? kSpectrumPlot
                     : w.outputPlotShown && plot.handle == gWindow.outputPlot   ? kOutputPlot
                                                                                : 0;
    if (kind == 0) continue;
    const std::span<const double> values = ValuesOfPlot(kind);
    // Both plots are drawn over the design's bins, which sit where the spectrum's bins do.
    if (values.size() != w.spectrum.size())
      return std::string(kind == kSpectrumPlot ? "the design" : "the actual output") + " shows " +
             std::to_string(values.size()) + " values over the band of a spectrum of " +
             std::to_string(w.spectrum.size()) + " bins";
    const std::vector<double> axis =
        TrueBinAxis(values.size(), w.mzMode != 0, w.bandwidthKHz, w.coeffA, w.coeffB);
    Picture p;
    p.name = std::string(kind == kSpectrumPlot ? "the design" : "the actual output") +
             (w.mzMode ? " in m/z" : " in kHz");
    p.drawnX = plot.x;
    p.drawnY = plot.Y();
    p.pyramid = tk::PlotPyramid(gWindow.swiftPanel, SWIFT_WAVEFORM, plot);
    // Holds axis by reference, which works because p and axis live in the same pass of the loop.
    p.trueX = [&axis](std::size_t i) { return axis[i]; };
    p.trueY = values;
    p.xLo = xLo, p.xHi = xHi, p.yLo = yLo, p.yHi = yHi;
    if (w.mzMode)
      std::tie(p.allowedLo, p.allowedHi) = AllowedMz(axis);
    else
      p.allowedLo = 0.0, p.allowedHi = w.bandwidthKHz;
    if (std::string fault = CheckPicture(p, width, height); !fault.empty())
      return fault + " (" + std::to_string(values.size()) + " bins over " + Num(w.bandwidthKHz) +
             " kHz, A " + Num(w.coeffA) + ", B " + Num(w.coeffB) + ", m/z limits " + Num(w.mzLow) +
             " .. " + Num(w.mzHigh) + ")";
  }
  return {};
}

// The title picks the rules: exactly "Ejection Map" gets an m/z axis reaching down to twice the
// band, whatever the mode. Points, spans and top axis are tested before any curve is compared.
std::string CheckGraphPopup(const std::string& title, const tk::GraphPopupContent& content,
                            int width, int height) {
  const Workspace& w = gWorkspace;
  const std::size_t n = content.Points();
  if (n == 0) return {};
  const tk::PlotAxis x = content.Axis();
  std::vector<double> axis(n);
  for (std::size_t i = 0; i < n; ++i) axis[i] = x(i);
  // Every shown point has its place on the axis of the mode, within the band.
  double allowedLo = 0.0, allowedHi = w.bandwidthKHz;
  const double bins = static_cast<double>(w.waveform.size() / 2);
  if (title == "Ejection Map") {
    allowedLo = core::MzOfKHz(w.coeffA, w.coeffB, 2.0 * w.bandwidthKHz);
    allowedHi = core::MzAxisTop(bins, w.coeffA, w.coeffB, w.bandwidthKHz);
  } else if (w.mzMode) {
    allowedLo = core::MzOfKHz(w.coeffA, w.coeffB, w.bandwidthKHz);
    // The profile's bins are the waveform's: half its samples.
    allowedHi = core::MzAxisTop(bins, w.coeffA, w.coeffB, w.bandwidthKHz);
    // Here the cutoff narrows the range, unlike in AllowedMz, where it can only widen it.
    if (PanelCutoff() > 0.0) allowedHi = std::min(allowedHi, PanelCutoff());
  }
  const double slack = (allowedHi - allowedLo) * 1e-9;
  // The negated test makes a NaN position fail too.
  for (std::size_t i = 0; i < n; ++i)
    if (!(axis[i] >= allowedLo - slack && axis[i] <= allowedHi + slack))
      return title + ": point " + std::to_string(i) + " at x " + Num(axis[i]) +
             " has no place on the axis of " + Num(allowedLo) + " .. " + Num(allowedHi);
  // The popup's ranges: x from end to end, y as the content fixes it or the curves reach.
  Picture p;
  p.xLo = std::min(axis.front(), axis.back());
  p.xHi = std::max(axis.front(), axis.back());
  // A single point, or points all at one x, would give a range of zero width, which CheckPicture
  // refuses.
  if (!(p.xHi > p.xLo)) p.xHi = p.xLo + 1.0;
  // Shaded spans: not empty, inside the shown x, one after another without overlapping.
  std::vector<std::pair<double, double>> spans;
  for (const tk::GraphPopupSpan& s : content.spans)
    spans.push_back({std::min(s.lo, s.hi), std::max(s.lo, s.hi)});
  // Once sorted, comparing each span with the one before is enough to find an overlap. Spans that
  // merely touch, such as 100 .. 200 and 200 .. 300, pass.
  std::sort(spans.begin(), spans.end());
  const double xSlack = (p.xHi - p.xLo) * 1e-9;
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const auto [lo, hi] = spans[i];
    if (!(lo < hi) || lo < p.xLo - xSlack || hi > p.xHi + xSlack ||
        (i > 0 && lo < spans[i - 1].second - xSlack))
      return title + ": shaded span " + Num(lo) + " .. " + Num(hi) +
             " is empty, outside the shown " + Num(p.xLo) + " .. " + Num(p.xHi) +
             " or over the one before";
  }
  // The top axis: finite and one way over the shown points; a frequency axis over m/z stays in
  // the band and its images, 0 .. twice the band.
  if (content.topOf) {
    double before = content.topOf(axis[0]);
    int direction = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const double top = content.topOf(axis[i]);
      const int d = top > before ? 1 : (top < before ? -1 : 0);
      const bool turns = d != 0 && direction != 0 && d != direction;
      // The first real change sets the direction and equal readings leave it alone: 5, 5, 7, 6
      // turns back at the 6.
      if (d != 0) direction = d;
      const bool outside = title == "Ejection Map" && !(top >= 0.0 && top <= 2.0 * w.bandwidthKHz);
      if (!std::isfinite(top) || turns || outside)
        return title + ": the top axis at point " + std::to_string(i) + " (x " + Num(axis[i]) +
               ") reads " + Num(top) + (turns ? ", turning back" : "") +
               (outside ? ", outside the band and its images" : "");
      before = top;
    }
  }
  // The points were already held against the band above, so the allowed range is simply the shown
  // one.
  p.allowedLo = p.xLo, p.allowedHi = p.xHi;
  double yLo = std::numeric_limits<double>::infinity(), yHi = -yLo;
  for (const tk::GraphPopupCurve& c : content.curves)
    for (double v : c.Values()) yLo = std::min(yLo, v), yHi = std::max(yHi, v);
  p.yLo = content.yMin < content.yMax ? content.yMin : yLo;
  // Flat curves get a y range one unit high, as an empty range would be refused.
  p.yHi = content.yMin < content.yMax ? content.yMax : (yHi > yLo ? yHi : yLo + 1.0);
  for (const tk::GraphPopupCurve& c : content.curves) {
    // A curve of another length cannot be paired with the axis point by point; it still counted
    // towards the y range.
    if (c.Values().size() != n) continue;
    p.name = title + " " + c.name;
    p.drawnX = x;
    p.drawnY = c.Values();
    p.pyramid = c.pyramid;
    p.trueX = [&axis](std::size_t i) { return axis[i]; };
    p.trueY = c.Values();
    if (std::string fault = CheckPicture(p, width, height); !fault.empty()) return fault;
  }
  return {};
}

// trueX stays unset, so CheckPicture places value i at x = i. Five values span 0 .. 4; a single
// value gets 0 .. 1 so that the range is not empty.
std::string CheckIndexPopup(const std::string& title, std::span<const double> values, int width,
                            int height) {
  if (values.empty()) return {};
  Picture p;
  p.name = title;
  p.drawnY = values;
  p.trueY = values;
  p.xLo = 0.0;
  p.xHi = std::max(1.0, static_cast<double>(values.size() - 1));
  p.allowedLo = p.xLo, p.allowedHi = p.xHi;
  const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
  p.yLo = *lo;
  // A constant array gets a range one unit high for the same reason.
  p.yHi = *hi > *lo ? *hi : *lo + 1.0;
  return CheckPicture(p, width, height);
}

}  // namespace walk
