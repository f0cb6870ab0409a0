// What a live bot takes in from the world, told as it enters the engine. A session recorder
// sits here; nothing in the engine depends on what the observer does.
#pragma once

#include <cstdint>
#include <string>

namespace wyrel {

class InputObserver {
 public:
  virtual ~InputObserver() = default;
  // A whole line from the server or the game client, just before the engine handles it.
  virtual void serverLine(const std::string& line) = 0;
  virtual void clientLine(const std::string& line) = 0;
  // The script timer and the move timer fired.
  virtual void scriptTick() = 0;
  virtual void moveTick() = 0;
  // The script is about to run with this event, its fields set in the game state. Told for
  // every event, so it must cost little.
  virtual void eventRaised(std::int16_t event) { (void)event; }
};

}  // namespace wyrel
