/*
 * Plays the game server's side of one bot's session as text lines. login() reads the lines the bot
 * opens with and greets it once; after that answer() echoes what the bot sends and act() turns a
 * scenario action into the lines the bot is to see. The name taken at login goes into later emotes
 * and visitor lists, so login() has to come first.
 */
#include "sim/world.h"

#include <algorithm>
#include <numeric>

#include "sim/bot_lines.h"
#include "sim/server_lines.h"
#include "text/names.h"

namespace wyrel::sim {

World::World(const Scenario& scenario, std::uint32_t seed) : scenario_(scenario), random_(seed) {}

// Only the desc line completes the login, so name and colors must come before it to count in the
// greeting. Once logged in, further calls return true and add nothing to out.
bool World::login(const std::string& line, std::vector<std::string>& out) {
  if (loggedIn_) return true;
  if (line.rfind("connect ", 0) == 0) {
    // The name ends at the next space or the end of the line: "connect Ann pw" gives Ann.
    const auto space = line.find(' ', 8);
    botName_ = line.substr(8, space == std::string::npos ? std::string::npos : space - 8);
  } else if (line.rfind("color ", 0) == 0) {
    botColors_ = line.substr(6, 10);
  } else if (line.rfind("desc ", 0) == 0) {
    loggedIn_ = true;
    if (botName_.empty()) botName_ = "Bot";
    out.push_back(line::Map(scenario_.map));
    out.push_back(line::Appears(botColors_.empty() ? "##########" : botColors_, 20, 20));
    out.push_back(line::Visitors(visitors()));
  }
  return loggedIn_;
}

std::vector<std::string> World::visitors() const {
  std::vector<std::string> names{botName_};
  names.insert(names.end(), present_.begin(), present_.end());
  return names;
}

// The reference points into positions_, so adding another player can leave it dangling. A player
// who leaves keeps the place and gets it back on return.
Position& World::positionOf(const std::string& name) {
  for (auto& [who, at] : positions_) {
    if (NamesEqual(who, name)) return at;
  }
  // Players come in a row beside the bot.
  const int n = static_cast<int>(positions_.size());
  // Twenty to a row: n = 0 gives 24,20, n = 19 gives 100,20 and n = 20 starts the next row at
  // 24,22.
  positions_.push_back({name, {24 + 4 * (n % 20), 20 + 2 * (n / 20)}});
  return positions_.back().second;
}

std::string World::colorsOf(const std::string& name) const {
  const Player* p = scenario_.find(name);
  return p ? p->colors : DefaultColors(0);
}

std::vector<std::string> World::answer(const std::string& sent) const {
  const auto bot = ReadBotLine(sent);
  switch (bot.act) {
    case BotAct::Says:
      return {line::OwnSpeech(bot.text)};
    case BotAct::Shouts:
      return {line::OwnShout(bot.text)};
    case BotAct::Emotes:
      return {line::Emote(botName_, bot.text)};
    case BotAct::Whispers:
      return {line::OwnWhisper(bot.to, bot.text)};
    case BotAct::Sends:
      break;
  }
  if (sent.rfind("look ", 0) == 0) {
    // Looked up among the scenario's players, not in present_, so arriving or leaving does not
    // change the answer.
    const Player* p = scenario_.find(sent.substr(5));
    if (!p) return {"(* " + sent.substr(5) + " is not here."};
    std::vector<std::string> out{line::LookResult(p->colors, p->name)};
    if (!p->desc.empty()) out.push_back(line::LookDescription(p->desc));
    return out;
  }
  return {};
}

std::vector<std::string> World::act(const Action& a) {
  using K = Action::Kind;
  const std::string& who = a.player;
  switch (a.kind) {
    case K::Arrives: {
      const bool here = std::any_of(present_.begin(), present_.end(),
                                    [&](const std::string& p) { return NamesEqual(p, who); });
      // A second arrival does not list the player twice, but the lines are still returned.
      if (!here) present_.push_back(who);
      const auto at = positionOf(who);
      return {line::Appears(colorsOf(who).substr(0, 10), at.x, at.y), line::Visitors(visitors())};
    }
    case K::Leaves:
      std::erase_if(present_, [&](const std::string& p) { return NamesEqual(p, who); });
      return {line::Visitors(visitors())};
    case K::Says:
      return {line::Speech(who, a.text)};
    case K::Shouts:
      return {line::Shout(who, a.text)};
    case K::Emotes:
      return {line::Emote(who, a.text)};
    case K::Whispers:
      return {line::WhisperToBot(who, a.text)};
    case K::Rolls: {
      // Values the scenario gives come first and the seeded generator fills up to a.count: a count
      // of 3 with one value given draws two.
      auto values = a.values;
      std::uniform_int_distribution<int> die(1, a.sides);
      while (static_cast<int>(values.size()) < a.count) values.push_back(die(random_));
      return {line::Roll(who, a.sides, values)};
    }
    case K::Cookie:
      return {line::Cookie(who, a.text.empty() ? botName_ : a.text)};
    case K::AsksToJoin:
      return {line::JoinRequest(who)};
    case K::Invites:
      return {line::JoinInvitation(who)};
    case K::Accepts:
      return {line::Accepted(who)};
    case K::Joins:
      return {line::Joins(who)};
    case K::Summons:
      return {line::Summons(who)};
    case K::Online:
      return {line::Online(who, true)};
    case K::Offline:
      return {line::Online(who, false)};
    case K::Moves: {
      auto& at = positionOf(who);
      // Copied before the stored place is overwritten. The new x and y travel in a.count and
      // a.sides.
      const auto from = at;
      at = {a.count, a.sides};
      return {line::Moves(colorsOf(who).substr(0, 10), at.x, at.y, from.x, from.y)};
    }
    case K::Time:
      return {line::StandardTime(a.count, a.sides, a.second, a.text)};
    case K::DreamAppears:
      return {line::DreamAppears(a.count, a.sides, a.text)};
    case K::DreamEnds:
      return {line::DreamEnds(a.count, a.sides)};
    case K::System:
      return {line::System(a.text)};
    case K::Notice:
      return {line::Notice(a.text)};
    case K::Send:
      return {a.text};
    case K::SendRaw:
      break;
    case K::Disconnect:
    case K::ClientSends:
      break;
  }
  return {};
}

}  // namespace wyrel::sim
