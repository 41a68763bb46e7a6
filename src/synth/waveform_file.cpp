#include "synth/waveform_file.h"

#include <cstddef>

#include "core/design_log.h"
#include "core/workspace.h"
#include "synth/design_file.h"
#include "synth/swf_file.h"
#include "ui/toolkit/toolkit.h"

bool StoreSwift(const std::string& path, std::string* errorText, std::string* note) {
  const Workspace& w = gWorkspace;
  tk::SetWaitCursor(1);
  std::string error;
  if (w.numPoints <= 0 || w.waveform.size() != static_cast<std::size_t>(w.numPoints)) {
    error = "there is no waveform of " + std::to_string(w.numPoints) +
            " samples to store (the waveform holds " + std::to_string(w.waveform.size()) +
            " samples)";
  } else {
    const synth::WriteResult written =
        synth::WriteSwf(path, w.numPoints, w.bandwidthKHz, w.useTekArb != 0, w.waveform, 0);
    if (!written.ok) error = written.errorText;
    if (note != nullptr) *note = written.note;
  }
  tk::SetWaitCursor(0);
  if (errorText != nullptr) *errorText = error;
  return error.empty();
}

void SaveSwift_Callback(int /*menuBar*/, int /*menuItem*/, void* /*callbackData*/, int /*panel*/) {
  tk::FileSelectRequest request;
  request.defaultSpec = "*.swf";
  request.button = tk::FileButton::Save;
  request.restrictExtension = true;
  request.allowCancel = true;
  request.allowMakeDirectory = false;
  std::string path;
  if (tk::FileSelectPopup(request, &path) <= 0) return;
  std::string error;
  std::string note;
  if (!StoreSwift(path, &error, &note)) {
    tk::MessagePopup("Save Swift", "The waveform could not be saved as\n" + path + "\n" + error);
    return;
  }
  if (!note.empty())
    tk::MessagePopup("Save Swift", "The waveform was saved as\n" + path + "\n" + note);
  synth::WriteDesignFileIfWanted("Save Swift", path,
                                 synth::DesignFileOfLog(core::gDesignLog, path));
}

void RegisterWaveformFileHandlers() {
  tk::RegisterMenuCallback("SaveSwift_Callback", &SaveSwift_Callback);
}
