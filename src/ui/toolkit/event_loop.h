// The event loop (the busy cursor, waits, posted events, what runs after every operator action)
// and long work: kernels run off the user-interface thread with a progress display and Cancel.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace tk {

// ---------------------------------------------------------------- event loop

void SetWaitCursor(int on);
int GetWaitCursor();
int RunUserInterface();
void QuitUserInterface(int value);
void ProcessSystemEvents();
// Waits the given seconds (scaled by SetDelayScale, so tests need not wait).
void Delay(double seconds);
void SetDelayScale(double scale);

// Runs after every operator action (an event delivered, a menu item chosen, a close box), once
// the outermost one has returned: for what is derived from everything the handlers may have
// changed, such as a status bar's readout.
void SetAfterOperatorAction(std::function<void()> action);

// Work posted from outside a handler (an operator script, a view) runs at the
// next ProcessSystemEvents or inside RunUserInterface, in posting order.
void PostEvent(std::function<void()> action);

// ---------------------------------------------------------------- long work

// Work that takes long enough to be seen (a synthesis at 64M samples, a series) runs its
// kernel on a worker thread while the user-interface thread keeps processing window events
// (painting, the progress display, the one control the work leaves usable); meanwhile the
// operator door and the view refuse every other control, menu item and close box. To the
// handler nothing changes: RunOffUiThread returns when the kernel has, and headless (no view)
// the kernel simply runs on the calling thread.
struct LongWorkRequest {
  std::string title;         // what runs, as the operator named it ("Process", "Batch")
  bool cancellable = false;  // the progress display offers Cancel (LongWorkCancelRequested)
  // A control left usable during the work (a series' own Cancel button); 0: none. The
  // progress display's Cancel clicks it.
  int cancelPanel = 0;
  int cancelControl = 0;
  // A control that shows how many items are done (a series' progress slide), set with every
  // count; 0: none.
  int countPanel = 0;
  int countControl = 0;
};

struct LongWorkState {
  bool active = false;
  LongWorkRequest request;
  std::string step;         // what is being done now
  int done = 0, total = 0;  // items (files) finished of total; total 0: no count
  bool cancelRequested = false;
  double elapsedS = 0.0;
};

// Begins on construction, ends on destruction. Work begun inside other work belongs to it:
// the outer title and cancel stay, the inner one only sets the step.
class LongWork {
 public:
  explicit LongWork(const LongWorkRequest& request);
  ~LongWork();
  LongWork(const LongWork&) = delete;
  LongWork& operator=(const LongWork&) = delete;
};

bool IsLongWorkActive();
LongWorkState GetLongWork();
void SetLongWorkStep(const std::string& step);
void SetLongWorkCount(int done, int total);
// The operator's Cancel; read by the work, from any thread.
void CancelLongWork();
bool LongWorkCancelRequested();
// Between two items of a series, from whichever thread runs the series: `done` of `total` are
// finished. On the user-interface thread (headless, kernels run there) the count is shown at once
// and pending events are let through, so that an operator's Cancel is seen; on a worker the count
// is left for the waiting window to show. Returns whether Cancel has been asked for: the series
// then stops before its next item.
bool LongWorkBetweenItems(int done, int total);
// How far work in stages is (a synthesis, a profile): `done` of `total` steps, from whichever
// thread runs it. Unlike LongWorkBetweenItems it lets no event through and reads no Cancel.
void LongWorkProgress(int done, int total);
// Runs kernel off the user-interface thread (see above). The kernel must not call the platform,
// except LongWorkBetweenItems and LongWorkCancelRequested; what it throws is thrown here. Called
// from inside a kernel it runs the inner one there and then. While long work is active a view
// keeps the picture its graphs had: a kernel may be writing the arrays their plots reference, so
// they are sampled again when it ends.
void RunOffUiThread(const std::function<void()>& kernel);
// Large arrays given back without the window waiting: the system takes about 0.1 s to take back
// 512 MiB of small pages. The last reference to `arrays` is dropped on a thread of its own (at
// once, here, without a view); their destruction must touch no platform state.
void ReleaseOffUiThread(std::shared_ptr<const void> arrays);

}  // namespace tk
