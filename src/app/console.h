// The console and what a user of a chat client expects of it: long lines wrap, optional
// timestamps, find, a context menu (copy, copy all, clear, save), the bot's own lines and the
// program's notices in styles of their own, and an optional log file per day.
//
// A burst of thousands of lines must cost no more per line than a quiet hour: lines are queued
// and written to the view together once the event loop comes round, into a plain-text document
// that lays out only what is on screen and drops its oldest lines from the front.
#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QRect>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTextBlock;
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
  // `view` is the console `lstView`; `findBar` is built beneath it by the caller's layout.
  Console(QPlainTextEdit* view, Prompter& prompter, QWidget* parent);
  ~Console() override;

  QWidget* findBar() const { return findBar_; }
  QMenu* contextMenu() const { return contextMenu_; }

  // Queues the line; it reaches the view when the event loop next comes round (or at flush()).
  void append(const QString& line, ConsoleKind kind = ConsoleKind::Received);
  // Keeps the line back until releaseHeld(): the bot's answer waits for the line that caused it.
  void hold(const QString& line, ConsoleKind kind);
  void releaseHeld();
  // Writes what is queued into the view now.
  void flush();
  void clear();
  void setScrollback(int lines);
  int scrollback() const { return scrollback_; }

  // The lines as the view holds them, oldest first; each reads what is queued first.
  int count();
  // The line as shown: timestamp and mark included.
  QString text(int row);
  // The line as it came, without timestamp or marks: what a click shows in the view box.
  QString rawText(int row);
  ConsoleKind kindOf(int row);
  // The view's current line (the one clicked, found or moved to), -1 for none.
  int currentRow();
  void setCurrentRow(int row);
  // Where the line is drawn in the view's viewport; empty when it is scrolled out of sight.
  QRect rowRect(int row);
  // The line at a point of the viewport, -1 for none.
  int rowAt(const QPoint& point) const;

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

  QString allText();
  // The selected text; with nothing selected, the current line.
  void copySelection();
  void copyAll();
  void saveAs();

  // The clock the timestamps and the log use; tests set a fixed one.
  std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
  // The longest a flush has taken, in milliseconds, and how many lines have been written to the
  // view: for the burst benchmark.
  qint64 longestFlushMs() const { return longestFlushMs_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Pending {
    QString line;
    ConsoleKind kind;
    qint64 at;  // the local clock, in milliseconds
  };
  QString shown(const QString& line, ConsoleKind kind, qint64 at) const;
  void rewrite();
  void writeQueued(std::size_t most);
  void insertLines(std::vector<Pending>& lines);
  // Drops the oldest lines until at most `keep` are left.
  void trimTo(int keep);
  void writeLog(const std::vector<Pending>& lines);

  QPlainTextEdit* view_;
  Prompter& prompter_;
  QWidget* parent_;
  QWidget* findBar_ = nullptr;
  QLineEdit* txtFind_ = nullptr;
  QLabel* lblFind_ = nullptr;
  QMenu* contextMenu_ = nullptr;
  qint64 stamp();
  std::vector<Pending> pending_;
  std::vector<Pending> held_;
  QTimer flushTimer_;
  qint64 clockAt_ = 0;
  QElapsedTimer sinceClock_;
  int scrollback_ = 10000;
  bool timestamps_ = false;
  QString logFolder_;
  qint64 longestFlushMs_ = 0;
};

// The bytes of a login line with the password replaced: what the console and the log show of
// the commands the bot sends.
QString MaskedCommand(const QString& line);

}  // namespace wyrel::app
