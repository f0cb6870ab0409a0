/*
 * Connects a scenario runner to the outside: loopback sockets, a bot process, a timer and an
 * optional prompt. The runner decides what happens; callbacks hand it events with the current time
 * and then call reschedule, which arms the one timer for the next wake or, when the runner has
 * finished, begins the wrap-up. listen has to succeed before start, because start announces the
 * port and passes it to the bot. In proxy mode a second server takes connections from a copied
 * client program, admitted by a token left in a temporary folder. The wrap-up happens once, writes
 * the record and summary, and reports an exit code through finished.
 */
#include "sim/sim_host.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>

#include "platform/files.h"
#include "sim/client_stand_in.h"
#include "sim/commands.h"
#include "text/ini_lines.h"
#include "text/text.h"

namespace wyrel::sim {
namespace {

// The bot's profile holds its port in 16 bits, so the world takes one a profile can name.
constexpr int kLowestFreePort = 20000;
constexpr int kHighestFreePort = 32000;
// A bot asked to leave that does not is ended after this long.
constexpr int kBotEndMillis = 10000;

std::string Stamp(Millis at) {
  char text[32];
  // Right-aligned in seven columns so that the lines of a run stay in step: 1500 ms becomes "1.50"
  // with three spaces before it. The record strips that padding again.
  std::snprintf(text, sizeof text, "%7.2f", static_cast<double>(at) / 1000.0);
  return text;
}

}  // namespace

class SimHost::Connection : public Link {
 public:
  Connection(SimHost& host, QTcpSocket* socket) : host_(host), socket_(socket) {
    QObject::connect(socket_, &QTcpSocket::readyRead, &host_.context_, [this] {
      const auto bytes = socket_->readAll();
      // TCP keeps no line boundaries, so the bytes may hold part of a line or several; they go to
      // the runner as they came.
      host_.runner_.received(bytes.toStdString(), host_.now());
      host_.reschedule();
    });
    QObject::connect(socket_, &QTcpSocket::disconnected, &host_.context_, [this] {
      if (!closing_) host_.runner_.closed(host_.now());
      host_.reschedule();
    });
  }
  ~Connection() override { socket_->deleteLater(); }
  void send(const std::string& bytes) override {
    socket_->write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
  void close() override {
    // Our own close is no news to the runner.
    closing_ = true;
    // Bytes already queued are still sent before the socket closes. With none queued, disconnected
    // can be emitted before this call returns, so the flag has to be set first.
    socket_->disconnectFromHost();
  }

 private:
  SimHost& host_;
  QTcpSocket* socket_;
  bool closing_ = false;
};

// The stand-in game client's connection: it names the token of the world's folder first, so
// that no other program on this computer can play the client's part.
class SimHost::ClientConnection : public Link {
 public:
  ClientConnection(SimHost& host, QTcpSocket* socket) : host_(host), socket_(socket) {
    QObject::connect(socket_, &QTcpSocket::readyRead, &host_.context_, [this] { read(); });
    QObject::connect(socket_, &QTcpSocket::disconnected, &host_.context_, [this] {
      // The runner hears of a close only for a client it was told about; a connection still in its
      // greeting ends silently.
      if (admitted_) host_.runner_.clientClosed(host_.now());
      admitted_ = false;
      host_.reschedule();
    });
  }
  ~ClientConnection() override { socket_->deleteLater(); }
  void send(const std::string& bytes) override {
    socket_->write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
  void close() override {
    // Cleared before disconnecting, so that the disconnected handler does not report our own close
    // as the client's.
    admitted_ = false;
    socket_->disconnectFromHost();
  }

 private:
  // Until admission, input piles up in greeting_ up to the first newline, since the greeting may
  // arrive in pieces. Afterwards bytes pass straight to the runner.
  void read() {
    auto bytes = socket_->readAll().toStdString();
    if (!admitted_) {
      greeting_ += bytes;
      const auto lf = greeting_.find('\n');
      if (lf == std::string::npos) {
        // A peer that never sends a newline is cut off once more than 256 bytes have gathered, so
        // the buffer cannot grow without end.
        if (greeting_.size() > 256) socket_->abort();
        return;
      }
      // The greeting is compared first, so the runner is asked only about a connection that named
      // the token. The runner can still refuse it.
      if (greeting_.substr(0, lf) != kLinkGreeting + host_.clientToken_ ||
          !host_.runner_.clientConnected(this, host_.now())) {
        host_.print(host_.now(), Shown::Info, "turned away a connection that is not the client");
        // admitted_ is still false here, so the disconnect caused by the abort is not passed on as
        // a client closing.
        socket_->abort();
        return;
      }
      admitted_ = true;
      // What follows the newline in the same read is already the client's own traffic. If the
      // greeting came alone, this is empty and nothing is passed on.
      bytes = greeting_.substr(lf + 1);
      greeting_.clear();
    }
    if (!bytes.empty()) host_.runner_.clientReceived(bytes, host_.now());
    host_.reschedule();
  }

  SimHost& host_;
  QTcpSocket* socket_;
  std::string greeting_;
  bool admitted_ = false;
};

// runner_ is built from options_, because the parameter has been moved from by then. This relies
// on options_ being declared before runner_ in the class, since members are initialised in the
// order of their declaration.
SimHost::SimHost(const Scenario& scenario, SimOptions options, std::ostream& out)
    : options_(std::move(options)),
      out_(out),
      runner_(scenario, options_.seed, options_.interactive) {
  runner_.show = [this](Millis at, Shown kind, const std::string& text) { print(at, kind, text); };
  // Each firing serves one wake; the handler's call to reschedule arms the next, and without it
  // the world would stand still after the first.
  timer_.setSingleShot(true);
  QObject::connect(&timer_, &QTimer::timeout, &context_, [this] {
    runner_.tick(now());
    reschedule();
  });
  QObject::connect(&server_, &QTcpServer::newConnection, &context_, [this] { accept(); });
  QObject::connect(&clientServer_, &QTcpServer::newConnection, &context_,
                   [this] { acceptClient(); });
}

SimHost::~SimHost() {
  // The wait can deliver the process's finished signal, whose handler uses the runner and other
  // members. Doing it here, in the destructor's body, means they all still exist.
  if (bot_ && bot_->state() != QProcess::NotRunning) {
    bot_->kill();
    bot_->waitForFinished(2000);
  }
}

bool SimHost::listen(std::string& error) {
  // Loopback only: nobody on the network may talk to the world, nor stand in for the bot.
  if (options_.port > 0) {
    // A port the user named is tried once, and failing on it is final; only zero or less leads to
    // the search below.
    if (server_.listen(QHostAddress::LocalHost, static_cast<quint16>(options_.port))) return true;
    error = "cannot listen on 127.0.0.1:" + std::to_string(options_.port) + ": " +
            server_.errorString().toStdString();
    return false;
  }
  const int span = kHighestFreePort - kLowestFreePort;
  // A random start, so that worlds started side by side do not all try the same ports.
  std::random_device pick;
  // The span is 12000, so the ports tried lie between 20000 and 31999; the upper limit itself is
  // not among them.
  const int first = static_cast<int>(pick() % static_cast<unsigned>(span));
  // Steps of 97 give at most 124 tries spread over the range, none of them twice. The remainder
  // wraps around: a start of 11950 is followed by 12047, which becomes 47 and so port 20047.
  for (int i = 0; i < span; i += 97) {
    const int port = kLowestFreePort + (first + i) % span;
    if (server_.listen(QHostAddress::LocalHost, static_cast<quint16>(port))) return true;
  }
  error = "found no free port on 127.0.0.1";
  return false;
}

int SimHost::port() const {
  // Meaningful only after listen has succeeded; a server that is not listening reports 0.
  return server_.serverPort();
}

void SimHost::say(const std::string& text) {
  // While a prompt exists all such output has to go through it. Before start creates it and after
  // wrapUp drops it, lines go straight to the stream.
  if (prompt_) {
    prompt_->print(text);
  } else {
    out_ << text << std::endl;
  }
}

void SimHost::print(Millis at, Shown kind, const std::string& text) {
  // Quiet drops the traffic of world, bot and client; failures and information still show.
  if (options_.quiet && (kind == Shown::World || kind == Shown::Bot)) return;
  if (options_.quiet && kind == Shown::Client) return;
  // Indexed by the value of Shown, so the order must match that enumeration, and a new kind needs
  // its tag at the same place.
  static const char* const kTags[] = {"world ", "bot   ", "held  ", "FAILED", "      ", "client"};
  // Lines of the bot and of the scenario reach the terminal: they must not drive it.
  say(Stamp(at) + "  " + kTags[static_cast<int>(kind)] + " " + text::ShowControls(text));
}

void SimHost::start() {
  clock_.start();
  runner_.start(now());
  const std::string address = "127.0.0.1";
  const std::string p = std::to_string(port());
  out_ << "wyrel-sim: listening on " << address << ":" << p << "\n";
  if (!options_.botProfile) {
    out_ << "wyrel-sim: connect a bot with: wyrel-headless --profile PROFILE --address " << address
         << " --port " << p << "\n";
  }
  out_ << std::flush;
  if (options_.botProfile) startBot();
  if (options_.interactive) {
    prompt_ = std::make_unique<Prompt>("> ");
    say("You are " + options_.as + ". Type help for the commands; quit or Ctrl+D ends.");
    prompt_->start([this](const std::string& line) { typed(line); },
                   [this] {
                     // End of input calls endWhenDone, whereas a typed quit calls stop.
                     runner_.endWhenDone(now());
                     reschedule();
                   });
  }
  // This also picks up a stop made inside startBot, which returns without rescheduling when the
  // client's folder cannot be prepared.
  reschedule();
}

void SimHost::typed(const std::string& line) {
  std::string stepText;
  switch (ReadTyped(line, options_.as, stepText)) {
    case Typed::Nothing:
      return;
    case Typed::Help:
      say(kPromptHelp);
      return;
    case Typed::Quit:
      runner_.stop(now());
      reschedule();
      return;
    case Typed::Step:
      break;
  }
  Step step;
  std::string error;
  // Besides filling step, this may declare players into the scenario that declarations() hands
  // out. On an error the message is shown and no step is performed.
  if (!ParseStep(stepText, runner_.declarations(), step, error)) {
    say("error: " + error);
    return;
  }
  // Only a notice: the step is handed to the runner all the same.
  if (!runner_.loggedIn()) say("(the world waits for the bot to log in)");
  runner_.perform(step, now());
  reschedule();
}

void SimHost::accept() {
  // One signal can stand for several waiting sockets, so they are taken until none is left.
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    auto connection = std::make_unique<Connection>(*this, socket);
    if (!runner_.connected(connection.get(), now())) {
      print(now(), Shown::Info, "turned away a second connection: the world has one bot");
      socket->abort();
      continue;
    }
    // The runner holds a plain pointer and connection_ owns the object. Replacing it destroys the
    // previous connection, which is why the runner is given the new one first.
    connection_ = std::move(connection);
  }
  reschedule();
}

// The runner is not told of these sockets yet; ClientConnection does that once the greeting has
// matched.
void SimHost::acceptClient() {
  while (QTcpSocket* socket = clientServer_.nextPendingConnection()) {
    // Few and short-lived: one stand-in, and whatever else knocked and was turned away.
    clients_.push_back(std::make_unique<ClientConnection>(*this, socket));
  }
}

namespace {

// A path of the profile as the bot would read it from the world's folder: the bot reads a
// relative one from the current folder, which is the world's.
std::string Absolute(std::string_view path) {
  std::error_code ec;
  // The error_code form does not throw; on failure the path is passed on unchanged. Normalising
  // works on the text alone, so "/world/a/../bot.ms" becomes "/world/bot.ms" without a look at the
  // disk.
  const auto p = std::filesystem::absolute(std::filesystem::path(std::string(path)), ec);
  return ec ? std::string(path) : files::Narrow(p.lexically_normal());
}

}  // namespace

// The folder the bot's game client lives in for this run: the stand-in client (a copy of this
// program), the file naming the world's port for it, and a copy of the profile that names that
// client and runs in proxy mode. The bot writes its proxy.ini there, never beside a real client.
bool SimHost::prepareClientFolder(std::string& profile, std::string& error) {
  // Port 0 lets the system choose a free one. Listening comes first because the link file below
  // has to name that port.
  if (!clientServer_.listen(QHostAddress::LocalHost, 0)) {
    error = "cannot listen for the game client on 127.0.0.1: " +
            clientServer_.errorString().toStdString();
    return false;
  }
  // The folder is deleted with this object, so it is kept in a member: the bot and the client use
  // it for as long as they run.
  clientFolder_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/wyrel-sim-XXXXXX");
  if (!clientFolder_->isValid()) {
    error =
        "cannot make a folder for the game client: " + clientFolder_->errorString().toStdString();
    return false;
  }
  const std::filesystem::path folder = clientFolder_->path().toLocal8Bit().toStdString();
#ifdef _WIN32
  const std::string program = files::Narrow(folder / (std::string(kClientProgram) + ".exe"));
#else
  const std::string program = files::Narrow(folder / kClientProgram);
#endif
  // The copy is to be readable, writable and executable for its owner only, whatever the
  // permissions of the source.
  if (!QFile::copy(QString::fromLocal8Bit(options_.selfProgram.c_str()),
                   QString::fromLocal8Bit(program.c_str())) ||
      !QFile::setPermissions(QString::fromLocal8Bit(program.c_str()),
                             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
    error = "cannot copy " + options_.selfProgram + " to " + program;
    return false;
  }
  // Four random 32-bit numbers in hexadecimal, at most 32 digits. Leading zeros are not written,
  // which does no harm because the token is only compared whole. The server already listens, but
  // its connections are handled from the event loop, and so after the token is complete.
  for (int i = 0; i < 4; ++i) {
    clientToken_ += QString::number(QRandomGenerator::system()->generate(), 16).toStdString();
  }
  if (!files::WriteBytesAtomic(
          folder / kLinkFile,
          "127.0.0.1 " + std::to_string(clientServer_.serverPort()) + " " + clientToken_ + "\n")) {
    error = "cannot write " + files::Narrow(folder / kLinkFile);
    return false;
  }
  std::string content;
  std::string why;
  if (!files::ReadText(files::ResolveExisting(*options_.botProfile), content,
                       files::kDefaultMaxReadBytes, &why)) {
    error = "cannot read the profile " + *options_.botProfile + ": " + why;
    return false;
  }
  std::string copy;
  bool proxyLine = false;
  // Copies the profile line by line. Four keys of the general section are rewritten, other lines
  // keep their text, and each line ends in CR LF in the copy.
  ini::ForEachLine(content, ini::Style::Verbatim, [&](const ini::Line& l) {
    std::string text(l.text);
    if (l.section == "general" && l.hasKey) {
      if (l.key == "furcadiaclient") text = "FurcadiaClient=" + program;
      if (l.key == "furcadiacharacter") text = "FurcadiaCharacter=" + Absolute(l.value);
      if (l.key == "script") text = "Script=" + Absolute(l.value);
      if (l.key == "connectclient") {
        text = "ConnectClient=1";
        proxyLine = true;
      }
    }
    copy += text + "\r\n";
  });
  // A missing line is not added but reported, since without it the copy would not put the bot in
  // proxy mode.
  if (!proxyLine) {
    error = "the profile " + *options_.botProfile + " has no ConnectClient= line to set";
    return false;
  }
  const auto copied = folder / std::filesystem::path(*options_.botProfile).filename();
  if (!files::WriteBytesAtomic(copied, copy)) {
    error = "cannot write " + files::Narrow(copied);
    return false;
  }
  // The caller's path changes only on success, when the copy is fully written.
  profile = files::Narrow(copied);
  return true;
}

void SimHost::reschedule() {
  if (runner_.finished()) {
    timer_.stop();
    if (!wrapping_) wrapUp();
    return;
  }
  const auto wake = runner_.nextWake();
  // Nothing is due by time; the next event from a socket, the prompt or the process comes through
  // here again.
  if (!wake) return;
  // An overdue wake becomes 0 and fires on the next turn of the event loop: for a wake at 1200 and
  // a time of 1500, -300 is raised to 0. Starting the timer again replaces the earlier deadline.
  timer_.start(static_cast<int>(std::max<Millis>(0, *wake - now())));
}

void SimHost::startBot() {
  std::string profile = *options_.botProfile;
  if (options_.proxy) {
    std::string error;
    if (!prepareClientFolder(profile, error)) {
      // botTrouble_ makes the run count as failed even when no expectation was missed.
      botTrouble_ = error;
      print(now(), Shown::Failed, error);
      runner_.stop(now());
      return;
    }
  }
  bot_ = std::make_unique<QProcess>();
#ifdef _WIN32
  // The stand-in client is a copy of this program away from its libraries: it finds them on
  // the PATH it inherits through the bot.
  auto environment = QProcessEnvironment::systemEnvironment();
  environment.insert("PATH", QDir::toNativeSeparators(QCoreApplication::applicationDirPath()) +
                                 ";" + environment.value("PATH"));
  bot_->setProcessEnvironment(environment);
#endif
  QStringList arguments{"--profile", QString::fromLocal8Bit(profile.c_str()),
                        "--address", "127.0.0.1",
                        "--port",    QString::number(port())};
  if (options_.botFolder)
    arguments << "--folder" << QString::fromLocal8Bit(options_.botFolder->c_str());
  // The bot's console is the world's lines again; its warnings and errors are worth seeing.
  bot_->setProcessChannelMode(QProcess::SeparateChannels);
  bot_->setStandardOutputFile(QProcess::nullDevice());
  QObject::connect(bot_.get(), &QProcess::readyReadStandardError, &context_, [this] {
    // Only whole lines are taken; an unfinished one stays buffered until more arrives.
    while (bot_->canReadLine()) {
      const auto line = bot_->readLine().trimmed().toStdString();
      if (line.rfind("error:", 0) == 0 || line.rfind("warning:", 0) == 0) {
        print(now(), Shown::Info, "wyrel-headless: " + line);
      }
    }
  });
  // canReadLine and readLine work on the current channel, which is standard output by default.
  // Without this the handler above would find nothing.
  bot_->setReadChannel(QProcess::StandardError);
  QObject::connect(bot_.get(), &QProcess::finished, &context_,
                   [this](int code, QProcess::ExitStatus) {
                     // Leaving before the runner has finished is a failure whatever the exit code,
                     // 0 included. Afterwards it is the expected end.
                     if (!runner_.finished()) {
                       botTrouble_ = "wyrel-headless ended with exit code " + std::to_string(code) +
                                     " before the scenario did";
                       print(now(), Shown::Failed, *botTrouble_);
                       runner_.stop(now());
                     }
                     reschedule();
                   });
  QObject::connect(
      bot_.get(), &QProcess::errorOccurred, &context_, [this](QProcess::ProcessError e) {
        // A process that fails to start emits no finished signal, so it is handled here. A crash
        // does emit one and is left to the handler above.
        if (e != QProcess::FailedToStart) return;
        botTrouble_ =
            "cannot start " + options_.botProgram + ": " + bot_->errorString().toStdString();
        print(now(), Shown::Failed, *botTrouble_);
        runner_.stop(now());
        reschedule();
      });
  print(now(), Shown::Info,
        "starting " + options_.botProgram + " " + arguments.join(' ').toStdString());
  bot_->start(QString::fromLocal8Bit(options_.botProgram.c_str()), arguments);
}

void SimHost::wrapUp() {
  // Set before anything else, because closing clients and the bot's exit can lead back into
  // reschedule, which must not begin a second wrap-up.
  wrapping_ = true;
  for (auto& c : clients_) c->close();
  if (prompt_) prompt_->stop();
  prompt_.reset();
  if (options_.record) {
    std::ofstream record(*options_.record, std::ios::binary | std::ios::trunc);
    for (const auto& s : runner_.sent()) {
      record << Stamp(s.at).substr(Stamp(s.at).find_first_not_of(' ')) << " " << s.line << "\n";
    }
    // A file that could not be opened shows up here as well. It is only reported and does not
    // change the exit code.
    if (!record) out_ << "wyrel-sim: error: cannot write " << *options_.record << "\n";
  }
  summary();
  // The condition groups as (exit code not 0, or bot trouble) before the choice. The code is fixed
  // here, so how the bot leaves afterwards cannot alter it.
  const int code = runner_.exitCode() != 0 || botTrouble_ ? kExitFailed : kExitHeld;
  auto done = [this, code] {
    if (finished) finished(code);
  };
  // Without a running bot there is nothing to wait for, and finished is called before this
  // function returns.
  if (!bot_ || bot_->state() == QProcess::NotRunning) {
    done();
    return;
  }
  // The bot saw its session end; it leaves by itself, or is ended.
  QObject::connect(bot_.get(), &QProcess::finished, &context_, done);
  // Killing the bot also emits its finished signal, so done runs on this path too.
  QTimer::singleShot(kBotEndMillis, &context_, [this] {
    if (bot_->state() != QProcess::NotRunning) bot_->kill();
  });
}

void SimHost::summary() {
  const auto& failures = runner_.failures();
  const int total = runner_.expectations();
  if (failures.empty() && !botTrouble_) {
    // An interactive run gets no line of success. Otherwise a scenario without expectations reads
    // "all 0 expectations held".
    if (!options_.interactive) {
      out_ << "wyrel-sim: "
           << (total == 1 ? "the expectation" : "all " + std::to_string(total) + " expectations")
           << " held\n";
    }
    out_ << std::flush;
    return;
  }
  int unmet = 0;
  // Adds 1 for each failure that has an expectation's text. Failures without one are general
  // troubles: three failures, one of them general, count as 2 unmet.
  for (const auto& f : failures) unmet += !f.expected.empty();
  if (unmet > 0) out_ << "wyrel-sim: " << unmet << " of " << total << " expectations not met\n";
  for (const auto& f : failures) {
    if (f.expected.empty()) {
      out_ << "wyrel-sim: " << f.why << "\n";
      continue;
    }
    out_ << runner_.where(f.line) << ": not met: " << f.expected;
    if (!f.why.empty()) out_ << " (" << f.why << ")";
    out_ << "\n";
    if (f.instead.empty()) {
      out_ << (f.client ? "  the client received nothing meanwhile\n"
                        : "  the bot sent nothing meanwhile\n");
      continue;
    }
    out_ << (f.client ? "  the client received instead:\n" : "  the bot sent instead:\n");
    for (const auto& s : f.instead) {
      // A client's line is quoted with its control characters made visible, while a bot's line is
      // parsed and described.
      out_ << "  " << Stamp(s.at) << "  "
           << (f.client ? "\"" + text::ShowControls(s.line) + "\"" : Describe(ReadBotLine(s.line)))
           << "\n";
    }
  }
  out_ << std::flush;
}

}  // namespace wyrel::sim
