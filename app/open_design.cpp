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
#include "session.h"
#include "synth/design_file.h"
#include "ui/shell.h"
#include "ui/toolkit/toolkit.h"
#include "ui/veldran.h"

namespace {

constexpr const char* kTitle = "Open Design";

void Refuse(const std::string& path, const std::string& why) {
  tk::MessagePopup(kTitle, path + "\nis refused: " + why + ".\nNothing was changed.",
                   tk::MessageKind::Warning);
}

std::optional<std::string> ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool EndsWith(const std::string& text, const std::string& end) {
  if (text.size() < end.size()) return false;
  return std::equal(end.rbegin(), end.rend(), text.rbegin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
}

// The command's words after "swiftgen design" as the command line parses them.
cli::Arguments ParseDesignWords(const std::vector<std::string>& words) {
  std::vector<std::string> copies = words;
  std::vector<char*> argv;
  for (std::string& word : copies) argv.push_back(word.data());
  const cli::CommandWords& known = cli::kDesignWords;
  return cli::Parse(static_cast<int>(argv.size()), argv.data(), known.options, known.flags,
                    known.numeric);
}

}  // namespace

bool OpenDesignFile(const std::string& chosen) {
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
  if (!MayDiscardDesign(kTitle)) return false;
  // The design given up no longer holds the calibration: the replay may set it before its
  // Set/Reset, as at start.
  tk::SetMenuBarAttribute(gWorkspace.menuBar, MENU_SPEC_CALIB, tk::Attr::Dimmed, 0);
  try {
    cli::Session session{cli::Session::InWindow{}};
    // The design in force was given up just now: its set-up asks no second time.
    if (DesignWouldBeLost()) session.popups().AnswerChoice(1);
    cli::MakeDesign(session, arguments);
  } catch (const std::exception& e) {
    tk::MessagePopup(kTitle,
                     path + "\ncould not be replayed to its end: " + e.what() +
                         ".\nThe window holds the design as far as it went.",
                     tk::MessageKind::Warning);
    return false;
  }
  gWorkspace.waveformUnsaved = 0;  // the file beside the design file holds it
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
  if (tk::FileSelectPopup(request, &path) != tk::VAL_EXISTING_FILE_SELECTED) return;
  OpenDesignFile(path);
}

void RegisterOpenDesignHandlers() {
  tk::RegisterMenuCallback("OpenDesign_Callback", &OpenDesign_Callback);
}
