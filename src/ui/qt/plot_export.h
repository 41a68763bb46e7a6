// Pictures of a QCustomPlot: on the clipboard, or in a PNG, SVG or PDF file at a chosen size.
// A size other than the screen's lays the plot out afresh at that size, so its lines are
// sampled for the picture's own width, and then back.
#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "ui/toolkit/plot_csv.h"

class QCustomPlot;
class QDialogButtonBox;
class QWidget;

namespace qtview {

void CopyPlotPicture(QCustomPlot* plot);

// Writes the picture at width x height pixels (0 or less: the plot's size on the screen) in the
// format of the path's extension (.png, .svg, .pdf, any letter case); returns what went wrong,
// empty when the file was written.
QString SavePlotPicture(QCustomPlot* plot, const QString& path, int width, int height);

// A small dialog titled `title` with "Width" and "Height" in pixels, proposed as *width x *height;
// false when cancelled.
bool AskPictureSize(QWidget* parent, const QString& title, int* width, int* height);

// Writes the curves as CSV on a worker thread while a progress dialog over `parent` counts the
// lines and offers Cancel; returns what went wrong, empty when the file was written.
QString WriteCsvShowingProgress(QWidget* parent, const QString& title, const std::string& path,
                                const std::string& xName, const std::vector<tk::CsvCurve>& curves);

// A popup's plot commands: "Copy Plot", "Export Plot…" and "Export Data…" among its buttons (each
// with a mnemonic; Ctrl+C on the plot copies too). `curves` gives the data behind the lines as
// they are drawn, `xName` the x column's title; `title` names the messages and dialogs.
void AddPlotButtons(QDialogButtonBox* buttons, QCustomPlot* plot, const std::string& title,
                    const std::string& xName,
                    const std::function<std::vector<tk::CsvCurve>()>& curves);

// "Name (unit)" from a curve's name and the unit in its axis' name ("Level (dB)" gives "(dB)").
std::string ColumnTitle(const std::string& name, const std::string& axisName);

}  // namespace qtview
