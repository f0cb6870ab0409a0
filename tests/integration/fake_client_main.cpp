// wyrel-fake-client: a stand-in for the game client, started by the bot with the character
// file as its one argument. It reads "proxy.ini" in its working folder, connects to the port
// named there, plays "fake-client.script" from the same folder (see scripted_peer.h) and
// writes there what it was started with ("fake-client.args", one argument a line) and what it
// received ("fake-client.received"). It ends when the connection ends.
#include <QCoreApplication>
#include <QTimer>
#include <fstream>
#include <iostream>
#include <sstream>

#include "scripted_peer.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  {
    std::ofstream args("fake-client.args", std::ios::binary | std::ios::trunc);
    for (int i = 1; i < argc; ++i) args << argv[i] << "\n";
  }
  std::ifstream proxy("proxy.ini", std::ios::binary);
  std::string host;
  int port = 0;
  if (!(proxy >> host >> port) || host != "localhost") {
    std::cerr << "wyrel-fake-client: no usable proxy.ini here\n";
    return 2;
  }
  QTcpSocket socket;
  wyrel::fake::ScriptedPeer peer(
      &socket, wyrel::fake::ParseScript(wyrel::fake::ReadLines("fake-client.script")));
  peer.onReceived = [](const std::string& bytes) {
    std::ofstream out("fake-client.received", std::ios::binary | std::ios::app);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  };
  peer.onClosed = [&app] { app.quit(); };
  QObject::connect(&socket, &QTcpSocket::connected, &socket, [&peer] { peer.start(); });
  QObject::connect(&socket, &QTcpSocket::errorOccurred, &socket,
                   [&socket, &app](QAbstractSocket::SocketError e) {
                     if (e == QAbstractSocket::RemoteHostClosedError) return;
                     std::cerr << "wyrel-fake-client: " << socket.errorString().toStdString()
                               << "\n";
                     app.exit(1);
                   });
  // Whatever happens, a test never waits for this program for long.
  QTimer::singleShot(60000, &app, [&app] { app.exit(3); });
  socket.connectToHost("127.0.0.1", static_cast<quint16>(port));
  return app.exec();
}
