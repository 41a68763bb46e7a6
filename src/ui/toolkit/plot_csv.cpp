/*
 * Turns plotted curves into CSV text on disk. CurvesOfGraph collects a graph's plots as curves,
 * and WritePlotCsv lays them side by side, one text line per index, through a memory buffer into a
 * file that gets its final name last. Only CurvesOfGraph reads the graph's state, so gathering the
 * curves and writing them can happen at different times.
 */
#include "ui/toolkit/plot_csv.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>

#include "ui/toolkit/graph_control.h"
#include "ui/toolkit/model.h"

namespace tk {

namespace {

// A title with a comma or a quote is quoted, its quotes doubled.
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\n") == std::string::npos) return text;
  std::string quoted = "\"";
  // The title A "b" becomes "A ""b""" here.
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Lines between two progress reports.
constexpr std::size_t kProgressLines = 1 << 20;

}  // namespace

std::string WritePlotCsv(const std::string& path, const std::string& xName,
                         const std::vector<CsvCurve>& curves,
                         const std::function<bool(std::size_t, std::size_t)>& progress) {
  std::size_t rows = 0;
  bool oneLength = true;
  for (const CsvCurve& c : curves) {
    oneLength = oneLength && c.y.size() == curves.front().y.size();
    rows = std::max(rows, c.y.size());
  }
  // Written beside the file and put in its place once whole: a failed or stopped write leaves an
  // earlier file of that name as it was.
  const std::string part = path + ".part";
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(part.c_str(), "wb"));
  if (!file) return "The file " + path + " could not be opened for writing.";
  std::string line;
  for (std::size_t k = 0; k < curves.size(); ++k) {
    // With curves a and b of lengths 3 and 2 the header is x,a,x,b and the row for i = 2 ends in
    // two empty cells: 2,ya,, so the columns stay aligned. With equal lengths it is x,a,b.
    if (k == 0 || !oneLength) line += (line.empty() ? "" : ",") + CsvField(xName);
    line += "," + CsvField(curves[k].name);
  }
  if (curves.empty()) line = CsvField(xName);
  line += '\n';
  // Lines are gathered in a buffer of about a megabyte and written together.
  std::string buffer = line;
  buffer.reserve((1 << 20) + 256);
  const auto number = [&buffer](double v) {
    char text[32];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, v);
    buffer.append(text, r.ptr);
  };
  bool ok = true, stopped = false;
  for (std::size_t i = 0; i < rows && ok && !stopped; ++i) {
    for (std::size_t k = 0; k < curves.size(); ++k) {
      const CsvCurve& c = curves[k];
      const bool has = i < c.y.size();
      if (k > 0) buffer += ',';
      if (k == 0 || !oneLength) {
        if (has) number(c.x ? c.x(i) : static_cast<double>(i));
        buffer += ',';
      }
      if (has) number(c.y[i]);
    }
    buffer += '\n';
    if (buffer.size() >= (1 << 20)) {
      ok = std::fwrite(buffer.data(), 1, buffer.size(), file.get()) == buffer.size();
      buffer.clear();
    }
    // Counted in whole rows, so a plot of fewer than 1048576 rows never calls progress and cannot
    // be stopped.
    if (progress && (i + 1) % kProgressLines == 0) stopped = progress(i + 1, rows);
  }
  if (ok && !stopped)
    ok = std::fwrite(buffer.data(), 1, buffer.size(), file.get()) == buffer.size();
  // The call stands before `&& ok` so that it runs even after a failed write; the close below does
  // the same.
  ok = std::fflush(file.get()) == 0 && ok;
  // release() hands the stream over, otherwise FileCloser would close it a second time. Closing
  // can still report a write error, so it comes before the rename.
  ok = std::fclose(file.release()) == 0 && ok;
  if (ok && !stopped && std::rename(part.c_str(), path.c_str()) == 0) return {};
  std::remove(part.c_str());
  return stopped ? "Stopped." : "The file " + path + " could not be written in full.";
}

std::vector<CsvCurve> CurvesOfGraph(int panel, int control) {
  const GraphState& g = GraphRef(panel, control);
  std::vector<CsvCurve> curves;
  for (const Plot& p : g.plots)
    curves.push_back({p.name.empty() ? g.yName : p.name, p.x, p.Y(), p.y.owner});
  return curves;
}

}  // namespace tk
