// (5:2) and (5:8)-(5:15): the bot's own console message, speech, whispers, emits and description.
#include "bot/bot.h"
#include "effects/execute_effect.h"
#include "effects/outgoing_commands.h"

namespace wyrel {

namespace {

using TextSender = void (*)(Bot&, const std::string&);

// One Form A parameter handed to a sender as it stands; the sender substitutes it again.
template <TextSender kSend>
void OneText(EffectContext& c) {
  if (const auto text = FormA(c.line)) kSend(c.bot, *text);
}

// The first parameter is the message, the second the recipient.
void WhisperTo(EffectContext& c) {
  if (const auto p = FormB(c.line)) SendWhisper(c.bot, p->second, p->first);
}

void WhisperToPlayer(EffectContext& c) {
  if (const auto text = FormA(c.line)) SendWhisper(c.bot, "[player]", *text);
}

}  // namespace

void InstallMessageEffects(EffectTable& t) {
  constexpr EffectParameters kA{EffectForm::A};
  constexpr EffectParameters kB{EffectForm::B};
  t[2] = {Gate::None, OneText<ShowBotMessage>, kA};
  t[8] = {Gate::ActiveMap, OneText<SendSpeech>, kA};
  t[9] = {Gate::ActiveMap, OneText<SendShout>, kA};
  t[10] = {Gate::ActiveMap, OneText<SendEmote>, kA};
  t[11] = {Gate::ActiveMap, WhisperTo, kB};
  t[12] = {Gate::ActiveMap, WhisperToPlayer, kA};
  t[13] = {Gate::ActiveMap, OneText<SendEmit>, kA};
  t[14] = {Gate::ActiveMap, OneText<SendEmitLoud>, kA};
  t[15] = {Gate::None, OneText<SendDesc>, kA};
}

}  // namespace wyrel
