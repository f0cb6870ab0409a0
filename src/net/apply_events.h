// The one place where what a line means becomes the bot's: the game state is written and the
// script's events are raised, event by event in the order the parser returned them.
#pragma once

#include <string>

#include "net/client_line.h"
#include "net/server_events.h"

namespace wyrel {

class Bot;

// Applies the events of one server line.
void ApplyServerEvents(Bot& bot, const server::Events& events);

// One complete server line (no line feed): ParseServerLine, then ApplyServerEvents.
void HandleServerLine(Bot& bot, const std::string& line);

// Applies what a line of the game client means; true when the line is to be passed on to the
// server.
bool ApplyClientEvent(Bot& bot, const client::Event& event);

}  // namespace wyrel
