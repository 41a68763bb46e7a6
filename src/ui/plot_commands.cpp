/*
 * Routes three menu items through one callback to copying the graph's picture, saving it, or
 * writing its curves as CSV. Both exports ask for a path first and end silently when none is
 * given. Failures come back as text, empty meaning success, and go to a popup, while success is
 * reported through SayWorkDone.
 */
#include "ui/plot_commands.h"

#include <string>
#include <vector>

#include "core/workspace.h"
#include "ui/window_handles.h"
#include "ui/shell.h"
#include "ui/toolkit/plot_csv.h"
#include "ui/toolkit/toolkit.h"
#include "ui/veldran.h"

namespace {

constexpr const char* kExportPlotTitle = "Export Plot";
constexpr const char* kExportDataTitle = "Export Data";

void CopyPlot() {
  if (tk::CopyGraphPicture(gWindow.swiftPanel, SWIFT_WAVEFORM)) SayWorkDone("Plot copied");
}

void ExportPlot() {
  const std::string path =
      tk::SavePathPopup(kExportPlotTitle, "*.png", "*.svg;*.pdf", "spectrum.png");
  if (path.empty()) return;
  int width = 0, height = 0;
  tk::GetGraphPictureSize(gWindow.swiftPanel, SWIFT_WAVEFORM, &width, &height);
  // The popup starts from the graph's present size and may change both numbers, which then serve
  // the saving and the closing message.
  if (!tk::PictureSizePopup(kExportPlotTitle, &width, &height)) return;
  const std::string failed =
      tk::SaveGraphPicture(gWindow.swiftPanel, SWIFT_WAVEFORM, path, width, height);
  if (!failed.empty()) {
    tk::MessagePopup(kExportPlotTitle, failed, tk::MessageKind::Error);
    return;
  }
  SayWorkDone("Plot written to " + path + " (" + std::to_string(width) + " x " +
              std::to_string(height) + ")");
}

// The curves are read where they are (the spectrum, the output plot's own values) by a worker
// while the window paints and offers Cancel: at 32M bins no second copy of them is made.
void ExportData() {
  if (tk::GetPlots(gWindow.swiftPanel, SWIFT_WAVEFORM).empty()) {
    tk::MessagePopup(kExportDataTitle,
                     "The graph shows no curve yet; a design operation draws the spectrum.");
    return;
  }
  const std::string path = tk::SavePathPopup(kExportDataTitle, "*.csv", "", "spectrum.csv");
  if (path.empty()) return;
  const std::vector<tk::CsvCurve> curves = tk::CurvesOfGraph(gWindow.swiftPanel, SWIFT_WAVEFORM);
  std::size_t points = 0;
  // The longest curve sets the count, not the sum: curves of 1000 and 400 points give 1000.
  for (const tk::CsvCurve& c : curves) points = std::max(points, c.y.size());
  std::string xName;
  tk::GetCtrlAttribute(gWindow.swiftPanel, SWIFT_WAVEFORM, tk::Attr::XName, &xName);
  std::string failed;
  {
    // The inner block ends the long work before any message or popup below appears.
    const tk::LongWork work(tk::LongWorkRequest{kExportDataTitle, true});
    tk::SetLongWorkStep(std::to_string(points) + " points, block");
    // Rounded up so a partly filled last block counts: 2,500,000 points at 1,048,576 per block
    // make 3.
    const int total = static_cast<int>((points + kExportLinesPerCount - 1) / kExportLinesPerCount);
    // The lambda holds references to locals and fills failed, so this call has to last until the
    // worker is done.
    tk::RunOffUiThread([&] {
      failed = tk::WritePlotCsv(path, xName, curves, [total](std::size_t done, std::size_t) {
        return tk::LongWorkBetweenItems(static_cast<int>(done / kExportLinesPerCount), total);
      });
    });
  }
  // A cancel is told from an error by this exact text; if WritePlotCsv worded it otherwise,
  // cancelling would raise the error popup.
  if (failed == "Stopped.") {
    SayWorkDone("Export Data cancelled; nothing was written");
    return;
  }
  if (!failed.empty()) {
    tk::MessagePopup(kExportDataTitle, failed, tk::MessageKind::Error);
    return;
  }
  SayWorkDone("Data of " + std::to_string(curves.size()) +
              (curves.size() == 1 ? " curve, " : " curves, ") + std::to_string(points) +
              " points, written to " + path);
}

}  // namespace

void PlotCommands_Callback(int /*menuBar*/, int menuItem, void* /*callbackData*/, int /*panel*/) {
  // An item matching none of the three does nothing.
  if (menuItem == MENU_GRAPH_CP) CopyPlot();
  if (menuItem == MENU_GRAPH_EXPORTPLOT) ExportPlot();
  if (menuItem == MENU_GRAPH_EXPORTDATA) ExportData();
}

void RegisterPlotCommandHandlers() {
  tk::RegisterMenuCallback("PlotCommands_Callback", &PlotCommands_Callback);
}
