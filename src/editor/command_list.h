// The command list "wslist.ws": the lines the editor's command tree offers, sorted into its
// three categories by the category digit of each line's head.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bot/own_files.h"

namespace wyrel {

class Bot;

inline constexpr const char* kCausesNode = "Causes";
inline constexpr const char* kConditionsNode = "Additional Conditions";
inline constexpr const char* kEffectsNode = "Effects";

enum class CommandCategory { Cause, Condition, Effect };

// The tree's data: the root nodes in tree order, each with its lines in file order.
struct CommandTree {
  std::vector<std::string> causes;
  std::vector<std::string> conditions;
  std::vector<std::string> effects;

  const std::vector<std::string>& lines(CommandCategory c) const;
  std::vector<std::string>& lines(CommandCategory c);
};

// The category of a line that has the shape of a trigger head: "(" first, the first ":" from
// the third character on at 3 or 4, the first ") " from the fifth on at 5 to 8, and "0", "1"
// or "5" as second character. nullopt for every other line.
std::optional<CommandCategory> CommandLineCategory(const std::string& line);

// The usable lines of a command list text.
CommandTree ParseCommandList(const std::string& content);

// The command list in the program folder; an empty tree when there is none or it cannot be
// read (the latter is logged).
CommandTree ReadCommandList(const Bot& bot);

}  // namespace wyrel
