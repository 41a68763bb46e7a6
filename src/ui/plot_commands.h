// The Edit menu's plot commands for the main graph: Copy Plot (the picture on the clipboard),
// Export Plot… (PNG, SVG or PDF at the graph's size on the screen or a chosen one) and Export
// Data… (every point of the plotted curves as CSV, written off the user-interface thread).
#pragma once

void PlotCommands_Callback(int menuBar, int menuItem, void* callbackData, int panel);

// The lines of CSV in a block, which the progress display counts ("block 3 of 32").
inline constexpr int kExportLinesPerCount = 1 << 20;

void RegisterPlotCommandHandlers();
