// Effect lines (5:n): the preparation every line receives, the parameter forms, the map gate
// and the dispatch over the effect numbers 1 to 92.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wyrel {

class Bot;

// The runner's entry: substitutes the line in place, computes the map gate and runs effect
// `number` (the prefix's n + 1).
void ExecuteEffect(Bot& bot, std::string& line, std::int16_t number);

// True when the current map is one of the profile's active maps.
bool OnActiveMap(const Bot& bot);
// Why an effect gated by the active map sends nothing where the bot is, for the explaining
// trace.
std::string QuietMapReason(const Bot& bot);
// Tells the user once per map, when the bot arrives on a map where the gated effects stay
// quiet, what to change: otherwise a new bot would never speak, and nothing would say why.
void NoteQuietMap(const Bot& bot);

// Parameter forms of a substituted effect line. Positions are 0-based offsets here; the forms
// search for their first "{" from the seventh character unless told otherwise. nullopt when a
// delimiter is missing or the delimiters stand the wrong way round.
inline constexpr std::size_t kEffectBraceFrom = 6;
std::optional<std::string> FormA(const std::string& line);
std::optional<std::pair<std::string, std::string>> FormB(const std::string& line);
std::optional<std::pair<double, double>> FormC(const std::string& line);
std::optional<std::pair<std::string, std::string>> FormD(const std::string& line);
std::optional<std::vector<std::string>> FormE(const std::string& line, std::size_t pairs,
                                              std::size_t from = kEffectBraceFrom);

struct EffectContext {
  Bot& bot;
  const std::string& line;
  std::int16_t number;
};

using EffectFn = void (*)(EffectContext&);

enum class Gate { None, ActiveMap };

// How an effect reads its line, for tools that check a script without running it. Each group
// states it beside the row it installs.
enum class EffectForm : std::uint8_t { None, A, B, C, D, E };
struct EffectParameters {
  EffectForm form = EffectForm::None;
  std::uint8_t pairs = 0;               // Form E: how many brace pairs
  std::size_t from = kEffectBraceFrom;  // Form E: where the first "{" is looked for
  std::uint8_t numbers = 0;             // bit k set: parameter k is read as a number
  std::int8_t file = -1;                // the parameter that names a data file
  std::int8_t variable = -1;            // the parameter that names the variable it sets
  bool optional = false;                // without braces the line still does something
};

struct EffectRow {
  Gate gate = Gate::None;
  EffectFn run = nullptr;
  EffectParameters parameters{};
};

// The parameters of form `form` from an unsubstituted line, nullopt where the form's
// delimiters are missing; Form C gives its two texts before they are read as numbers.
std::optional<std::vector<std::string>> EffectParameterTexts(const EffectParameters& p,
                                                             const std::string& line);

// Effect numbers 1 to 92; an empty row does nothing.
using EffectTable = std::array<EffectRow, 93>;

// Each group of effects fills its own rows.
void InstallMessageEffects(EffectTable& table);     // 3, 9-16
void InstallCommandEffects(EffectTable& table);     // 4-8, 17-68
void InstallVariableEffects(EffectTable& table);    // 69-73, 89-91
void InstallDataFileEffects(EffectTable& table);    // 74-80, 92
void InstallConnectionEffects(EffectTable& table);  // 1, 2, 81-86
void InstallWalkingEffects(EffectTable& table);     // 87, 88

const EffectTable& Effects();

}  // namespace wyrel
