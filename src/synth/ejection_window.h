// "Ejection Map" (Edit menu): the "Instrument" dialog, then the map of the workspace waveform
// as Save Swift would code it, plotted as radius against m/z with the figures beside it. The
// arithmetic is synth/ejection_map.h; the figures are the lines `swiftgen eject` prints for
// the saved file (the notches those its design file asks for, else found in the coded spectrum).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "synth/ejection_map.h"

// The instrument dialog's panel, in its own panel file.
inline constexpr const char* kEjectionPanelFile = "ejection.uir";
inline constexpr int INSTRUMENT = 1;
inline constexpr int INSTRUMENT_CELL = 1;
inline constexpr int INSTRUMENT_BETA = 2;
inline constexpr int INSTRUMENT_SPACING = 3;
inline constexpr int INSTRUMENT_RADIUS = 4;
inline constexpr int INSTRUMENT_FULLSCALE = 5;
inline constexpr int INSTRUMENT_GAIN = 6;
inline constexpr int INSTRUMENT_DRIVE = 7;
inline constexpr int INSTRUMENT_AMPLITUDE = 8;
inline constexpr int INSTRUMENT_DAC = 9;
inline constexpr int INSTRUMENT_FIELD = 10;
inline constexpr int INSTRUMENT_ACOEF = 11;
inline constexpr int INSTRUMENT_BCOEF = 12;
inline constexpr int INSTRUMENT_CHARGE = 13;
inline constexpr int INSTRUMENT_MARGIN = 14;
inline constexpr int INSTRUMENT_KEEP = 15;
inline constexpr int INSTRUMENT_CRITERION = 16;
inline constexpr int INSTRUMENT_SHIFT = 17;
inline constexpr int INSTRUMENT_OK = 18;
inline constexpr int INSTRUMENT_CANCEL = 19;
inline constexpr int INSTRUMENT_CSV = 20;
inline constexpr int INSTRUMENT_IONS = 21;

// The instrument the dialog's fields describe, with the workspace's calibration.
synth::Instrument InstrumentOfDialog(int panel);

// The m/z of the dialog's ion list (numbers separated by commas or blanks); false when an entry
// is not a number.
bool IonsOfDialog(int panel, std::vector<double>* ions);

// The map of the workspace waveform under an instrument, with listed ions; an error when there
// is no waveform.
synth::EjectionMap EjectionMapOfWorkspace(const synth::Instrument& instrument,
                                          std::span<const double> ions = {});

// The `swiftgen eject` line that makes again the last map shown for the workspace waveform,
// for the waveform saved as swfPath (named without its directory, as the design file's command
// names it); empty when no map was shown for this waveform.
std::string EjectCommandOfWorkspace(const std::string& swfPath);

// A new workspace waveform: the last map is not of it.
void ForgetEjectionMap();

// The words of that line for an instrument and generator.
std::vector<std::string> EjectCommandWords(const std::string& swf,
                                           const synth::Instrument& instrument,
                                           core::Generator generator, std::span<const double> ions);

// Menu handler of MENU_GRAPH_EJECT: the instrument dialog, remembered between runs.
void EjectionMap_Callback(int menuBar, int menuItem, void* callbackData, int panel);

void RegisterEjectionMapHandlers();
