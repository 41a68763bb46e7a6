/*
 * Turns the workspace waveform into a stored file and keeps the window's state in step with it.
 * Save Swift proposes a name built from the workspace, asks for a path, writes through StoreSwift
 * and only then marks the waveform saved, shows the stored size and offers the design file. The
 * saver for the discard question takes the same path, after running the Process dialog's handler
 * when no waveform is in force.
 */
#include "synth/waveform_file.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "history/design_log.h"
#include "core/workspace.h"
#include "ui/window_handles.h"
#include "synth/design_file.h"
#include "synth/ejection_window.h"
#include "synth/swf_file.h"
#include "synth/synthesis.h"
#include "ui/shell.h"
#include "ui/veldran.h"
#include "ui/toolkit/toolkit.h"

core::Result<synth::SwfWritten> StoreSwift(const std::string& path) {
  const Workspace& w = gWorkspace;
  // The sign test comes first, so a negative count never reaches the cast, which would turn it
  // into a huge size.
  if (w.numPoints <= 0 || w.waveform.size() != static_cast<std::size_t>(w.numPoints))
    return core::Outcome::Failed("there is no waveform of " + std::to_string(w.numPoints) +
                                 " samples to store (the waveform holds " +
                                 std::to_string(w.waveform.size()) + " samples)");
  tk::SetWaitCursor(1);
  // The optional gives the worker's result a place before it exists. The dereference below relies
  // on RunOffUiThread returning only after the lambda has run.
  std::optional<core::Result<synth::SwfWritten>> written;
  tk::RunOffUiThread([&] {
    written = synth::WriteSwf(path, w.numPoints, w.bandwidthKHz, w.generator, w.waveform, 0);
  });
  tk::SetWaitCursor(0);
  return std::move(*written);
}

std::string SuggestedSwiftName() {
  const Workspace& w = gWorkspace;
  const long long samples = w.numPoints;
  std::string points = std::to_string(samples);
  // Whole multiples of 1048576 are tested first, as they are multiples of 1024 too: 67108864 gives
  // "64M", 524288 gives "512K", 1000 stays "1000". Without the test for a positive count, 0 would
  // become "0M".
  if (samples > 0 && samples % (1 << 20) == 0)
    points = std::to_string(samples >> 20) + "M";
  else if (samples > 0 && samples % 1024 == 0)
    points = std::to_string(samples >> 10) + "K";
  // Three decimals at most (a Tektronix bandwidth is 12500 / g kHz), no trailing zeros.
  char buffer[64];
  const auto end =
      std::to_chars(buffer, buffer + sizeof buffer, w.bandwidthKHz, std::chars_format::fixed, 3);
  std::string bandwidth = end.ec == std::errc() ? std::string(buffer, end.ptr) : "0";
  // The three decimals guarantee a point that stops the stripping before the integer's own zeros:
  // "10000.000" becomes "10000." and then "10000", while "657.895" stays whole.
  bandwidth.erase(bandwidth.find_last_not_of('0') + 1);
  if (bandwidth.back() == '.') bandwidth.pop_back();
  return std::string("swift_") + (w.generator == core::Generator::kTektronix ? "Tek" : "NI") + "_" +
         points + "_" + bandwidth + "kHz.swf";
}

std::string StoredSizeText(const std::string& path) {
  std::error_code error;
  // The error_code overload does not throw; a size that cannot be read is shown as 0.0 MiB.
  // 134217728 bytes give 128.0.
  const std::uintmax_t bytes = std::filesystem::file_size(path, error);
  char size[32];
  std::snprintf(size, sizeof size, "%.1f MiB",
                error ? 0.0 : static_cast<double>(bytes) / 1048576.0);
  return std::to_string(gWorkspace.numPoints) + " samples, " + size;
}

namespace {

// Save Swift: true when the waveform was written.
bool SaveSwift() {
  const tk::FileSelectRequest request{.defaultDirectory = "",
                                      .defaultSpec = "*.swf",
                                      .suggestedName = SuggestedSwiftName(),
                                      .typeList = "",
                                      .title = "",
                                      .button = tk::FileButton::Save,
                                      .restrictDirectory = false,
                                      .restrictExtension = true,
                                      .allowCancel = true,
                                      .allowMakeDirectory = false};
  std::string path;
  if (tk::FileSelectPopup(request, &path) <= 0) return false;
  // The lambda bounds the life of the LongWork object: it ends with the write, before any message
  // box opens.
  const core::Result<synth::SwfWritten> stored = [&] {
    const tk::LongWork work(tk::LongWorkRequest{"Save Swift"});
    return StoreSwift(path);
  }();
  if (!stored) {
    tk::MessagePopup("Save Swift",
                     "The waveform could not be saved as\n" + path + "\n" + stored.why(),
                     tk::MessageKind::Error);
    return false;
  }
  gWorkspace.waveformUnsaved = 0;
  NoteDocumentSaved(path);
  tk::SetStatusText(
      gWindow.swiftPanel, tk::StatusField::Message,
      "Saved " + std::filesystem::path(path).filename().string() + ": " + StoredSizeText(path));
  if (!stored->note.empty())
    tk::MessagePopup("Save Swift", "The waveform was saved as\n" + path + "\n" + stored->note,
                     tk::MessageKind::Warning);
  synth::DesignFile design = synth::DesignFileOfLog(history::gDesignLog, path);
  design.sha256 = stored->sha256;  // what was written, so the file need not be read back
  design.eject = EjectCommandOfWorkspace(path);
  // The outcome of the design file does not affect the return value, which speaks for the waveform
  // alone.
  synth::WriteDesignFileIfWanted("Save Swift", path, std::move(design));
  return true;
}

}  // namespace

void SaveSwift_Callback(int /*menuBar*/, int /*menuItem*/, void* /*callbackData*/, int /*panel*/) {
  SaveSwift();
}

namespace {

// Save in the discard question: an unprocessed design is processed with the Process dialog's
// settings, then the waveform is saved as Save Swift saves it.
bool SaveDesignBeforeDiscard() {
  if (!WaveformInForce()) {
    // The handler's return value is not used; asking WaveformInForce again tells whether the
    // processing produced a waveform.
    Process_Callback(gWindow.processPanel, PROCESS_OK, tk::EVENT_COMMIT, nullptr, 0, 0);
    if (!WaveformInForce()) return false;
  }
  return SaveSwift();
}

}  // namespace

void RegisterWaveformFileHandlers() {
  tk::RegisterMenuCallback("SaveSwift_Callback", &SaveSwift_Callback);
  SetDesignSaver(&SaveDesignBeforeDiscard);
}
