// The console list and what a user of a chat client expects of it: long lines wrap, optional
// timestamps, find, a context menu (copy, copy all, clear, save), the bot's own lines and the
// program's notices in styles of their own, and an optional log file per day.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QWidget;

namespace wyrel::app {

class Prompter;

enum class ConsoleKind {
  Received,  // what the game sent, as the session hands it on
  Sent,      // what the bot sent to the game
  Notice,    // the program's own word to the user
};

class Console : public QObject {
  Q_OBJECT

 public:
  // `list` is the console list `lstView`; `findBar` is built beneath it by the caller's layout.
  Console(QListWidget* list, Prompter& prompter, QWidget* parent);

  QWidget* findBar() const { return findBar_; }
  QMenu* contextMenu() const { return contextMenu_; }

  void append(const QString& line, ConsoleKind kind = ConsoleKind::Received);
  void clear();
  void setScrollback(int lines) { scrollback_ = lines < 1 ? 1 : lines; }

  // The line as it came, without timestamp or marks: what a click shows in the view box.
  static QString rawText(const QListWidgetItem* item);
  static ConsoleKind kindOf(const QListWidgetItem* item);

  // Takes the colours of the bot's own lines and the notices from the palette again (the desktop
  // changed its theme).
  void restyle();

  void setTimestamps(bool on);
  bool timestamps() const { return timestamps_; }

  // The session log: one file per day, "YYYY-MM-DD.log" in `folder`; an empty folder stops it.
  void setLogFolder(const QString& folder);
  QString logFolder() const { return logFolder_; }
  QString logFileFor(const QDate& day) const;

  void showFind();
  // Selects the next (or previous) line holding the find text, wrapping around; false when no
  // line holds it.
  bool findNext(bool backwards = false);

  QString allText() const;
  void copySelection() const;
  void copyAll() const;
  void saveAs();

  // The clock the timestamps and the log use; tests set a fixed one.
  std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString shown(const QListWidgetItem* item) const;
  void style(QListWidgetItem* item) const;
  void writeLog(const QDateTime& at, const QString& line, ConsoleKind kind);

  QListWidget* list_;
  Prompter& prompter_;
  QWidget* parent_;
  QWidget* findBar_ = nullptr;
  QLineEdit* txtFind_ = nullptr;
  QLabel* lblFind_ = nullptr;
  QMenu* contextMenu_ = nullptr;
  int scrollback_ = 10000;
  bool timestamps_ = false;
  QString logFolder_;
};

// The bytes of a login line with the password replaced: what the console and the log show of
// the commands the bot sends.
QString MaskedCommand(const QString& line);

}  // namespace wyrel::app
