// What applying a design operation to the workspace came to: done, or refused with the reason,
// and the warnings an operator should read either way. Values, not popups: the window's dialog
// shows them in message boxes, the command line prints them, the Python module raises them.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace core {

enum class NoticeKind { kWarning, kError };

struct Notice {
  std::string title;
  std::string text;
  NoticeKind kind = NoticeKind::kWarning;
};

struct OperationResult {
  bool done = false;
  std::vector<Notice> notices;  // a refusal's reason first (when not done), then warnings

  static OperationResult Done() { return {true, {}}; }
  static OperationResult Refused(std::string title, std::string text,
                                 NoticeKind kind = NoticeKind::kWarning) {
    return {false, {{std::move(title), std::move(text), kind}}};
  }
};

// The refusal of a design operation reached while the spectrum is no design of the set-up in
// force (a synthesis, a series or a conversion since the last Set/Reset): bins placed with that
// count would stand for other frequencies than the graph shows.
inline OperationResult NotInDesign(const std::string& title) {
  return OperationResult::Refused(
      title,
      "The spectrum does not match the current point count (a waveform was made or a data file "
      "converted since the last Set/Reset). Choose Set/Reset to start a new design. The spectrum "
      "was not changed.");
}

}  // namespace core
