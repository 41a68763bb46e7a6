// Storing the workspace waveform as a .swf file: the "Save Swift" command and
// the routine every producer of waveform files calls (conversion, batches).
// The file format itself is synth/swf_file.h.
#pragma once

#include <string>

#include "core/outcome.h"
#include "synth/swf_file.h"

// Writes the workspace waveform (numPoints samples, bandwidthKHz, codes of the
// workspace's generator) to path,
// replacing a file of that name whole or not at all. Busy cursor on for the
// run, off at the end. A failure says why, in the system's words where the
// system refused ("Permission denied"). Refuses, writing nothing, unless the
// waveform holds exactly numPoints (> 0) samples: that is the Synthesized or
// Converted state, and in any other the count would not describe the samples.
// The file written carries what the operator should hear of a success (the
// file was written in place) and the SHA-256 of the bytes written.
core::Result<synth::SwfWritten> StoreSwift(const std::string& path);

// The file name Save Swift proposes for the workspace waveform: generator,
// samples and bandwidth, e.g. "swift_NI_512K_10000kHz.swf",
// "swift_Tek_64K_657.895kHz.swf".
std::string SuggestedSwiftName();

// What a stored waveform file holds, as the status bar says it: "67108864 samples, 128.0 MiB"
// (the workspace's numPoints and the file's size).
std::string StoredSizeText(const std::string& path);

// Menu handler of "Save Swift": a save dialog for a .swf name, then StoreSwift;
// a failure is shown in a message box naming the path and the reason, as is a
// file written in place.
void SaveSwift_Callback(int menuBar, int menuItem, void* callbackData, int panel);

void RegisterWaveformFileHandlers();
