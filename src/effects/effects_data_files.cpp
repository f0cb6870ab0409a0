// (5:73)-(5:79) and (5:91): a script's data files. A rewrite builds the whole new content and
// replaces the file in one step, so a failure leaves the old file as it was.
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

// The new content of a rewrite: empty lines are dropped until the first line is kept.
class NewLines {
 public:
  void add(const std::string& line) {
    if (lines_.empty() && line.empty()) return;
    lines_.push_back(line);
  }
  bool empty() const { return lines_.empty(); }
  std::string bytes() const {
    std::string out;
    for (const auto& line : lines_) out += line + "\r\n";
    return out;
  }

 private:
  std::vector<std::string> lines_;
};

// The data file a name parameter addresses, as the program sees it.
struct DataFile {
  fs::path path;
  bool exists = false;
  std::vector<std::string> lines;
};

// nullopt when the name cannot be a data file or an existing file cannot be read; both are
// logged.
std::optional<DataFile> OpenDataFile(const Bot& bot, const std::string& name) {
  const auto path = DataFilePath(bot, name);
  if (!path) return std::nullopt;
  DataFile file{*path, files::Exists(*path), {}};
  if (file.exists && !ReadDataFileLines(bot, file.path, file.lines)) return std::nullopt;
  return file;
}

void Write(const Bot& bot, const fs::path& path, const std::string& bytes) {
  if (DataFileLinksOut(bot, path)) return;
  if (!files::WriteBytesAtomic(path, bytes)) {
    bot.Log("data file could not be written, left as it was: " + path.string());
  }
}

void Write(const Bot& bot, const fs::path& path, const NewLines& lines) {
  Write(bot, path, lines.bytes());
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
  Write(bot, path, first + "\r\n" + second + "\r\n");
}

// Effect 74: section, file, value, key.
void WriteKey(EffectContext& c) {
  const auto p = FormE(c.line, 4, kFromSixth);
  if (!p) return;
  const std::string& section = (*p)[0];
  const std::string& value = (*p)[2];
  const std::string keyEq = (*p)[3] + "=";
  const std::string keyLine = keyEq + value;
  if (!Writable(c.bot, {&section, &keyLine})) return;
  const auto file = OpenDataFile(c.bot, (*p)[1]);
  if (!file) return;
  if (!file->exists) return Create(c.bot, file->path, Header(section), keyLine);

  NewLines out;
  SectionCursor cursor(section);
  bool written = false;
  for (const auto& line : file->lines) {
    if (IsHeader(line)) {
      // The wanted section ends here: a new key goes to its end.
      if (!written && cursor.inWanted()) {
        out.add(keyLine);
        written = true;
      }
      cursor.step(line);
      out.add(line);
      continue;
    }
    if (!written && cursor.inWanted()) {
      const std::string found = KeyPart(line);
      if (!found.empty() && text::EqualsIgnoreCase(found, keyEq)) {
        out.add(found + value);
        written = true;
        continue;
      }
    }
    out.add(line);
  }
  if (!written) {
    if (out.empty() || !cursor.inWanted()) out.add(Header(section));
    out.add(keyLine);
  }
  Write(c.bot, file->path, out);
}

// Effect 75: section, file, key, variable; the last matching line decides.
void ReadKey(EffectContext& c) {
  const auto p = FormE(c.line, 4, kFromSixth);
  if (!p) return;
  const std::string keyEq = (*p)[2] + "=";
  const auto file = OpenDataFile(c.bot, (*p)[1]);
  if (!file || !file->exists) return;
  SectionCursor cursor((*p)[0]);
  const std::string* found = nullptr;
  for (const auto& line : file->lines) {
    if (!cursor.step(line) || IsHeader(line)) continue;
    const auto at = line.find('=');
    if (at == std::string::npos || at == 0) continue;
    if (text::EqualsIgnoreCase(line.substr(0, at + 1), keyEq)) found = &line;
  }
  if (found != nullptr) {
    StoreVariable(c.bot, NormaliseVariableName((*p)[3]), found->substr(found->find('=') + 1));
  }
}

// Effect 76: section, file, key; every matching line of the section goes.
void DeleteKey(EffectContext& c) {
  const auto p = FormE(c.line, 3, kFromSixth);
  if (!p) return;
  const std::string keyEq = (*p)[2] + "=";
  const auto file = OpenDataFile(c.bot, (*p)[1]);
  if (!file || !file->exists) return;
  NewLines out;
  SectionCursor cursor((*p)[0]);
  for (const auto& line : file->lines) {
    const bool in = cursor.step(line);
    const std::string found = KeyPart(line);
    if (in && !found.empty() && found.front() != '[' && text::EqualsIgnoreCase(found, keyEq)) {
      continue;
    }
    out.add(line);
  }
  Write(c.bot, file->path, out);
}

// Effect 77: text, section, file; the text becomes the first line of its section.
void AddLine(EffectContext& c) {
  const auto p = FormE(c.line, 3, kFromSixth);
  if (!p) return;
  const std::string& entry = (*p)[0];
  const std::string& section = (*p)[1];
  if (!Writable(c.bot, {&section, &entry})) return;
  const auto file = OpenDataFile(c.bot, (*p)[2]);
  if (!file) return;
  if (!file->exists) return Create(c.bot, file->path, Header(section), entry);

  NewLines out;
  SectionCursor cursor(section);
  bool added = false;
  for (const auto& line : file->lines) {
    const bool in = cursor.step(line);
    out.add(line);
    if (in && !added) {
      out.add(entry);
      added = true;
    }
  }
  if (!added) {
    out.add(Header(section));
    out.add(entry);
  }
  Write(c.bot, file->path, out);
}

// The lines of the section that count as its entries.
std::vector<std::string> Entries(const DataFile& file, const std::string& section,
                                 bool skipBracketed) {
  std::vector<std::string> out;
  SectionCursor cursor(section);
  for (const auto& line : file.lines) {
    if (!cursor.step(line) || line.empty() || IsHeader(line)) continue;
    if (skipBracketed && line.front() == '[') continue;
    out.push_back(line);
  }
  return out;
}

// Effect 78: section, file, variable; the entries joined with ", ".
void ReadSection(EffectContext& c) {
  const auto p = FormE(c.line, 3);
  if (!p) return;
  const auto file = OpenDataFile(c.bot, (*p)[1]);
  if (!file || !file->exists) return;
  std::string joined;
  for (const auto& entry : Entries(*file, (*p)[0], true)) {
    if (!joined.empty()) joined += ", ";
    joined += entry;
  }
  StoreVariable(c.bot, NormaliseVariableName((*p)[2]), joined);
}

// Effect 79: text, section, file; lines equal to the text as names are removed.
void RemoveLine(EffectContext& c) {
  const auto p = FormE(c.line, 3, kFromSixth);
  if (!p) return;
  const auto file = OpenDataFile(c.bot, (*p)[2]);
  if (!file || !file->exists) return;
  NewLines out;
  SectionCursor cursor((*p)[1]);
  for (const auto& line : file->lines) {
    const bool in = cursor.step(line);
    const bool bracketed = !line.empty() && line.front() == '[';
    if (in && !bracketed && NamesEqual(line, (*p)[0])) continue;
    out.add(line);
  }
  Write(c.bot, file->path, out);
}

// Effect 80: section, file; every copy of the section goes, header and all.
void DeleteSection(EffectContext& c) {
  const auto p = FormE(c.line, 2, kFromFirst);
  if (!p) return;
  const auto file = OpenDataFile(c.bot, (*p)[1]);
  if (!file || !file->exists) return;
  NewLines out;
  SectionCursor cursor((*p)[0]);
  for (const auto& line : file->lines) {
    if (!cursor.step(line)) out.add(line);
  }
  Write(c.bot, file->path, out);
}

// Effect 92: section, file, variable (named exactly as written); an empty section leaves the
// variable as it was.
void RandomLine(EffectContext& c) {
  const auto p = FormE(c.line, 3, kFromFirst);
  if (!p) return;
  const auto file = OpenDataFile(c.bot, (*p)[1]);
  if (!file || !file->exists) return;
  const auto entries = Entries(*file, (*p)[0], false);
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
