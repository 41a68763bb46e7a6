// The main graph: the spectrum plot (red) and the output plot (blue) in kHz or
// m/z, the two cursors, the zoom commands and the design-mode switches.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>

namespace tk {
struct MinMaxPyramid;
}

inline constexpr int kSpectrumPlot = 1;
inline constexpr int kOutputPlot = 3;
// The plots' names in the graph's legend.
inline constexpr const char* kDesignLegend = "Design (%)";
inline constexpr const char* kOutputLegend = "Actual output (% of its peak)";

// Draws the first n values as the plot of the given kind against the x axis of
// the current mode (replacing the earlier plot of that kind).
void MakeGraph(const double* values, int n, int kind);
// The same with the values' min/max pyramid, built by the worker that made them off the
// user-interface thread (tk::BuildPlotPyramid), so that drawing them costs the window nothing.
void MakeGraph(const double* values, int n, int kind,
               std::shared_ptr<const tk::MinMaxPyramid> pyramid);
// MakeGraph of values that `owner` keeps alive and the plot takes over without a copy.
void MakeGraphOf(std::span<const double> values, std::shared_ptr<const void> owner, int kind,
                 std::shared_ptr<const tk::MinMaxPyramid> pyramid = nullptr);
// All the values the plot of `kind` was last drawn from, as MakeGraph was given them (in m/z mode
// the plot leaves out the bins off the m/z axis, core::FirstMzBin); empty when none is shown.
std::span<const double> ValuesOfPlot(int kind);
// MakeGraph of the whole spectrum as the spectrum plot.
void ResetMainPanel(int panel, int event);

// The x axis, and the SWIM dialog's range fields, named for the design mode in force.
void LabelModeAxis();

// The design mode set to mzMode as a switch sets it, without its calibration dialog and menus:
// the Set/Reset panel's switches, the view and cursors carried into the unit, the axis named.
void ShowModeOfDesign(int mzMode);

int Graph_Callback(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);
void Zoom_Callback(int menuBar, int menuItem, void* callbackData, int panel);
int Mode_callback(int panel, int control, int event, void* callbackData, int eventData1,
                  int eventData2);

// Two cursors on one spot (as they are before the first set-up) go to a third and two thirds
// of the view; the graph itself keeps each cursor inside the view.
void SpreadCoincidingCursors();

// The spectrum resized to `bins` (leading bins kept, added bins 0.0; with `clear` every bin 0.0)
// as the set-up and the calibration OK need it, off the user-interface thread as long work
// titled `title`: if a spectrum existed before, every plot leaves the main graph. When the memory
// cannot be had, a message titled `title` says so and false is returned with the spectrum and
// the graph as they were.
bool ResizeSpectrumForDesign(std::size_t bins, const std::string& title, bool clear = false);

void RegisterGraphHandlers();
