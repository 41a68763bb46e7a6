/*
 * Reopens a saved design by running its recorded command again instead of loading its waveform.
 * The menu callback asks for a file and hands it to OpenDesignFile, which reads it, splits its
 * command into words and parses them with the command line's own parser. Those checks come before
 * the discard question, and only after a yes is the window put back to its start state and the
 * design made in it. A refusal therefore leaves the design in force untouched, while a failure
 * during the replay does not bring it back.
 */
#include "app/open_design.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "args.h"
#include "commands.h"
#include "core/workspace.h"
#include "ui/window_handles.h"
#include "session.h"
#include "synth/design_file.h"
#include "ui/graph.h"
#include "ui/history_view.h"
#include "ui/shell.h"
#include "ui/toolkit/toolkit.h"
#include "ui/veldran.h"

namespace {

constexpr const char* kTitle = "Open Design";

// Only for exits before StartFromTheStartState, because the text promises that nothing was
// changed.
void Refuse(const std::string& path, const std::string& why) {
  tk::MessagePopup(kTitle, path + "\nis refused: " + why + ".\nNothing was changed.",
                   tk::MessageKind::Warning);
}

// Gives nullopt only when the file cannot be opened. An empty file comes back as an empty string
// and is left to ParseDesignFile to judge.
std::optional<std::string> ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Only `text` is lowered, so `end` must be given in lower case: "RUN.SWF" matches ".swf". The size
// test keeps the backward comparison from running past the start of a shorter text.
bool EndsWith(const std::string& text, const std::string& end) {
  if (text.size() < end.size()) return false;
  return std::equal(end.rbegin(), end.rend(), text.rbegin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
}

// The command's words after "swiftgen design" as the command line parses them.
cli::Arguments ParseDesignWords(const std::vector<std::string>& words) {
  // The parser takes a main-style argv of writable char pointers, so the words are copied.
  // `copies` must not grow once the pointers are taken.
  std::vector<std::string> copies = words;
  std::vector<char*> argv;
  for (std::string& word : copies) argv.push_back(word.data());
  const cli::CommandWords& known = cli::kDesignWords;
  return cli::Parse(static_cast<int>(argv.size()), argv.data(), known.options, known.flags,
                    known.numeric);
}

// The command was written for a program just started: the design in force is given up (it asks
// no second time), every dialog is closed, the design mode is frequency, and the calibration may
// be set before the Set/Reset, as at start. The dialogs keep their values; the command sets
// every one it uses.
void StartFromTheStartState(const std::string& path) {
  gWorkspace.waveformUnsaved = 0;
  EndDesignLogAndShow("the design file " + path + " was opened");
  // The main panel stays up, since the replayed design is shown in it.
  for (int panel : tk::LoadedPanels())
    if (panel != gWindow.swiftPanel && tk::IsPanelVisible(panel)) tk::HidePanel(panel);
  ShowModeOfDesign(0);
  tk::SetMenuBarAttribute(gWindow.menuBar, MENU_SPEC_CALIB, tk::Attr::Dimmed, 0);
}

}  // namespace

bool OpenDesignFile(const std::string& chosen) {
  // From here on the messages name the design file, even when the user chose the waveform.
  const std::string path = EndsWith(chosen, ".swf") ? synth::DesignFilePath(chosen) : chosen;
  const std::optional<std::string> text = ReadWhole(path);
  if (!text) {
    Refuse(path, "it cannot be read");
    return false;
  }
  std::string why;
  const std::optional<synth::DesignFile> file = synth::ParseDesignFile(*text, &why);
  if (!file) {
    Refuse(path, "it is no design file: " + why);
    return false;
  }
  if (file->command.empty()) {
    Refuse(path, "it names no command (" + file->noCommand + ")");
    return false;
  }
  // The size test runs before the first word is read and also covers the read of the second word
  // below.
  const std::optional<std::vector<std::string>> words = synth::SplitCommandLine(file->command);
  if (!words || words->size() < 2 || (*words)[0] != "swiftgen") {
    Refuse(path, "its command is not a swiftgen command");
    return false;
  }
  if ((*words)[1] != "design") {
    Refuse(path, "it was written by \"swiftgen " + (*words)[1] +
                     "\", a series or a conversion, which is not one design to continue");
    return false;
  }
  // Words the program no longer accepts are refused before anything changes.
  cli::Arguments arguments;
  try {
    arguments = ParseDesignWords(*words);
  } catch (const cli::UsageError& e) {
    Refuse(path, std::string("the program no longer accepts its command: ") + e.what());
    return false;
  }
  // A no ends the call without a message; it is the last exit that leaves the window as it was.
  if (!MayDiscardDesign(kTitle)) return false;
  StartFromTheStartState(path);
  std::string said;  // what the replay's steps said on the way (an empty spectrum)
  try {
    // The session and the messages it recorded end with this block, so their text is gathered in
    // `said` for the popup below.
    cli::Session session{cli::Session::InWindow{}};
    cli::MakeDesign(session, arguments, false);
    for (const tk::ScriptedPopups::Shown& m : session.popups().messages())
      said += "\n" + m.title + ": " + m.text;
  } catch (const std::exception& e) {
    tk::MessagePopup(kTitle,
                     path + "\ncould not be replayed to its end: " + e.what() +
                         ".\nThe window holds the design as far as it went.",
                     tk::MessageKind::Warning);
    return false;
  }
  if (!said.empty())
    tk::MessagePopup(kTitle, "The design of " + path + " was made again; on the way:" + said,
                     tk::MessageKind::Warning);
  gWorkspace.waveformUnsaved = 0;  // the file beside the design file holds it
  // A design file that names no waveform is noted under its own path.
  NoteDocumentSaved(file->waveform.empty() ? path : file->waveform);
  SayWorkDone(std::string(kTitle) + ": " + std::filesystem::path(path).filename().string());
  return true;
}

void OpenDesign_Callback(int /*menuBar*/, int /*menuItem*/, void* /*callbackData*/, int /*panel*/) {
  const tk::FileSelectRequest request{.defaultDirectory = "",
                                      .defaultSpec = "*.design",
                                      .suggestedName = "",
                                      .typeList = "*.design;*.swf",
                                      .title = "Open Design",
                                      .button = tk::FileButton::Load,
                                      .restrictDirectory = false,
                                      .restrictExtension = false,
                                      .allowCancel = true,
                                      .allowMakeDirectory = false};
  std::string path;
  // Any other result, a cancel included, leaves everything as it is.
  if (tk::FileSelectPopup(request, &path) != tk::VAL_EXISTING_FILE_SELECTED) return;
  OpenDesignFile(path);
}

void RegisterOpenDesignHandlers() {
  tk::RegisterMenuCallback("OpenDesign_Callback", &OpenDesign_Callback);
}
