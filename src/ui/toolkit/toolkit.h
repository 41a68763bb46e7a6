// The user-interface platform the handlers are written against: panels loaded
// by resource number from a built-in panel file, controls addressed by
// (panel, control id) with values in the control's own type, list boxes, a
// menu bar, a graph with plots, axis ranges and two cursors, modal popups, the
// busy cursor and the event loop.
//
// The model here is the truth and knows nothing of Qt. A View (the Qt window)
// is told of every change; with no view attached everything runs headless, and
// tests or the command line act as the operator through operator.h.
//
// Misuse (an unknown panel or control, a value of the wrong type) is a
// programming error and throws tk::Error naming the ids.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace tk {

class Error : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Event codes delivered to handlers.
inline constexpr int EVENT_COMMIT = 1;
inline constexpr int EVENT_VAL_CHANGED = 2;
inline constexpr int EVENT_LEFT_CLICK = 3;
inline constexpr int EVENT_KEYPRESS = 5;
inline constexpr int EVENT_CLOSE = 11;
// Graphs: the mouse pointer moved over the plot area or left it (GetGraphPointer).
inline constexpr int EVENT_MOUSE_POINTER_MOVE = 24;
// Graphs: the operator asks for another x range (wheel, rubber band, pan; GetGraphRangeRequest).
// eventData1 is 1 when the request begins a gesture: the view it leaves is the one to go back to.
inline constexpr int EVENT_RANGE_REQUEST = 40;
// Graphs: an arrow key asks to move the active cursor (GetActiveGraphCursor) by eventData1 points
// of what the graph shows (negative: to the left).
inline constexpr int EVENT_CURSOR_STEP = 41;
inline constexpr int EVENT_GOT_FOCUS = 13;
inline constexpr int EVENT_LOST_FOCUS = 14;

using CtrlCallbackPtr = int (*)(int panel, int control, int event, void* callbackData,
                                int eventData1, int eventData2);
using PanelCallbackPtr = int (*)(int panel, int event, void* callbackData, int eventData1,
                                 int eventData2);
using MenuCallbackPtr = void (*)(int menuBar, int menuItem, void* callbackData, int panel);

// ---------------------------------------------------------------- panel file

enum class CtrlKind {
  Numeric,       // number field with range and arrow step
  Ring,          // choice among labelled values
  Toggle,        // on/off switch, check box or toggle button: int 0/1
  BinarySwitch,  // two-position switch with a value per position (items[0] off, items[1] on)
  Button,        // command button: commit only, no value
  TextMsg,       // text shown, not edited by the operator
  String,        // text field
  ListBox,       // list of items, each a text and a value
  Graph,         // x/y graph with plots and two cursors
  Slide,         // progress slide: int value in a range
  Picture,
  Decoration,
};

enum class ValType { None, Int, UInt, Double, Float, Text };

inline constexpr double kNoLimit = std::numeric_limits<double>::infinity();

struct RingItem {
  std::string label;
  double value = 0.0;
};

struct ControlDef {
  int id = 0;
  const char* constant = "";  // e.g. "SRESET_OK"
  std::string label;
  CtrlKind kind = CtrlKind::Numeric;
  ValType type = ValType::None;
  double defaultNumber = 0.0;  // numerics, rings, toggles, switches, slides
  std::string defaultText;     // texts and strings
  double minimum = -kNoLimit;
  double maximum = kNoLimit;
  double step = 1.0;
  int precision = -1;  // decimals shown at least; -1: as many as the value needs
  // Decimals a derived value is shown to without being rounded to them (the Tektronix
  // bandwidth 12500 / g kHz); -1: as precision says.
  int displayDecimals = -1;
  std::vector<RingItem> items;  // rings and binary switches
  bool visible = true;
  bool dimmed = false;
  bool indicator = false;    // the operator cannot change it
  bool noEvents = false;     // changes raise no commit event
  std::string callback;      // handler name, bound through RegisterCallback
  std::string xName, yName;  // graphs: axis labels at load
  std::string help;          // what the control does, for its tooltip
  int enterButton = 0;       // numerics: the button Enter in the field presses (the one that
                             // takes its value into a list), instead of the default button
  double xMin = 0.0, xMax = 100.0, yMin = 0.0, yMax = 100.0;  // graphs: ranges at load
};

struct MenuItemDef {
  int id = 0;
  const char* constant = "";
  std::string label;  // empty for a separator
  int menu = 0;       // id of the menu the item belongs to; 0 for a menu itself
  bool isMenu = false;
  bool separator = false;
  std::string shortcut;  // as shown, e.g. "Ctrl+R", "Home"; several keys: "Ctrl+Shift+Z; Ctrl+Y"
  char mnemonic = 0;     // the letter of the label that Alt+letter chooses
  std::string help;      // what the command does
  std::string callback;
  bool dimmed = false;
  bool checkable = false;  // a check box in the menu; `checked` is its state at load
  bool checked = false;
};

struct PanelDef {
  int resource = 0;
  const char* constant = "";
  std::string title;
  std::string callback;  // panel handler name
  std::vector<ControlDef> controls;
  std::vector<MenuItemDef> menuBar;  // empty: the panel has no menu bar
  bool statusBar = false;            // a status bar along the bottom (SetStatusText)
};

// A panel file is a list of panel definitions registered under a file name.
void RegisterPanelFile(const std::string& fileName, const std::vector<PanelDef>* panels);
const PanelDef& FindPanelDef(const std::string& fileName, int resource);

// Handlers are bound by name when a panel is loaded; a name without a
// registered function leaves the control without a handler.
void RegisterCallback(const std::string& name, CtrlCallbackPtr fn);
void RegisterPanelCallback(const std::string& name, PanelCallbackPtr fn);
void RegisterMenuCallback(const std::string& name, MenuCallbackPtr fn);
bool IsCallbackRegistered(const std::string& name);

// ---------------------------------------------------------------- panels

int LoadPanel(int parent, const std::string& fileName, int resource);
void DisplayPanel(int panel);
void HidePanel(int panel);
void DiscardPanel(int panel);
int GetPanelMenuBar(int panel);
void SetActivePanel(int panel);
int GetActivePanel();
bool PanelExists(int panel);
bool IsPanelVisible(int panel);
const PanelDef& GetPanelDef(int panel);
std::vector<int> LoadedPanels();  // in load order
// The title a panel's window shows: its definition's at load.
void SetPanelTitle(int panel, const std::string& title);
std::string GetPanelTitle(int panel);

// ---------------------------------------------------------------- controls

void GetCtrlVal(int panel, int control, int* value);
void GetCtrlVal(int panel, int control, unsigned* value);
void GetCtrlVal(int panel, int control, double* value);
void GetCtrlVal(int panel, int control, float* value);
void GetCtrlVal(int panel, int control, std::string* value);
void SetCtrlVal(int panel, int control, int value);
void SetCtrlVal(int panel, int control, unsigned value);
void SetCtrlVal(int panel, int control, double value);
void SetCtrlVal(int panel, int control, float value);
void SetCtrlVal(int panel, int control, const std::string& value);
void SetCtrlVal(int panel, int control, const char* value);

enum class Attr {
  Dimmed,     // int 0/1
  Visible,    // int 0/1
  LabelText,  // text
  MinValue,   // double
  MaxValue,   // double
  IncrValue,  // double: arrow step
  XName,      // text: graph x-axis label
  YName,      // text: graph y-axis label
  Checked,    // int 0/1: a checkable menu item's tick
};
void SetCtrlAttribute(int panel, int control, Attr attr, double value);
void SetCtrlAttribute(int panel, int control, Attr attr, const std::string& value);
void GetCtrlAttribute(int panel, int control, Attr attr, double* value);
void GetCtrlAttribute(int panel, int control, Attr attr, std::string* value);
const ControlDef& GetControlDef(int panel, int control);
std::vector<int> ControlIds(int panel);  // in definition order

// A number with '.' as the decimal point: with `decimals` fixed decimals (>= 0), or else the
// shortest text that reads back as exactly this value (single precision for ValType::Float), in
// plain notation.
std::string NumberText(double value, ValType type, int decimals);
// A number as a field shows it: the shortest text that reads back as exactly this value in the
// type, padded with zeros to at least `decimals` decimals. A field holds what was typed, so its
// shown text always reads back as its value and entering it again never moves it.
std::string NumberTextAtLeast(double value, ValType type, int decimals);
// The text a numeric control shows for its value.
std::string ShownText(int panel, int control);
// A field's reading of typed text: the number it holds, or NaN when the text is not a number.
double ReadNumberText(const std::string& text, ValType type);

// Ring and switch items as the operator sees them.
std::vector<RingItem> GetRingItems(int panel, int control);
void GetCtrlIndex(int panel, int control, int* index);  // rings and list boxes
void SetCtrlIndex(int panel, int control, int index);

// List boxes: each item has a text and a single-precision value.
void InsertListItem(int panel, int control, int index, const std::string& text, float value);
void DeleteListItem(int panel, int control, int index, int count);
void GetNumListItems(int panel, int control, int* count);
void GetValueFromIndex(int panel, int control, int index, float* value);
void GetLabelFromIndex(int panel, int control, int index, std::string* text);

// ---------------------------------------------------------------- menus

void SetMenuBarAttribute(int menuBar, int item, Attr attr, double value);  // Dimmed, Checked
void GetMenuBarAttribute(int menuBar, int item, Attr attr, double* value);
const std::vector<MenuItemDef>& GetMenuItems(int menuBar);
bool MenuBarExists(int menuBar);
// Why a dimmed menu item is dimmed now and what to do about it ("Process the design first."), for
// a view to show on the item and when its key is pressed; empty when it is not dimmed or nothing
// can be said. The application provides it; without one there is no hint.
void SetDimmedHintProvider(std::function<std::string(int menuBar, int item)> provider);
std::string DimmedHint(int menuBar, int item);

// ---------------------------------------------------------------- graph

inline constexpr int VAL_NO_CHANGE = 0;
inline constexpr int VAL_MANUAL = 1;
inline constexpr int VAL_AUTOSCALE = 2;
inline constexpr int VAL_IMMEDIATE_DRAW = 1;
inline constexpr int VAL_DELAYED_DRAW = 0;

struct Color {
  int r = 0, g = 0, b = 0;
  bool operator==(const Color&) const = default;
};
inline constexpr Color VAL_RED{255, 0, 0};
inline constexpr Color VAL_BLUE{0, 0, 255};

struct MinMaxPyramid;  // ui/toolkit/plot_sampler.h

// The x of a plot's point i, computed when the graph is drawn: no array is kept. Empty: x = i
// (graph popups plot values against their index). Must be monotonic in i (increasing, as kHz, or
// decreasing, as m/z falls with the bin; equal neighbours allowed).
using PlotAxis = std::function<double(std::size_t)>;

// x = (i * span) / divisor, the frequency axis of n bins over a band: two numbers.
PlotAxis UniformAxis(double span, double divisor);

// What a plot shows. The values stay where they live and are read at each drawing: `values`
// returns them as they are now (it must stay valid while the plot is on the graph). `changes`
// points to a count that their owner moves whenever it changes them, so that what a view derives
// from them (the min/max pyramid) is rebuilt only then; plots with the same non-null `source` and
// the same count share it. `owner` keeps values alive that belong to the plot alone.
struct PlotSource {
  std::function<std::span<const double>()> values;
  const void* source = nullptr;
  const std::uint64_t* changes = nullptr;  // nullptr: the values never change
  std::shared_ptr<const void> owner;
  // The min/max pyramid of the values as they are when the plot is made, built beforehand (by
  // the worker that made them, BuildPlotPyramid) so that drawing them costs the window nothing;
  // nullptr: the view builds it when it first draws the plot.
  std::shared_ptr<const MinMaxPyramid> pyramid = nullptr;
};

struct Plot {
  int handle = 0;
  std::string name;  // shown in the graph's legend; empty: not listed
  PlotAxis x;
  PlotSource y;
  Color color;

  std::span<const double> Y() const { return y.values ? y.values() : std::span<const double>{}; }
  double X(std::size_t i) const { return x ? x(i) : static_cast<double>(i); }
  std::uint64_t Changes() const { return y.changes ? *y.changes : 0; }
};

// The plot shows y against x; both are handed over and owned by the plot.
int PlotXY(int panel, int control, std::vector<double> x, std::vector<double> y, Color color);
// The plot references its data (see PlotSource).
int PlotReferenced(int panel, int control, PlotAxis x, PlotSource y, Color color);
// plotHandle -1 deletes every plot; a handle no longer on the graph is ignored.
void DeleteGraphPlot(int panel, int control, int plotHandle, int refresh);
// A range that is not finite or not increasing leaves that axis as it was and
// makes the call return -1: the graph never holds an unusable range. Cursors
// stay inside a manual x range: a new range moves those it leaves behind to
// its nearer end, and a cursor set beyond it lands on that end.
int SetAxisRange(int panel, int control, int xMode, double xMin, double xMax, int yMode,
                 double yMin, double yMax);
void GetAxisRange(int panel, int control, int* xMode, double* xMin, double* xMax, int* yMode,
                  double* yMin, double* yMax);
void GetGraphCursor(int panel, int control, int cursor, double* x, double* y);
int SetGraphCursor(int panel, int control, int cursor, double x, double y);
void RefreshGraph(int panel, int control);
std::vector<Plot> GetPlots(int panel, int control);
// The legend text of a plot. A graph shows a legend while two or more of its plots have one.
int SetPlotName(int panel, int control, int plotHandle, const std::string& name);
// The mouse pointer over the graph's plot area: 1 and its x position while it is there, 0 when
// it is elsewhere. Graphs send EVENT_MOUSE_POINTER_MOVE when it moves or leaves.
int GetGraphPointer(int panel, int control, double* x);
void SetGraphPointer(int panel, int control, bool inside, double x);
// The x range the operator last asked the graph for (EVENT_RANGE_REQUEST).
void GetGraphRangeRequest(int panel, int control, double* lo, double* hi);
void SetGraphRangeRequest(int panel, int control, double lo, double hi);
// The cursor the arrow keys move: the one last pressed or dragged (1 at first).
int GetActiveGraphCursor(int panel, int control);
// Of the n points of a monotonic axis, the x |steps| points past `from` to the right (steps > 0)
// or to the left (steps < 0): the nearest point beyond `from` is the first step, and points that
// share an x count as one. `from` itself when no point lies that way.
double PointBeyond(const PlotAxis& axis, std::size_t n, double from, int steps);

// Pictures of a graph as the view draws it: a view without pictures (headless) says so.
// The size the graph has on the screen, in pixels; 0 x 0 without a view.
void GetGraphPictureSize(int panel, int control, int* width, int* height);
// Puts the picture on the clipboard; false without a view.
bool CopyGraphPicture(int panel, int control);
// Writes the picture at width x height pixels (0: the size on the screen) as PNG, SVG or PDF by
// the path's extension; returns what went wrong, empty when the file was written.
std::string SaveGraphPicture(int panel, int control, const std::string& path, int width,
                             int height);

// ---------------------------------------------------------------- status bar

// The fields of a panel's status bar: what the graph cursors read, where the pointer is, and
// what the last long piece of work did.
enum class StatusField { Cursors, Pointer, Message };
void SetStatusText(int panel, StatusField field, const std::string& text);
std::string GetStatusText(int panel, StatusField field);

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

// The min/max pyramid of a plot's values as they are now: built at the first call, then kept and
// shared by plots of the same source until that source's change count moves or its length
// changes. A view draws from it (ui/toolkit/plot_sampler.h); headless runs never build one.
std::shared_ptr<const MinMaxPyramid> PlotPyramid(int panel, int control, const Plot& plot);
// The pyramid of values, on every hardware thread; for a kernel to build beside the values it
// made, while it is off the user-interface thread (it calls no platform state).
std::shared_ptr<const MinMaxPyramid> BuildPlotPyramid(std::span<const double> values);

// ---------------------------------------------------------------- popups

inline constexpr int VAL_NO_FILE_SELECTED = 0;
inline constexpr int VAL_EXISTING_FILE_SELECTED = 1;
inline constexpr int VAL_NEW_FILE_SELECTED = 2;
inline constexpr int VAL_DIRECTORY_SELECTED = 1;

enum class FileButton { Ok, Load, Save, Select };

struct FileSelectRequest {
  std::string defaultDirectory;  // empty: the current directory
  std::string defaultSpec;       // e.g. "*.swf"
  std::string suggestedName;  // a file name proposed to the operator, e.g. "NI_512K_10000kHz.swf"
  std::string typeList;       // e.g. "*.dat"; empty: none
  std::string title;
  FileButton button = FileButton::Ok;
  bool restrictDirectory = false;
  bool restrictExtension = false;
  bool allowCancel = true;
  bool allowMakeDirectory = false;
};

struct DirSelectRequest {
  std::string defaultDirectory;
  std::string title;
  bool allowCancel = true;
  bool allowMakeDirectory = true;
};

// A popup graph of several curves over one x axis, with a list of text lines
// under it (the excitation profile: the measured levels, the design over
// them, and the figures).
struct GraphPopupCurve {
  std::string name;       // shown in the legend
  std::vector<double> y;  // one value per x
  Color color;
  // When not empty, the values shown instead of y: borrowed for the call, so a caller need not
  // copy large levels into y.
  std::span<const double> view;
  // The pyramid of Values(), built beforehand (BuildPlotPyramid); nullptr: the view builds it.
  std::shared_ptr<const MinMaxPyramid> pyramid = nullptr;
  std::span<const double> Values() const {
    return view.empty() ? std::span<const double>(y) : view;
  }
};
// A band of x shaded from the plot's bottom to its top, under the curves.
struct GraphPopupSpan {
  double lo = 0.0, hi = 0.0;  // in the x axis's units, either order
  Color color;                // drawn light
};
struct GraphPopupContent {
  std::vector<double> x;  // monotonic: increasing (kHz) or decreasing (m/z)
  // When set, x of point i for `points` points, computed as drawn instead of held in x.
  PlotAxis xAt;
  std::size_t points = 0;
  std::vector<GraphPopupCurve> curves;
  std::string xName, yName;
  double yMin = 0.0, yMax = 0.0;   // a fixed y range when yMin < yMax; else the view's choice
  std::vector<std::string> lines;  // the text list
  bool linesBeside = false;        // the list to the plot's right instead of under it
  std::vector<GraphPopupSpan> spans;
  // When set, a second x axis on top titled topName: its value at the bottom axis's x
  // (monotonic over the shown x).
  std::function<double(double)> topOf;
  std::string topName;

  std::size_t Points() const { return xAt ? points : x.size(); }
  PlotAxis Axis() const {
    if (xAt) return xAt;
    const std::vector<double>* values = &x;
    return [values](std::size_t i) { return (*values)[i]; };
  }
};

// The ticks of a popup's top axis over the bottom axis's xLo .. xHi: about `count` round values
// of topOf (1, 2 or 5 times a power of ten apart), each with the x where topOf takes it, none
// nearer the one before than (xHi - xLo) / (1.5 count).
struct TopTick {
  double x = 0.0;
  double value = 0.0;
};
std::vector<TopTick> TopAxisTicks(const std::function<double(double)>& topOf, double xLo,
                                  double xHi, int count);

// What a message box tells: its icon in the window.
enum class MessageKind { Information, Warning, Error };

// Where modal popups go: real dialogs in the window, a script in tests, the
// arguments on the command line.
class Popups {
 public:
  virtual ~Popups() = default;
  virtual int FileSelect(const FileSelectRequest& request, std::string* path) = 0;
  virtual int DirSelect(const DirSelectRequest& request, std::string* path) = 0;
  virtual void Message(const std::string& title, const std::string& text, MessageKind kind) = 0;
  // A question with two answers: true for `yes` (e.g. "Discard"), false for the
  // other ("Cancel", also the window's close box and Escape).
  virtual bool Confirm(const std::string& title, const std::string& text,
                       const std::string& yes) = 0;
  // A question with several answers, each a label with its mnemonic marked by '&' ("&Discard");
  // returns the index of the answer chosen. The last answer is the one that changes nothing
  // (Cancel): the window's close box and Escape give it. A front end that asks only two-answer
  // questions offers the one before the last against the last.
  virtual int Ask(const std::string& title, const std::string& text,
                  const std::vector<std::string>& answers);
  // xGraph: the values are x positions against their index on the y axis.
  virtual void GraphPopup(const std::string& title, std::span<const double> values,
                          bool xGraph) = 0;
  // The same with the titles of the index axis and the value axis. A front end that shows no
  // titles leaves this to GraphPopup.
  // `pyramid`, when not null, is the values' min/max pyramid built beforehand.
  virtual void TitledGraphPopup(const std::string& title, std::span<const double> values,
                                bool xGraph, const std::string& /*indexName*/,
                                const std::string& /*valueName*/,
                                const std::shared_ptr<const MinMaxPyramid>& /*pyramid*/) {
    GraphPopup(title, values, xGraph);
  }
  // Returns when the operator closes it. By default the first curve goes to
  // GraphPopup and the lines to Message, so a front end without a graph of
  // its own still shows everything.
  virtual void MultiGraphPopup(const std::string& title, const GraphPopupContent& content);
  // The size of a picture to write, in pixels, proposed as *width x *height (the plot's size on
  // the screen); false when the operator cancels. By default the proposal is taken.
  virtual bool PictureSize(const std::string& /*title*/, int* /*width*/, int* /*height*/) {
    return true;
  }
};

// Thrown when a popup is raised and nobody is there to answer it.
class UnansweredPopup : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

void SetPopups(Popups* popups);  // nullptr: every popup throws UnansweredPopup
Popups* GetPopups();

int FileSelectPopup(const FileSelectRequest& request, std::string* path);
int DirSelectPopup(const DirSelectRequest& request, std::string* path);
void MessagePopup(const std::string& title, const std::string& text,
                  MessageKind kind = MessageKind::Information);
// 1 when the operator answers `yes`, 0 otherwise.
int ConfirmPopup(const std::string& title, const std::string& text, const std::string& yes);
// The index of the answer chosen (see Popups::Ask).
int AskPopup(const std::string& title, const std::string& text,
             const std::vector<std::string>& answers);
void YGraphPopup(const std::string& title, std::span<const double> values);
void YGraphPopup(const std::string& title, std::span<const double> values,
                 const std::string& indexName, const std::string& valueName,
                 const std::shared_ptr<const MinMaxPyramid>& pyramid = nullptr);
void MultiGraphPopup(const std::string& title, const GraphPopupContent& content);
// The path of a file to write, from a file dialog titled `title` that proposes `name` of the
// pattern's type (e.g. "*.csv") and offers `others` ("*.svg;*.pdf"); empty when cancelled.
std::string SavePathPopup(const std::string& title, const std::string& pattern,
                          const std::string& others, const std::string& name);
// 1 and the size chosen (see Popups::PictureSize), 0 when cancelled.
int PictureSizePopup(const std::string& title, int* width, int* height);

// ---------------------------------------------------------------- clipboard and settings

// The clipboard's text: the view puts it on the system clipboard; headless runs keep it here.
void SetClipboardText(const std::string& text);
std::string GetClipboardText();

// Choices the program remembers between runs, by key. The window keeps them in the user's
// settings; without a store (tests, the command line) they live for the run only.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual bool Has(const std::string& key) = 0;
  virtual std::string Get(const std::string& key) = 0;
  virtual void Set(const std::string& key, const std::string& value) = 0;
};
void SetSettingsStore(SettingsStore* store);  // nullptr: the run's own memory
std::string GetSetting(const std::string& key, const std::string& fallback);
void PutSetting(const std::string& key, const std::string& value);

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

// ---------------------------------------------------------------- view

// Told of every change of the model. All calls come from the UI thread.
class View {
 public:
  virtual ~View() = default;
  virtual void PanelLoaded(int /*panel*/) {}
  virtual void PanelDiscarded(int /*panel*/) {}
  virtual void PanelShown(int /*panel*/, bool /*visible*/) {}
  virtual void PanelActivated(int /*panel*/) {}
  virtual void PanelTitleChanged(int /*panel*/) {}
  virtual void ControlChanged(int /*panel*/, int /*control*/) {}  // value, attribute, items
  virtual void MenuItemChanged(int /*menuBar*/, int /*item*/) {}
  virtual void GraphPlotsChanged(int /*panel*/, int /*control*/) {}
  virtual void GraphRangeChanged(int /*panel*/, int /*control*/) {}
  virtual void GraphCursorsChanged(int /*panel*/, int /*control*/) {}
  virtual void WaitCursorChanged(bool /*on*/) {}
  virtual void ClipboardChanged(const std::string& /*text*/) {}
  virtual void StatusChanged(int /*panel*/) {}
  virtual void LongWorkChanged() {}  // begun, ended, a new step or count
  // Pictures of a graph (see SaveGraphPicture); a view without them leaves these.
  virtual bool GraphPictureSize(int /*panel*/, int /*control*/, int* /*width*/, int* /*height*/) {
    return false;
  }
  virtual bool CopyGraph(int /*panel*/, int /*control*/) { return false; }
  virtual std::string SaveGraph(int /*panel*/, int /*control*/, const std::string& /*path*/,
                                int /*width*/, int /*height*/) {
    return "There is no window to draw the plot in.";
  }
  // Process window events until finished() is true; finished is polled, the call may return
  // a few milliseconds after it became true.
  virtual void WaitUntil(const std::function<bool()>& finished);
  // Let pending window events through (their handlers may run).
  virtual void ProcessEvents() {}
  // Run the window's loop until QuitLoop; returns its value.
  virtual int RunLoop() { return 0; }
  virtual void QuitLoop(int /*value*/) {}
};

void SetView(View* view);  // nullptr: headless
View* GetView();

// Forgets every panel, menu bar and posted event; the registrations of panel
// files and callbacks stay, and so do the attached view and popups. For tests
// and the command line.
void ResetPlatform();

}  // namespace tk
