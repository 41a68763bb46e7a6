/*
 * Works the panels, menus and dialogs of the program from code, and turns the message boxes they
 * raise into exceptions or warnings. A session installs its own popups object in the toolkit, and
 * the steps that check for messages compare that object's list with a count of those already seen.
 * Steps that keep their messages leave them unseen, so a concluding call has to follow. The
 * progress bar and the temporary directories are independent helpers with their own cleanup.
 */
#include "session.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "core/files.h"
#include "core/workspace.h"
#include "ui/window_handles.h"
#include "app/handlers.h"
#include "ui/shell.h"
#include "ui/toolkit/operator.h"
#include "ui/veldran.h"

namespace cli {

namespace {

double NowSeconds() {
  using namespace std::chrono;
  // A steady clock does not jump when the system time is set, so differences between two readings
  // stay valid; a single reading means nothing.
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Applied to both sides of a comparison, so "* 10 kHz" and "10khz" both become "10KHZ" and match.
std::string Normalized(std::string s) {
  std::string out;
  for (char c : s)
    if (c != ' ' && c != '*') out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// Redraws the bar from the control's value and maximum. With 10 of 40 files done after 20 s, it
// shows 7 of 30 marks (7.5 cut down) and 20 / 10 * 30 = 60 s left.
void ProgressView::ControlChanged(int panel, int control) {
  if (!show_ || panel != gWindow.batchPanel || control != BATCH_PROGRESS) return;
  int done = 0;
  double total = 0;
  tk::GetCtrlVal(panel, control, &done);
  tk::GetCtrlAttribute(panel, control, tk::Attr::MaxValue, &total);
  if (total <= 0) return;
  const double now = NowSeconds();
  // A count of zero restarts the clock, so a second batch is not timed from the first. The
  // negative start covers a first update that arrives with files already done.
  if (done == 0 || startSeconds_ < 0) startSeconds_ = now;
  const double elapsed = now - startSeconds_;
  const double left = done > 0 ? elapsed / done * (total - done) : 0.0;
  const int width = 30;
  const int filled = static_cast<int>(width * done / total);
  std::fprintf(stderr, "\r[%s%s] %d/%.0f files, %.0f s left ", std::string(filled, '#').c_str(),
               std::string(width - filled, ' ').c_str(), done, total, left);
  std::fflush(stderr);
  shown_ = true;
}

// Ends the line that the carriage returns kept rewriting. Clearing the flag makes a repeated call
// print nothing.
void ProgressView::Finish() {
  if (shown_) std::fprintf(stderr, "\n");
  shown_ = false;
}

namespace {

// The directories "PREFIX-PID-XXXXXX" of this user that a process left in the temporary
// directory when it was ended by SIGKILL, which no handler sees: removed once that process no
// longer runs and the directory has not changed for an hour (a process of another PID namespace
// sharing the directory may have the same number).
void RemoveLeftDirectories(const std::filesystem::path& temp, const std::string& prefix) {
  namespace fs = std::filesystem;
  // With an error code, a directory that cannot be opened gives an empty loop instead of an
  // exception.
  std::error_code ec;
  const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (const fs::directory_entry& entry : fs::directory_iterator(temp, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() <= prefix.size() + 1 || name.compare(0, prefix.size() + 1, prefix + "-") != 0)
      continue;
    const std::string rest = name.substr(prefix.size() + 1);
    const std::size_t dash = rest.find('-');
    // For "1234-Ab3dEf" the dash is at 4, six characters follow it, and the first non-digit is the
    // dash itself. At most nine digits are accepted, so the number fits a 32-bit pid_t.
    if (dash == 0 || dash == std::string::npos || dash > 9 || rest.size() - dash - 1 != 6 ||
        rest.find_first_not_of("0123456789") != dash)
      continue;
    const long pid = std::strtol(rest.c_str(), nullptr, 10);
    // lstat does not follow a symbolic link, so a link with a matching name fails the directory
    // test and is left alone.
    struct stat info {};
    if (pid <= 0 || ::lstat(entry.path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::geteuid())
      continue;
    // Signal 0 only probes. ESRCH alone proves that the process is gone; EPERM, for instance,
    // means it runs under another user.
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    // On failure last_write_time returns the smallest time, which would pass as old, so the error
    // code must be tested as well.
    if (fs::last_write_time(entry.path(), ec) > hourAgo || ec) continue;
    fs::remove_all(entry.path(), ec);
  }
}

}  // namespace

TemporaryDirectory::TemporaryDirectory(const std::string& prefix) {
  const std::filesystem::path temp = std::filesystem::temp_directory_path();
  RemoveLeftDirectories(temp, prefix);
  // The process number in the name is what a later sweep reads to tell whether the owner still
  // runs. mkdtemp replaces the X's in place, so the pattern then holds the real name.
  std::string pattern = (temp / (prefix + "-" + std::to_string(::getpid()) + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr)
    throw OperationError(std::string("cannot make a temporary directory: ") + std::strerror(errno));
  path = pattern;
  // Removed with what was written into it also when a signal ends the command.
  core::RegisterCleanupTree(path);
}

// The path stays registered until the tree is gone, so a signal during the removal still finds it.
// The error code keeps a failed removal from throwing out of the destructor.
TemporaryDirectory::~TemporaryDirectory() {
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
  core::UnregisterCleanupPath(path);
}

// The progress view is attached only when it shows something: with a view, the toolkit runs long
// work on a worker thread and polls for its end, which a command without a window only waits for.
Session::Session(bool showProgress) {
  // The bar rewrites its line with carriage returns, which suits a terminal but not a redirected
  // stderr.
  const bool shown = showProgress && isatty(STDERR_FILENO);
  view_.Enable(shown);
  StartHeadlessApplication(&popups_, shown ? &view_ : nullptr);
}

Session::Session(InWindow) : inWindow_(true), windowPopups_(tk::GetPopups()) {
  tk::SetPopups(&popups_);
}

// The toolkit holds pointers to members of this object, so they are replaced or cleared here,
// before the members are destroyed.
Session::~Session() {
  if (inWindow_) {
    tk::SetPopups(windowPopups_);
    return;
  }
  view_.Finish();
  tk::SetView(nullptr);
  tk::SetPopups(nullptr);
}

void Session::ChooseMenu(int item, const std::string& why) {
  if (!tk::op::IsMenuItemOffered(gWindow.menuBar, item)) throw UsageError(why);
  tk::op::ChooseMenuItem(gWindow.menuBar, item);
  CheckMessages();
}

// The messages stay unseen, so a CheckMessages reached before ConcludeMessages(true) would throw
// for them.
void Session::ChooseMenuKeepingMessages(int item, const std::string& why) {
  if (!tk::op::IsMenuItemOffered(gWindow.menuBar, item)) throw UsageError(why);
  tk::op::ChooseMenuItem(gWindow.menuBar, item);
}

void Session::ClickKeepingMessages(int panel, int control) { tk::op::Click(panel, control); }

namespace {
WarningSink gWarningSink = nullptr;
}  // namespace

void SetWarningSink(WarningSink sink) { gWarningSink = sink; }

void Session::ConcludeMessages(bool done) {
  if (!done) {
    CheckMessages();
    return;
  }
  const auto& shown = popups_.messages();
  // The member itself is the loop counter, so a message reported here is not reported again by a
  // later check.
  for (; messagesSeen_ < shown.size(); ++messagesSeen_) {
    std::string text = shown[messagesSeen_].text;
    std::replace(text.begin(), text.end(), '\n', ' ');
    if (gWarningSink != nullptr)
      gWarningSink(shown[messagesSeen_].title + ": " + text);
    else
      std::fprintf(stderr, "warning: %s: %s\n", shown[messagesSeen_].title.c_str(), text.c_str());
  }
}

void Session::Enter(int panel, int control, double value, const std::string& option) {
  double lo = 0, hi = 0;
  tk::GetCtrlAttribute(panel, control, tk::Attr::MinValue, &lo);
  tk::GetCtrlAttribute(panel, control, tk::Attr::MaxValue, &hi);
  std::string label;
  tk::GetCtrlAttribute(panel, control, tk::Attr::LabelText, &label);
  const tk::ControlDef& def = tk::GetControlDef(panel, control);
  // The limits come from the control itself and are checked before the value is entered, so a
  // refused value never reaches the field.
  core::CheckInRange(
      option, value,
      {label.c_str(), lo, hi, def.type == tk::ValType::Int || def.type == tk::ValType::UInt});
  tk::op::Enter(panel, control, value);
  CheckMessages();
}

int Session::RingIndex(int panel, int control, const std::string& text, const std::string& option) {
  const std::vector<tk::RingItem> items = tk::GetRingItems(panel, control);
  // The word as typed: a label (its spaces and "*" need not be typed, any letter case) or a
  // value in the one number syntax of every option. Control characters and blanks before or
  // after the word never match (" 10000", "10000\n").
  const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  const bool plain = !text.empty() && !blank(text.front()) && !blank(text.back()) &&
                     std::none_of(text.begin(), text.end(), [](char c) {
                       return std::iscntrl(static_cast<unsigned char>(c)) != 0;
                     });
  // A label such as "10 kHz" need not parse as a number; the usage error is swallowed because the
  // text can still match by label.
  std::optional<double> number;
  try {
    if (plain) number = ParseDouble(option, text);
  } catch (const UsageError&) {
  }
  // The first match in ring order wins, whether by label or by value.
  for (size_t i = 0; i < items.size() && plain; ++i) {
    const bool match =
        Normalized(items[i].label) == Normalized(text) || (number && *number == items[i].value);
    if (match) return static_cast<int>(i);
  }
  std::string allowed;
  for (const tk::RingItem& item : items) {
    if (!allowed.empty()) allowed += ", ";
    std::string label = item.label;
    label.erase(std::remove(label.begin(), label.end(), '*'), label.end());
    allowed += label + " (" + core::ShortNumber(item.value) + ")";
  }
  throw UsageError(option + ": \"" + text + "\" is not one of " + allowed);
}

// The index is resolved first, so an unknown word throws before the selection changes.
void Session::Pick(int panel, int control, const std::string& text, const std::string& option) {
  tk::op::SelectIndex(panel, control, RingIndex(panel, control, text, option));
  tk::op::Fire(panel, control, tk::EVENT_COMMIT);
  CheckMessages();
}

void Session::Click(int panel, int control) {
  tk::op::Click(panel, control);
  CheckMessages();
}

void Session::Toggle(int panel, int control) {
  tk::op::Toggle(panel, control);
  CheckMessages();
}

void Session::MoveCursor(int panel, int control, int cursor, double x) {
  tk::op::MoveCursor(panel, control, cursor, x);
  CheckMessages();
}

// A press inverts the state, so it is read first; a toggle already as wanted is not pressed and
// its handler does not run.
void Session::SetToggle(int panel, int control, bool on) {
  int state = 0;
  tk::GetCtrlVal(panel, control, &state);
  if ((state != 0) != on) {
    tk::op::Toggle(panel, control);
    CheckMessages();
  }
}

void Session::Conclude(const core::OperationResult& result) {
  // Message boxes take precedence over the notices of the result.
  CheckMessages();
  if (result.notices.empty()) return;
  std::string text = result.notices.front().text;
  std::replace(text.begin(), text.end(), '\n', ' ');
  throw OperationError(result.notices.front().title + ": " + text);
}

void Session::CheckMessages() {
  const auto& shown = popups_.messages();
  if (shown.size() > messagesSeen_) {
    const tk::ScriptedPopups::Shown& m = shown[messagesSeen_];
    // All pending messages are marked seen though only the first is thrown: with 2 seen and 5
    // shown, the third is reported and the last two are dropped.
    messagesSeen_ = shown.size();
    std::string text = m.text;
    std::replace(text.begin(), text.end(), '\n', ' ');
    throw OperationError(m.title + ": " + text);
  }
}

}  // namespace cli
