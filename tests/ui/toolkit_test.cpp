#include "ui/toolkit/toolkit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <thread>
#include <vector>

#include "ui/toolkit/operator.h"
#include "ui/toolkit/plot_sampler.h"
#include "ui/toolkit/scripted_popups.h"

namespace {

int gCalls = 0;
int gLastEvent = 0;
int Counter(int, int, int event, void*, int, int) {
  ++gCalls;
  gLastEvent = event;
  return 7;
}

const std::vector<tk::PanelDef>& TestPanels() {
  static const std::vector<tk::PanelDef> panels = [] {
    tk::PanelDef p;
    p.resource = 1;
    p.constant = "P";
    p.title = "Test";
    tk::ControlDef num;
    num.id = 2;
    num.constant = "P_NUM";
    num.type = tk::ValType::Double;
    num.defaultNumber = 5;
    num.minimum = 0;
    num.maximum = 10;
    num.callback = "Counter";
    tk::ControlDef ring;
    ring.id = 3;
    ring.constant = "P_RING";
    ring.kind = tk::CtrlKind::Ring;
    ring.type = tk::ValType::Int;
    ring.defaultNumber = 20;
    ring.items = {{"ten", 10}, {"twenty", 20}};
    ring.callback = "Counter";
    tk::ControlDef list;
    list.id = 4;
    list.constant = "P_LIST";
    list.kind = tk::CtrlKind::ListBox;
    list.type = tk::ValType::Float;
    tk::ControlDef graph;
    graph.id = 5;
    graph.constant = "P_GRAPH";
    graph.kind = tk::CtrlKind::Graph;
    graph.callback = "Counter";
    tk::ControlDef flt;
    flt.id = 6;
    flt.constant = "P_FLOAT";
    flt.type = tk::ValType::Float;
    flt.defaultNumber = 99.9;
    flt.noEvents = true;
    flt.callback = "Counter";
    tk::ControlDef count;  // a series' progress slide
    count.id = 7;
    count.constant = "P_COUNT";
    count.type = tk::ValType::Int;
    count.maximum = 100;
    count.indicator = true;
    tk::ControlDef stop;  // a series' own Cancel
    stop.id = 8;
    stop.constant = "P_STOP";
    stop.kind = tk::CtrlKind::Button;
    stop.callback = "Counter";
    p.controls = {num, ring, list, graph, flt, count, stop};
    return std::vector<tk::PanelDef>{p};
  }();
  return panels;
}

class ToolkitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tk::ResetPlatform();
    tk::RegisterPanelFile("test.uir", &TestPanels());
    tk::RegisterCallback("Counter", &Counter);
    panel = tk::LoadPanel(0, "test.uir", 1);
    gCalls = 0;
    gLastEvent = 0;
  }
  void TearDown() override {
    tk::SetPopups(nullptr);
    tk::ResetPlatform();
  }
  int panel = 0;
};

}  // namespace

TEST_F(ToolkitTest, ValuesAreReadInTheControlsOwnType) {
  double d = 0;
  tk::GetCtrlVal(panel, 2, &d);
  EXPECT_EQ(d, 5.0);
  int i = 0;
  EXPECT_THROW(tk::GetCtrlVal(panel, 2, &i), tk::Error);
  EXPECT_THROW(tk::SetCtrlVal(panel, 2, 3), tk::Error);
  // Single precision is kept as single precision.
  float f = 0;
  tk::GetCtrlVal(panel, 6, &f);
  EXPECT_EQ(f, 99.9f);
}

TEST_F(ToolkitTest, UnknownIdsFailLoudly) {
  double d = 0;
  EXPECT_THROW(tk::GetCtrlVal(panel, 99, &d), tk::Error);
  EXPECT_THROW(tk::GetCtrlVal(panel + 100, 2, &d), tk::Error);
  EXPECT_THROW(tk::LoadPanel(0, "test.uir", 42), tk::Error);
  // The message names the id that was not found.
  std::string what;
  try {
    tk::GetCtrlVal(panel, 99, &d);
  } catch (const tk::Error& e) {
    what = e.what();
  }
  EXPECT_NE(what.find("control 99"), std::string::npos) << what;
}

TEST_F(ToolkitTest, NumericsAreCoercedIntoTheirRange) {
  tk::SetCtrlVal(panel, 2, 25.0);
  double d = 0;
  tk::GetCtrlVal(panel, 2, &d);
  EXPECT_EQ(d, 10.0);
  tk::SetCtrlVal(panel, 2, -3.0);
  tk::GetCtrlVal(panel, 2, &d);
  EXPECT_EQ(d, 0.0);
  tk::SetCtrlVal(panel, 2, std::nan(""));
  tk::GetCtrlVal(panel, 2, &d);
  EXPECT_EQ(d, 0.0) << "a field never takes NaN";
}

TEST_F(ToolkitTest, RingsTakeOnlyTheirItems) {
  int v = 0;
  tk::GetCtrlVal(panel, 3, &v);
  EXPECT_EQ(v, 20);
  EXPECT_THROW(tk::SetCtrlVal(panel, 3, 15), tk::Error);
  tk::DisplayPanel(panel);
  EXPECT_EQ(tk::op::Choose(panel, 3, "ten"), 7);
  tk::GetCtrlVal(panel, 3, &v);
  EXPECT_EQ(v, 10);
  EXPECT_EQ(gLastEvent, tk::EVENT_COMMIT);
  EXPECT_THROW(tk::op::SelectItem(panel, 3, "thirty"), tk::Error);
}

TEST_F(ToolkitTest, OperatorReachesOnlyWhatIsShownAndEnabled) {
  EXPECT_THROW(tk::op::Enter(panel, 2, 1.0), tk::Error) << "panel hidden";
  tk::DisplayPanel(panel);
  tk::op::Enter(panel, 2, 1.0);
  EXPECT_EQ(gCalls, 1);
  tk::SetCtrlAttribute(panel, 2, tk::Attr::Dimmed, 1);
  EXPECT_THROW(tk::op::Enter(panel, 2, 2.0), tk::Error);
  tk::SetCtrlAttribute(panel, 2, tk::Attr::Dimmed, 0);
  tk::SetCtrlAttribute(panel, 2, tk::Attr::Visible, 0);
  EXPECT_THROW(tk::op::Commit(panel, 2), tk::Error);
  // A control that raises no events is changed without its handler running.
  tk::op::Enter(panel, 6, 3.0);
  EXPECT_EQ(gCalls, 1);
}

TEST_F(ToolkitTest, ListBoxesInsertDeleteAndIndex) {
  tk::InsertListItem(panel, 4, -1, "b", 2.0f);
  tk::InsertListItem(panel, 4, 0, "a", 1.0f);
  tk::InsertListItem(panel, 4, -1, "c", 3.0f);
  int n = 0;
  tk::GetNumListItems(panel, 4, &n);
  ASSERT_EQ(n, 3);
  float v = 0;
  tk::GetValueFromIndex(panel, 4, 0, &v);
  EXPECT_EQ(v, 1.0f);
  std::string text;
  tk::GetLabelFromIndex(panel, 4, 2, &text);
  EXPECT_EQ(text, "c");
  tk::SetCtrlIndex(panel, 4, 2);
  tk::DeleteListItem(panel, 4, 2, 1);
  int index = -5;
  tk::GetCtrlIndex(panel, 4, &index);
  EXPECT_EQ(index, 1);
  EXPECT_THROW(tk::GetValueFromIndex(panel, 4, 5, &v), tk::Error);
  EXPECT_THROW(tk::InsertListItem(panel, 4, 9, "x", 0), tk::Error);
}

TEST_F(ToolkitTest, GraphKeepsItsRangeWhenGivenAnUnusableOne) {
  EXPECT_EQ(tk::SetAxisRange(panel, 5, tk::VAL_MANUAL, 1.0, 2.0, tk::VAL_NO_CHANGE, 0, 0), 0);
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(tk::SetAxisRange(panel, 5, tk::VAL_MANUAL, 1.0, inf, tk::VAL_NO_CHANGE, 0, 0), -1);
  EXPECT_EQ(tk::SetAxisRange(panel, 5, tk::VAL_MANUAL, 3.0, 3.0, tk::VAL_NO_CHANGE, 0, 0), -1);
  EXPECT_EQ(tk::SetAxisRange(panel, 5, tk::VAL_MANUAL, std::nan(""), 3.0, tk::VAL_NO_CHANGE, 0, 0),
            -1);
  double lo = 0, hi = 0, ylo = 0, yhi = 0;
  tk::GetAxisRange(panel, 5, nullptr, &lo, &hi, nullptr, &ylo, &yhi);
  EXPECT_EQ(lo, 1.0);
  EXPECT_EQ(hi, 2.0);
  EXPECT_EQ(ylo, 0.0);
  EXPECT_EQ(yhi, 100.0);
}

TEST_F(ToolkitTest, PlotsAreAddedAndDeletedByHandle) {
  const int a = tk::PlotXY(panel, 5, {0, 1}, {1, 2}, tk::VAL_RED);
  const int b = tk::PlotXY(panel, 5, {0, 1}, {3, 4}, tk::VAL_BLUE);
  EXPECT_NE(a, b);
  tk::DeleteGraphPlot(panel, 5, a, tk::VAL_IMMEDIATE_DRAW);
  tk::DeleteGraphPlot(panel, 5, a, tk::VAL_IMMEDIATE_DRAW);  // gone already: nothing happens
  ASSERT_EQ(tk::GetPlots(panel, 5).size(), 1u);
  EXPECT_EQ(tk::GetPlots(panel, 5)[0].color, tk::VAL_BLUE);
  tk::DeleteGraphPlot(panel, 5, -1, tk::VAL_IMMEDIATE_DRAW);
  EXPECT_TRUE(tk::GetPlots(panel, 5).empty());
  EXPECT_THROW(tk::PlotXY(panel, 5, {0}, {1, 2}, tk::VAL_RED), tk::Error);
}

TEST_F(ToolkitTest, CursorDragReachesTheGraphHandler) {
  tk::DisplayPanel(panel);
  tk::op::MoveCursor(panel, 5, 2, 42.5);
  double x = 0;
  tk::GetGraphCursor(panel, 5, 2, &x, nullptr);
  EXPECT_EQ(x, 42.5);
  EXPECT_EQ(gLastEvent, tk::EVENT_VAL_CHANGED);
}

// A press takes the nearer cursor (cursor 1 on a tie) or the one named; within the reach it
// stays where it is and the handler hears nothing, beyond it the cursor comes to the press.
TEST_F(ToolkitTest, APressTakesTheNearerOrTheNamedCursor) {
  using tk::op::PressPick;
  struct Case {
    double one, two, at;
    PressPick pick;
    int taken;
    double oneAfter, twoAfter;
  };
  const Case cases[] = {
      {20.0, 60.0, 55.0, PressPick::kNearer, 2, 20.0, 55.0},
      {20.0, 60.0, 59.0, PressPick::kNearer, 2, 20.0, 60.0},  // within reach: not moved
      {20.0, 60.0, 58.0, PressPick::kNearer, 2, 20.0, 60.0},  // at the reach's end
      {20.0, 60.0, 40.0, PressPick::kNearer, 1, 40.0, 60.0},  // as near: cursor 1
      {30.0, 30.0, 30.0, PressPick::kNearer, 1, 30.0, 30.0},  // one spot: cursor 1
      {30.0, 30.0, 30.0, PressPick::kCursor2, 2, 30.0, 30.0},
      {20.0, 60.0, 21.0, PressPick::kCursor2, 2, 20.0, 21.0},  // on cursor 1, still cursor 2
      {20.0, 60.0, 90.0, PressPick::kCursor1, 1, 90.0, 60.0},
  };
  tk::DisplayPanel(panel);
  for (const Case& c : cases) {
    tk::SetGraphCursor(panel, 5, 1, c.one, 0.0);
    tk::SetGraphCursor(panel, 5, 2, c.two, 0.0);
    gLastEvent = -1;
    EXPECT_EQ(tk::op::PressGraph(panel, 5, c.at, c.pick, 2.0), c.taken) << c.at;
    double one = 0, two = 0;
    tk::GetGraphCursor(panel, 5, 1, &one, nullptr);
    tk::GetGraphCursor(panel, 5, 2, &two, nullptr);
    EXPECT_EQ(one, c.oneAfter) << c.at;
    EXPECT_EQ(two, c.twoAfter) << c.at;
    const bool moved = one != c.one || two != c.two;
    EXPECT_EQ(gLastEvent, moved ? tk::EVENT_VAL_CHANGED : -1) << c.at;
  }
  tk::SetCtrlAttribute(panel, 5, tk::Attr::Dimmed, 1);
  EXPECT_THROW(tk::op::PressGraph(panel, 5, 10.0, PressPick::kNearer, 2.0), tk::Error);
}

// A handler for the ring that starts actions of its own, or fails.
enum class RingDoes { kNested, kThrows };
RingDoes gRingDoes = RingDoes::kNested;
int RingHandler(int panel, int control, int event, void* data, int d1, int d2) {
  if (control != 3) return Counter(panel, control, event, data, d1, d2);
  if (gRingDoes == RingDoes::kThrows) throw std::runtime_error("refused");
  tk::op::Enter(panel, 2, 4.0);
  tk::op::MoveCursor(panel, 5, 1, 2.0);
  return 0;
}

// What follows every operator action runs once the outermost action has returned (an action a
// handler starts is part of its own), after the handler's changes; an action that fails runs
// nothing after it.
TEST_F(ToolkitTest, WhatFollowsAnActionRunsOnceAfterTheOutermost) {
  tk::RegisterCallback("Counter", &RingHandler);
  const int p = tk::LoadPanel(0, "test.uir", 1);
  tk::DisplayPanel(p);
  int runs = 0, callsSeen = -1;
  tk::SetAfterOperatorAction([&] {
    ++runs;
    callsSeen = gCalls;
  });
  tk::op::Enter(p, 2, 3.0);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(callsSeen, 1);
  gRingDoes = RingDoes::kNested;
  tk::op::Choose(p, 3, "ten");
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(callsSeen, 3);
  gRingDoes = RingDoes::kThrows;
  EXPECT_THROW(tk::op::Choose(p, 3, "twenty"), std::runtime_error);
  EXPECT_EQ(runs, 2);
  tk::op::Enter(p, 2, 5.0);  // the failed action left nothing under way
  EXPECT_EQ(runs, 3);
}

TEST_F(ToolkitTest, UnansweredPopupFailsInsteadOfHanging) {
  std::string path;
  EXPECT_THROW(tk::FileSelectPopup({}, &path), tk::UnansweredPopup);
  EXPECT_THROW(tk::MessagePopup("t", "x"), tk::UnansweredPopup);
  tk::ScriptedPopups script;
  tk::SetPopups(&script);
  EXPECT_THROW(tk::DirSelectPopup({}, &path), tk::UnansweredPopup);
  script.SaveFile("/tmp/out.swf");
  EXPECT_EQ(tk::FileSelectPopup({}, &path), tk::VAL_NEW_FILE_SELECTED);
  EXPECT_EQ(path, "/tmp/out.swf");
  tk::MessagePopup("Title", "Text");
  ASSERT_EQ(script.messages().size(), 1u);
  EXPECT_EQ(script.messages()[0].text, "Text");
}

// A front end that only has single-array graphs still shows a several-curve
// popup: its first curve as a graph, its lines as one message.
TEST_F(ToolkitTest, SeveralCurveGraphFallsBackToGraphAndMessage) {
  tk::GraphPopupContent content;
  content.x = {1.0, 2.0, 3.0};
  content.curves = {{"measured", {-1.0, -2.0, -3.0}, tk::VAL_BLUE, {}, nullptr},
                    {"design", {0.0, 0.0, 0.0}, tk::VAL_RED, {}, nullptr}};
  content.lines = {"first line", "second line"};
  EXPECT_THROW(tk::MultiGraphPopup("Profile", content), tk::UnansweredPopup);

  struct SingleGraphs : tk::ScriptedPopups {
    using tk::ScriptedPopups::MultiGraphPopup;
    std::vector<double> shownY;
    void GraphPopup(const std::string& title, std::span<const double> values,
                    bool xGraph) override {
      shownY.assign(values.begin(), values.end());
      tk::ScriptedPopups::GraphPopup(title, values, xGraph);
    }
    void MultiGraphPopup(const std::string& title, const tk::GraphPopupContent& c) override {
      tk::Popups::MultiGraphPopup(title, c);  // the base class's own
    }
  } single;
  tk::SetPopups(&single);
  tk::MultiGraphPopup("Profile", content);
  ASSERT_EQ(single.graphs().size(), 1u);
  EXPECT_EQ(single.graphs()[0].title, "Profile");
  EXPECT_EQ(single.shownY, content.curves[0].y);
  ASSERT_EQ(single.messages().size(), 1u);
  EXPECT_EQ(single.messages()[0].text, "first line\nsecond line");
  EXPECT_TRUE(single.multiGraphs().empty());

  // The scripted popups keep the whole content instead.
  tk::ScriptedPopups script;
  tk::SetPopups(&script);
  tk::MultiGraphPopup("Profile", content);
  ASSERT_EQ(script.multiGraphs().size(), 1u);
  EXPECT_EQ(script.multiGraphs()[0].content.curves[1].name, "design");
  EXPECT_EQ(script.multiGraphs()[0].content.lines, content.lines);
  EXPECT_TRUE(script.graphs().empty() && script.messages().empty());
  tk::SetPopups(nullptr);
}

TEST_F(ToolkitTest, PostedEventsRunAtTheNextProcessSystemEvents) {
  int ran = 0;
  tk::PostEvent([&] {
    ++ran;
    tk::PostEvent([&] { ran += 10; });  // posted from inside: waits its turn
  });
  EXPECT_EQ(ran, 0);
  tk::ProcessSystemEvents();
  EXPECT_EQ(ran, 1);
  tk::ProcessSystemEvents();
  EXPECT_EQ(ran, 11);
  tk::PostEvent([] { tk::QuitUserInterface(3); });
  EXPECT_EQ(tk::RunUserInterface(), 3);
}

// While long work runs an operator reaches only the control it leaves usable: no other control,
// no menu, no close box; afterwards everything is as before.
TEST_F(ToolkitTest, LongWorkLeavesOnlyItsOwnCancelUsable) {
  tk::DisplayPanel(panel);
  {
    tk::LongWorkRequest request;
    request.title = "Series";
    request.cancelPanel = panel;
    request.cancelControl = 3;
    const tk::LongWork work(request);
    EXPECT_TRUE(tk::IsLongWorkActive());
    EXPECT_THROW(tk::op::Enter(panel, 2, 1.0), tk::Error);
    EXPECT_THROW(tk::op::MoveCursor(panel, 5, 1, 2.0), tk::Error);
    EXPECT_FALSE(tk::op::IsOperable(panel, 2));
    EXPECT_TRUE(tk::op::IsOperable(panel, 3));
    tk::op::Choose(panel, 3, "ten");
    EXPECT_EQ(gCalls, 1);
    {
      const tk::LongWork inner(tk::LongWorkRequest{"Synthesis"});  // belongs to the outer work
      EXPECT_EQ(tk::GetLongWork().request.title, "Series");
      EXPECT_EQ(tk::GetLongWork().step, "Synthesis");
    }
    EXPECT_TRUE(tk::IsLongWorkActive());
    tk::SetLongWorkCount(2, 5);
    EXPECT_EQ(tk::GetLongWork().done, 2);
    EXPECT_EQ(tk::GetLongWork().total, 5);
    EXPECT_FALSE(tk::LongWorkCancelRequested());
    tk::CancelLongWork();
    EXPECT_TRUE(tk::LongWorkCancelRequested());
  }
  EXPECT_FALSE(tk::IsLongWorkActive());
  EXPECT_FALSE(tk::LongWorkCancelRequested());  // the next work starts without a request
  tk::op::Enter(panel, 2, 1.0);
  EXPECT_EQ(gCalls, 2);
}

// With a view the kernel runs on another thread while the view processes events; headless it
// runs on the caller's. Either way what it throws reaches the caller.
TEST_F(ToolkitTest, RunOffUiThreadWaitsWithTheViewAndCarriesExceptions) {
  struct CountingView : tk::View {
    std::atomic<int> processed{0};
    bool busySeen = false;
    void ProcessEvents() override {
      ++processed;
      busySeen = busySeen || tk::IsLongWorkActive();
    }
  };
  const std::thread::id caller = std::this_thread::get_id();
  std::thread::id ranOn;
  tk::RunOffUiThread([&] { ranOn = std::this_thread::get_id(); });
  EXPECT_EQ(ranOn, caller);

  CountingView view;
  tk::SetView(&view);
  // The kernel goes on only once the UI thread has let events through a few times while it
  // runs (however loaded the machine); run on the UI thread it would wait out its 10 s.
  tk::RunOffUiThread([&] {
    ranOn = std::this_thread::get_id();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (view.processed.load() < 3 && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  EXPECT_NE(ranOn, caller);
  EXPECT_GE(view.processed.load(), 3);
  // Work a kernel starts runs there and then, on the kernel's own thread: the view is the UI
  // thread's alone.
  std::thread::id innerOn;
  tk::RunOffUiThread([&] {
    ranOn = std::this_thread::get_id();
    tk::RunOffUiThread([&] { innerOn = std::this_thread::get_id(); });
  });
  EXPECT_EQ(innerOn, ranOn);
  EXPECT_NE(innerOn, caller);
  EXPECT_TRUE(view.busySeen);
  EXPECT_FALSE(tk::IsLongWorkActive());
  EXPECT_THROW(tk::RunOffUiThread([] { throw std::runtime_error("kernel failed"); }),
               std::runtime_error);
  tk::SetView(nullptr);
}

// A series asks between its items whether to go on. Whether it runs on the caller (headless) or
// on a worker while a view waits, the count reaches the progress slide before the posted actions
// of a scripted operator are let through, they run between the same two items, and a Cancel
// they press stops the series before its next item.
TEST_F(ToolkitTest, BetweenItemsShowTheCountAndLetPostedActionsThroughOnAnyThread) {
  struct WaitingView : tk::View {};
  for (const bool withView : {false, true}) {
    SCOPED_TRACE(withView ? "worker, view waiting" : "headless");
    WaitingView view;
    tk::SetView(withView ? &view : nullptr);
    tk::DisplayPanel(panel);
    tk::LongWorkRequest request;
    request.title = "Series";
    request.cancellable = true;
    request.countPanel = panel;
    request.countControl = 7;
    const tk::LongWork work(request);
    std::vector<int> slideSeen;
    const auto readSlide = [&] {
      int value = -1;
      tk::GetCtrlVal(panel, 7, &value);
      slideSeen.push_back(value);
    };
    tk::PostEvent([&] {
      readSlide();
      tk::PostEvent([&] {
        readSlide();
        tk::op::CancelWork();
      });
    });
    int made = 0;
    std::thread::id ranOn;
    tk::RunOffUiThread([&] {
      ranOn = std::this_thread::get_id();
      for (int i = 0; i < 5; ++i) {
        if (tk::LongWorkBetweenItems(i, 5)) break;
        ++made;
      }
    });
    EXPECT_EQ(ranOn != std::this_thread::get_id(), withView);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(slideSeen, (std::vector<int>{0, 1}));
    EXPECT_EQ(tk::GetLongWork().done, 1);
    EXPECT_EQ(tk::GetLongWork().total, 5);
    EXPECT_TRUE(tk::LongWorkCancelRequested());
    tk::SetView(nullptr);
  }
}

// The progress display's Cancel and the close box of the window holding the work's own Cancel
// press that Cancel; every other close box is refused, and a Cancel is refused where the work
// offers none.
TEST_F(ToolkitTest, ProgressCancelAndCloseBoxPressTheWorksOwnCancel) {
  const int other = tk::LoadPanel(0, "test.uir", 1);
  tk::DisplayPanel(panel);
  tk::DisplayPanel(other);
  {
    tk::LongWorkRequest request;
    request.cancelPanel = panel;
    request.cancelControl = 8;
    const tk::LongWork work(request);
    tk::op::CancelWork();
    EXPECT_EQ(gCalls, 1);
    tk::op::ClosePanel(panel);
    EXPECT_EQ(gCalls, 2);
    EXPECT_TRUE(tk::IsPanelVisible(panel));  // the Cancel's handler decides what is hidden
    EXPECT_THROW(tk::op::ClosePanel(other), tk::Error);
  }
  {
    tk::LongWorkRequest request;
    request.cancellable = true;
    const tk::LongWork work(request);
    tk::op::CancelWork();
    EXPECT_TRUE(tk::LongWorkCancelRequested());
  }
  {
    const tk::LongWork work(tk::LongWorkRequest{"Process"});
    EXPECT_THROW(tk::op::CancelWork(), tk::Error);
    EXPECT_FALSE(tk::LongWorkCancelRequested());
  }
  EXPECT_THROW(tk::op::CancelWork(), tk::Error);
  EXPECT_EQ(gCalls, 2);
}

// A pyramid made beside the values (by the worker that made them) is the one the graph draws
// from; one of values of another length is not taken, and the graph builds its own.
TEST_F(ToolkitTest, PlotsTakeAPyramidBuiltBesideTheirValues) {
  auto values = std::make_shared<const std::vector<double>>(std::vector<double>{3, 1, 4, 1, 5});
  struct Case {
    const char* name;
    std::vector<double> builtFrom;
    bool taken;
  };
  const Case cases[] = {{"the same values", *values, true}, {"a shorter array", {3, 1}, false}};
  for (const Case& c : cases) {
    const auto given = tk::BuildPlotPyramid(c.builtFrom);
    tk::PlotSource source;
    source.values = [values] { return std::span<const double>(*values); };
    source.owner = values;
    source.pyramid = given;
    const int handle = tk::PlotReferenced(panel, 5, nullptr, source, tk::VAL_RED);
    const tk::Plot plot = tk::GetPlots(panel, 5).back();
    ASSERT_EQ(plot.handle, handle);
    const auto drawn = tk::PlotPyramid(panel, 5, plot);
    EXPECT_EQ(drawn == given, c.taken) << c.name;
    ASSERT_EQ(drawn->count, values->size()) << c.name;
    EXPECT_EQ(tk::RangeMinMax(*values, *drawn, 0, values->size()).max, 5.0) << c.name;
    tk::DeleteGraphPlot(panel, 5, -1, tk::VAL_IMMEDIATE_DRAW);
  }
}

// Arrays handed over are given back at once headless, and with a view on a thread of their own,
// which the platform waits for when it is reset. A deleted plot's own values go that way too.
TEST_F(ToolkitTest, ArraysHandedOverAreGivenBackOffTheUiThread) {
  auto direct = std::make_shared<const std::vector<double>>(1000, 1.0);
  std::weak_ptr<const void> directGone = direct;
  tk::ReleaseOffUiThread(std::move(direct));
  EXPECT_TRUE(directGone.expired());

  tk::View view;
  tk::SetView(&view);
  auto handed = std::make_shared<const std::vector<double>>(1000, 1.0);
  std::weak_ptr<const void> handedGone = handed;
  tk::ReleaseOffUiThread(std::move(handed));
  const int plot = tk::PlotXY(panel, 5, {0, 1}, {1, 2}, tk::VAL_RED);
  std::weak_ptr<const void> plotValuesGone = tk::GetPlots(panel, 5).back().y.owner;
  tk::DeleteGraphPlot(panel, 5, plot, tk::VAL_IMMEDIATE_DRAW);
  tk::ResetPlatform();
  EXPECT_TRUE(handedGone.expired());
  EXPECT_TRUE(plotValuesGone.expired());
  tk::SetView(nullptr);
}

// The top axis's ticks: round values where the map takes them, inside the range, thinned where
// a map like kHz over m/z crowds them; nothing for an empty map or range.
TEST(TopAxisTicks, PlaceRoundValuesWhereTheMapTakesThem) {
  struct Case {
    const char* name;
    std::function<double(double)> topOf;
    double xLo, xHi;
    double step;  // the expected distance of round values, or 0 for no ticks
  };
  const Case cases[] = {
      {"linear, falling", [](double x) { return 50.0 - 2.0 * x; }, 0.0, 10.0, 5.0},
      {"frequency over m/z", [](double mz) { return 144294.49 / mz; }, 33.0, 579.0, 500.0},
      {"no map", nullptr, 0.0, 10.0, 0.0},
      {"an empty range", [](double x) { return x; }, 5.0, 5.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<tk::TopTick> ticks = tk::TopAxisTicks(c.topOf, c.xLo, c.xHi, 6);
    if (c.step == 0.0) {
      EXPECT_TRUE(ticks.empty());
      continue;
    }
    ASSERT_GE(ticks.size(), 3u);
    EXPECT_LE(ticks.size(), 7u);
    for (std::size_t i = 0; i < ticks.size(); ++i) {
      const tk::TopTick& t = ticks[i];
      EXPECT_GE(t.x, c.xLo);
      EXPECT_LE(t.x, c.xHi);
      EXPECT_NEAR(c.topOf(t.x), t.value, 1e-9 * std::fabs(t.value) + 1e-12);
      EXPECT_NEAR(std::remainder(t.value, c.step), 0.0, 1e-9 * c.step) << t.value;
      if (i > 0) EXPECT_GE(std::fabs(t.x - ticks[i - 1].x), (c.xHi - c.xLo) / 9.0 - 1e-12);
    }
  }
}

// A field's text reads back as exactly the value it holds: the shortest such text, or the value
// rounded to the field's fixed decimals, which is then what the field holds.
TEST(NumberText, ReadsBackAsTheValue) {
  struct Case {
    double value;
    tk::ValType type;
    int decimals;
    const char* text;
  };
  const Case cases[] = {
      {12500.0 / 12, tk::ValType::Double, -1, "1041.6666666666667"},
      {144294492.759753, tk::ValType::Double, -1, "144294492.759753"},
      {-354277414.101084, tk::ValType::Double, -1, "-354277414.101084"},
      {0.1, tk::ValType::Double, -1, "0.1"},
      {1e-7, tk::ValType::Double, -1, "0.0000001"},
      {static_cast<double>(99.9f), tk::ValType::Float, -1, "99.9"},
      {3000.0, tk::ValType::Double, -1, "3000"},
      {1.234, tk::ValType::Double, 2, "1.23"},
      {7.0, tk::ValType::Int, -1, "7"},
  };
  for (const Case& c : cases) {
    const std::string text = tk::NumberText(c.value, c.type, c.decimals);
    EXPECT_EQ(text, c.text) << c.value;
    if (c.decimals < 0) {
      EXPECT_EQ(tk::ReadNumberText(text, c.type), c.value) << text;
    }
  }
  for (const char* malformed : {"", "abc", "1.2.3", "12kHz", "--1"})
    EXPECT_TRUE(std::isnan(tk::ReadNumberText(malformed, tk::ValType::Double))) << malformed;
  EXPECT_EQ(tk::ReadNumberText(" +2.5 ", tk::ValType::Double), 2.5);
}

// The cursors stay on the plot area: a new x range takes along those it leaves behind, and a
// cursor set beyond it lands on its end.
TEST_F(ToolkitTest, CursorsStayInsideTheXRange) {
  tk::DisplayPanel(panel);
  tk::op::MoveCursor(panel, 5, 1, 80.0);
  tk::op::MoveCursor(panel, 5, 2, 20.0);
  tk::SetAxisRange(panel, 5, tk::VAL_MANUAL, 30.0, 60.0, tk::VAL_NO_CHANGE, 0, 0);
  double x1 = 0, x2 = 0;
  tk::GetGraphCursor(panel, 5, 1, &x1, nullptr);
  tk::GetGraphCursor(panel, 5, 2, &x2, nullptr);
  EXPECT_EQ(x1, 60.0);
  EXPECT_EQ(x2, 30.0);
  tk::op::MoveCursor(panel, 5, 1, 1000.0);
  tk::GetGraphCursor(panel, 5, 1, &x1, nullptr);
  EXPECT_EQ(x1, 60.0);
}

// Typed text goes by the field's rule: a number it can take is entered, anything else leaves the
// field as it was and raises no event, and so does its own value typed again.
TEST_F(ToolkitTest, TypedTextIsEnteredOrRefusedByTheFieldsRule) {
  tk::DisplayPanel(panel);
  for (const char* text : {"", "abc", "1,5", "12kHz", "1e400", "11", "-0.5", "5"}) {
    EXPECT_EQ(tk::op::TypeNumber(panel, 2, text).accepted, std::string(text) == "5") << text;
    double value = 0;
    tk::GetCtrlVal(panel, 2, &value);
    EXPECT_EQ(value, 5.0) << text;
  }
  EXPECT_EQ(gCalls, 0);
  EXPECT_TRUE(tk::op::TypeNumber(panel, 2, " 7.5e0 ").accepted);
  EXPECT_EQ(gCalls, 1);
  double value = 0;
  tk::GetCtrlVal(panel, 2, &value);
  EXPECT_EQ(value, 7.5);
}
