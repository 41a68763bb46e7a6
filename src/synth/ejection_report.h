// The ejection map as text: the lines `swiftgen eject` prints and the window's panel shows, and
// the CSV of the listed ions or of every point of the map. Numbers are written with a '.'
// whatever the process locale.
#pragma once

#include <string>
#include <vector>

#include "synth/ejection_map.h"
#include "synth/profile_report.h"

namespace synth {

// The waveform and instrument, the ranges in increasing m/z, one line per notch, one per
// listed ion, the operating window, what keep / eject asked (when asked), the flags and where
// the model stops. A range's two m/z ends have four decimals, or as many more as tell them
// apart. A failed map gives the single line "Error: <what is wrong>".
std::vector<std::string> FormatEjectionLines(const EjectionMap& map, bool asked);

// The header "mz,frequency_khz,final_radius_cm,peak_radius_cm,status".
inline constexpr const char* kEjectionCsvHeader =
    "mz,frequency_khz,final_radius_cm,peak_radius_cm,status";

// Writes the header and one row per listed ion (with ions), or per point of the map in
// increasing m/z (the shortest numbers that read back the same), as core::OutputFile writes: a
// failed map writes nothing, a failed write leaves an existing file as it was.
core::Outcome WriteEjectionCsv(const std::string& path, const EjectionMap& map);

// Why a cell radius cannot be: above half the electrode spacing, where the plates stand. `name`
// is the option or field that gave it; empty when the radius reaches the plates or stays inside.
std::string RadiusBeyondPlates(const std::string& name, double radiusCm, double spacingCm);

}  // namespace synth
