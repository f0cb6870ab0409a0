// Where a script's data files live and how their lines are read. Shared by the data-file
// effects and the data-file conditions, so that both address the same file for a name.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bot/data_file_store.h"

namespace wyrel {

class Bot;

// The name with each of | * ? > < / : \ and " replaced by "_".
std::string SafeFileName(const std::string& name);

// The data file for a name: SafeFileName(name) + ".ini" in the program folder, matched without
// regard to letter case when such a file exists. nullopt, logged once, when the safe name still
// cannot be a plain file name there (an embedded NUL byte) or names one of the program's own
// files (bot/own_files.h), which no script reads, writes or creates.
std::optional<std::filesystem::path> DataFilePath(const Bot& bot, const std::string& name);

// The data file at `path` as the bot holds it (bot.dataFiles), read when needed: a line ends at
// CR LF or at a lone CR. nullptr when it cannot be read (larger than the settings allow, a
// folder, a read error, a link to a place outside the program folder), which is logged.
DataFileStore::File* HeldDataFile(const Bot& bot, const std::filesystem::path& path);

// Its lines; nullptr also when the file does not exist for the program.
const DataFileStore::Lines* ReadDataFileLines(const Bot& bot, const std::filesystem::path& path);

// A rewrite would leave the program folder: the data file is a link to a place outside it.
// Logged.
bool DataFileLinksOut(const Bot& bot, const std::filesystem::path& path);

// Splits data-file content into lines by the same rule.
std::vector<std::string> SplitDataFileLines(const std::string& content);

}  // namespace wyrel
