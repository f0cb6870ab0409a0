// Effect lines (5:n): the preparation every line receives, the parameter forms, the map gate
// and the effect table, row n being (5:n).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wyrel {

class Bot;

// The runner's entry: substitutes the line in place, computes the map gate and runs the row of
// (5:n); nothing for a number that selects no effect.
void ExecuteEffect(Bot& bot, std::string& line, std::int16_t n);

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
  std::int16_t number;  // n of (5:n)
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

// Row n is (5:n); an empty row does nothing.
inline constexpr std::size_t kEffectCount = 92;
using EffectTable = std::array<EffectRow, kEffectCount>;

// Each group of effects fills its own rows.
void InstallMessageEffects(EffectTable& table);     // (5:2), (5:8)-(5:15)
void InstallCommandEffects(EffectTable& table);     // (5:3)-(5:7), (5:16)-(5:67)
void InstallVariableEffects(EffectTable& table);    // (5:68)-(5:72), (5:88)-(5:90)
void InstallDataFileEffects(EffectTable& table);    // (5:73)-(5:79), (5:91)
void InstallConnectionEffects(EffectTable& table);  // (5:0), (5:1), (5:80)-(5:85)
void InstallWalkingEffects(EffectTable& table);     // (5:86), (5:87)

const EffectTable& Effects();
// The row of (5:n); null for a number that selects no effect.
const EffectRow* FindEffect(std::int16_t n);

}  // namespace wyrel
