#include "bot/bot.h"
#include "effects/execute_effect.h"
#include "text/text.h"

namespace wyrel {

namespace {

// (5:86): walk to {x} {y}. The bot stands on even x only, so an odd x is taken to the next one.
void WalkTo(EffectContext& c) {
  const auto p = FormC(c.line);
  if (!p) return;
  std::int16_t x = text::RoundToInt16(p->first);
  if (x % 2 != 0) x = text::SaturateInt16(x + 1);
  c.bot.walker.walkTargetX = x;
  c.bot.walker.walkTargetY = text::RoundToInt16(p->second);
  c.bot.tmrMove->setEnabled(true);
}

// (5:87): stop walking; the target is kept.
void StopWalk(EffectContext& c) {
  c.bot.tmrMove->setEnabled(false);
}

}  // namespace

void InstallWalkingEffects(EffectTable& table) {
  table[86] = {Gate::None, WalkTo, {.form = EffectForm::C, .numbers = 0b11}};
  table[87] = {Gate::None, StopWalk};
}

}  // namespace wyrel
