// (5:73)-(5:79) and (5:91): a script's data files. An effect changes the lines of the file as
// the store holds them, and the store writes the file out in one step (bot/data_file_store.h),
// so a failure leaves the old file as it was.
#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "bot/bot.h"
#include "effects/effects_variables.h"
#include "effects/execute_effect.h"
#include "platform/files.h"
#include "script/data_files.h"
#include "text/names.h"
#include "text/text.h"

namespace wyrel {

namespace {

namespace fs = std::filesystem;

// Where each effect's first "{" is searched from.
constexpr std::size_t kFromSixth = 5;
constexpr std::size_t kFromFirst = 0;

bool IsHeader(const std::string& line) {
  return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

std::string SectionName(const std::string& header) {
  return header.substr(1, header.size() - 2);
}

std::string Header(const std::string& section) {
  return "[" + section + "]";
}

// The line up to and including its first "=", or "" when it has none.
std::string KeyPart(const std::string& line) {
  const auto at = line.find('=');
  return at == std::string::npos ? std::string() : line.substr(0, at + 1);
}

// Follows the current section through the lines of a file.
class SectionCursor {
 public:
  explicit SectionCursor(const std::string& wanted) : wanted_(wanted) {}
  // Applies a header line; true when the line (after that) is in the wanted section.
  bool step(const std::string& line) {
    if (IsHeader(line)) current_ = SectionName(line);
    return inWanted();
  }
  bool inWanted() const { return text::EqualsIgnoreCase(current_, wanted_); }

 private:
  std::string wanted_;
  std::string current_;
};

using Lines = DataFileStore::Lines;

// The data file a name parameter addresses, as the program has it: `file` is null when it
// does not exist.
struct DataFile {
  fs::path path;
  DataFileStore::File* file = nullptr;
};

// nullopt when the name cannot be a data file or an existing file cannot be read; both are
// logged.
std::optional<DataFile> OpenDataFile(const Bot& bot, const std::string& name) {
  const auto path = DataFilePath(bot, name);
  if (!path) return std::nullopt;
  DataFile data{*path, nullptr};
  if (!files::Exists(*path)) return data;
  data.file = HeldDataFile(bot, *path);
  if (data.file == nullptr) return std::nullopt;
  return data;
}

// A rewrite drops the empty lines the file begins with.
bool DropLeadingEmpty(Lines& lines) {
  bool dropped = false;
  while (!lines.empty() && lines.front().empty()) {
    lines.pop_front();
    dropped = true;
  }
  return dropped;
}

// Hands the effect's change to the store, which writes the file when enough has changed. A
// write that fails leaves the file as it was, and the store forgets the change.
void Changed(const Bot& bot, DataFile& data, std::size_t changedBytes, bool recount) {
  DataFileStore::File& file = *data.file;
  if (DropLeadingEmpty(file.lines)) {
    file.indexed = false;
    recount = true;
  }
  if (DataFileLinksOut(bot, data.path)) {
    bot.dataFiles.forget(data.path);
    return;
  }
  std::string why;
  if (!bot.dataFiles.changed(data.path, file, changedBytes, recount, why)) {
    bot.Log("data file could not be written, left as it was: " + files::Narrow(data.path));
  }
}

// A CR would end the line when the file is read again: the rest would become a line of its own
// (a forged key or header), so such text is not written at all.
bool Writable(const Bot& bot, std::initializer_list<const std::string*> parts) {
  for (const std::string* part : parts) {
    if (part->find('\r') != std::string::npos) {
      bot.Log("data file not changed: a carriage return would split the line");
      return false;
    }
  }
  return true;
}

void Create(const Bot& bot, const fs::path& path, const std::string& first,
            const std::string& second) {
  if (DataFileLinksOut(bot, path)) return;
  std::string why;
  if (bot.dataFiles.create(path, Lines{first, second}, why) == nullptr) {
    bot.Log("data file could not be written, left as it was: " + files::Narrow(path));
  }
}

// (5:73): section, file, value, key.
void WriteKey(EffectContext& c) {
  const auto p = FormE(c.line, 4, kFromSixth);
  if (!p) return;
  const std::string& section = (*p)[0];
  const std::string& value = (*p)[2];
  const std::string keyEq = (*p)[3] + "=";
  const std::string keyLine = keyEq + value;
  if (!Writable(c.bot, {&section, &keyLine})) return;
  auto data = OpenDataFile(c.bot, (*p)[1]);
  if (!data) return;
  if (data->file == nullptr) return Create(c.bot, data->path, Header(section), keyLine);

  Lines& lines = data->file->lines;
  DropLeadingEmpty(lines);
  SectionCursor cursor(section);
  for (auto it = lines.begin(); it != lines.end(); ++it) {
    if (IsHeader(*it)) {
      // The wanted section ends here: a new key goes to its end.
      if (cursor.inWanted()) {
        lines.insert(it, keyLine);
        return Changed(c.bot, *data, keyLine.size() + 2, true);
      }
      cursor.step(*it);
      continue;
    }
    if (cursor.inWanted()) {
      const std::string found = KeyPart(*it);
      if (!found.empty() && text::EqualsIgnoreCase(found, keyEq)) {
        *it = found + value;
        return Changed(c.bot, *data, it->size() + 2, true);
      }
    }
  }
  std::size_t added = keyLine.size() + 2;
  if (lines.empty() || !cursor.inWanted()) {
    lines.push_back(Header(section));
    added += section.size() + 4;
  }
  lines.push_back(keyLine);
  data->file->indexed = false;
  Changed(c.bot, *data, added, true);
}

// (5:74): section, file, key, variable; the last matching line decides.
void ReadKey(EffectContext& c) {
  const auto p = FormE(c.line, 4, kFromSixth);
  if (!p) return;
  const std::string keyEq = (*p)[2] + "=";
  const auto data = OpenDataFile(c.bot, (*p)[1]);
  if (!data || data->file == nullptr) return;
  SectionCursor cursor((*p)[0]);
  const std::string* found = nullptr;
  for (const auto& line : data->file->lines) {
    if (!cursor.step(line) || IsHeader(line)) continue;
    const auto at = line.find('=');
    if (at == std::string::npos || at == 0) continue;
    if (text::EqualsIgnoreCase(std::string_view(line).substr(0, at + 1), keyEq)) found = &line;
  }
  if (found != nullptr) {
    StoreVariable(c.bot, NormaliseVariableName((*p)[3]), found->substr(found->find('=') + 1));
  }
}

// Removes the lines `drop` picks, with the section cursor applied to each line first; the
// file is rewritten only when one went (or its leading empty lines did).
template <typename Pick>
void RemoveLines(EffectContext& c, DataFile& data, const std::string& section, Pick drop) {
  Lines& lines = data.file->lines;
  SectionCursor cursor(section);
  std::size_t removed = 0;
  for (auto it = lines.begin(); it != lines.end();) {
    const bool in = cursor.step(*it);
    if (drop(in, *it)) {
      removed += it->size() + 2;
      it = lines.erase(it);
    } else {
      ++it;
    }
  }
  data.file->indexed = false;
  Changed(c.bot, data, removed, true);
}

// (5:75): section, file, key; every matching line of the section goes.
void DeleteKey(EffectContext& c) {
  const auto p = FormE(c.line, 3, kFromSixth);
  if (!p) return;
  const std::string keyEq = (*p)[2] + "=";
  auto data = OpenDataFile(c.bot, (*p)[1]);
  if (!data || data->file == nullptr) return;
  RemoveLines(c, *data, (*p)[0], [&](bool in, const std::string& line) {
    const std::string found = KeyPart(line);
    return in && !found.empty() && found.front() != '[' && text::EqualsIgnoreCase(found, keyEq);
  });
}

// The first line of each section, by its name in capitals.
void Index(DataFileStore::File& file) {
  file.firstInSection.clear();
  std::string current;
  for (auto it = file.lines.begin(); it != file.lines.end(); ++it) {
    if (IsHeader(*it)) current = text::ToUpper(SectionName(*it));
    file.firstInSection.try_emplace(current, it);
  }
  file.indexed = true;
}

// (5:76): text, section, file; the text becomes the first line of its section. Found through
// the file's index of sections, so that adding a line costs the same however long the file is.
void AddLine(EffectContext& c) {
  const auto p = FormE(c.line, 3, kFromSixth);
  if (!p) return;
  const std::string& entry = (*p)[0];
  const std::string& section = (*p)[1];
  if (!Writable(c.bot, {&section, &entry})) return;
  auto data = OpenDataFile(c.bot, (*p)[2]);
  if (!data) return;
  if (data->file == nullptr) return Create(c.bot, data->path, Header(section), entry);

  DataFileStore::File& file = *data->file;
  if (!file.indexed) Index(file);
  const std::string key = text::ToUpper(section);
  std::size_t added = entry.size() + 2;
  if (const auto first = file.firstInSection.find(key); first != file.firstInSection.end()) {
    file.lines.insert(std::next(first->second), entry);
  } else {
    // Empty lines before it go at the rewrite, as the file's leading empty lines always do.
    file.lines.push_back(Header(section));
    file.firstInSection.emplace(key, std::prev(file.lines.end()));
    file.lines.push_back(entry);
    added += section.size() + 4;
  }
  // A text that reads as a header begins a section of its own when the file is read again.
  if (IsHeader(entry)) file.indexed = false;
  file.bytes += added;
  Changed(c.bot, *data, added, false);
}

// The lines of the section that count as its entries.
std::vector<std::string> Entries(const Lines& lines, const std::string& section,
                                 bool skipBracketed) {
  std::vector<std::string> out;
  SectionCursor cursor(section);
  for (const auto& line : lines) {
    if (!cursor.step(line) || line.empty() || IsHeader(line)) continue;
    if (skipBracketed && line.front() == '[') continue;
    out.push_back(line);
  }
  return out;
}

// (5:77): section, file, variable; the entries joined with ", ".
void ReadSection(EffectContext& c) {
  const auto p = FormE(c.line, 3);
  if (!p) return;
  const auto data = OpenDataFile(c.bot, (*p)[1]);
  if (!data || data->file == nullptr) return;
  std::string joined;
  for (const auto& entry : Entries(data->file->lines, (*p)[0], true)) {
    if (!joined.empty()) joined += ", ";
    joined += entry;
  }
  StoreVariable(c.bot, NormaliseVariableName((*p)[2]), joined);
}

// (5:78): text, section, file; lines equal to the text as names are removed.
void RemoveLine(EffectContext& c) {
  const auto p = FormE(c.line, 3, kFromSixth);
  if (!p) return;
  auto data = OpenDataFile(c.bot, (*p)[2]);
  if (!data || data->file == nullptr) return;
  const std::string& text = (*p)[0];
  RemoveLines(c, *data, (*p)[1], [&](bool in, const std::string& line) {
    const bool bracketed = !line.empty() && line.front() == '[';
    return in && !bracketed && NamesEqual(line, text);
  });
}

// (5:79): section, file; every copy of the section goes, header and all.
void DeleteSection(EffectContext& c) {
  const auto p = FormE(c.line, 2, kFromFirst);
  if (!p) return;
  auto data = OpenDataFile(c.bot, (*p)[1]);
  if (!data || data->file == nullptr) return;
  RemoveLines(c, *data, (*p)[0], [](bool in, const std::string&) { return in; });
}

// (5:91): section, file, variable (named exactly as written); an empty section leaves the
// variable as it was.
void RandomLine(EffectContext& c) {
  const auto p = FormE(c.line, 3, kFromFirst);
  if (!p) return;
  const auto data = OpenDataFile(c.bot, (*p)[1]);
  if (!data || data->file == nullptr) return;
  const auto entries = Entries(data->file->lines, (*p)[0], false);
  if (entries.empty()) return;
  // A source that strays outside [0, 1) must not pick a line that is not there.
  const double r = c.bot.random->next();
  std::size_t index = 0;
  if (r >= 1) {
    index = entries.size() - 1;
  } else if (r > 0) {
    index = std::min(static_cast<std::size_t>(r * static_cast<double>(entries.size())),
                     entries.size() - 1);
  }
  StoreVariable(c.bot, (*p)[2], entries[index]);
}

}  // namespace

void InstallDataFileEffects(EffectTable& t) {
  auto pairs = [](std::uint8_t n, std::size_t from, std::int8_t file, std::int8_t variable) {
    return EffectParameters{
        .form = EffectForm::E, .pairs = n, .from = from, .file = file, .variable = variable};
  };
  t[73] = {Gate::None, WriteKey, pairs(4, kFromSixth, 1, -1)};
  t[74] = {Gate::None, ReadKey, pairs(4, kFromSixth, 1, 3)};
  t[75] = {Gate::None, DeleteKey, pairs(3, kFromSixth, 1, -1)};
  t[76] = {Gate::None, AddLine, pairs(3, kFromSixth, 2, -1)};
  t[77] = {Gate::None, ReadSection, pairs(3, kEffectBraceFrom, 1, 2)};
  t[78] = {Gate::None, RemoveLine, pairs(3, kFromSixth, 2, -1)};
  t[79] = {Gate::None, DeleteSection, pairs(2, kFromFirst, 1, -1)};
  t[91] = {Gate::None, RandomLine, pairs(3, kFromFirst, 1, 2)};
}

}  // namespace wyrel
