/*
 * Acts as a relay between two local sockets, one to the world and one to the bot. RunClientStandIn
 * reads both ports from files beside the program, connects to the world first and to the bot once
 * that link is up, sends the login and then copies bytes both ways. The end of either connection
 * closes the other and ends the event loop.
 */
#include "sim/client_stand_in.h"

#include <QCoreApplication>
#include <QDir>
#include <QTcpSocket>
#include <QTimer>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "platform/files.h"
#include "text/ini_lines.h"

namespace wyrel::sim {
namespace {

// Whatever happens to the world, the stand-in does not outlive the longest session by much.
constexpr int kLongestRunMillis = 65 * 60 * 1000;

// A file that cannot be read gives an empty text, so the extraction in RunClientStandIn fails and
// the program ends with 2.
std::string ReadSmallFile(const std::filesystem::path& path) {
  std::string text;
  if (!files::ReadText(path, text, 4096)) return {};
  return text;
}

// The login the game's client sends from its character file.
std::string LoginLines(const std::string& characterFile) {
  std::string name, password, desc, colors, spec;
  std::string content;
  files::ReadText(files::ResolveExisting(characterFile), content);
  ini::ForEachLine(content, ini::Style::Verbatim, [&](const ini::Line& l) {
    const std::string value(l.value);
    if (l.key == "name") name = value;
    if (l.key == "password") password = value;
    if (l.key == "desc") desc = value;
    if (l.key == "colors") colors = value.substr(0, 10);
    if (l.key == "spec") spec = value;
  });
  std::string avatar;
  // Takes the first three digits of spec one by one, skipping other characters, and shifts each to
  // a character from 32 on: '0' becomes a space, '5' becomes '%' (37).
  for (std::size_t i = 0; i < spec.size() && avatar.size() < 3; ++i) {
    if (spec[i] >= '0' && spec[i] <= '9') avatar += static_cast<char>(32 + (spec[i] - '0'));
  }
  return "connect " + name + " " + password + "\ncolor " + colors + avatar + "\ndesc " + desc +
         "\n";
}

}  // namespace

bool IsClientStandIn(const char* argv0) {
  return argv0 && std::filesystem::path(argv0).stem() == kClientProgram;
}

int RunClientStandIn(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const std::filesystem::path folder =
      QCoreApplication::applicationDirPath().toLocal8Bit().toStdString();
  std::istringstream proxy(ReadSmallFile(folder / "proxy.ini"));
  std::istringstream link(ReadSmallFile(folder / kLinkFile));
  std::string host, linkHost, token;
  int botPort = 0, worldPort = 0;
  if (!(proxy >> host >> botPort) || host != "localhost" || botPort < 1 || botPort > 65535 ||
      !(link >> linkHost >> worldPort >> token) || worldPort < 1 || worldPort > 65535) {
    std::cerr << kClientProgram << ": no usable proxy.ini and " << kLinkFile << " beside me\n";
    return 2;
  }
  const std::string login = LoginLines(argc > 1 ? argv[1] : "");
  QTcpSocket bot, world;
  int code = 0;
  auto end = [&](int exitCode) {
    code = exitCode;
    app.exit(code);
  };
  QObject::connect(&world, &QTcpSocket::connected, &app, [&] {
    world.write((kLinkGreeting + token + "\n").c_str());
    bot.connectToHost("127.0.0.1", static_cast<quint16>(botPort));
  });
  // The login must come first; what the world sent before this moment waited in its socket's
  // buffer and follows here.
  QObject::connect(&bot, &QTcpSocket::connected, &app, [&] {
    bot.write(login.data(), static_cast<qint64>(login.size()));
    bot.write(world.readAll());
  });
  QObject::connect(&bot, &QTcpSocket::readyRead, &app, [&] { world.write(bot.readAll()); });
  QObject::connect(&world, &QTcpSocket::readyRead, &app, [&] {
    // Until the bot is connected the bytes stay unread, so nothing is lost or sent ahead of the
    // login.
    if (bot.state() == QAbstractSocket::ConnectedState) bot.write(world.readAll());
  });
  for (QTcpSocket* socket : {&bot, &world}) {
    QObject::connect(socket, &QTcpSocket::disconnected, &app, [&] {
      bot.disconnectFromHost();
      world.disconnectFromHost();
      end(0);
    });
    QObject::connect(
        socket, &QTcpSocket::errorOccurred, &app, [&, socket](QAbstractSocket::SocketError e) {
          // The disconnected signal follows a remote close and ends the run with 0, so this is not
          // reported as an error.
          if (e == QAbstractSocket::RemoteHostClosedError) return;
          std::cerr << kClientProgram << ": " << socket->errorString().toStdString() << "\n";
          end(1);
        });
  }
  QTimer::singleShot(kLongestRunMillis, &app, [&] { end(3); });
  world.connectToHost("127.0.0.1", static_cast<quint16>(worldPort));
  app.exec();
  return code;
}

}  // namespace wyrel::sim
