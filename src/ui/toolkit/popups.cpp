// Modal popups, handed to whoever answers them.
#include "ui/toolkit/popups.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ui/toolkit/graph_control.h"
#include "ui/toolkit/model.h"

namespace tk {

// Keeps the bare pointer and takes no ownership: the object must outlive its use here. Null leaves
// popups unanswered, and opening one then throws.
void SetPopups(Popups* popups) { TheModel().popups = popups; }
Popups* GetPopups() { return TheModel().popups; }

// The one gate to the installed Popups. `what` ends up in the exception, so an unanswered popup
// tells which dialog or message was being shown.
static Popups& PopupsOrThrow(const std::string& what) {
  Popups* p = TheModel().popups;
  if (!p) throw UnansweredPopup("nobody answers the popup: " + what);
  return *p;
}

int FileSelectPopup(const FileSelectRequest& request, std::string* path) {
  return PopupsOrThrow("file dialog \"" + request.title + "\"").FileSelect(request, path);
}
int DirSelectPopup(const DirSelectRequest& request, std::string* path) {
  return PopupsOrThrow("directory dialog \"" + request.title + "\"").DirSelect(request, path);
}
void MessagePopup(const std::string& title, const std::string& text, MessageKind kind) {
  PopupsOrThrow("message \"" + title + "\": " + text).Message(title, text, kind);
}
int AskPopup(const std::string& title, const std::string& text,
             const std::vector<std::string>& answers) {
  return PopupsOrThrow("question \"" + title + "\": " + text).Ask(title, text, answers);
}

// The answer's label without its mnemonic mark.
static std::string Unmarked(const std::string& label) {
  // An ampersand is kept only when another follows it: "&Save" gives "Save", and "A && B" gives "A
  // & B" because the first of the pair stays and the second goes.
  std::string text;
  for (std::size_t i = 0; i < label.size(); ++i)
    if (label[i] != '&' || (i + 1 < label.size() && label[i + 1] == '&')) text += label[i];
  return text;
}

// Reduces a question to a yes/no Confirm for implementations that don't override it. Only the last
// two answers can come back: with three answers, yes returns 1, no returns 2, and 0 is out of
// reach. With fewer than two answers nothing is asked and the result is 0.
int Popups::Ask(const std::string& title, const std::string& text,
                const std::vector<std::string>& answers) {
  const int last = static_cast<int>(answers.size()) - 1;
  if (last < 1) return 0;
  return Confirm(title, text, Unmarked(answers[last - 1])) ? last - 1 : last;
}

void YGraphPopup(const std::string& title, std::span<const double> values) {
  PopupsOrThrow("graph \"" + title + "\"").GraphPopup(title, values, false);
}
void YGraphPopup(const std::string& title, std::span<const double> values,
                 const std::string& indexName, const std::string& valueName,
                 const std::shared_ptr<const MinMaxPyramid>& pyramid) {
  PopupsOrThrow("graph \"" + title + "\"")
      .TitledGraphPopup(title, values, false, indexName, valueName, pyramid);
}
void MultiGraphPopup(const std::string& title, const GraphPopupContent& content) {
  PopupsOrThrow("graph \"" + title + "\"").MultiGraphPopup(title, content);
}

std::string SavePathPopup(const std::string& title, const std::string& pattern,
                          const std::string& others, const std::string& name) {
  FileSelectRequest request;
  request.title = title;
  request.defaultSpec = pattern;
  request.typeList = others;
  request.suggestedName = name;
  request.button = FileButton::Save;
  std::string path;
  const int chosen = FileSelectPopup(request, &path);
  // Any other result, such as a cancelled dialog, gives an empty path, whatever `path` holds by
  // then.
  return chosen == VAL_EXISTING_FILE_SELECTED || chosen == VAL_NEW_FILE_SELECTED ? path : "";
}

int PictureSizePopup(const std::string& title, int* width, int* height) {
  return PopupsOrThrow("picture size \"" + title + "\"").PictureSize(title, width, height) ? 1 : 0;
}

// Picks round values of the top axis and finds the x under each. A falling topOf yields ticks from
// right to left, since they are made in order of increasing value.
std::vector<TopTick> TopAxisTicks(const std::function<double(double)>& topOf, double xLo,
                                  double xHi, int count) {
  std::vector<TopTick> ticks;
  if (!topOf || !(xHi > xLo) || count < 1) return ticks;
  const double a = topOf(xLo), b = topOf(xHi);
  const double lo = std::min(a, b), hi = std::max(a, b);
  // A constant map has no span to divide, and an infinite or NaN end would spoil the step.
  if (!std::isfinite(lo) || !std::isfinite(hi) || !(hi > lo)) return ticks;
  const double rough = (hi - lo) / count;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  // Steps are 1, 2 or 5 times a power of ten. For 0 to 100 with count 8, rough is 12.5 and power
  // 10: 10 is too small, 20 fits, so the ticks are 0, 20, ... 100. When neither 1 nor 2 reaches
  // rough, 5 stands.
  double step = 5.0 * power;
  for (double m : {1.0, 2.0})
    if (m * power >= rough) {
      step = m * power;
      break;
    }
  // k counts whole multiples of step, so rounding errors don't add up from tick to tick. With lo =
  // 3 and step = 2 it starts at k = 2, the value 4.
  for (double k = std::ceil(lo / step); k * step <= hi; ++k) {
    const double v = k * step;
    // topOf is monotonic: bisect for the x where it takes v.
    double l = xLo, h = xHi;
    const bool rising = b > a;
    // Each round halves the interval; 60 of them shrink it to about the resolution of a double. On
    // a falling map a value below v means mid lies too far right, so h moves instead of l.
    for (int i = 0; i < 60; ++i) {
      const double mid = 0.5 * (l + h);
      ((topOf(mid) < v) == rising ? l : h) = mid;
    }
    // A nonlinear map crowds round values at one end: each keeps a share of the axis.
    const double x = 0.5 * (l + h);
    // The distance is to the last tick kept, not the last one tried. With count 4 on an x range of
    // 0 to 60 ticks stand at least 10 apart.
    if (ticks.empty() || std::fabs(x - ticks.back().x) >= (xHi - xLo) / (1.5 * count))
      ticks.push_back({x, v});
  }
  return ticks;
}

// Fallback built from the simpler popups: only the first curve is shown, then the text lines
// joined into one message. Empty content opens nothing.
void Popups::MultiGraphPopup(const std::string& title, const GraphPopupContent& content) {
  if (!content.curves.empty()) GraphPopup(title, content.curves.front().Values(), false);
  std::string text;
  for (const std::string& line : content.lines) text += (text.empty() ? "" : "\n") + line;
  if (!text.empty()) Message(title, text, MessageKind::Information);
}

}  // namespace tk
