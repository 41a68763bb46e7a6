/*
 * Lets the user pick a .swf file, turns its codes into samples and makes them the workspace's
 * waveform. The menu callback only asks for the path; OpenWaveformFile does the rest. Reading,
 * guessing the generator and decoding fill local variables, and gWorkspace is written only once
 * all of that has succeeded, so a failed read leaves the current waveform as it was.
 */
#include "synth/open_waveform.h"

#include <filesystem>
#include <optional>

#include "core/big_arrays.h"
#include "history/design_log.h"
#include "core/workspace.h"
#include "synth/excitation_profile.h"
#include "synth/swf_file.h"
#include "synth/swf_generator.h"
#include "ui/history_view.h"
#include "ui/shell.h"
#include "ui/toolkit/toolkit.h"

namespace {

constexpr const char* kTitle = "Open Waveform";

}  // namespace

// Code 1 becomes 1.5 / 32767 and code -1 becomes -1.5 / 32767, so scaling back and truncating
// toward zero returns the same code. Code 0 has no side to lean to and stays exactly 0.
double SampleOfNICode(int16_t code) {
  if (code == 0) return 0.0;
  return (static_cast<double>(code) + (code > 0 ? 0.5 : -0.5)) / 32767.0;
}

// One code spans 2 / 4095 of the scale, so code 0 gives 1 / 4095 - 1, half a step above -1.
double SampleOfTekCode(uint16_t code) {
  return 2.0 * (static_cast<double>(code) + 0.5) / 4095.0 - 1.0;
}

bool OpenWaveformFile(const std::string& path) {
  if (!MayDiscardDesign(kTitle)) return false;
  const std::string name = std::filesystem::path(path).filename().string();
  // Read and decoded whole before the workspace takes anything, off the user-interface thread:
  // 64M samples take seconds.
  std::optional<core::Result<synth::SwfContents>> read;
  synth::SwfGeneratorGuess guess;
  core::BigArray samples;
  bool room = true;
  {
    const tk::LongWork work(tk::LongWorkRequest{kTitle});
    tk::SetLongWorkStep("reading " + name);
    // The lambda fills the locals by reference and they are read right after this call, which
    // therefore has to return only when the lambda is done.
    tk::RunOffUiThread([&] {
      read = synth::ReadSwf(path);
      if (!*read) return;
      guess = synth::GuessSwfGenerator(**read);
      const std::vector<uint16_t>& codes = (*read)->codes;
      room = core::ResizeBigArray(samples, codes.size());
      if (!room) return;
      for (std::size_t i = 0; i < codes.size(); ++i)
        samples[i] = guess.generator == core::Generator::kTektronix
                         ? SampleOfTekCode(codes[i])
                         : SampleOfNICode(static_cast<int16_t>(codes[i]));
    });
  }
  if (!read || !*read || !room) {
    // A read that succeeded gets here only when the resize failed, hence the memory text;
    // otherwise the reader's own reason is shown.
    ReportFileGaveNothing(kTitle, path,
                          read && *read ? "not enough memory"
                          : read        ? read->why()
                                        : "",
                          "workspace");
    return false;
  }
  Workspace& w = gWorkspace;
  w.numPoints = (*read)->numPoints;
  w.bandwidthKHz = (*read)->bandwidthHz / 1000.0;
  // Swapping avoids copying the samples; the former waveform is left in the local array and goes
  // when the function returns.
  w.waveform.swap(samples);
  w.generator = guess.generator;
  TakeShownCalibration();
  EnterPhase(core::Phase::kConverted, PhaseStep::kSeriesOrConversion);
  history::WaveformSource source;
  const std::string absolute = std::filesystem::absolute(path).lexically_normal().string();
  source.history = {"Opened from " + absolute + " for the " + core::GeneratorName(guess.generator) +
                    " generator"};
  EndDesignLogAndShow(kOpenedReason + absolute, std::move(source));
  w.waveformUnsaved = 0;  // the file holds it
  OfferExcitationProfile(false, guess.generator);
  NoteDocumentSaved(path);
  SayWorkDone(std::string(kTitle) + ": " + name + ", " + std::to_string(w.numPoints) +
              " samples for the " + core::GeneratorName(guess.generator) + " generator");
  return true;
}

void OpenWaveform_Callback(int /*menuBar*/, int /*menuItem*/, void* /*callbackData*/,
                           int /*panel*/) {
  const tk::FileSelectRequest request{.defaultDirectory = "",
                                      .defaultSpec = "*.swf",
                                      .suggestedName = "",
                                      .typeList = "*.swf",
                                      .title = kTitle,
                                      .button = tk::FileButton::Load,
                                      .restrictDirectory = false,
                                      .restrictExtension = false,
                                      .allowCancel = true,
                                      .allowMakeDirectory = false};
  std::string path;
  if (tk::FileSelectPopup(request, &path) != tk::VAL_EXISTING_FILE_SELECTED) return;
  // The result can be dropped, since a failed read has already been reported inside.
  OpenWaveformFile(path);
}

void RegisterOpenWaveformHandlers() {
  tk::RegisterMenuCallback("OpenWaveform_Callback", &OpenWaveform_Callback);
}
