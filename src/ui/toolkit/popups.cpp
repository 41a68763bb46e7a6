// Modal popups, handed to whoever answers them.
#include "ui/toolkit/toolkit.h"

#include <string>

#include "ui/toolkit/model.h"

namespace tk {

void SetPopups(Popups* popups) { TheModel().popups = popups; }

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
int ConfirmPopup(const std::string& title, const std::string& text, const std::string& yes) {
  return PopupsOrThrow("question \"" + title + "\": " + text).Confirm(title, text, yes) ? 1 : 0;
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

void Popups::MultiGraphPopup(const std::string& title, const GraphPopupContent& content) {
  if (!content.curves.empty()) GraphPopup(title, content.curves.front().Values(), false);
  std::string text;
  for (const std::string& line : content.lines) text += (text.empty() ? "" : "\n") + line;
  if (!text.empty()) Message(title, text, MessageKind::Information);
}

}  // namespace tk
