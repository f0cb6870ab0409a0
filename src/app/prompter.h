// Every modal question the desktop program puts to the user goes through one Prompter, so that
// tests can answer the boxes and file dialogs from a script instead of a person.
#pragma once

#include <QString>
#include <QUrl>
#include <optional>

#include "platform/shell.h"

class QFileDialog;
class QWidget;

namespace wyrel::app {

struct FileRequest {
  bool save = false;
  QString title;
  // Qt's filter form: "Description (*.ext);;Other (*.x)".
  QString filter;
  int filterIndex = 0;  // 0-based
  QString initDir;
  QWidget* parent = nullptr;
};

// Sets up a dialog as the system's dialogs with no flags behave: the Open dialog takes the name of
// a file that does not exist (the callers test for it), the Save dialog does not ask before a
// file is replaced, and the name field starts blank.
void ConfigureFileDialog(QFileDialog& dialog, const FileRequest& request);

// A box's plain text as rich text in which every web address can be clicked (a full stop or
// comma after an address ends the sentence, not the address); empty when it holds none.
QString LinkedText(const QString& text);

class Prompter {
 public:
  virtual ~Prompter() = default;
  virtual BoxAnswer messageBox(QWidget* parent, const QString& text, BoxButtons buttons,
                               BoxIcon icon, const QString& title) = 0;
  // A Yes/No question with a "Don't ask again" box, whose state comes back in `dontAskAgain`.
  virtual BoxAnswer askOnce(QWidget* parent, const QString& text, const QString& title,
                            bool& dontAskAgain) = 0;
  // nullopt when the user cancels.
  virtual std::optional<QString> inputBox(QWidget* parent, const QString& prompt,
                                          const QString& title, const QString& defaultText) = 0;
  // The chosen path, or nullopt on cancel.
  virtual std::optional<QString> chooseFile(const FileRequest& request) = 0;
  // Hands an address to the user's browser; the program never runs what it points to.
  virtual void openUrl(const QUrl& url) = 0;
};

// The real boxes and the system's file dialogs.
class QtPrompter : public Prompter {
 public:
  BoxAnswer messageBox(QWidget* parent, const QString& text, BoxButtons buttons, BoxIcon icon,
                       const QString& title) override;
  BoxAnswer askOnce(QWidget* parent, const QString& text, const QString& title,
                    bool& dontAskAgain) override;
  std::optional<QString> inputBox(QWidget* parent, const QString& prompt, const QString& title,
                                  const QString& defaultText) override;
  std::optional<QString> chooseFile(const FileRequest& request) override;
  void openUrl(const QUrl& url) override;

 private:
  static BoxAnswer showBox(QWidget* parent, const QString& text, BoxButtons buttons, BoxIcon icon,
                           const QString& title, bool* dontAskAgain);
};

}  // namespace wyrel::app
