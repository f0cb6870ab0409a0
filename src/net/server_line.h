// Reading what the game server says: one complete line at a time, into values.
#pragma once

#include <string_view>

#include "net/server_events.h"

namespace wyrel {

// What one complete server line (no line feed) means, in the order its events apply
// (ApplyServerEvents, net/apply_events.h). Reads nothing but the line: a line too short or too
// odd for its form means nothing, or only what can be read of it. The events' texts are views
// into `line`.
server::Events ParseServerLine(std::string_view line);

}  // namespace wyrel
