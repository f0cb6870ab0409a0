/*
 * Sends one typed line, but only after the offer callback has seen the exact text that would go
 * out and agreed to it.
 */
#include "app/send_box.h"

#include "bot/bot.h"
#include "effects/outgoing_commands.h"

namespace wyrel::app {

void SendTypedLine(Bot& bot, const std::string& typed, const OfferLine& offer) {
  // front() needs a non-empty string; '\0' matches no prefix, so an empty line reaches the speech
  // branch.
  const char first = typed.empty() ? '\0' : typed.front();
  if (first == '-' || first == ':') {
    if (offer(bot, typed)) SendRaw(bot, typed);
  } else if (first == '`') {
    const std::string raw = typed.substr(1);
    if (offer(bot, raw)) SendRaw(bot, raw);
  } else if (first == '/') {
    const std::string whisper = "wh " + typed.substr(1);
    if (offer(bot, whisper)) SendRaw(bot, whisper);
  } else {
    if (offer(bot, typed)) SendSpeech(bot, typed);
  }
}

}  // namespace wyrel::app
