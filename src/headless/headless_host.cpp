#include "headless/headless_host.h"

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <iostream>
#include <ostream>

#include <cstdlib>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <langinfo.h>
#include <unistd.h>
#endif

#include "bot/bot_profile.h"
#include "bot/settings_file.h"
#include "bot/user_files.h"
#include "cli/command_line.h"
#include "editor/script_editor.h"
#include "effects/walker.h"
#include "headless/init_bot.h"
#include "net/connect.h"
#include "net/session.h"
#include "platform/files.h"
#include "platform/forwarding_socket.h"
#include "profile/profile_file.h"
#include "qt/program_folder.h"
#include "script/match_cause.h"
#include "text/text.h"

namespace wyrel::headless {

namespace {

constexpr const char* kDetails =
    "Output:\n"
    "  The game's console lines go to standard output: to a terminal as text in its encoding\n"
    "  (the locale's), every control character shown as ^X or M-^X; to a file or a pipe as\n"
    "  the game's bytes, unchanged. Everything else goes to standard\n"
    "  error, one entry a line with its level in front (error:, warning:, info:, debug:),\n"
    "  or the journal's <3>, <4>, <6>, <7> when systemd has stderr (JOURNAL_STREAM):\n"
    "  [character] NAME   the character the bot logs in as\n"
    "  [connection] TEXT  the connection's state: Connecting..., Connected, ...\n"
    "  TITLE: TEXT        a message box (answered No, or Ok where that is its only button)\n"
    "  [trace] ...        with --trace: each event, condition and effect\n"
    "  [explain] ...      with --explain: what the script made of each event\n"
    "\n"
    "Signals:\n"
    "  SIGTERM and SIGINT disconnect and end the run; SIGHUP reads the script again and runs\n"
    "  it with event 1.\n"
    "\n"
    "Exit status:\n"
    "  0  the session is over\n"
    "  1  the connection failed\n"
    "  2  refused to connect: bad arguments, or a folder, profile, script, client or character\n"
    "     file to mend first (the message names the file and the key)\n"
    "  70 an internal error\n";

// The value of the profile's last "Script=" line, "" when it names none.
std::string ScriptNamedIn(const Bot& bot, const std::string& profile) {
  std::string content;
  if (!files::ReadText(files::ResolveExisting(UserPath(bot, profile)), content)) return {};
  return ProfileValue(content, "Script").value_or("");
}

Level BoxLevel(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::Critical:
      return Level::Error;
    case BoxIcon::Information:
      return Level::Info;
    default:
      return Level::Warning;
  }
}

}  // namespace

std::optional<Options> ParseArguments(const std::vector<std::string>& arguments, std::ostream& out,
                                      std::ostream& err, bool journal, int& exitCode) {
  Options o;
  std::string profile, address, port, folder, record, init;
  std::optional<std::string> explain;
  cli::CommandLine line({"wyrel-headless",
                         {"--profile FILE.twm [--address HOST] [--port N] [--folder DIR] "
                          "[--record FILE [--force]] [--trace] [--explain[=LINE|=0:N]]",
                          "--init DIR [--map NAME]..."},
                         "Runs a bot profile without a window until its session has ended.",
                         kDetails});
  line.out = &out;
  line.err = &err;
  if (journal) line.errorPrefix = "<3>";
  auto& app = line.app();
  app.add_option("--profile", profile, "the bot profile to load, with its script")
      ->type_name("FILE.twm");
  app.add_option("--address", address,
                 "the game server (default: the profile's Address=, else the first address of the "
                 "settings)")
      ->type_name("HOST");
  app.add_option("--port", port,
                 "the game server's port, 1 to " + std::to_string(kMaxPort) +
                     " (default: the port the configuration dialog selects for the profile; in "
                     "proxy mode the profile's port)")
      ->type_name("N");
  app.add_option("--folder", folder,
                 "the program folder: settings.ini and the script's data files (it must exist)")
      ->type_name("DIR");
  app.add_option("--record", record,
                 "write the session to FILE as a transcript for wyrel-replay; an existing FILE "
                 "is refused")
      ->type_name("FILE");
  app.add_flag("--force", o.force, "with --record: replace an existing FILE");
  app.add_flag("--trace", o.trace, "report every event on stderr");
  line.addOptionalValue("--explain", explain, "[=LINE|=0:N]",
                        "show on stderr what the script made of every event: the triggers whose "
                        "cause matched, each condition's verdict, each effect and what it sent "
                        "or why not; =LINE keeps the trigger with that script line, =0:N those "
                        "of cause (0:N)");
  app.add_option("--init", init,
                 "write a new stand-alone bot into DIR (profile, character file, script) and "
                 "print the command that runs it")
      ->type_name("DIR");
  app.add_option("--map", o.maps,
                 "with --init: a map on which the new bot speaks (Maps= of its profile); "
                 "again for more maps (default: Allegria Island and Vinca, as the sample's)")
      ->type_name("NAME")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  exitCode = kExitDone;
  auto fail = [&](const std::string& message) {
    exitCode = line.fail(message);
    return std::nullopt;
  };
  if (const auto done = line.parse(arguments)) {
    exitCode = *done;
    return std::nullopt;
  }
  const auto given = [&](const char* name) { return app.count(name) > 0; };
  for (const char* name : {"--profile", "--address", "--port", "--folder", "--record", "--init"}) {
    if (given(name) && app.get_option(name)->as<std::string>().empty()) {
      return fail(std::string(name) + " needs a value");
    }
  }
  if (explain) {
    o.explain = ParseExplainFilter(*explain);
    if (!o.explain) return fail("--explain= takes a script line or a cause such as 0:3");
  }
  if (given("--port")) {
    if (!IsPort(port)) {
      return fail("--port needs a port number from 1 to " + std::to_string(kMaxPort) + ", not " +
                  port);
    }
    o.port = port;
  }
  if (given("--address")) o.address = address;
  if (given("--folder")) o.folder = folder;
  if (given("--record")) o.record = record;
  if (o.force && !o.record) return fail("--force goes with --record");
  if (!o.maps.empty() && !given("--init")) return fail("--map goes with --init");
  if (given("--init")) {
    if (given("--profile") || o.address || o.port || o.folder || o.record || o.trace || o.explain) {
      return fail("--init takes no other option");
    }
    o.init = init;
    return o;
  }
  if (!given("--profile")) return fail("--profile is required");
  o.profile = profile;
  return o;
}

void LogLines::write(Level level, const std::string& text) const {
  static constexpr const char* kWords[] = {
      "", "", "", "error: ", "warning: ", "", "info: ", "debug: "};
  const int n = static_cast<int>(level);
  std::size_t from = 0;
  while (true) {
    const auto end = text.find('\n', from);
    std::string line = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Text from the game reaches these lines: it must not drive the terminal.
    line = text::ForTerminal(line, encoding_);
    const std::string entry =
        journal_ ? '<' + std::to_string(n) + '>' + line + '\n' : kWords[n] + line + '\n';
    WriteOut(err_, entry);
    if (end == std::string::npos) break;
    from = end + 1;
  }
  err_ << std::flush;
}

#if defined(_WIN32)
namespace {

// The console that descriptor `fd` is, nullptr when it is none: _isatty says yes to NUL and to
// a serial port too.
HANDLE ConsoleOf(int fd) {
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0 ? handle : nullptr;
}

}  // namespace
#endif

void WriteOut(std::ostream& stream, const std::string& text) {
#if defined(_WIN32)
  // A console is written in UTF-16, which it shows whatever its code page, and past the C
  // runtime, which would first read the bytes in a locale of its own.
  const int fd = &stream == &std::cout ? 1 : &stream == &std::cerr ? 2 : -1;
  if (HANDLE console = fd < 0 ? nullptr : ConsoleOf(fd)) {
    stream.flush();
    const int size = static_cast<int>(text.size());
    std::wstring wide(text.size(), L'\0');
    wide.resize(static_cast<std::size_t>(
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), size)));
    std::size_t done = 0;
    while (done < wide.size()) {
      DWORD written = 0;
      const auto chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 8192));
      if (::WriteConsoleW(console, wide.data() + done, chunk, &written, nullptr) == 0 ||
          written == 0) {
        break;
      }
      done += written;
    }
    return;
  }
#endif
  stream.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::optional<text::TerminalEncoding> TerminalOf(int fd) {
#if defined(_WIN32)
  // Written in UTF-16 (WriteOut), so shown as the UTF-8 text says.
  if (ConsoleOf(fd) == nullptr) return std::nullopt;
  return text::TerminalEncoding::Utf8;
#else
  if (!::isatty(fd)) return std::nullopt;
  // The locale the user runs in says how the terminal reads bytes (Qt has taken it over).
  const std::string codeset = text::ToLower(::nl_langinfo(CODESET));
  const bool utf8 = codeset == "utf-8" || codeset == "utf8";
  return utf8 ? text::TerminalEncoding::Utf8 : text::TerminalEncoding::EightBit;
#endif
}

bool LogLines::ToJournal() {
  const char* stream = std::getenv("JOURNAL_STREAM");
  return stream != nullptr && *stream != '\0';
}

void StreamShell::consoleAppend(const std::string& line) {
  lastLine_ = line;
  if (terminal) {
    console_ += text::ForTerminal(line, *terminal);
  } else {
    console_ += line;
  }
  console_ += '\n';
  if (console_.size() >= kConsoleBatch || !batched) flush();
}

void StreamShell::flush() {
  if (console_.empty()) return;
  WriteOut(out_, console_);
  out_.flush();
  console_.clear();
}

void StreamShell::setStatusPanel(int panel, const std::string& text) {
  flush();  // after the console lines that came before it, on a terminal that shows both
  // The status bar's panels by what they show: the character logged in, the connection.
  const std::string what = panel == 1   ? "character"
                           : panel == 2 ? "connection"
                                        : "status " + std::to_string(panel);
  log_.write(Level::Info, "[" + what + "] " + text);
}

void StreamShell::setMenuEnabled(MenuItem item, bool enabled) {
  bool& state = menus_[static_cast<int>(item)];
  const bool becameIdle = item == MenuItem::Connect && enabled && !state;
  state = enabled;
  if (becameIdle && wentIdle) wentIdle();
}

BoxAnswer StreamShell::messageBox(const std::string& text, BoxButtons buttons, BoxIcon icon,
                                  const std::string& title) {
  flush();
  ++boxes_;
  log_.write(BoxLevel(icon), title + ": " + text);
  return buttons == BoxButtons::Ok ? BoxAnswer::Ok : BoxAnswer::No;
}

std::optional<std::string> StreamShell::inputBox(const std::string& prompt,
                                                 const std::string& title, const std::string&) {
  log_.write(Level::Warning, title + ": " + prompt + " (no answer without a window)");
  return std::nullopt;
}

// Watches the server socket for what the session leaves to the user: a connection that fails
// before a session begins leaves the bot waiting, which a run without a user must end.
class Host::ServerWatch : public ForwardingListener {
 public:
  ServerWatch(Host& host, SocketListener* session) : host_(host), session_(session) {}
  void onConnect() override {
    host_.failed_ = false;
    ForwardingListener::onConnect();
  }
  void onError(int number, const std::string& description, long code,
               const std::string& source) override {
    ForwardingListener::onError(number, description, code, source);
    host_.log_.write(Level::Error,
                     "wyrel-headless: " + ServerFailureText(host_.bot_, number, description));
    if (!host_.bot_.sckServer->connected()) {
      host_.failed_ = true;
      Disconnect(host_.bot_);
    }
  }

 protected:
  SocketListener* target() const override { return session_; }

 private:
  Host& host_;
  SocketListener* session_;
};

// Notes that the game client the bot started has connected to it: until then, a client that
// ends leaves the bot waiting for nobody.
class Host::ClientWatch : public ForwardingListener {
 public:
  ClientWatch(Host& host, SocketListener* session) : host_(host), session_(session) {}
  void onConnectionRequest(long id) override {
    host_.clientSeen_ = true;
    ForwardingListener::onConnectionRequest(id);
  }

 protected:
  SocketListener* target() const override { return session_; }

 private:
  Host& host_;
  SocketListener* session_;
};

struct Host::Files {
  NoDialog profileDialog;
  NoDialog scriptDialog;
  ScriptEditor editor{scriptDialog};
  ProfileFiles profile{profileDialog, editor};
};

Host::Host(const Options& options, std::ostream& out, std::ostream& err)
    : options_(options),
      log_(err, LogLines::ToJournal()),
      shell_(out, log_),
      files_(std::make_unique<Files>()) {
  bot_.shell = &shell_;
  shell_.terminal = TerminalOf(1);
  platform_.Install(bot_);
  bot_.logSink = [this](const std::string& m) { log_.write(Level::Warning, "wyrel: " + m); };
  // Straight to the console, past a recorder: the note is the host's, not the bot's output.
  bot_.noticeSink = [this](const std::string& m) {
    shell_.consoleAppend(m);
    log_.write(Level::Warning, "wyrel-headless: " + m);
  };
  if (options_.trace) {
    bot_.traceSink = [this](const std::string& m) { log_.write(Level::Debug, "[trace] " + m); };
  }
  if (options_.explain) {
    explainer_ = std::make_unique<ExplainPrinter>(*options_.explain, [this](const std::string& m) {
      log_.write(Level::Debug, "[explain] " + m);
    });
    bot_.explainSink = explainer_.get();
  }
  AttachSession(bot_);
  // No script's data file may stand for the profile or the script this run uses.
  bot_.ownFiles = {[this] { return files_->profileDialog.fileName; },
                   [this] { return files_->editor.scriptFileDialog.fileName; },
                   [this] { return options_.profile; }};
  watch_ = std::make_unique<ServerWatch>(*this, platform_.sckServer.listener());
  platform_.sckServer.setListener(watch_.get());
  clientWatch_ = std::make_unique<ClientWatch>(*this, platform_.sckClient.listener());
  platform_.sckClient.setListener(clientWatch_.get());
  // Written when the event loop has nothing left to do, not by an event of its own: posting
  // one would wake the loop once more for every line relayed.
  if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance()) {
    QObject::connect(loop, &QAbstractEventDispatcher::aboutToBlock, &context_,
                     [this] { shell_.flush(); });
    shell_.batched = true;
  }
  shell_.wentIdle = [this] {
    // Looked at once the handler in progress is done: a reconnect may follow in it.
    QTimer::singleShot(0, &context_, [this] { checkIdle(); });
  };
}

Host::~Host() {
  shell_.flush();
  bot_.tmrScript->setEnabled(false);
  bot_.tmrMove->setEnabled(false);
  bot_.tmrReconnect->setEnabled(false);
}

std::optional<int> Host::start() {
  if (options_.folder && !QFileInfo(QString::fromLocal8Bit(*options_.folder)).isDir()) {
    // Data files written there later would be lost one by one; better to say so at once.
    const bool file = QFileInfo::exists(QString::fromLocal8Bit(*options_.folder));
    log_.write(Level::Error, "wyrel-headless: the folder " + *options_.folder +
                                 (file ? " given with --folder is a file, not a folder (name "
                                         "the folder that holds settings.ini and the data files)"
                                       : " given with --folder does not exist (create it first)"));
    return kExitRefused;
  }
  bot_.programFolder = options_.folder ? *options_.folder : qt::ProgramFolder();
  bot_.currentDirectory = QDir::currentPath().toLocal8Bit().toStdString();
  ReadSettings(bot_);
  if (const int stale = files::RemoveStaleTemporaries(bot_.programFolder)) {
    log_.write(Level::Info, "wyrel-headless: removed " + std::to_string(stale) +
                                " temporary file(s) that an interrupted rewrite left behind");
  }
  if (options_.record) {
    // Begun before the profile loads, so that the script's first run is in the recording.
    recorder_ = std::make_unique<record::SessionRecorder>(bot_, "wyrel-headless");
    recorder_->stoppedByItself = [this](const std::string& why) {
      log_.write(Level::Warning, "wyrel-headless: " + why);
    };
    std::string error;
    if (!recorder_->begin(*options_.record, error, options_.force)) {
      log_.write(Level::Error, "wyrel-headless: " + error);
      return kExitRefused;
    }
  }
  // A refused run leaves no recording behind: there is no session in it, and a second run
  // would find the file there.
  const auto refuse = [this] {
    if (recorder_) {
      recorder_->stop();
      std::error_code ec;
      std::filesystem::remove(recorder_->file(), ec);
      recorder_.reset();
    }
    return kExitRefused;
  };
  if (!LoadProfile(bot_, files_->profile, options_.profile)) {
    log_.write(Level::Error, "wyrel-headless: the profile " + options_.profile + " cannot be read");
    return refuse();
  }
  // The window would open the profile without its script and leave the user to pick one; a
  // bot without a window would log in and do nothing, which nobody who named a script wants.
  const std::string script = ScriptNamedIn(bot_, options_.profile);
  if (!script.empty() && files_->editor.scriptFileDialog.fileName.empty()) {
    std::string content, why = "no such file";
    const auto path = UserPath(bot_, script);
    if (files::Exists(path)) {
      files::ReadText(files::ResolveExisting(path), content, files::kDefaultMaxReadBytes, &why);
    }
    log_.write(Level::Error, "wyrel-headless: the profile's script " + script +
                                 " cannot be read: " + why + " (Script= in " + options_.profile +
                                 " is read from the folder " +
                                 files::Narrow(bot_.currentDirectory) + ")");
    return refuse();
  }
  if (options_.explain) {
    if (const std::string misses = FilterMisses(*options_.explain, bot_.script.scriptText());
        !misses.empty()) {
      log_.write(Level::Warning, "wyrel-headless: --explain shows nothing: " + misses);
    }
  }
  if (const auto problems = checkBeforeConnecting(); !problems.empty()) {
    for (const auto& problem : problems) log_.write(Level::Error, "wyrel-headless: " + problem);
    return refuse();
  }
  if (recorder_) recorder_->writeHeader();
  const bool proxy = bot_.profile.connectClient == 1;
  if (proxy) {
    // The proxy connects the server at the settings' address and the profile's port.
    if (options_.address) {
      bot_.settings.serverAddresses.insert(bot_.settings.serverAddresses.begin(),
                                           *options_.address);
    }
    // IsPort has kept it within what the profile's port holds.
    if (options_.port) bot_.profile.port = static_cast<std::int16_t>(std::stoi(*options_.port));
  } else {
    if (options_.address) bot_.session.selectedAddress = *options_.address;
    if (options_.port) bot_.session.selectedPort = *options_.port;
  }
  Connect(bot_);
  if (shell_.menu(MenuItem::Connect)) {
    // Refused (a box said why) or given up (a console line said why, which the log repeats
    // at error level for whoever reads only the log).
    done_ = true;
    if (shell_.boxes() > 0) return refuse();
    log_.write(Level::Error, "wyrel-headless: " + shell_.lastLine());
    return kExitConnectionFailed;
  }
  if (proxy) watchStartedClient();
  return std::nullopt;
}

std::vector<std::string> Host::checkBeforeConnecting() {
  std::vector<std::string> problems;
  const std::string& profile = options_.profile;
  std::string content;
  files::ReadText(files::ResolveExisting(UserPath(bot_, profile)), content);
  const std::string folder = " (read from the folder " + files::Narrow(bot_.currentDirectory) + ")";

  if (const auto port = ProfileValue(content, "Port"); port && !IsPort(*port)) {
    problems.push_back(profile + ": Port=" + *port + " is not a port number from 1 to " +
                       std::to_string(kMaxPort) + "; set Port= to the game server's port (6000)");
  }
  if (ListContains(bot_.profile.owners, kInitOwnerPlaceholder)) {
    problems.push_back(profile + ": Owners= still holds " + kInitOwnerPlaceholder +
                       ", which --init wrote: put your own character's name there (| in place "
                       "of blanks), the one who may command the bot");
  }
  if (!ProfileValue(content, "Script")) {
    log_.write(Level::Warning, "wyrel-headless: " + profile +
                                   " names no script (Script=): the bot logs in and does nothing");
  }

  // Said here with the path tried; the connection still refuses in its own words.
  const std::string& client = bot_.profile.furcadiaClient();
  if (!client.empty() && !UserFileExists(bot_, client)) {
    log_.write(Level::Error, "wyrel-headless: " + profile + ": FurcadiaClient=" + client +
                                 ": no such file" + folder);
  }
  const std::string& character = bot_.profile.furcadiaCharacter();
  if (character.empty() || !UserFileExists(bot_, character)) {
    if (!character.empty()) {
      log_.write(Level::Error, "wyrel-headless: " + profile + ": FurcadiaCharacter=" + character +
                                   ": no such file" + folder);
    }
    return problems;
  }
  // The game client logs in by itself in proxy mode; stand-alone, the bot sends these.
  if (bot_.profile.connectClient == 1) return problems;
  std::string login, why;
  if (!files::ReadText(files::ResolveExisting(UserPath(bot_, character)), login,
                       files::kDefaultMaxReadBytes, &why)) {
    problems.push_back(character + ": " + why);
    return problems;
  }
  std::string name, password;
  for (const std::string& line : text::SplitFileLines(login)) {
    const std::string key = text::ToLower(line.substr(0, line.find('=') + 1));
    if (key == "name=") name = line.substr(5);
    if (key == "password=") password = line.substr(9);
  }
  if (name.empty()) {
    problems.push_back(character +
                       ": name= is empty: put the name of the bot's character there "
                       "(| in place of blanks)");
  }
  if (password.empty()) {
    problems.push_back(character + ": password= is empty: put the character's password there");
  }
  return problems;
}

void Host::watchStartedClient() {
  auto* poll = new QTimer(&context_);
  QObject::connect(poll, &QTimer::timeout, &context_, [this, poll] {
    if (done_ || clientSeen_) {
      poll->deleteLater();
      return;
    }
    if (platform_.processes.running()) return;
    poll->deleteLater();
    log_.write(Level::Error,
               "wyrel-headless: the game client " + bot_.profile.furcadiaClient() +
                   " ended without connecting to the bot; is it the game client, and does it "
                   "read proxy.ini?");
    failed_ = true;
    Disconnect(bot_);
    checkIdle();
  });
  poll->start(200);
}

void Host::reload() {
  if (done_) return;
  const std::string path = files_->editor.scriptFileDialog.fileName;
  if (path.empty()) {
    log_.write(Level::Warning, "wyrel-headless: the profile names no script to reload");
    return;
  }
  if (!LoadScriptFile(bot_, files_->editor, path)) {
    log_.write(Level::Error,
               "wyrel-headless: the script " + path + " cannot be read; the old one keeps running");
    return;
  }
  log_.write(Level::Info, "wyrel-headless: the script " + path + " is loaded again");
}

void Host::stop() {
  if (done_) return;
  if (stopping_) {
    finish(kExitDone);
    return;
  }
  stopping_ = true;
  // As if shut down: the script's reconnect on the closed event does nothing now.
  bot_.game.stopped = true;
  if (recorder_) recorder_->menu("disconnect");
  Disconnect(bot_);
  checkIdle();
}

void Host::checkIdle() {
  // A reconnect that waits keeps the run going.
  if (done_ || !shell_.menu(MenuItem::Connect) || bot_.tmrReconnect->enabled()) return;
  finish(failed_ && !stopping_ ? kExitConnectionFailed : kExitDone);
}

void Host::finish(int code) {
  if (done_) return;
  done_ = true;
  bot_.tmrScript->setEnabled(false);
  bot_.tmrMove->setEnabled(false);
  bot_.tmrReconnect->setEnabled(false);
  if (recorder_) recorder_->stop();
  // Lets the last lines leave the sockets.
  QTimer::singleShot(200, &context_, [this, code] {
    shell_.flush();
    if (finished) finished(code);
  });
}

}  // namespace wyrel::headless
