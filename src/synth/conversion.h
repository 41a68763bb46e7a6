// The stored-data conversion: an acquisition data file (.dat) becomes a waveform file for the
// generator chosen on the "Select AWG" panel. The samples themselves are the waveform, scaled to
// a peak magnitude of 1; the bandwidth is moved onto that generator's clock grid
// (synth/dat_reader.h) and the file carries that generator's sample codes.
#pragma once

#include "core/generator.h"

// Handler of AWG_TEKARB, AWG_NIARB (the two act as one choice, kept in the workspace's
// conversionGenerator) and AWG_DONE
// (discards the panel and converts for the generator it shows ticked).
int AWGcallback(int panel, int control, int event, void* callbackData, int eventData1,
                int eventData2);

// Panel handler of the AWG panel: its close box ends the conversion with a message.
int AwgPCallback(int panel, int event, void* callbackData, int eventData1, int eventData2);

// The conversion for a generator. Asks for the data file, checks
// it whole before the workspace takes anything (a bad file gets a message and changes nothing),
// shows the "Check Data" plot, asks for the output name and stores the file.
void FinishSwiftSave(core::Generator generator);

void RegisterConversionHandlers();
