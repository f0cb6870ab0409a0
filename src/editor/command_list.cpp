/*
 * Reads the command list file and sorts its lines into the command tree. ReadCommandList fetches
 * the text, ParseCommandList splits it, and CommandLineCategory decides which list a line joins or
 * whether it is dropped.
 */
#include "editor/command_list.h"

#include <utility>

#include "bot/bot.h"
#include "platform/files.h"
#include "text/text.h"

namespace wyrel {

const std::vector<std::string>& CommandTree::lines(CommandCategory c) const {
  switch (c) {
    case CommandCategory::Cause:
      return causes;
    case CommandCategory::Condition:
      return conditions;
    case CommandCategory::Effect:
      break;
  }
  return effects;
}

std::vector<std::string>& CommandTree::lines(CommandCategory c) {
  // as_const selects the const overload; without it this function would call itself. Casting const
  // away is allowed because the object here is not const.
  return const_cast<std::vector<std::string>&>(std::as_const(*this).lines(c));
}

std::optional<CommandCategory> CommandLineCategory(const std::string& line) {
  if (text::Left(line, 1) != "(") return std::nullopt;
  const long long colon = text::InStr(3, line, ":");
  // Positions count from 1: "(5:26) " has its colon at 3 and its close at 6. A colon this far in
  // also guarantees that line[1] exists.
  if (colon != 3 && colon != 4) return std::nullopt;
  const long long close = text::InStr(5, line, ") ");
  if (close < 5 || close > 8) return std::nullopt;
  switch (line[1]) {
    case '0':
      return CommandCategory::Cause;
    case '1':
      return CommandCategory::Condition;
    case '5':
      return CommandCategory::Effect;
    default:
      return std::nullopt;
  }
}

CommandTree ParseCommandList(const std::string& content) {
  CommandTree tree;
  for (const std::string& line : text::SplitFileLines(content)) {
    if (const auto category = CommandLineCategory(line)) tree.lines(*category).push_back(line);
  }
  return tree;
}

CommandTree ReadCommandList(const Bot& bot) {
  const auto path = bot.programFolder / kCommandListFile;
  if (!files::Exists(path)) return {};
  std::string content;
  std::string why;
  if (!files::ReadText(files::ResolveExisting(path), content, files::kDefaultMaxReadBytes, &why)) {
    bot.Log("cannot read the command list " + files::Narrow(path) + ": " + why);
    return {};
  }
  return ParseCommandList(content);
}

}  // namespace wyrel
