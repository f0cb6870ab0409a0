// The whispers the bot answers itself, whatever its script says.
#include "net/whisper_replies.h"
#include "bot/bot.h"
#include "bot/bot_profile.h"
#include "bot/version.h"
#include "effects/outgoing_commands.h"
#include "script/events.h"
#include "script/run_script.h"
#include "text/text.h"

namespace wyrel {

namespace {

constexpr const char* kHelpText =
    "If this bot is causing problems then any Guardian may whisper 'shut down' (without the "
    "quotes) to it in order to shut it down.";

// The portrait codes of game staff.
bool IsStaff(const std::string& portraitCode) {
  return portraitCode == "A" || portraitCode == "B" || portraitCode == "C" || portraitCode == "D";
}

std::string AboutWhisper(const Bot& bot) {
  const Settings& s = bot.settings;
  return std::string("This bot runs on a program by the Tesrin Wyrel developers. Questions: ") +
         s.helpForumName + " (" + s.helpForumUrl + "). Download: " + s.updatePackageUrl +
         " [Press F8 now] [" + kProductName + " " + text::Decimal(kVersionMajor) + "." +
         text::Decimal(kVersionMinor) + "." + text::Decimal(kVersionRevision) + "]";
}

}  // namespace

void HandleWhisperCommand(Bot& bot) {
  GameState& g = bot.game;
  // Staff can always stop a bot, ignored or not; only this exact spelling counts.
  if (g.messageText == "shut down") {
    if (IsStaff(g.portraitCode)) {
      g.stopped = true;
      bot.outbox->disconnect();
    }
    return;
  }
  if (IsIgnored(bot.profile, g.speakerName)) return;
  const std::string command = text::ToLower(g.messageText);
  if (command == "botstat" || command == text::ToLower(kProductName)) {
    SendWhisper(bot, g.speakerName, AboutWhisper(bot));
  } else if (command == "shut down") {
    // Any other spelling is neither obeyed nor handed to the script.
  } else if (command == "wyrel-help") {
    if (IsStaff(g.portraitCode)) SendWhisper(bot, g.speakerName, kHelpText);
  } else {
    RunScript(bot, event::kWhisper);
  }
}

}  // namespace wyrel
