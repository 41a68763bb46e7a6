// Modal popups (file and directory choices, messages, questions, popup graphs, a picture's size)
// and the Popups interface that answers them: real dialogs in the window, a script in tests, the
// arguments on the command line.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/toolkit/graph_control.h"

namespace tk {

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

}  // namespace tk
