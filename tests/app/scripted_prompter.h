// Answers the program's boxes and file dialogs from queues and records every question.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <deque>
#include <optional>
#include <vector>

#include "app/prompter.h"

namespace wyrel::test {

// Stands in for the user: a question is recorded and then answered at once from a queue, so
// nothing waits for input. A test fills the answer queues before the code under test runs and
// reads the recordings afterwards. askOnce passes through messageBox, so both take from the same
// queue in call order. In the input and file queues an empty optional scripts a cancel.
class ScriptedPrompter : public app::Prompter {
 public:
  struct Box {
    QString text;
    BoxButtons buttons;
    BoxIcon icon;
    QString title;
  };

  BoxAnswer messageBox(QWidget* parent, const QString& text, BoxButtons buttons, BoxIcon icon,
                       const QString& title) override {
    boxes.push_back({text, buttons, icon, title});
    boxParents.push_back(parent);
    if (!answers.empty()) {
      const BoxAnswer a = answers.front();
      answers.pop_front();
      return a;
    }
    // With nothing scripted, a plain Ok box is acknowledged and other button sets are declined, so
    // an unplanned question gets No.
    return buttons == BoxButtons::Ok ? BoxAnswer::Ok : BoxAnswer::No;
  }
  BoxAnswer askOnce(QWidget* parent, const QString& text, const QString& title,
                    bool& dontAskAgain) override {
    // Written on each call, false when nothing is queued, so the caller's old value does not
    // survive.
    dontAskAgain = !dontAskAnswers.empty() && dontAskAnswers.front();
    if (!dontAskAnswers.empty()) dontAskAnswers.pop_front();
    // A virtual call: a subclass that overrides messageBox sees these questions too.
    return messageBox(parent, text, BoxButtons::YesNo, BoxIcon::Question, title);
  }
  std::optional<QString> inputBox(QWidget*, const QString& prompt, const QString& title,
                                  const QString&) override {
    inputs.push_back(title + QStringLiteral(": ") + prompt);
    return Next(inputAnswers);
  }
  std::optional<QString> chooseFile(const app::FileRequest& request) override {
    files.push_back(request);
    return Next(fileAnswers);
  }
  void openUrl(const QUrl& url) override { opened.push_back(url); }

  std::vector<Box> boxes;
  std::vector<QWidget*> boxParents;  // the window each box was shown over
  std::deque<BoxAnswer> answers;
  std::deque<bool> dontAskAnswers;  // what the user leaves in "Don't ask again"
  QStringList inputs;
  std::deque<std::optional<QString>> inputAnswers;
  std::vector<app::FileRequest> files;
  std::deque<std::optional<QString>> fileAnswers;
  std::vector<QUrl> opened;

 private:
  // The next answer; an empty queue cancels.
  static std::optional<QString> Next(std::deque<std::optional<QString>>& queue) {
    if (queue.empty()) return std::nullopt;
    const bool given = queue.front().has_value();
    // Copied out first, because the pop destroys the front element.
    const QString answer = given ? *queue.front() : QString();
    queue.pop_front();
    if (!given) return std::nullopt;
    return answer;
  }
};

}  // namespace wyrel::test
