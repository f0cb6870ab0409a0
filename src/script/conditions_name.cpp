// (1:0)-(1:13): the triggering player's name, the message text and the looked-at description.
#include "bot/bot.h"
#include "script/evaluate_condition.h"

namespace wyrel {

namespace {

enum class Test { Equal, Like, Contains };

// The pattern and the containment test take the field first and the parameter second; the order
// matters, since neither test is symmetric.
bool Compare(Test test, const std::string& field, const std::string& parameter) {
  switch (test) {
    case Test::Equal:
      return NamesEqual(parameter, field);
    case Test::Like:
      return NameLike(field, parameter);
    case Test::Contains:
      return ContainsText(field, parameter);
  }
  return false;
}

// One row: which field, which test, and whether the condition is the negated partner.
template <Test kTest, const std::string GameState::*kField, bool kNegated>
bool FieldCondition(const ConditionContext& c) {
  const auto p = TextParameter(c.line);
  // This returns before the negation is applied, so without braces (1:2) and its partner (1:3) are
  // both false. An unfit pattern does the same to (1:4) and (1:5).
  if (!p) return false;
  if (kTest == Test::Like && !IsNamePattern(*p)) return false;
  return Compare(kTest, c.bot.game.*kField, *p) != kNegated;
}

// Unlike the field conditions, which read their field whatever the event, this one needs an event
// with a player; without one (1:0) and (1:1) are both false.
template <bool kNegated>
bool PlayerName(const ConditionContext& c) {
  const auto player = TriggeringPlayerOf(c.bot.game, c.event);
  if (player.name == nullptr) return false;
  const auto p = TextParameter(c.line);
  if (!p) return false;
  return NamesEqual(*p, *player.name) != kNegated;
}

}  // namespace

// Line (1:n) sits at t[n + 1], so (1:0) is t[1]. The condition index describes the equality and
// containment lines without "[" for the runner to answer on its own, so a rule changed here has to
// be changed there too.
void InstallNameConditions(ConditionTable& t) {
  t[1] = PlayerName<false>;
  t[2] = PlayerName<true>;
  t[3] = FieldCondition<Test::Equal, &GameState::messageText, false>;
  t[4] = FieldCondition<Test::Equal, &GameState::messageText, true>;
  t[5] = FieldCondition<Test::Like, &GameState::messageText, false>;
  t[6] = FieldCondition<Test::Like, &GameState::messageText, true>;
  t[7] = FieldCondition<Test::Contains, &GameState::messageText, false>;
  t[8] = FieldCondition<Test::Contains, &GameState::messageText, true>;
  t[9] = FieldCondition<Test::Equal, &GameState::lookDesc, false>;
  t[10] = FieldCondition<Test::Equal, &GameState::lookDesc, true>;
  t[11] = FieldCondition<Test::Like, &GameState::lookDesc, false>;
  t[12] = FieldCondition<Test::Like, &GameState::lookDesc, true>;
  t[13] = FieldCondition<Test::Contains, &GameState::lookDesc, false>;
  t[14] = FieldCondition<Test::Contains, &GameState::lookDesc, true>;
}

}  // namespace wyrel
