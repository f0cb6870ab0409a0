#include <string>

#include "bot/bot.h"
#include "effects/execute_effect.h"
#include "script/events.h"
#include "text/lists.h"
#include "text/names.h"

namespace wyrel {

namespace {

// (5:0): reconnect, only when the server has just closed and the bot was not sent away.
void Reconnect(EffectContext& c) {
  if (c.bot.script.currentEvent != event::kDisconnected || c.bot.game.stopped) return;
  c.bot.outbox->reconnect();
}

// (5:1): disconnect; an open server connection raises event 3 before this returns.
void Leave(EffectContext& c) {
  c.bot.outbox->disconnect();
}

void UseStandAlone(EffectContext& c) {
  c.bot.profile.connectClient = 0;
}
void UseClient(EffectContext& c) {
  c.bot.profile.connectClient = 1;
}

void AddName(std::string& list, const std::string& name) {
  list = list.empty() ? name : text::JoinList({list, name});
}

// Every entry equal to the name goes; the others keep their order.
void RemoveName(std::string& list, const std::string& name) {
  std::vector<std::string> kept;
  text::ForEachListEntry(list, [&](std::string_view entry) {
    if (!NamesEqual(entry, name)) kept.emplace_back(entry);
    return false;
  });
  list = text::JoinList(kept);
}

template <void (*Change)(std::string&, const std::string&), std::string BotProfile::*List>
void EditList(EffectContext& c) {
  const auto name = FormA(c.line);
  if (!name) return;
  Change(c.bot.profile.*List, *name);
}

}  // namespace

void InstallConnectionEffects(EffectTable& table) {
  table[0] = {Gate::None, Reconnect};
  table[1] = {Gate::None, Leave};
  table[80] = {Gate::None, UseStandAlone};
  table[81] = {Gate::None, UseClient};
  table[82] = {Gate::None, EditList<AddName, &BotProfile::owners>, {EffectForm::A}};
  table[83] = {Gate::None, EditList<RemoveName, &BotProfile::owners>, {EffectForm::A}};
  table[84] = {Gate::None, EditList<AddName, &BotProfile::maps>, {EffectForm::A}};
  table[85] = {Gate::None, EditList<RemoveName, &BotProfile::maps>, {EffectForm::A}};
}

}  // namespace wyrel
