/*
 * Runs the wyrel-sim program as a child process and points the bot at the port it announces. run()
 * starts the process, read() cuts its output into lines, the first listening line leads to
 * connectBot(), and lines for the user go through tell() to the console. The bot's address, port
 * and client setting are replaced meanwhile; restore() puts them back when the process finishes or
 * this object is destroyed.
 */
#include "app/try_offline.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QWidget>

#include "app/prompter.h"
#include "bot/bot.h"
#include "net/connect.h"
#include "net/session.h"
#include "platform/shell.h"
#include "platform/socket.h"

namespace wyrel::app {
namespace {

constexpr const char* kTitle = "Try Offline";
constexpr const char* kListening = "wyrel-sim: listening on 127.0.0.1:";

QString FindWorld() {
  const QString here = QCoreApplication::applicationDirPath();
  for (const QString& candidate : {here + "/wyrel-sim", here + "/../sim/wyrel-sim"}) {
    for (const QString& name : {candidate, candidate + ".exe"}) {
      if (QFileInfo(name).isExecutable()) return QDir::cleanPath(name);
    }
  }
  // The search path comes last. If that fails too, the bare name is kept, so the start fails later
  // with a message that can name the program.
  const QString found = QStandardPaths::findExecutable(QStringLiteral("wyrel-sim"));
  return found.isEmpty() ? QStringLiteral("wyrel-sim") : found;
}

// Where the examples are: installed beside the program's share/, or in the source tree.
QString ScenarioFolder() {
  const QString here = QCoreApplication::applicationDirPath();
  for (const QString& folder :
       {here + "/../share/doc/tesrin-wyrel/examples/scenarios", here + "/scenarios"}) {
    if (QFileInfo(folder).isDir()) return QDir::cleanPath(folder);
  }
  return QString();
}

}  // namespace

TryOffline::TryOffline(Bot& bot, Prompter& prompter, QWidget* window)
    : QObject(window), program(FindWorld()), bot_(bot), prompter_(prompter), window_(window) {
  setObjectName(QStringLiteral("tryOffline"));
  world_.setProcessChannelMode(QProcess::MergedChannels);
  connect(&world_, &QProcess::readyReadStandardOutput, this, [this] { read(); });
  connect(&world_, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
    // Takes in output that is still unread; whatever then remains in pending_ is a last line
    // without a newline, which read() would hold back.
    read();
    if (!pending_.empty()) tell(pending_);
    pending_.clear();
    // The exit code means nothing after a crash, so a crash counts as 1.
    const int result = status == QProcess::NormalExit ? code : 1;
    if (!connected_) tell("the world ended before the bot could meet it");
    restore();
    if (finished) finished(result);
  });
  connect(&world_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
    // A process that never started emits no finished signal, so this case reports the result
    // itself. After a crash the finished handler does it.
    if (e != QProcess::FailedToStart) return;
    prompter_.messageBox(window_,
                         QStringLiteral("Cannot start %1: %2").arg(program, world_.errorString()),
                         BoxButtons::Ok, BoxIcon::Critical, QString::fromLatin1(kTitle));
    if (finished) finished(1);
  });
}

TryOffline::~TryOffline() {
  if (running()) {
    world_.kill();
    world_.waitForFinished(2000);
  }
  // Does nothing if the finished handler already ran during the wait, since restore() empties
  // saved_.
  restore();
}

TryOffline& TryOffline::Of(Bot& bot, Prompter& prompter, QWidget* window) {
  // One object per window, found again by its object name; the window owns it as its parent.
  if (auto* existing = window->findChild<TryOffline*>(QStringLiteral("tryOffline"))) {
    return *existing;
  }
  return *new TryOffline(bot, prompter, window);
}

void TryOffline::ask() {
  FileRequest request;
  request.title = QStringLiteral("Try Offline: choose a scenario");
  request.filter = QStringLiteral("Scenarios (*.txt);;All files (*)");
  request.initDir = ScenarioFolder();
  request.parent = window_;
  if (const auto chosen = prompter_.chooseFile(request)) run(*chosen);
}

bool TryOffline::run(const QString& scenario) {
  auto refuse = [this](const QString& why) {
    prompter_.messageBox(window_, why, BoxButtons::Ok, BoxIcon::Exclamation,
                         QString::fromLatin1(kTitle));
    return false;
  };
  if (running()) return refuse(QStringLiteral("The offline world is running already."));
  if (bot_.sckServer->connected()) {
    return refuse(QStringLiteral("Disconnect from the game before trying the bot offline."));
  }
  pending_.clear();
  connected_ = false;
  // The console shows what the bot sees; the world adds its verdicts, not its every line.
  // Run from the scenario's folder, so that its verdicts name it as "greeting.txt:14".
  const QFileInfo file(scenario);
  world_.setWorkingDirectory(file.absolutePath());
  world_.start(program, {QStringLiteral("--quiet"), file.fileName()});
  // True means that the start was requested. A failure to start is reported through errorOccurred.
  return true;
}

void TryOffline::read() {
  // Output arrives in arbitrary pieces. With "ab\ncd", "ab" is handled, from becomes 3, and "cd"
  // stays in pending_ until its newline comes.
  pending_ += world_.readAllStandardOutput().toStdString();
  std::size_t from = 0;
  for (auto lf = pending_.find('\n'); lf != std::string::npos; lf = pending_.find('\n', from)) {
    std::string line = pending_.substr(from, lf - from);
    from = lf + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!connected_ && line.rfind(kListening, 0) == 0) {
      connectBot(std::atoi(line.c_str() + std::string(kListening).size()));
      continue;
    }
    if (line.rfind("wyrel-sim: connect a bot with", 0) == 0) continue;
    tell(line);
  }
  pending_.erase(0, from);
}

void TryOffline::connectBot(int port) {
  // Marks that the port was announced, not that the bot got through. It stays true if Connect()
  // fails, so the finished handler adds no second explanation.
  connected_ = true;
  // A copy already held is kept, so the offline values cannot replace the user's own.
  if (!saved_) {
    saved_ =
        Saved{bot_.session.selectedAddress, bot_.session.selectedPort, bot_.profile.connectClient};
  }
  // Stand-alone on the world's port for this session only; the profile's own server and port
  // stay as they are, and come back when the world ends.
  bot_.session.selectedAddress = "127.0.0.1";
  bot_.session.selectedPort = std::to_string(port);
  bot_.profile.connectClient = 0;
  tell("the bot connects to the offline world on 127.0.0.1:" + std::to_string(port));
  Connect(bot_);
  if (bot_.sckServer->state() == SocketState::Closed) {
    // Connect said why (a missing character file, no owners): the world has nobody to wait for.
    tell("the bot did not connect; the offline world ends");
    // A killed process counts as crashed, so the finished handler restores the settings and
    // reports 1.
    world_.kill();
  }
}

void TryOffline::restore() {
  if (!saved_) return;
  bot_.session.selectedAddress = saved_->address;
  bot_.session.selectedPort = saved_->port;
  bot_.profile.connectClient = saved_->connectClient;
  saved_.reset();
}

void TryOffline::tell(const std::string& line) {
  auto start = line.find_first_not_of(' ');
  if (start == std::string::npos) return;
  // The world's seconds are the console's own order already.
  const auto stamp = line.find_first_not_of("0123456789.", start);
  // A leading number is dropped only when two spaces follow it: "12.5  held   greeting.txt:14"
  // goes on from "held", while "3 wolves" keeps its number.
  if (stamp != start && stamp != std::string::npos && line.compare(stamp, 2, "  ") == 0) {
    start = line.find_first_not_of(' ', stamp);
    if (start == std::string::npos) return;
  }
  std::string text = line.substr(start);
  // "held   FILE:LINE" from the world's column layout reads "held FILE:LINE" here.
  const auto tag = text.find(' ');
  const auto rest = tag == std::string::npos ? tag : text.find_first_not_of(' ', tag);
  // Only the first gap is narrowed: in "held   greeting.txt:14" tag is 4 and rest is 7, so two of
  // the three spaces go. Later spacing stays as it is.
  if (rest != std::string::npos && rest > tag + 1) text.erase(tag + 1, rest - tag - 1);
  bot_.shell->consoleAppend("[Try Offline] " + text);
}

}  // namespace wyrel::app
