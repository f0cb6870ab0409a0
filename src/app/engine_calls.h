// The engine entry points the forms call. Some of the engine's pieces are still being written;
// until they arrive, the calls here stand in for them (noted at each one).
#pragma once

#include <string>

namespace wyrel {
class Bot;
}

namespace wyrel::app {

// The client-line handling: true when the line may go on to the server.
bool ProcessClientLine(Bot& bot, const std::string& line);
void Connect(Bot& bot);
void Disconnect(Bot& bot);
void StandAloneMode(Bot& bot);
// Starts the timers' engine work for one tick of the script timer.
void ScriptTimerTick(Bot& bot);

// The profile file flows behind the File menu and the settings file's "Recent=" line.
class ProfileFlows {
 public:
  virtual ~ProfileFlows() = default;
  virtual void NewProfile() = 0;
  virtual void OpenProfile() = 0;
  virtual void SaveProfile() = 0;
  virtual void SaveProfileAs() = 0;
  virtual void LoadProfile(const std::string& path) = 0;
};

}  // namespace wyrel::app
