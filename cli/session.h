// A headless session of the program: the same panels and handlers as the
// window, driven the way an operator drives them. Dialog answers come from the
// command line; a message box the program raises ends the command as failed.
#pragma once

#include <string>

#include "core/operation_result.h"

#include "args.h"
#include "ui/toolkit/scripted_popups.h"
#include "ui/toolkit/toolkit.h"

namespace cli {

// Reports the batch progress slide on stderr while a batch runs.
class ProgressView : public tk::View {
 public:
  void ControlChanged(int panel, int control) override;
  void Enable(bool show) { show_ = show; }
  void Finish();

 private:
  bool show_ = false;
  bool shown_ = false;
  double startSeconds_ = -1.0;
};

// A directory of its own under the temporary directory, "PREFIX-PID-XXXXXX", removed with what it
// holds (also on SIGINT, SIGTERM, SIGHUP); one that a process ended by SIGKILL left is removed
// by the next of the same prefix.
struct TemporaryDirectory {
  std::string path;
  explicit TemporaryDirectory(const std::string& prefix);
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
};

// Where the warnings of ConcludeMessages go ("TITLE: TEXT", on one line) instead of stderr, for a
// host that tells its user in its own way; nullptr: stderr.
using WarningSink = void (*)(const std::string& warning);
void SetWarningSink(WarningSink sink);

class Session {
 public:
  explicit Session(bool showProgress);
  // A session in the running window: its panels and its view stay, only the popups are the
  // session's until it ends.
  struct InWindow {};
  explicit Session(InWindow);
  ~Session();

  tk::ScriptedPopups& popups() { return popups_; }

  void ChooseMenu(int item, const std::string& why);
  // The same, leaving the messages the command raises for ConcludeMessages.
  void ChooseMenuKeepingMessages(int item, const std::string& why);
  // Presses a button, leaving the messages its handler raises for ConcludeMessages.
  void ClickKeepingMessages(int panel, int control);
  // Types a value into a field and presses Enter; a value outside the field's
  // range is a usage error naming `option` (the dialog would not take it).
  void Enter(int panel, int control, double value, const std::string& option);
  // Picks a ring item by its label as shown (spaces and "*" ignored, any
  // letter case) or by its value; anything else is a usage error.
  void Pick(int panel, int control, const std::string& text, const std::string& option);
  // The index of the item Pick would pick.
  int RingIndex(int panel, int control, const std::string& text, const std::string& option);
  void Click(int panel, int control);
  // Presses a toggle once.
  void Toggle(int panel, int control);
  // Drags a graph cursor to x.
  void MoveCursor(int panel, int control, int cursor, double x);
  // Sets a toggle to on or off by pressing it when needed.
  void SetToggle(int panel, int control, bool on);

  // Throws OperationError with the text of the first message box raised
  // since the last call.
  void CheckMessages();
  // The messages raised since the last check, after a step whose result was
  // made (done: its files written, its waveform synthesized): each is printed
  // on stderr as a warning and the command goes on. Not done: as
  // CheckMessages.
  void ConcludeMessages(bool done);
  // An operation applied from its record: its first notice, refusal or warning, ends the command
  // as a message box raised by a dialog's OK does ("TITLE: TEXT" on one line).
  void Conclude(const core::OperationResult& result);

 private:
  tk::ScriptedPopups popups_;
  ProgressView view_;
  size_t messagesSeen_ = 0;
  bool inWindow_ = false;
  tk::Popups* windowPopups_ = nullptr;
};

}  // namespace cli
