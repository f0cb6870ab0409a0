// The host of a bot without a window: console lines on stdout, everything else on stderr,
// and a run that ends when the session has ended.
#pragma once

#include "editor/explain_text.h"
#include "engine/engine_bot.h"

#include <QObject>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bot/bot.h"
#include "net/session_recorder.h"
#include "platform/file_dialog.h"
#include "platform/shell.h"
#include "qt/platform.h"
#include "text/text.h"

namespace wyrel::headless {

// Entries on stderr, one line each with its level in front, so that journald (and a person
// reading a log file) can tell errors from chatter: "<3>" and the like as sd-daemon(3) has them
// when stderr is the journal (systemd then sets JOURNAL_STREAM), "error: " and the like
// otherwise. A text of several lines becomes that many entries.
enum class Level { Error = 3, Warning = 4, Info = 6, Debug = 7 };

// The terminal that descriptor `fd` is, nullopt when it is a file or a pipe.
std::optional<text::TerminalEncoding> TerminalOf(int fd);
// Writes `text` to `stream`; to a Windows console behind std::cout or std::cerr, as the UTF-8
// text that TerminalOf asks for there.
void WriteOut(std::ostream& stream, const std::string& text);

class LogLines {
 public:
  LogLines(std::ostream& err, bool journal)
      : err_(err),
        journal_(journal),
        encoding_(TerminalOf(2).value_or(text::TerminalEncoding::EightBit)) {}
  void write(Level level, const std::string& text) const;
  // Whether the environment says that stderr goes to the journal.
  static bool ToJournal();

 private:
  std::ostream& err_;
  bool journal_;
  // Log entries are text wherever they go: their controls are always shown.
  text::TerminalEncoding encoding_;
};

struct Options {
  std::string profile;
  std::optional<std::string> address;
  std::optional<std::string> port;
  std::optional<std::string> folder;
  std::optional<std::string> record;
  // --record may replace an existing file.
  bool force = false;
  bool trace = false;
  // --init DIR: write a new bot there instead of running one.
  std::optional<std::string> init;
  // --map NAME, with --init: the new bot's active maps.
  std::vector<std::string> maps;
  // With a filter: what the runner made of each event, on stderr.
  std::optional<ExplainFilter> explain;
};

// nullopt when the run is over already, with `exitCode`: after --help or --version (written
// to `out`) or a mistake (written to `err`, with the journal's error level when `journal`).
std::optional<Options> ParseArguments(const std::vector<std::string>& arguments, std::ostream& out,
                                      std::ostream& err, bool journal, int& exitCode);

// Exit codes.
inline constexpr int kExitDone = 0;
inline constexpr int kExitConnectionFailed = 1;
inline constexpr int kExitRefused = 2;

// What the main window would show, written out: console lines to `out`, boxes, status panels
// and menu changes to `err`. Boxes answer No (Ok where that is the only button); input boxes
// are cancelled.
class StreamShell : public Shell {
 public:
  StreamShell(std::ostream& out, const LogLines& log) : out_(out), log_(log) {}
  void consoleAppend(const std::string& line) override;
  void consoleClear() override {}
  void setStatusPanel(int panel, const std::string& text) override;
  void setMenuEnabled(MenuItem item, bool enabled) override;
  BoxAnswer messageBox(const std::string& text, BoxButtons buttons, BoxIcon icon,
                       const std::string& title) override;
  std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) override;

  bool menu(MenuItem item) const { return menus_[static_cast<int>(item)]; }
  int boxes() const { return boxes_; }
  // The console line written last, as it was given.
  const std::string& lastLine() const { return lastLine_; }
  // Called whenever Connect becomes available again, that is, the bot went idle.
  std::function<void()> wentIdle;

  // Console lines are gathered and written in one piece: when the host calls flush (its
  // event loop does before it waits; with `batched` false, at once), or when many have
  // gathered. A flood of lines is never written line by line.
  void flush();
  bool batched = false;
  // Where the console lines go: a terminal is shown text in its encoding with every control
  // visible (text::ForTerminal); a file or a pipe (nullopt) gets the game's bytes as they are.
  std::optional<text::TerminalEncoding> terminal;

 private:
  static constexpr std::size_t kConsoleBatch = 64 * 1024;
  std::string console_;
  std::ostream& out_;
  const LogLines& log_;
  bool menus_[3] = {true, false, false};
  int boxes_ = 0;
  std::string lastLine_;
};

// A file dialog that nobody answers.
class NoDialog : public FileDialog {
 protected:
  std::optional<std::string> pick(const Request&) override { return std::nullopt; }
};

class Host {
 public:
  Host(const Options& options, std::ostream& out, std::ostream& err);
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // Loads the settings, the profile and its script and connects. An exit code when the run
  // is over before it began.
  std::optional<int> start();
  // Ends the session as the menu's Disconnect does, without the script reconnecting, then
  // finishes the run.
  void stop();
  // Reads the profile's script file again and runs it with the load event, as the editor's
  // load does; the running script stays when the file cannot be read.
  void reload();
  // Called once with the exit code when the run is over.
  std::function<void(int)> finished;

  Bot& bot() { return bot_; }

 private:
  class ServerWatch;
  class ClientWatch;
  struct Files;
  // What would make the login fail or the bot misbehave, each named by file and key; the
  // files the connection itself refuses without (client, character) are named here too.
  std::vector<std::string> checkBeforeConnecting();
  void watchStartedClient();
  void checkIdle();
  void finish(int code);

  Options options_;
  LogLines log_;
  EngineBot bot_;
  StreamShell shell_;
  std::unique_ptr<Files> files_;
  qt::Platform platform_;
  std::unique_ptr<ServerWatch> watch_;
  std::unique_ptr<record::SessionRecorder> recorder_;
  std::unique_ptr<ClientWatch> clientWatch_;
  std::unique_ptr<ExplainPrinter> explainer_;
  QObject context_;
  bool failed_ = false;
  bool clientSeen_ = false;
  bool stopping_ = false;
  bool done_ = false;
};

}  // namespace wyrel::headless
