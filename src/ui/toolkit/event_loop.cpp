// The busy cursor, posted events, the event loop, waits and long work.
#include "ui/toolkit/event_loop.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include "ui/toolkit/clipboard_settings.h"
#include "ui/toolkit/model.h"
#include "ui/toolkit/panels.h"
#include "ui/toolkit/view.h"

namespace tk {

void SetClipboardText(const std::string& text) {
  TheModel().clipboard = text;
  Notify([&](View& v) { v.ClipboardChanged(text); });
}

std::string GetClipboardText() { return TheModel().clipboard; }

void SetSettingsStore(SettingsStore* store) { TheModel().settings = store; }

std::string GetSetting(const std::string& key, const std::string& fallback) {
  Model& m = TheModel();
  if (m.settings != nullptr) return m.settings->Has(key) ? m.settings->Get(key) : fallback;
  const auto it = m.runSettings.find(key);
  return it == m.runSettings.end() ? fallback : it->second;
}

void PutSetting(const std::string& key, const std::string& value) {
  Model& m = TheModel();
  if (m.settings != nullptr)
    m.settings->Set(key, value);
  else
    m.runSettings[key] = value;
}

void SetWaitCursor(int on) {
  Model& m = TheModel();
  const bool want = on != 0;
  if (m.waitCursor != want) {
    m.waitCursor = want;
    Notify([&](View& v) { v.WaitCursorChanged(want); });
  }
}

int GetWaitCursor() { return TheModel().waitCursor ? 1 : 0; }

// How many posted actions wait, for a series' worker to see (it may not look at the queue).
static std::atomic<std::size_t>& PostedWaiting() {
  static std::atomic<std::size_t> count{0};
  return count;
}

static void RunPosted() {
  Model& m = TheModel();
  // Only what was pending when called: work posted by a handler waits its turn.
  std::deque<std::function<void()>> pending;
  pending.swap(m.posted);
  PostedWaiting().store(0);
  while (!pending.empty()) {
    auto action = std::move(pending.front());
    pending.pop_front();
    action();
    PostedWaiting().store(m.posted.size());
  }
}

int RunUserInterface() {
  Model& m = TheModel();
  m.quitRequested = false;
  if (m.view) return m.view->RunLoop();
  // Headless: run what operators posted until one of them ends the loop.
  while (!m.quitRequested && !m.posted.empty()) RunPosted();
  return m.quitValue;
}

void QuitUserInterface(int value) {
  Model& m = TheModel();
  m.quitRequested = true;
  m.quitValue = value;
  if (m.view) m.view->QuitLoop(value);
}

void ProcessSystemEvents() {
  if (View* v = TheModel().view) v->ProcessEvents();
  RunPosted();
}

// With a window attached the wait lets it paint (the splash is up during it).
void Delay(double seconds) {
  const double s = seconds * TheModel().delayScale;
  if (!(s > 0)) return;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point until =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
  for (Clock::time_point now = Clock::now(); now < until; now = Clock::now()) {
    if (View* v = TheModel().view) v->ProcessEvents();
    const Clock::duration slice = std::chrono::milliseconds(10);
    std::this_thread::sleep_for(std::min(until - now, slice));
  }
}

void SetDelayScale(double scale) { TheModel().delayScale = scale; }

void SetAfterOperatorAction(std::function<void()> action) {
  TheModel().afterOperatorAction = std::move(action);
}

void PostEvent(std::function<void()> action) {
  Model& m = TheModel();
  m.posted.push_back(std::move(action));
  PostedWaiting().store(m.posted.size());
}

// Long work.
std::atomic<bool>& LongWorkCancelFlag() {
  static std::atomic<bool> flag{false};
  return flag;
}

// A count a worker left (LongWorkBetweenItems): total in the high half, done in the low;
// kNoCount once the window has taken it.
constexpr std::uint64_t kNoCount = ~std::uint64_t{0};
static std::atomic<std::uint64_t>& LeftCount() {
  static std::atomic<std::uint64_t> count{kNoCount};
  return count;
}

// A worker between two items that waits for the user-interface thread to let the posted
// actions through once (LongWorkBetweenItems).
struct HandOver {
  std::mutex mutex;
  std::condition_variable done;
  bool asked = false;
};
static HandOver& TheHandOver() {
  static HandOver handOver;
  return handOver;
}

LongWork::LongWork(const LongWorkRequest& request) {
  LongWorkRecord& r = TheModel().work;
  if (r.depth++ == 0) {
    r.request = request;
    r.step.clear();
    r.done = r.total = 0;
    r.start = std::chrono::steady_clock::now();
    r.owner = std::this_thread::get_id();
    LeftCount().store(kNoCount);
    LongWorkCancelFlag().store(false);
  } else if (!request.title.empty()) {
    r.step = request.title;
  }
  Notify([](View& v) { v.LongWorkChanged(); });
}

LongWork::~LongWork() {
  LongWorkRecord& r = TheModel().work;
  if (--r.depth == 0) {
    r.request = LongWorkRequest{};
    r.step.clear();
    r.done = r.total = 0;
    LongWorkCancelFlag().store(false);
  }
  Notify([](View& v) { v.LongWorkChanged(); });
}

bool IsLongWorkActive() { return TheModel().work.depth > 0; }

void ReleaseOffUiThread(std::shared_ptr<const void> arrays) {
  Model& m = TheModel();
  if (arrays == nullptr) return;
  if (m.view == nullptr) {
    arrays.reset();
    return;
  }
  if (m.releaser.joinable()) m.releaser.join();  // one at a time: it is seldom still at work
  try {
    m.releaser = std::jthread([kept = std::move(arrays)]() mutable { kept.reset(); });
  } catch (const std::system_error&) {
    arrays.reset();  // no thread to be had: given back here
  }
}

LongWorkState GetLongWork() {
  const LongWorkRecord& r = TheModel().work;
  LongWorkState s;
  s.active = r.depth > 0;
  if (!s.active) return s;
  s.request = r.request;
  s.step = r.step;
  s.done = r.done;
  s.total = r.total;
  s.cancelRequested = LongWorkCancelFlag().load();
  s.elapsedS = std::chrono::duration<double>(std::chrono::steady_clock::now() - r.start).count();
  return s;
}

void SetLongWorkStep(const std::string& step) {
  LongWorkRecord& r = TheModel().work;
  if (r.depth == 0 || r.step == step) return;
  r.step = step;
  Notify([](View& v) { v.LongWorkChanged(); });
}

void SetLongWorkCount(int done, int total) {
  LongWorkRecord& r = TheModel().work;
  if (r.depth == 0) return;
  r.done = done;
  r.total = total;
  if (r.request.countControl != 0) SetCtrlVal(r.request.countPanel, r.request.countControl, done);
  Notify([](View& v) { v.LongWorkChanged(); });
}

// On the user-interface thread: the count a worker left, if there is a new one.
static void ShowLeftCount() {
  const std::uint64_t left = LeftCount().exchange(kNoCount);
  if (left == kNoCount) return;
  SetLongWorkCount(static_cast<int>(left & 0xffffffffu), static_cast<int>(left >> 32));
}

void CancelLongWork() {
  if (!IsLongWorkActive()) return;
  LongWorkCancelFlag().store(true);
  Notify([](View& v) { v.LongWorkChanged(); });
}

bool LongWorkCancelRequested() { return LongWorkCancelFlag().load(); }

// Posted actions are a scripted operator's (tests, the walk, the screenshots): between items they
// are let through as they would be with the series on the user-interface thread, so a script
// acts at the same file whichever thread the series runs on. An operator's own clicks need no
// such wait; without posted actions the worker never stops here.
bool LongWorkBetweenItems(int done, int total) {
  LongWorkRecord& r = TheModel().work;
  if (std::this_thread::get_id() != r.owner) {
    LeftCount().store(static_cast<std::uint64_t>(static_cast<std::uint32_t>(total)) << 32 |
                      static_cast<std::uint32_t>(done));
    if (PostedWaiting().load() > 0) {
      HandOver& h = TheHandOver();
      std::unique_lock<std::mutex> lock(h.mutex);
      h.asked = true;
      h.done.wait(lock, [&] { return !h.asked; });
    }
    return LongWorkCancelRequested();
  }
  SetLongWorkCount(done, total);
  ProcessSystemEvents();
  return LongWorkCancelRequested();
}

void LongWorkProgress(int done, int total) {
  LongWorkRecord& r = TheModel().work;
  if (std::this_thread::get_id() != r.owner) {
    LeftCount().store(static_cast<std::uint64_t>(static_cast<std::uint32_t>(total)) << 32 |
                      static_cast<std::uint32_t>(done));
    return;
  }
  SetLongWorkCount(done, total);
}

// On the user-interface thread while a kernel runs: a waiting worker's count shown and the
// posted actions let through. An action that throws cancels the work; what it threw is kept
// for the caller.
static void AnswerHandOver(std::exception_ptr& thrown) {
  ShowLeftCount();
  HandOver& h = TheHandOver();
  // The events let through may run a nested loop that waits here again; only the outer answer
  // lets the worker go, once its events have run.
  static bool answering = false;
  if (answering) return;
  {
    const std::lock_guard<std::mutex> lock(h.mutex);
    if (!h.asked) return;
  }
  answering = true;
  try {
    ProcessSystemEvents();
  } catch (...) {
    if (!thrown) thrown = std::current_exception();
    LongWorkCancelFlag().store(true);
  }
  answering = false;
  {
    const std::lock_guard<std::mutex> lock(h.mutex);
    h.asked = false;
  }
  h.done.notify_all();
}

void View::WaitUntil(const std::function<bool()>& finished) {
  while (!finished()) {
    ProcessEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

namespace {
// Set on the worker while it runs a kernel: work a kernel starts runs inline, on that worker.
thread_local bool tOnWorker = false;
}  // namespace

void RunOffUiThread(const std::function<void()>& kernel) {
  View* view = TheModel().view;
  if (view == nullptr || tOnWorker) {
    kernel();
    return;
  }
  const LongWork busy(LongWorkRequest{});
  std::atomic<bool> finished{false};
  std::exception_ptr error;
  std::thread worker;
  try {
    worker = std::thread([&] {
      tOnWorker = true;
      try {
        kernel();
      } catch (...) {
        error = std::current_exception();
      }
      finished.store(true);
    });
  } catch (const std::system_error&) {
    kernel();  // no thread to be had: the work is done all the same, the window waits
    return;
  }
  std::exception_ptr thrown;  // by a posted action let through meanwhile
  view->WaitUntil([&] {
    AnswerHandOver(thrown);
    return finished.load();
  });
  worker.join();
  ShowLeftCount();
  if (thrown) std::rethrow_exception(thrown);
  if (error) std::rethrow_exception(error);
}

}  // namespace tk
