// Popups answered from a script: tests queue the answers an operator would
// give, the command line queues the paths from its arguments. A dialog with no
// queued answer throws tk::UnansweredPopup, so a test fails instead of hanging.
// Messages and graph popups are acknowledged at once and recorded (a
// several-curve graph with its whole content, so tests can read it).
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/toolkit/graph_control.h"
#include "ui/toolkit/popups.h"

namespace tk {

class ScriptedPopups : public Popups {
 public:
  struct FileAnswer {
    int result = VAL_NO_FILE_SELECTED;
    std::string path;
  };
  struct Shown {
    std::string title;
    std::string text;   // messages
    size_t points = 0;  // graph popups
    bool xGraph = false;
    MessageKind kind = MessageKind::Information;
    std::shared_ptr<const MinMaxPyramid> pyramid = nullptr;  // graph popups: built beforehand
  };
  struct Question {
    std::string title;
    std::string text;
    std::string yes;
    bool answer = false;
    std::vector<std::string> answers;  // a question of several answers, with their marks
    int chosen = -1;                   // the index answered there
  };

  // Queue the next file or directory dialog's answer.
  void AnswerFile(int result, const std::string& path = "");
  void AnswerDir(int result, const std::string& path = "");
  // Convenience: an existing file, a new name, a cancel.
  void OpenFile(const std::string& path) { AnswerFile(VAL_EXISTING_FILE_SELECTED, path); }
  void SaveFile(const std::string& path) { AnswerFile(VAL_NEW_FILE_SELECTED, path); }
  void CancelFile() { AnswerFile(VAL_NO_FILE_SELECTED); }
  void ChooseDir(const std::string& path) { AnswerDir(VAL_DIRECTORY_SELECTED, path); }
  // Queue the answer to the next question (true: its `yes` button; for a question of several
  // answers, true is the one before the last, false the last).
  void AnswerQuestion(bool yes);
  // Queue the size the next picture-size dialog gives (0 x 0: its Cancel). Without one queued the
  // dialog's proposal is taken, as OK takes it.
  void AnswerPictureSize(int width, int height);
  // Queue the index of the answer to the next question of several answers.
  void AnswerChoice(int index);

  int FileSelect(const FileSelectRequest& request, std::string* path) override;
  int DirSelect(const DirSelectRequest& request, std::string* path) override;
  void Message(const std::string& title, const std::string& text, MessageKind kind) override;
  bool Confirm(const std::string& title, const std::string& text, const std::string& yes) override;
  int Ask(const std::string& title, const std::string& text,
          const std::vector<std::string>& answers) override;
  void GraphPopup(const std::string& title, std::span<const double> values, bool xGraph) override;
  void TitledGraphPopup(const std::string& title, std::span<const double> values, bool xGraph,
                        const std::string& indexName, const std::string& valueName,
                        const std::shared_ptr<const MinMaxPyramid>& pyramid) override;
  void MultiGraphPopup(const std::string& title, const GraphPopupContent& content) override;
  bool PictureSize(const std::string& title, int* width, int* height) override;

  const std::vector<Shown>& messages() const { return messages_; }
  const std::vector<Shown>& graphs() const { return graphs_; }
  struct ShownMultiGraph {
    std::string title;
    GraphPopupContent content;
  };
  const std::vector<ShownMultiGraph>& multiGraphs() const { return multiGraphs_; }
  const std::vector<Question>& questions() const { return questions_; }
  const std::vector<FileSelectRequest>& fileRequests() const { return fileRequests_; }
  const std::vector<DirSelectRequest>& dirRequests() const { return dirRequests_; }
  // Whether an answer to a question waits in the queue.
  bool QuestionAnswered() const { return !answers_.empty() || !choices_.empty(); }
  bool AllAnswered() const {
    return files_.empty() && dirs_.empty() && answers_.empty() && sizes_.empty() &&
           choices_.empty();
  }
  void ClearRecords();

 private:
  std::deque<FileAnswer> files_, dirs_;
  std::deque<bool> answers_;
  std::deque<std::pair<int, int>> sizes_;
  std::deque<int> choices_;
  std::vector<Question> questions_;
  std::vector<Shown> messages_, graphs_;
  std::vector<ShownMultiGraph> multiGraphs_;
  std::vector<FileSelectRequest> fileRequests_;
  std::vector<DirSelectRequest> dirRequests_;
};

}  // namespace tk
