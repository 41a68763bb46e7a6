/*
 * Answers each dialog from a queue filled beforehand and records what was raised, so no call waits
 * for an operator. File, directory, yes/no, choice and picture-size answers have separate
 * first-in, first-out queues, so answers must be queued in the order their dialogs appear, but
 * only within one kind. An empty queue throws UnansweredPopup, except for picture sizes, where the
 * proposal stands. Messages and graphs need no answer and are only recorded.
 */
#include "ui/toolkit/scripted_popups.h"

#include "ui/toolkit/graph_control.h"
#include "ui/toolkit/popups.h"

namespace tk {

void ScriptedPopups::AnswerFile(int result, const std::string& path) {
  files_.push_back({result, path});
}

void ScriptedPopups::AnswerDir(int result, const std::string& path) {
  dirs_.push_back({result, path});
}

int ScriptedPopups::FileSelect(const FileSelectRequest& request, std::string* path) {
  // Recorded before the queue is checked, so the request can still be read after the throw.
  fileRequests_.push_back(request);
  if (files_.empty())
    throw UnansweredPopup("no answer queued for file dialog \"" + request.title + "\"");
  FileAnswer a = files_.front();
  files_.pop_front();
  // A result of 0 or less clears *path, even if the queued answer carried one; a null path is
  // allowed.
  if (path) *path = a.result > 0 ? a.path : std::string();
  return a.result;
}

int ScriptedPopups::DirSelect(const DirSelectRequest& request, std::string* path) {
  dirRequests_.push_back(request);
  if (dirs_.empty())
    throw UnansweredPopup("no answer queued for directory dialog \"" + request.title + "\"");
  FileAnswer a = dirs_.front();
  dirs_.pop_front();
  if (path) *path = a.result > 0 ? a.path : std::string();
  return a.result;
}

void ScriptedPopups::AnswerQuestion(bool yes) { answers_.push_back(yes); }
void ScriptedPopups::AnswerChoice(int index) { choices_.push_back(index); }

// An explicit index from AnswerChoice goes before a queued yes/no. With three answers, last is 2,
// so true chooses 1 and false chooses 2.
int ScriptedPopups::Ask(const std::string& title, const std::string& text,
                        const std::vector<std::string>& answers) {
  const int last = static_cast<int>(answers.size()) - 1;
  int chosen = 0;
  if (!choices_.empty()) {
    chosen = choices_.front();
    choices_.pop_front();
  } else if (!answers_.empty()) {
    chosen = answers_.front() ? last - 1 : last;
    answers_.pop_front();
  } else {
    throw UnansweredPopup("no answer queued for the question \"" + title + "\": " + text);
  }
  // The answer has already left its queue here. With a single answer, a queued true becomes -1 and
  // ends in this throw.
  if (chosen < 0 || chosen > last)
    throw UnansweredPopup("the question \"" + title + "\" has no answer " + std::to_string(chosen));
  std::string yes;  // the answer before the last, as a two-answer question names it
  if (last >= 1)
    for (char c : answers[last - 1])
      if (c != '&') yes += c;
  // The mnemonic marks are dropped from yes but kept in the answers list.
  questions_.push_back({title, text, yes, chosen == last - 1, answers, chosen});
  return chosen;
}

void ScriptedPopups::AnswerPictureSize(int width, int height) {
  sizes_.emplace_back(width, height);
}

bool ScriptedPopups::PictureSize(const std::string& /*title*/, int* width, int* height) {
  if (sizes_.empty()) return true;
  // Copied out, since pop_front destroys the element.
  const auto [w, h] = sizes_.front();
  sizes_.pop_front();
  if (w <= 0 || h <= 0) return false;
  *width = w;
  *height = h;
  return true;
}

void ScriptedPopups::Message(const std::string& title, const std::string& text, MessageKind kind) {
  messages_.push_back({title, text, 0, false, kind});
}

// Takes only yes/no answers: an index queued with AnswerChoice is not used here, and the record
// keeps chosen at -1.
bool ScriptedPopups::Confirm(const std::string& title, const std::string& text,
                             const std::string& yes) {
  if (answers_.empty())
    throw UnansweredPopup("no answer queued for the question \"" + title + "\": " + text);
  const bool answer = answers_.front();
  answers_.pop_front();
  questions_.push_back({title, text, yes, answer});
  return answer;
}

void ScriptedPopups::GraphPopup(const std::string& title, std::span<const double> values,
                                bool xGraph) {
  graphs_.push_back({title, "", values.size(), xGraph});
}

void ScriptedPopups::TitledGraphPopup(const std::string& title, std::span<const double> values,
                                      bool xGraph, const std::string& /*indexName*/,
                                      const std::string& /*valueName*/,
                                      const std::shared_ptr<const MinMaxPyramid>& pyramid) {
  GraphPopup(title, values, xGraph);
  // GraphPopup has just appended the record, so back() is this graph's.
  graphs_.back().pyramid = pyramid;
}

void ScriptedPopups::MultiGraphPopup(const std::string& title, const GraphPopupContent& content) {
  multiGraphs_.push_back({title, content});
  // Borrowed values end with the call: the record keeps its own.
  GraphPopupContent& kept = multiGraphs_.back().content;
  // Computes the x values while the caller's data still exists. With xAt cleared, Points() and
  // Axis() use the stored x.
  if (kept.xAt) {
    kept.x.resize(kept.points);
    for (std::size_t i = 0; i < kept.points; ++i) kept.x[i] = kept.xAt(i);
    kept.xAt = nullptr;
  }
  for (GraphPopupCurve& c : multiGraphs_.back().content.curves) {
    if (c.view.empty()) continue;
    c.y.assign(c.view.begin(), c.view.end());
    // With view emptied, Values() returns the copy in y.
    c.view = {};
  }
}

// Leaves the queued answers alone, so AllAnswered() gives the same result before and after.
void ScriptedPopups::ClearRecords() {
  messages_.clear();
  questions_.clear();
  graphs_.clear();
  multiGraphs_.clear();
  fileRequests_.clear();
  dirRequests_.clear();
}

}  // namespace tk
