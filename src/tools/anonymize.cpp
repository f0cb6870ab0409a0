#include "anonymize.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "bot/version.h"
#include "net/server_line.h"
#include "net/session_recorder.h"
#include "text/lists.h"
#include "text/names.h"
#include "text/text.h"
#include "transcript.h"

namespace wyrel::replay {

namespace {

constexpr std::size_t npos = std::string::npos;

bool StartsWith(const std::string& s, std::size_t at, const char* prefix) {
  const std::string p(prefix);
  // The size test comes first because compare() throws when `at` lies past the end of the string.
  return s.size() >= at + p.size() && s.compare(at, p.size(), p) == 0;
}

// The key under which names that the engine holds equal meet: lower case, "|" as a blank.
std::string Key(const std::string& name) {
  // words() uses one index for a text and for its key, so the key must keep the length of the
  // name: one character replaces one.
  return text::ReplaceAll(text::ToLower(name), "|", " ");
}

// A name stands on its own when the characters next to it cannot be part of a name.
bool NameChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  // The cast matters: isalnum() is undefined for a negative char. Bytes from 0x80 up count as
  // letters, so a name next to an accented letter is not taken as standing alone.
  return std::isalnum(u) || u >= 0x80 || c == '|' || c == '_';
}

// A final line feed adds no empty line: "a\n\nb\n" gives "a", "" and "b". Anonymize() therefore
// looks at the transcript itself to learn whether it ended with one.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto lf = text.find('\n', pos);
    std::string line = text.substr(pos, lf == npos ? npos : lf - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (lf == npos) break;
    pos = lf + 1;
  }
  return lines;
}

// Writes bytes in the form UnescapeBytes() reads back. The backslash has to be doubled, or text
// that merely looks like an escape would turn into another byte. Byte 27 becomes \x1b: 27 >> 4 is
// 1 and 27 & 15 is 11, the digit b.
std::string Escape(const std::string& bytes) {
  std::string out;
  static const char* const digits = "0123456789abcdef";
  for (const char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (u < 0x20 || u == 0x7f) {
      out += std::string("\\x") + digits[u >> 4] + digits[u & 15];
    } else {
      out += c;
    }
  }
  return out;
}

std::string Command(const std::string& line) {
  return line.substr(0, line.find(' '));
}

std::string Argument(const std::string& line) {
  const auto blank = line.find(' ');
  // Splits at the first blank only, so further blanks at the start of the argument belong to it.
  return blank == npos ? std::string() : line.substr(blank + 1);
}

// Whether `key` stands on its own somewhere in `keyed` (both as Key makes them).
bool Stands(const std::string& keyed, const std::string& key) {
  for (auto at = keyed.find(key); at != npos; at = keyed.find(key, at + 1)) {
    const std::size_t end = at + key.size();
    if ((at == 0 || !NameChar(keyed[at - 1])) && (end == keyed.size() || !NameChar(keyed[end]))) {
      return true;
    }
  }
  return false;
}

class Anonymizer {
 public:
  void keep(const std::string& name) {
    if (!name.empty()) kept_.insert(Key(name));
  }
  void collect(const std::string& name) {
    if (name.empty() || kept_.count(Key(name))) return;
    // A name with blanks around it is another name to the engine, but the core is as private.
    const auto first = name.find_first_not_of(" |");
    if (first == npos) return;
    const auto last = name.find_last_not_of(" |");
    if (first > 0 || last + 1 < name.size()) collect(name.substr(first, last - first + 1));
    const std::string key = Key(name);
    if (!names_.count(key)) {
      names_[key] = "";
      order_.push_back(key);
    }
  }
  // A name the script itself writes stays as it is everywhere: the script is left as it is, and
  // must go on meaning what it meant to the lines it reacts to.
  void keepNamesStandingIn(const std::vector<std::string>& scriptLines) {
    std::vector<std::string> order;
    for (const auto& key : order_) {
      const bool inScript =
          std::any_of(scriptLines.begin(), scriptLines.end(),
                      [&key](const std::string& line) { return Stands(Key(line), key); });
      if (inScript) {
        names_.erase(key);
        kept_.insert(key);
      } else {
        order.push_back(key);
      }
    }
    order_ = std::move(order);
  }

  // Pseudonyms in the order of first appearance, none of them a name of the transcript.
  void assign() {
    int n = 0;
    for (const auto& key : order_) {
      std::string pseudonym;
      do {
        pseudonym = "Furre" + std::to_string(++n);
      } while (names_.count(Key(pseudonym)) || kept_.count(Key(pseudonym)));
      const auto first = key.find_first_not_of(' ');
      const auto last = key.find_last_not_of(' ');
      names_[key] = key.substr(0, first) + pseudonym + key.substr(last + 1);
      byFirst_[key[0]].push_back(key);
    }
    for (auto& [first, keys] : byFirst_) {
      std::sort(keys.begin(), keys.end(),
                [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    }
  }

  std::string pseudonym(const std::string& name) const {
    // A name that was not collected comes back as it is, and so do the kept ones.
    const auto it = names_.find(Key(name));
    return it == names_.end() ? name : it->second;
  }

  // Every known name that stands on its own in free text.
  std::string words(const std::string& s) const {
    const std::string lowered = Key(s);
    std::string out;
    std::size_t i = 0;
    while (i < s.size()) {
      bool replaced = false;
      // Both neighbours are tested, here the one before and below the one after. With Bob as
      // Furre1, "Bobby saw Bob." becomes "Bobby saw Furre1."
      if (i == 0 || !NameChar(s[i - 1])) {
        const auto it = byFirst_.find(lowered[i]);
        if (it != byFirst_.end()) {
          for (const auto& key : it->second) {
            const std::size_t end = i + key.size();
            if (end <= s.size() && lowered.compare(i, key.size(), key) == 0 &&
                (end == s.size() || !NameChar(s[end]))) {
              out += names_.at(key);
              // Goes on behind the name in the source text, so a pseudonym just written is not
              // searched for names itself.
              i = end;
              replaced = true;
              break;
            }
          }
        }
      }
      if (!replaced) out += s[i++];
    }
    return out;
  }

  // A server line: the names where its form carries them, then the rest as free text.
  std::string serverLine(const std::string& line) const {
    std::vector<NameSpan> spans = NameSpans(line);
    std::sort(spans.begin(), spans.end(),
              [](const NameSpan& a, const NameSpan& b) { return a.pos < b.pos; });
    std::string out;
    std::size_t at = 0;
    for (const auto& span : spans) {
      // A span that starts inside one already replaced is dropped. This also keeps span.pos - at
      // from wrapping below zero.
      if (span.pos < at) continue;
      out += words(line.substr(at, span.pos - at));
      // The span is looked up as a whole, whatever stands next to it. In "]%0Bob" the 0 counts as
      // a name character, so words() alone would leave Bob in place.
      out += pseudonym(line.substr(span.pos, span.length));
      at = span.pos + span.length;
    }
    return out + words(line.substr(at));
  }

  // Bytes of a "<<" step: each line of them as a server line.
  std::string serverBytes(const std::string& bytes, bool server) const {
    std::string out;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
      const auto lf = bytes.find('\n', pos);
      const std::string line = bytes.substr(pos, lf == npos ? npos : lf - pos);
      // Client lines have no forms that NameSpans() knows, so for them the free text search does
      // the whole work.
      out += server ? serverLine(line) : words(line);
      if (lf == npos) break;
      out += '\n';
      pos = lf + 1;
    }
    return out;
  }

 private:
  std::set<std::string> kept_;
  // From key to pseudonym. The value is empty between collect() and assign().
  std::map<std::string, std::string> names_;
  // The map sorts by key, so the order of first appearance, which decides the numbers, is held
  // here.
  std::vector<std::string> order_;
  // Keys by their first byte, so that words() compares few of them at each position.
  std::map<char, std::vector<std::string>> byFirst_;
};

// What the replay sent to the game client, recorded as a comment. Such text has the forms of a
// server line and is searched like one.
const std::string kExpectClient = "# expect C: ";

// '<' or '>' for a line step, 0 for anything else.
char Side(const std::string& c) {
  if (c == "<" || c == "<+" || c == "<<" || c == "<<+") return '<';
  if (c == ">" || c == ">+" || c == ">>" || c == ">>+") return '>';
  return 0;
}

bool Plain(const std::string& c) {
  // Tells "<" and "<+" from the raw "<<" and "<<+" by the second character. The answer has a
  // meaning for line steps only.
  return c.size() < 2 || c[1] != c[0];
}

// Whether the next step, past comments and drawn numbers, is a line step of the same side.
bool LineStepFollows(const std::vector<std::string>& lines, std::size_t i, char side) {
  for (++i; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    if (l.empty() || l[0] == '#' || Command(l) == "random") continue;
    // The first real step decides. A tick between two halves of a line, for example, means the
    // second half is not joined to the first.
    return Side(Command(l)) == side;
  }
  return false;
}

// What each line step hands over, with the unterminated end of a raw step moved on to the line
// step that completes it, so that a name cut by the network is whole. The session handles a
// line when its line feed arrives, so the replay does the same with the bytes moved.
std::map<std::size_t, std::string> Deliveries(const std::vector<std::string>& lines) {
  // Keyed by the index into `lines`. A raw step whose escapes cannot be read gets no entry, and
  // Anonymize() then treats its line as free text.
  std::map<std::size_t, std::string> out;
  std::string carry[2];
  bool inBlock = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string c = Command(lines[i]);
    if (inBlock) {
      // Block lines may look like steps, "< hello" in a file for instance, so nothing in a block
      // is read until the line "end".
      inBlock = lines[i] != "end";
      continue;
    }
    if (c == "file" || c == "script") {
      inBlock = true;
      continue;
    }
    const char side = Side(c);
    if (!side) continue;
    const std::string arg = Argument(lines[i]);
    std::string bytes, problem;
    if (Plain(c)) {
      bytes = arg + "\n";
    } else if (!UnescapeBytes(arg, bytes, problem)) {
      continue;
    }
    std::string& held = carry[side == '<' ? 0 : 1];
    // For "<< (Bo" followed by "<<+ b: hi\n", the first step is left with no bytes and the second
    // hands over "(Bob: hi\n", where the name can be recognized.
    bytes = held + bytes;
    held.clear();
    const auto lf = bytes.rfind('\n');
    const std::size_t tail = lf == npos ? bytes.size() : bytes.size() - lf - 1;
    // The tail is what follows the last line feed, 2 bytes in "x\nyz". With no line step of this
    // side to come it stays here, as otherwise the bytes would be lost.
    if (tail > 0 && LineStepFollows(lines, i, side)) {
      held = bytes.substr(bytes.size() - tail);
      bytes.resize(bytes.size() - tail);
    }
    // Stored even when everything moved on, so that the step is still written, with no bytes, and
    // keeps its place.
    out[i] = bytes;
  }
  return out;
}

}  // namespace

std::vector<NameSpan> NameSpans(const std::string& l) {
  std::vector<NameSpan> out;
  // The bot's own message to the game client names nobody.
  if (StartsWith(l, 0, "(") && StartsWith(l, 1, kProductName) &&
      StartsWith(l, 1 + std::string(kProductName).size(), ": ")) {
    return out;
  }
  auto add = [&](std::string_view name, bool certain) {
    if (name.empty() || name.data() < l.data() || name.data() + name.size() > l.data() + l.size()) {
      return;
    }
    out.push_back({static_cast<std::size_t>(name.data() - l.data()), name.size(), certain});
  };
  using namespace server;
  const Events events = ParseServerLine(l);
  // A company line that is a roll names its roller; any other that says nothing the bot knows
  // may begin with an ordinary word.
  const bool roll = std::any_of(events.begin(), events.end(),
                                [](const Event& e) { return std::holds_alternative<Dice>(e); });
  for (const Event& event : events) {
    std::visit(
        [&](const auto& e) {
          using E = std::decay_t<decltype(e)>;
          if constexpr (std::is_same_v<E, OnlineReport> || std::is_same_v<E, LookResult>) {
            add(e.name, true);
          } else if constexpr (std::is_same_v<E, DreamAppears>) {
            if (e.name) add(*e.name, true);
          } else if constexpr (std::is_same_v<E, DreamEntered> ||
                               std::is_same_v<E, DreamPopulation>) {
            add(e.name, true);
          } else if constexpr (std::is_same_v<E, Said>) {
            // "(Word ..." is an emote to the parser whatever the word is.
            if (e.kind == SaidKind::Emote) {
              add(e.speaker, false);
            } else if (e.kind == SaidKind::Speech || e.kind == SaidKind::Shout ||
                       e.kind == SaidKind::Whisper || e.kind == SaidKind::OwnWhisper) {
              add(e.speaker, true);
            }
          } else if constexpr (std::is_same_v<E, Cookie>) {
            if (e.second) {
              add(e.first, true);
              add(*e.second, true);
            }
          } else if constexpr (std::is_same_v<E, Company>) {
            add(e.actor, e.kind != CompanyKind::Other || roll);
          } else if constexpr (std::is_same_v<E, SystemMessage>) {
            add(e.actor, true);
          } else if constexpr (std::is_same_v<E, VisitorList>) {
            text::ForEachListEntry(e.list, [&](std::string_view entry) {
              add(entry, true);
              return false;
            });
          }
        },
        event);
  }
  return out;
}

std::string Anonymize(const std::string& transcript) {
  const std::vector<std::string> lines = Lines(transcript);
  Anonymizer a;

  // Whom to keep: the owners and the bot, by its login or its character file.
  std::set<std::string> characterFiles{Key(record::kCharacterFile)};
  for (const auto& line : lines) {
    const std::string c = Command(line), arg = Argument(line);
    if (c != "profile") continue;
    const auto eq = arg.find('=');
    const std::string key = text::ToLower(arg.substr(0, eq));
    const std::string value = eq == npos ? "" : arg.substr(eq + 1);
    if (key == "owners") {
      std::size_t pos = 0;
      while (true) {
        const auto comma = value.find(", ", pos);
        a.keep(value.substr(pos, comma == npos ? npos : comma - pos));
        if (comma == npos) break;
        pos = comma + 2;
      }
    } else if (key == "furcadiacharacter") {
      characterFiles.insert(Key(value));
    }
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string c = Command(lines[i]), arg = Argument(lines[i]);
    if ((c == ">" || c == ">+") && text::ToLower(text::Left(arg, 8)) == "connect ") {
      const auto end = arg.find(' ', 8);
      a.keep(arg.substr(8, end == npos ? npos : end - 8));
    }
    if (c == "file" || c == "script") {
      const bool character = c == "file" && characterFiles.count(Key(arg));
      for (++i; i < lines.size() && lines[i] != "end"; ++i) {
        if (character && text::ToLower(text::Left(lines[i], 5)) == "name=") {
          a.keep(lines[i].substr(5));
        }
      }
    }
  }

  // The names, from every line form that carries them.
  auto collectLine = [&](const std::string& line) {
    for (const auto& span : NameSpans(line)) {
      if (span.certain) a.collect(line.substr(span.pos, span.length));
    }
  };
  const auto delivered = Deliveries(lines);
  for (const auto& [index, bytes] : delivered) {
    if (Side(Command(lines[index])) == '<') {
      for (const auto& l : Lines(bytes)) collectLine(l);
    }
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const std::string c = Command(line), arg = Argument(line);
    if (c == "file" || c == "script") {
      while (i + 1 < lines.size() && lines[i + 1] != "end") ++i;
    } else if (c == "ignore") {
      a.collect(arg);
    } else if (line.rfind(kExpectClient, 0) == 0) {
      collectLine(line.substr(kExpectClient.size()));
    }
  }
  std::vector<std::string> scriptLines;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (Command(lines[i]) != "script") continue;
    for (++i; i < lines.size() && lines[i] != "end"; ++i) scriptLines.push_back(lines[i]);
  }
  a.keepNamesStandingIn(scriptLines);
  a.assign();

  std::string out;
  bool script = false;
  bool inBlock = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const std::string c = Command(line), arg = Argument(line);
    std::string result;
    if (inBlock) {
      // A file names players as free text (a guest book); the script is the bot's own and is
      // left as it is.
      inBlock = line != "end";
      result = inBlock && !script ? a.words(line) : line;
    } else if (c == "file" || c == "script") {
      inBlock = true;
      script = c == "script";
      result = c == "file" ? "file " + a.words(arg) : line;
    } else if (delivered.count(i)) {
      const std::string bytes = a.serverBytes(delivered.at(i), Side(c) == '<');
      const bool oneLine = !bytes.empty() && bytes.back() == '\n' &&
                           bytes.find('\n') == bytes.size() - 1 &&
                           std::none_of(bytes.begin(), bytes.end() - 1, [](char ch) {
                             const auto u = static_cast<unsigned char>(ch);
                             return (u < 0x20 && ch != '\t') || u == 0x7f;
                           });
      if (Plain(c) && oneLine) {
        result = c + " " + bytes.substr(0, bytes.size() - 1);
      } else {
        const std::string raw = Plain(c) ? std::string(2, c[0]) + c.substr(1) : c;
        result = raw + " " + Escape(bytes);
      }
    } else if (c == "ignore") {
      result = "ignore " + a.pseudonym(arg);
    } else if (c == "profile" && text::ToLower(text::Left(arg, 7)) == "owners=") {
      result = line;
    } else if (line.rfind(kExpectClient, 0) == 0) {
      result = kExpectClient + a.serverLine(line.substr(kExpectClient.size()));
    } else {
      result = a.words(line);
    }
    out += result;
    if (i + 1 < lines.size() || (!transcript.empty() && transcript.back() == '\n')) out += '\n';
  }
  return out;
}

}  // namespace wyrel::replay
