// console_burst: the desktop program's console under a burst of lines, next to wyrel-headless
// in the same run. For each count, the local game server (relay_load serve-burst) sends that many
// speech lines and then "ping" in one write; the script answers with "sit". Printed: the time
// from the burst to the answer for both bots, the desktop event loop's longest stall while the
// lines came, when its console had shown them all, and the resident size at the end.
//
//   console_burst [LINES...]        (default 1000 10000 100000)
//
// The window runs on the offscreen platform unless QT_QPA_PLATFORM or a display says otherwise.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/console.h"
#include "app/main_window.h"
#include "app/prompter.h"
#include "bot/bot.h"
#include "bot/settings_file.h"
#include "engine/engine_bot.h"
#include "net/connect.h"
#include "net/session.h"
#include "qt/platform.h"

namespace {

// True only when the file opened and the write took every byte; an existing file is emptied first.
// The file is closed when `f` goes out of scope.
bool Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Reads VmRSS from the process's status file under /proc, in KiB. A `pid` of 0 stands for this
// process; -1 means the file or the entry could not be read.
long ResidentKiB(qint64 pid) {
  std::ifstream status("/proc/" + (pid ? std::to_string(pid) : std::string("self")) + "/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      long value = -1;
      status >> value;
      return value;
    }
    // Skips the rest of the line, so that the next word read is again the key at the start of a
    // line.
    status.ignore(1 << 12, '\n');
  }
  return -1;
}

// The figure relay_load appended to `out`, -1 when there is none.
double Figure(const QString& out, const QString& name) {
  QFile f(out);
  if (!f.open(QIODevice::ReadOnly)) return -1;
  double value = -1;
  // Only lines of exactly two words count, and the last match wins, since the figures are appended
  // in order.
  for (const QByteArray& line : f.readAll().split('\n')) {
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() == 2 && parts[0] == name.toLatin1()) value = parts[1].toDouble();
  }
  return value;
}

// One run of the burst server. Use a fresh object for each run: `start` polls only while `port` is
// 0.
struct Server {
  QProcess process;
  int port = 0;
  bool start(const QString& folder, long lines) {
    const QString portFile = QDir(folder).filePath(QStringLiteral("port"));
    // A port file left by the previous run would end the wait below at once with a dead port, and
    // an old `out` could pass for this run's figure.
    QFile::remove(portFile);
    QFile::remove(QDir(folder).filePath(QStringLiteral("out")));
    process.start(QStringLiteral(WYREL_RELAY_LOAD),
                  {QStringLiteral("serve-burst"), portFile, QString::number(lines),
                   QDir(folder).filePath(QStringLiteral("out"))});
    // Waits up to five seconds (500 turns of 10 ms). A file that exists but is still empty gives
    // 0, so the polling goes on.
    for (int i = 0; i < 500 && port == 0; ++i) {
      QThread::msleep(10);
      QFile f(portFile);
      if (f.open(QIODevice::ReadOnly)) port = f.readAll().trimmed().toInt();
    }
    return port > 0;
  }
};

// What one bot's run yielded; -1 marks a figure not measured, as the stall and shown times are for
// the headless bot.
struct Figures {
  double pongMs = -1;
  qint64 stallMs = -1;
  qint64 shownMs = -1;
  long rssKiB = -1;
};

Figures Headless(const QString& folder, long lines) {
  Figures f;
  Server server;
  if (!server.start(folder, lines)) return f;
  QProcess bot;
  // Output goes to files, so that this process, whose own size is measured in `Desktop`, need not
  // hold it.
  bot.setStandardOutputFile(QDir(folder).filePath(QStringLiteral("headless-console.txt")));
  bot.setStandardErrorFile(QDir(folder).filePath(QStringLiteral("headless.err")));
  bot.start(QStringLiteral(WYREL_HEADLESS),
            {QStringLiteral("--profile"), QDir(folder).filePath(QStringLiteral("burst.twm")),
             QStringLiteral("--folder"), folder, QStringLiteral("--address"),
             QStringLiteral("127.0.0.1"), QStringLiteral("--port"), QString::number(server.port)});
  // The server exits after it has reported, so its end means `out` is complete. The limit is ten
  // minutes.
  server.process.waitForFinished(600000);
  f.pongMs = Figure(QDir(folder).filePath(QStringLiteral("out")), QStringLiteral("burst-pong-ms"));
  // Has to come before the bot is ended, because its /proc entry goes with it.
  f.rssKiB = ResidentKiB(bot.processId());
  bot.terminate();
  if (!bot.waitForFinished(5000)) bot.kill();
  return f;
}

// Runs the desktop bot inside this process, so the event loop timed here is the one that its
// window uses.
Figures Desktop(const QString& folder, long lines) {
  Figures f;
  Server server;
  if (!server.start(folder, lines)) return f;
  // The bot, platform, prompter and options are declared before the window, so they are destroyed
  // after it.
  wyrel::EngineBot bot;
  bot.programFolder = folder.toStdString();
  bot.currentDirectory = folder.toStdString();
  wyrel::ReadSettings(bot);
  wyrel::qt::Platform platform;
  platform.Install(bot);
  wyrel::AttachSession(bot);
  wyrel::app::QtPrompter prompter;
  wyrel::app::AppOptions options;
  options.checkForUpdate = false;
  options.trayAvailable = false;
  wyrel::app::frmWyrel window(bot, prompter, options);
  window.Form_Load();
  window.resize(1000, 700);
  window.show();
  QApplication::processEvents();
  bot.session.selectedAddress = "127.0.0.1";
  bot.session.selectedPort = std::to_string(server.port);

  // The event loop's longest gap between two turns of a timer that wants to run every 5 ms.
  QElapsedTimer sinceTick;
  qint64 longest = 0;
  QTimer beat;
  beat.setInterval(5);
  // `restart` returns the milliseconds since the last tick and starts anew: an idle loop gives
  // about 5, one blocked for 300 ms gives about 300.
  QObject::connect(&beat, &QTimer::timeout,
                   [&] { longest = std::max(longest, sinceTick.restart()); });
  QElapsedTimer clock;
  QEventLoop loop;
  QObject::connect(&server.process, &QProcess::finished, &loop, &QEventLoop::quit);
  wyrel::Connect(bot);
  // Started after `Connect` returns, so time spent inside that call is in neither figure. The
  // shown time runs from here, while the server times the pong from the bot's login.
  clock.start();
  sinceTick.start();
  beat.start();
  // Gives up after ten minutes. With `loop` as the context, a timer still pending when this
  // function returns does nothing.
  QTimer::singleShot(600000, &loop, &QEventLoop::quit);
  loop.exec();
  f.pongMs = Figure(QDir(folder).filePath(QStringLiteral("out")), QStringLiteral("burst-pong-ms"));
  // The console shows the lines when the loop comes round; the figure says when it had them all.
  wyrel::app::Console& console = window.console();
  // Waits for no more lines than the scrollback: for 100000 lines and a scrollback of 5000, the
  // target would be 5000. `beat` still runs here, so stalls during this catch-up count too.
  while (console.count() < std::min<long>(lines, console.scrollback()) &&
         clock.elapsed() < 600000) {
    QApplication::processEvents();
  }
  QApplication::processEvents();
  f.shownMs = clock.elapsed();
  // A flush after the last tick would not show in `longest`, so the console's own longest flush is
  // taken into account.
  f.stallMs = std::max(longest, console.longestFlushMs());
  beat.stop();
  // Read while the window and its console still exist. It covers the whole process, including
  // memory kept from earlier counts.
  f.rssKiB = ResidentKiB(0);
  wyrel::Disconnect(bot);
  window.close();
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
    // Must be set before the QApplication is built, since that is when Qt picks its platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  // `Desktop` closes its window in every round; by default, closing the last one would ask the
  // application to quit while rounds remain.
  QApplication::setQuitOnLastWindowClosed(false);
  std::vector<long> counts;
  for (int i = 1; i < argc; ++i) counts.push_back(std::atol(argv[i]));
  if (counts.empty()) counts = {1000, 10000, 100000};

  QTemporaryDir work;
  const QString folder = work.path();
  const auto path = [&](const char* name) {
    return QDir(folder).filePath(QString::fromLatin1(name));
  };
  Write(path("Burst.ini"),
        "name=Burst|Bot\r\npassword=pw\r\ndesc=burst\r\ncolors=##########\r\n"
        "spec=123\r\n");
  Write(path("client.txt"), "stand-alone: no game client\r\n");
  // The script's answer is what stops the server's clock, which waits for a line that is exactly
  // "sit".
  Write(path("burst.ws"),
        "WSPK 01.00 Wyrel\r\n"
        "(0:3) When someone says something,\r\n"
        "(1:2) and the message is {ping},\r\n"
        "(5:3) sit down.\r\n"
        "*Endtriggers* 9999 *Endtriggers*\r\n");
  // The port here is not the one used: each run puts in the port its own server reported, by
  // `--port` or `selectedPort`.
  Write(path("burst.twm"), "[General]\r\nFurcadiaClient=" + path("client.txt").toLocal8Bit() +
                               "\r\nFurcadiaCharacter=" + path("Burst.ini").toLocal8Bit() +
                               "\r\nOwners=Burst|Owner\r\nMaps=\r\nConnectClient=0\r\n"
                               "CloseClient=0\r\nLogo=False\r\nPort=6000\r\nScript=" +
                               path("burst.ws").toLocal8Bit() + "\r\n\r\n[Ignores]\r\n");
  Write(path("tWyrel.cfg"), "[General]\r\nRecent=" + path("burst.twm").toLocal8Bit() + "\r\n");

  std::printf("%-9s %-14s %10s %12s %12s %12s %10s\n", "lines", "bot", "pong ms", "ms/1000 lines",
              "stall ms", "shown ms", "rss MiB");
  for (const long n : counts) {
    // The two runs share the folder and its port and out files, so they must follow one another.
    const Figures h = Headless(folder, n);
    const Figures d = Desktop(folder, n);
    // Scales the pong time to 1,000 lines: 50 ms for 10000 lines prints 5.00. Negative stall and
    // shown times print as "-".
    auto row = [n](const char* who, const Figures& f) {
      std::printf("%-9ld %-14s %10.1f %12.2f %12s %12s %10.1f\n", n, who, f.pongMs,
                  f.pongMs * 1000.0 / static_cast<double>(n),
                  f.stallMs < 0 ? "-" : std::to_string(f.stallMs).c_str(),
                  f.shownMs < 0 ? "-" : std::to_string(f.shownMs).c_str(), f.rssKiB / 1024.0);
    };
    row("wyrel-headless", h);
    row("tesrin-wyrel", d);
    // Above 1 the desktop is slower: 150 ms against 50 ms prints 3.0. Without a positive headless
    // time it prints -1.0.
    std::printf("%-9ld ratio desktop/headless %.1f\n", n, h.pongMs > 0 ? d.pongMs / h.pongMs : -1);
    std::fflush(stdout);
  }
  return 0;
}
