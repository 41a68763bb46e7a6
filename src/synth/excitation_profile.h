// "Excitation Profile" (Edit menu): the spectrum of the codes Save Swift would
// write for the workspace waveform, in dB over the excited band, with the
// design drawn over it and the figures listed under the graph. The arithmetic
// is synth/profile_kernels.h; this module decides which waveform, generator and design
// belong together and what the operator sees.
#pragma once

#include <string>

#include "synth/profile_kernels.h"

// Offers the command for a waveform just made, and notes what made it: a
// synthesis of the spectrum (fromDesign, coded for the workspace's generator)
// or a stored data file (no design; coded for the generator its file was
// written for). Called by the Process OK and by the conversion. The note holds
// as long as the workspace waveform is the one noted; a waveform that came
// another way (the last member of a batch) is profiled with the workspace's
// generator, and with the spectrum as its design when their sizes agree.
void OfferExcitationProfile(bool fromDesign, core::Generator generator);

// The profile of the workspace waveform as Save Swift would code it; *withDesign
// tells whether the workspace spectrum served as its design. A record with an
// error when there is no waveform of numPoints samples.
synth::ExcitationProfile ProfileOfWorkspace(bool* withDesign);

// The request ProfileOfWorkspace makes: the workspace waveform coded for the generator noted
// for it, and the workspace spectrum as its design when *withDesign. Empty, or what is wrong.
std::string WorkspaceProfileRequest(synth::ProfileRequest* request, bool* withDesign);

// Menu handler of MENU_GRAPH_PROFILE: the popup graph with the figures, or a
// message saying why there is none.
void ExcitationProfile_Callback(int menuBar, int menuItem, void* callbackData, int panel);

void RegisterExcitationProfileHandlers();
