/*
 * Runs one effect line of a script and reads the parameters out of its braces. ExecuteEffect
 * substitutes the line, looks its number up in a table that six installers fill, checks the row's
 * map gate and calls the row's function with the substituted line. The form functions cut the
 * texts between the braces by position alone, and EffectParameterTexts picks among them from a
 * row's description without running anything. OnActiveMap decides both the gate and the notice to
 * the user.
 */
#include "effects/execute_effect.h"

#include "bot/bot.h"
#include "bot/bot_profile.h"
#include "script/explain.h"
#include "script/substitute_variables.h"
#include "text/names.h"
#include "text/text.h"

namespace wyrel {

// The table is built on the first call and shared after that. A row that no installer fills keeps
// a null run, which FindEffect treats like a number outside the table.
const EffectTable& Effects() {
  static const EffectTable table = [] {
    EffectTable t{};
    InstallMessageEffects(t);
    InstallCommandEffects(t);
    InstallVariableEffects(t);
    InstallDataFileEffects(t);
    InstallConnectionEffects(t);
    InstallWalkingEffects(t);
    return t;
  }();
  return table;
}

bool OnActiveMap(const Bot& bot) {
  return ListContains(bot.profile.maps, bot.game.mapName);
}

std::string QuietMapReason(const Bot& bot) {
  const std::string& maps = bot.profile.maps;
  // An empty list is told apart first, because there the remedy is to fill Maps=, whichever map
  // the bot is on.
  if (maps.empty()) return "the profile's map list is empty (Maps=)";
  return "map " + (bot.game.mapName.empty() ? std::string("(not known yet)") : bot.game.mapName) +
         " is not an active map (Maps=" + maps + ")";
}

// The map name is lower-cased in the notice's key, so a map reported in different letter case
// still counts as one map.
void NoteQuietMap(const Bot& bot) {
  if (OnActiveMap(bot)) return;
  const std::string where =
      bot.game.mapName.empty() ? std::string("this map") : "the map " + bot.game.mapName;
  const std::string why =
      bot.profile.maps.empty()
          ? "the profile lists no active maps (Maps= is empty)"
          : "it is not one of the profile's active maps (Maps=" + bot.profile.maps + ")";
  // Once for an empty list, once per map otherwise.
  bot.NoticeOnce(
      bot.profile.maps.empty() ? "quiet: no maps" : "quiet map " + text::ToLower(bot.game.mapName),
      "The bot is on " + where + ", but " + why +
          ": say, shout, emote, whisper, emit and cookie effects stay quiet here. "
          "Add the map to Maps= in the profile to let the bot speak on it.");
}

// Valid numbers are 0 to 91; 92 and negative numbers give null, as does a row without a function.
const EffectRow* FindEffect(std::int16_t n) {
  if (n < 0 || static_cast<std::size_t>(n) >= kEffectCount) return nullptr;
  const EffectRow& row = Effects()[static_cast<std::size_t>(n)];
  return row.run == nullptr ? nullptr : &row;
}

void ExecuteEffect(Bot& bot, std::string& line, std::int16_t n) {
  // Substitution comes before the lookup and the gate, so the caller's line is changed even when
  // no effect runs.
  SubstituteInPlace(bot, line);
  const bool active = OnActiveMap(bot);
  const EffectRow* row = FindEffect(n);
  if (row == nullptr) return;
  if (row->gate == Gate::ActiveMap && !active) {
    if (bot.explainSink != nullptr) bot.explainSink->held(QuietMapReason(bot));
    return;
  }
  // The context only refers to the bot and the caller's line, so an effect must not keep it beyond
  // the call.
  EffectContext context{bot, line, n};
  row->run(context);
}

namespace {
// The phrase starts with the brace that closes the first text and ends with the one that opens the
// second. In "(5:70) set {a} to {b}" open is 11, join 13, open2 18 and close 20, which gives "a"
// and "b".
std::optional<std::pair<std::string, std::string>> Joined(const std::string& line,
                                                          const std::string& phrase) {
  const auto open = line.find('{', kEffectBraceFrom);
  if (open == std::string::npos) return std::nullopt;
  const auto join = line.find(phrase, open + 1);
  if (join == std::string::npos) return std::nullopt;
  const auto open2 = line.find('{', join);
  const auto close = line.rfind('}');
  // Without a final brace, as in "{a} to {b", the last "}" is the phrase's own and stands before
  // open2, so the line is refused.
  if (open2 == std::string::npos || close == std::string::npos || close < open2) {
    return std::nullopt;
  }
  return std::make_pair(line.substr(open + 1, join - open - 1),
                        line.substr(open2 + 1, close - open2 - 1));
}
}  // namespace

// Takes the first "{" and the last "}", so inner braces stay in the text: "{a {b} c}" gives "a {b}
// c". Empty braces give an empty string, not nullopt.
std::optional<std::string> FormA(const std::string& line) {
  const auto open = line.find('{', kEffectBraceFrom);
  const auto close = line.rfind('}');
  if (open == std::string::npos || close == std::string::npos || close < open) return std::nullopt;
  return line.substr(open + 1, close - open - 1);
}

std::optional<std::pair<std::string, std::string>> FormB(const std::string& line) {
  return Joined(line, "} to {");
}

std::optional<std::pair<std::string, std::string>> FormD(const std::string& line) {
  return Joined(line, "} and store {");
}

namespace {
std::optional<std::pair<std::string, std::string>> FormCTexts(const std::string& line) {
  const auto open = line.find('{', kEffectBraceFrom);
  if (open == std::string::npos) return std::nullopt;
  const auto close = line.find('}', open + 1);
  if (close == std::string::npos) return std::nullopt;
  // The second text comes from the last braces on the line, whatever stands between; with a single
  // pair both texts are the same.
  const auto open2 = line.rfind('{');
  const auto close2 = line.rfind('}');
  if (close2 < open2) return std::nullopt;
  return std::make_pair(line.substr(open + 1, close - open - 1),
                        line.substr(open2 + 1, close2 - open2 - 1));
}
}  // namespace

std::optional<std::pair<double, double>> FormC(const std::string& line) {
  const auto texts = FormCTexts(line);
  if (!texts) return std::nullopt;
  return std::make_pair(text::ReadNumber(texts->first), text::ReadNumber(texts->second));
}

// Each text ends at the first "}" after its "{", so these parameters cannot hold a "}". Text
// between pairs is skipped, and one missing pair fails the whole call.
std::optional<std::vector<std::string>> FormE(const std::string& line, std::size_t pairs,
                                              std::size_t from) {
  std::vector<std::string> out;
  std::size_t at = from;
  for (std::size_t k = 0; k < pairs; ++k) {
    const auto open = line.find('{', at);
    if (open == std::string::npos) return std::nullopt;
    const auto close = line.find('}', open + 1);
    if (close == std::string::npos) return std::nullopt;
    out.push_back(line.substr(open + 1, close - open - 1));
    at = close + 1;
  }
  return out;
}

// An empty list means that the effect takes no parameters; nullopt means that the braces it needs
// are missing.
std::optional<std::vector<std::string>> EffectParameterTexts(const EffectParameters& p,
                                                             const std::string& line) {
  using Texts = std::vector<std::string>;
  switch (p.form) {
    case EffectForm::None:
      return Texts{};
    case EffectForm::A:
      if (const auto a = FormA(line)) return Texts{*a};
      break;
    case EffectForm::B:
      if (const auto b = FormB(line)) return Texts{b->first, b->second};
      break;
    case EffectForm::C:
      if (const auto c = FormCTexts(line)) return Texts{c->first, c->second};
      break;
    case EffectForm::D:
      if (const auto d = FormD(line)) return Texts{d->first, d->second};
      break;
    case EffectForm::E:
      return FormE(line, p.pairs, p.from);
  }
  return std::nullopt;
}

}  // namespace wyrel
