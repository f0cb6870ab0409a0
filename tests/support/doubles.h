// What the tests add to the platform doubles: a temporary program folder and a bot with every
// double plugged in.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "bot/bot.h"
#include "engine/engine_bot.h"
#include "testing/platform_doubles.h"

namespace wyrel::test {

// The platform doubles (testing/platform_doubles.h) under the names the tests use.
using doubles::BoxCall;
using doubles::CountingHandlers;
using doubles::FixedClock;
using doubles::QueuedRandom;
using doubles::RecordingHandlers;
using doubles::RecordingProcesses;
using doubles::RecordingSocket;
using doubles::ScriptedShell;

// A fresh folder under the system's temporary folder, removed with the object.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // Writes a file below the folder and returns its path.
  std::filesystem::path write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

// A bot with every double plugged in, a fixed clock and a temporary program folder.
struct TestBot {
  TestBot();
  // The data files are written out while `logs` is still there to hear of a failure.
  ~TestBot() { bot.dataFiles.flush(); }
  EngineBot bot;
  RecordingSocket server;
  RecordingSocket client;
  ScriptedShell shell;
  FixedClock clock;
  QueuedRandom random;
  RecordingProcesses processes;
  TempFolder folder;
  std::vector<std::string> logs;

  // The server socket connected, as after a login.
  void connectServer() { server.setState(SocketState::Connected); }
  void connectClient() { client.setState(SocketState::Connected); }
  // Sets the script from lines joined with CR LF.
  void setScript(const std::vector<std::string>& lines);
};

}  // namespace wyrel::test
