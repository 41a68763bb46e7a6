// File, "Open Waveform...": a .swf file read into the window as the waveform in force, so that
// the excitation profile and the ejection map are offered for it. A waveform file holds no
// design: the design commands go until the next Set/Reset, as after a conversion.
#pragma once

#include <cstdint>
#include <string>

// The sample a code stands for, half a code inside its step, so that Save Swift codes it back to
// the same code.
double SampleOfNICode(int16_t code);
double SampleOfTekCode(uint16_t code);

// What the design file of a saved waveform that was opened from a file says instead of a
// command: no command writes such bytes again.
inline constexpr const char* kOpenedReason = "the waveform was opened from ";

// Opens the waveform file at `path` (after the question before a design is lost). A file that is
// not one is refused with the reason in a message, and nothing is changed. The generator is
// read from the codes or the header, as swiftgen info reads it. True when the window took it.
bool OpenWaveformFile(const std::string& path);

void OpenWaveform_Callback(int menuBar, int menuItem, void* callbackData, int panel);

void RegisterOpenWaveformHandlers();
