#include "app/engine_calls.h"

#include "bot/bot.h"
#include "script/modScript.h"

namespace wyrel::app {

// Stand-in until the session arrives: every typed line may go on.
bool ProcessClientLine(Bot&, const std::string&) {
  return true;
}

// Stand-ins until the session arrives: the menu items do nothing yet.
void Connect(Bot& bot) {
  bot.Log("connecting is not available in this build yet");
}
void Disconnect(Bot&) {}
void StandAloneMode(Bot&) {}

void ScriptTimerTick(Bot& bot) {
  TmrScriptTick(bot);
}

}  // namespace wyrel::app
