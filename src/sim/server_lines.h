// The lines a game server sends, composed in the forms the bot's parsers read. Names are kept
// as the game writes them, with "|" in place of spaces.
#pragma once

#include <string>
#include <vector>

namespace wyrel::sim {

// Two protocol characters for a coordinate or a number from 0 to 9024; values outside are
// clamped, so a line never carries a character the game could not send.
std::string Pair(int value);

namespace line {

std::string Speech(const std::string& name, const std::string& text);
std::string Shout(const std::string& name, const std::string& text);
std::string Emote(const std::string& name, const std::string& text);
std::string WhisperToBot(const std::string& name, const std::string& text);
std::string OwnSpeech(const std::string& text);
std::string OwnShout(const std::string& text);
std::string OwnWhisper(const std::string& to, const std::string& text);
std::string Notice(const std::string& text);
std::string System(const std::string& text);
// The visitor list of the map, in the order the names are given.
std::string Visitors(const std::vector<std::string>& names);
std::string Map(const std::string& file);
// An avatar appearing at (x, y), or moving there from (fromX, fromY). `colors` is the
// 10-character colour code.
std::string Appears(const std::string& colors, int x, int y);
std::string Moves(const std::string& colors, int x, int y, int fromX, int fromY);
// A look result: the colour code with the three avatar letters, and the name.
std::string LookResult(const std::string& colorsAndLetters, const std::string& name);
std::string LookDescription(const std::string& desc);
// A roll with each value listed, or in the short form with its total only.
std::string Roll(const std::string& name, int sides, const std::vector<int>& values);
std::string RollTotal(const std::string& name, int count, int sides, int total);
std::string Cookie(const std::string& giver, const std::string& receiver);
std::string JoinRequest(const std::string& name);
std::string JoinInvitation(const std::string& name);
std::string Accepted(const std::string& name);
std::string Joins(const std::string& name);
std::string Summons(const std::string& name);
std::string Online(const std::string& name, bool online);
// "3:04:05 pm" and the like, as the game tells its standard time.
std::string StandardTime(int hour, int minute, int second, const std::string& median);
std::string DreamAppears(int x, int y, const std::string& name);
std::string DreamEnds(int x, int y);

}  // namespace line
}  // namespace wyrel::sim
