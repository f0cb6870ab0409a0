// Reading what the game server says: one complete line at a time.
#pragma once

#include <cstdint>
#include <string>

namespace wyrel {

class Bot;

// One complete server line (no line feed): updates the game state, answers what the bot
// answers itself and raises the line's events (numbers in net/events.h). Always true: every
// line is passed on, also one too short or too odd for its form.
bool ParseServerLine(Bot& bot, const std::string& line);

// Two protocol characters to a number: ((code1 - 32) * 95 + (code2 - 32)) * multiplier,
// saturating at the 16-bit limits. Codes are bytes (0 to 255); a field that is not exactly two
// characters reads as 0, and a multiplier of 0 counts as 1.
std::int16_t DecodeBase95Pair(const std::string& pair, int multiplier);

}  // namespace wyrel
