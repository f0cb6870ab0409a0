// wyrel-fake-server: a stand-in for the game server on 127.0.0.1.
//
//   wyrel-fake-server [--port N] [--script FILE] [--record PREFIX] [--connections N]
//
// Plays the script (see scripted_peer.h) on every connection, writes what connection k sent
// to PREFIX.k, and ends once N connections have closed (by default it runs until stopped).
#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

#include "fake_server.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int port = 0;
  int stopAfter = 0;
  std::string script, record;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool more = i + 1 < argc;
    if (a == "--port" && more) {
      port = std::atoi(argv[++i]);
    } else if (a == "--script" && more) {
      script = argv[++i];
    } else if (a == "--record" && more) {
      record = argv[++i];
    } else if (a == "--connections" && more) {
      stopAfter = std::atoi(argv[++i]);
    } else {
      std::cerr << "usage: wyrel-fake-server [--port N] [--script FILE] [--record PREFIX]"
                   " [--connections N]\n";
      return 2;
    }
  }
  std::vector<wyrel::fake::Step> steps;
  if (!script.empty()) {
    std::ifstream probe(script);
    if (!probe) {
      std::cerr << "wyrel-fake-server: cannot read " << script << "\n";
      return 2;
    }
    steps = wyrel::fake::ParseScript(wyrel::fake::ReadLines(script));
  }
  wyrel::fake::FakeGameServer server(std::move(steps));
  if (!server.listen(port)) {
    std::cerr << "wyrel-fake-server: cannot listen\n";
    return 1;
  }
  server.onReceived = [&](int index, const std::string& bytes) {
    std::cerr << "[server] connection " << index + 1 << " sent " << bytes.size() << " bytes\n";
    if (record.empty()) return;
    std::ofstream out(record + "." + std::to_string(index + 1), std::ios::binary | std::ios::app);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  };
  server.onClosed = [&](int index) {
    std::cerr << "[server] connection " << index + 1 << " closed\n";
    if (stopAfter > 0 && server.closedConnections() >= stopAfter) app.quit();
  };
  std::cout << "wyrel-fake-server listening on 127.0.0.1:" << server.port() << std::endl;
  return app.exec();
}
