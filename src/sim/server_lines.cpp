/*
 * Builds the text of single server lines, each a fixed prefix and wording around the caller's
 * values. The functions share no state, so they can be called in any order. Text goes in as given:
 * nothing is escaped or checked, and no newline is added, so ending the line is the caller's job.
 * Coordinates go through Pair, which makes two printable characters of them, while dice and clock
 * numbers are written in decimal.
 */
#include "sim/server_lines.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace wyrel::sim {

std::string Pair(int value) {
  // Two base-95 digits, the high one first, each moved up by 32 into the range from space to '~'.
  // 100 gives 1 and 5, so "!%"; 9024 gives 94 twice, so "~~"; -1 is clamped to 0, two spaces.
  const int v = std::clamp(value, 0, 95 * 95 - 1);
  return {static_cast<char>(32 + v / 95), static_cast<char>(32 + v % 95)};
}

namespace line {

std::string Speech(const std::string& name, const std::string& text) {
  return "(" + name + ": " + text;
}
std::string Shout(const std::string& name, const std::string& text) {
  return "({S} " + name + " shouts: " + text;
}
std::string Emote(const std::string& name, const std::string& text) {
  return "(" + name + " " + text;
}
std::string WhisperToBot(const std::string& name, const std::string& text) {
  return "([ " + name + " whispers, \"" + text + "\" to you. ]";
}
std::string OwnSpeech(const std::string& text) {
  return "(You say, \"" + text + "\"";
}
std::string OwnShout(const std::string& text) {
  return "(You shout, \"" + text + "\"";
}
std::string OwnWhisper(const std::string& to, const std::string& text) {
  return "([ You whisper \"" + text + "\" to " + to + ". ]";
}
std::string Notice(const std::string& text) {
  return "([#] " + text;
}
std::string System(const std::string& text) {
  return "(* " + text;
}

std::string Visitors(const std::vector<std::string>& names) {
  std::string list;
  // The separator goes in front of each name after the first. With no names the line still comes
  // out, as "(* Current players: .".
  for (const auto& name : names) list += (list.empty() ? "" : ", ") + name;
  return "(* Current players: " + list + ".";
}

std::string Map(const std::string& file) {
  return ";" + file;
}

// Positions travel with x doubled, as the parser decodes them.
std::string Appears(const std::string& colors, int x, int y) {
  // The halving drops the lowest bit of x: 10 and 11 both travel as 5. y is sent whole.
  return "<" + colors + Pair(x / 2) + Pair(y) + Pair(0);
}
std::string Moves(const std::string& colors, int x, int y, int fromX, int fromY) {
  // The destination comes first and the origin last, with the zero pair between them; both x
  // values are halved.
  return "/" + colors + Pair(x / 2) + Pair(y) + Pair(0) + Pair(fromX / 2) + Pair(fromY);
}

std::string LookResult(const std::string& colorsAndLetters, const std::string& name) {
  return "]f" + colorsAndLetters + name;
}
std::string LookDescription(const std::string& desc) {
  return "(> " + desc;
}

std::string Roll(const std::string& name, int sides, const std::vector<int>& values) {
  std::string listed;
  // The values 3 and 5 with six sides give "2d6: (3) (5) = 8.". The count and the total both come
  // from the list, so they cannot disagree with it.
  for (const int v : values) listed += (listed.empty() ? "(" : " (") + std::to_string(v) + ")";
  const int total = std::accumulate(values.begin(), values.end(), 0);
  return "([*] " + name + " rolls " + std::to_string(values.size()) + "d" + std::to_string(sides) +
         ": " + listed + " = " + std::to_string(total) + ".";
}
std::string RollTotal(const std::string& name, int count, int sides, int total) {
  // The total is written as given and not compared with what count and sides allow.
  return "([*] " + name + " rolls " + std::to_string(count) + "d" + std::to_string(sides) +
         " & gets " + std::to_string(total) + ".";
}

std::string Cookie(const std::string& giver, const std::string& receiver) {
  return "([%] " + giver + " gives one " + receiver + " a cookie.";
}

std::string JoinRequest(const std::string& name) {
  return "([*] " + name +
         " requests permission to join your company. To accept the request, type `summon and "
         "press <enter>. To decline, type `decline and press <enter>";
}
std::string JoinInvitation(const std::string& name) {
  return "([*] " + name +
         " asks you to join his / her company. To accept the request, type `join and press "
         "<enter>. To decline, type `decline and press <enter>";
}
std::string Accepted(const std::string& name) {
  return "([*] " + name + " has accepted your request.";
}
std::string Joins(const std::string& name) {
  return "([*] " + name + " joins you.";
}
std::string Summons(const std::string& name) {
  return "([*] " + name + " summons you.";
}
std::string Online(const std::string& name, bool online) {
  // The std::string is needed: without it this would add two character pointers, which does not
  // compile.
  return std::string("]%") + (online ? "1" : "0") + name;
}

std::string StandardTime(int hour, int minute, int second, const std::string& median) {
  char clock[32];
  // Minutes and seconds are padded to two digits, the hour is not, and the closing space parts the
  // clock from the median. The hour is not converted here, so the caller passes one that fits the
  // median.
  std::snprintf(clock, sizeof clock, "%d:%02d:%02d ", hour, minute, second);
  return "(* Furcadia Standard Time: " + std::string(clock) + median;
}

std::string DreamAppears(int x, int y, const std::string& name) {
  return "]s" + Pair(x / 2) + Pair(y) + name;
}
std::string DreamEnds(int x, int y) {
  // Only the position tells which dream ends, so it must be encoded the same way as in
  // DreamAppears.
  return "]t" + Pair(x / 2) + Pair(y);
}

}  // namespace line
}  // namespace wyrel::sim
