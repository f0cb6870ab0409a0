/*
 * Turns the text of a scenario into steps and declarations. ReadScenario() loads and splits a
 * file, and ParseScenario() goes through its lines, unrolls repeat blocks itself and gives the
 * other lines to Reader. Reader takes words from the line with Words, lets the first word choose
 * the grammar, and fills in a Step or changes the Scenario it shares with its caller. ParseStep()
 * uses the same Reader for a single line, adding unknown players as they are named. Failures
 * travel back as false or an empty optional, with a message in the error argument.
 */
#include "sim/scenario.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "text/escapes.h"
#include "text/names.h"
#include "text/text.h"

namespace wyrel::sim {
namespace {

constexpr Millis kLongestDuration = 3600 * 1000;
constexpr std::size_t kMostSteps = 100000;
// Number() reads at most six digits, so a limit of a million or more could not be reached.
constexpr int kMostRepeats = 10000;
constexpr std::size_t kLargestFile = 4 * 1024 * 1024;

bool Blank(char c) {
  return c == ' ' || c == '\t';
}

// Reads a line word by word; a quoted text is one word, with \" and \\ inside it.
class Words {
 public:
  // Only a reference is kept: the line must outlive this object.
  explicit Words(const std::string& line) : s_(line) {}

  bool atEnd() {
    skip();
    return at_ >= s_.size();
  }
  // Gives an empty string at the end of the line, as word() does, so callers can compare the
  // result without asking atEnd() first.
  std::string peek() {
    const auto keep = at_;
    auto w = word();
    at_ = keep;
    return w;
  }
  // Quotes mean nothing here: from "a b" in quotes this takes only the opening quote and the a. A
  // caller that allows a quoted text asks nextIsQuoted() or calls quoted() or rest() instead.
  std::string word() {
    skip();
    const auto from = at_;
    while (at_ < s_.size() && !Blank(s_[at_])) ++at_;
    return s_.substr(from, at_ - from);
  }
  bool nextIsQuoted() {
    skip();
    return at_ < s_.size() && s_[at_] == '"';
  }
  std::optional<std::string> quoted(std::string& error) {
    skip();
    if (at_ >= s_.size() || s_[at_] != '"') {
      error = "a text in double quotes is missing";
      return std::nullopt;
    }
    std::string out;
    for (++at_; at_ < s_.size(); ++at_) {
      const char c = s_[at_];
      // A backslash gives the next character as it is, whichever it is, so \n becomes a plain n
      // here. Escapes for bytes are decoded later by Unescape(), and inside quotes they need a
      // doubled backslash to get that far.
      if (c == '\\' && at_ + 1 < s_.size()) {
        out += s_[++at_];
      } else if (c == '"') {
        ++at_;
        return out;
      } else {
        out += c;
      }
    }
    error = "the text in double quotes is not closed";
    return std::nullopt;
  }
  // The rest of the line as it stands, or the text of one quoted word that is all of it.
  std::optional<std::string> rest(std::string& error) {
    skip();
    if (at_ < s_.size() && s_[at_] == '"') {
      auto text = quoted(error);
      // A quoted text has to be the whole rest, otherwise what follows the closing quote would be
      // lost without a word.
      if (text && !atEnd()) {
        error = "text after the closing double quote";
        return std::nullopt;
      }
      return text;
    }
    // Blanks at the end are dropped from an unquoted text; to keep them, the text has to be
    // quoted.
    auto text = s_.substr(at_);
    at_ = s_.size();
    while (!text.empty() && Blank(text.back())) text.pop_back();
    return text;
  }

 private:
  void skip() {
    while (at_ < s_.size() && Blank(s_[at_])) ++at_;
  }
  const std::string& s_;
  std::size_t at_ = 0;
};

// Six digits keep the value below a million, so the sum cannot overflow an int. Signs are refused,
// an empty word is no number, and leading zeros are fine: "04" gives 4.
std::optional<int> Number(const std::string& word, int low, int high) {
  if (word.empty() || word.size() > 6) return std::nullopt;
  int n = 0;
  for (const char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n < low || n > high) return std::nullopt;
  return n;
}

// Names travel with "|" for a space; a name holds no quote, since the game's lines would not
// read back.
bool IsName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  // Read as unsigned, or the bytes of a UTF-8 letter could count as negative and be refused as
  // control characters.
  for (const unsigned char c : name) {
    if (c <= ' ' || c == '"' || c == ',' || c == 127) return false;
  }
  return true;
}

std::optional<std::string> Unescape(const std::string& text, std::string& error) {
  std::string bytes;
  if (!text::UnescapeBytes(text, bytes, error)) return std::nullopt;
  return bytes;
}

// Reads one line at a time into the scenario it was given, so players declared by earlier lines
// are known to later ones. With declare_ set, a player's first use declares it; without it, an
// unknown name is an error.
class Reader {
 public:
  Reader(Scenario& scenario, bool declareOnUse) : sc_(scenario), declare_(declareOnUse) {}

  // One line into `step` (true when the line is a step); declarations change the scenario.
  bool line(const std::string& text, Step& step, bool& isStep, std::string& error) {
    isStep = false;
    Words w(text);
    // The atEnd() test has to come first: peek() would be empty on a blank line and have no first
    // character.
    if (w.atEnd() || w.peek()[0] == '#') return true;
    const auto head = w.word();
    if (head == "player") return player(w, error);
    if (head == "raw") {
      sc_.raw = true;
      return done(w, error);
    }
    if (head == "map")
      return setting(w, error, [&](const std::string& v) {
        if (v.empty() || v.find_first_of(" \t\n") != v.npos) return false;
        sc_.map = v;
        return true;
      });
    if (head == "timeout")
      return setting(w, error, [&](const std::string& v) {
        const auto d = ParseDuration(v);
        if (d) sc_.timeout = *d;
        return d.has_value() && *d > 0;
      });
    // Set before the rest is read, so it tells only what sort of line this is; whether `step` can
    // be used depends on the return value.
    isStep = true;
    if (head == "wait") {
      step.kind = Step::Kind::Wait;
      return duration(w, step.wait, error) && done(w, error);
    }
    if (head == "expect") return expect(w, text, step, error);
    step.kind = Step::Kind::Act;
    Action& a = step.action;
    if (head == "time") return time(w, a, error);
    if (head == "dream") return dream(w, a, error);
    if (head == "system" || head == "notice" || head == "send") {
      a.kind = head == "system"   ? Action::Kind::System
               : head == "notice" ? Action::Kind::Notice
                                  : Action::Kind::Send;
      // "raw" is taken as part of the command only when it is the first word after send. It
      // chooses SendRaw, whose text the runner sends without adding a line end.
      if (a.kind == Action::Kind::Send && w.peek() == "raw") {
        w.word();
        a.kind = Action::Kind::SendRaw;
      }
      auto rest = w.rest(error);
      if (!rest) return false;
      if (a.kind != Action::Kind::System && a.kind != Action::Kind::Notice) {
        rest = Unescape(*rest, error);
      }
      // Catches a failed Unescape(), which leaves the optional empty; the check above was for
      // rest().
      if (!rest) return false;
      if (rest->empty()) return fail(error, head + " needs a text");
      a.text = *rest;
      return true;
    }
    if (head == "disconnect") {
      a.kind = Action::Kind::Disconnect;
      return done(w, error);
    }
    // Without "client" after it, "the" is read as a player's name like other words.
    if (head == "the" && w.peek() == "client") return client(w, a, error);
    // Whatever is left must begin with a player's name. The command words above are tried first,
    // so a player who shares a name with one of them cannot begin a step.
    return act(head, w, a, error);
  }

  bool fail(std::string& error, const std::string& message) {
    error = message;
    return false;
  }

 private:
  bool done(Words& w, std::string& error) {
    if (w.atEnd()) return true;
    return fail(error, "unexpected \"" + w.word() + "\" at the end of the line");
  }

  // `apply` both checks the value and stores it, and its false becomes the error. A missing value
  // reaches it as an empty string.
  template <typename Apply>
  bool setting(Words& w, std::string& error, Apply apply) {
    const auto value = w.word();
    if (!apply(value)) return fail(error, "\"" + value + "\" is not a value this line takes");
    return done(w, error);
  }

  bool duration(Words& w, Millis& out, std::string& error) {
    const auto word = w.word();
    const auto d = ParseDuration(word);
    if (!d) {
      return fail(error, "\"" + word + "\" is not a duration (such as 2s, 500ms or 1m, up to 1h)");
    }
    out = *d;
    return true;
  }

  bool player(Words& w, std::string& error) {
    Player p;
    p.name = w.word();
    if (!IsName(p.name)) return fail(error, "player needs a name (\"|\" for a space)");
    if (sc_.find(p.name)) return fail(error, "the player " + p.name + " is declared twice");
    // Taken from the number of players so far, so the colours depend on the order of declaration.
    p.colors = DefaultColors(sc_.players.size());
    while (!w.atEnd()) {
      const auto key = w.word();
      if (key == "colors") {
        const auto code = w.nextIsQuoted() ? w.quoted(error) : std::optional(w.word());
        if (!code) return false;
        if (code->size() != 10 && code->size() != 13) {
          return fail(error, "colors takes a colour code of 10 characters (13 with the avatar)");
        }
        // A code of 10 characters replaces the first 10 and keeps the last three already there,
        // which are "!!!" in the default.
        p.colors = code->size() == 13 ? *code : *code + p.colors.substr(10);
      } else if (key == "desc") {
        // The description runs to the end of the line, so colors has to come before it.
        const auto desc = w.rest(error);
        if (!desc) return false;
        p.desc = *desc;
      } else {
        return fail(error, "player takes colors CODE and desc TEXT, not \"" + key + "\"");
      }
    }
    sc_.players.push_back(p);
    return true;
  }

  // May add to the list of players, which can move them in memory: a pointer from find() taken
  // before this call must not be used after it.
  bool knownPlayer(const std::string& name, std::string& error) {
    if (sc_.find(name)) return true;
    if (!IsName(name)) return fail(error, "\"" + name + "\" is not a player name");
    if (declare_) {
      sc_.players.push_back({name, DefaultColors(sc_.players.size()), ""});
      return true;
    }
    return fail(error, "unknown command or player \"" + name +
                           "\" (declare a player first: player " + name + ")");
  }

  // "the client sends LINE" (as it stands, escapes decoded) or "the client says TEXT".
  bool client(Words& w, Action& a, std::string& error) {
    // Steps over "client", which the caller has only peeked at.
    w.word();
    const auto verb = w.word();
    if (verb != "sends" && verb != "says") {
      return fail(error, "write: the client sends LINE, or the client says TEXT");
    }
    auto rest = w.rest(error);
    if (rest && verb == "sends") rest = Unescape(*rest, error);
    if (!rest) return false;
    if (rest->empty()) return fail(error, "the client " + verb + " needs a text");
    // The runner adds the line end itself, so a line feed decoded from an escape would make two
    // lines of one step.
    if (rest->find('\n') != std::string::npos) {
      return fail(error, "the client sends one line: no line feed in it");
    }
    a.kind = Action::Kind::ClientSends;
    // Speech goes out with a double quote in front: "the client says hi" sends "hi with no closing
    // quote.
    a.text = verb == "says" ? "\"" + *rest : *rest;
    return true;
  }

  bool expect(Words& w, const std::string& text, Step& step, std::string& error) {
    step.kind = Step::Kind::Expect;
    Expectation& e = step.expect;
    // Keeps the line as written, because reports of a held or failed expectation quote it.
    e.source = text::TrimBlanks(text);
    const auto first = w.word();
    if (first == "nothing") {
      e.nothing = true;
      if (w.word() != "for") return fail(error, "write: expect nothing for DURATION");
      return duration(w, e.within, error) && done(w, error);
    }
    // `who` stays empty when the line does not begin with "the", and so ends in the general error
    // below.
    const auto who = first == "the" ? w.word() : std::string();
    if (who == "client") {
      e.client = true;
      if (w.word() != "receives") return fail(error, "write: expect the client receives \"TEXT\"");
      return pattern(w, e, error);
    }
    if (who != "bot") {
      return fail(error, "write: expect the bot says \"TEXT\", or expect nothing for DURATION");
    }
    const auto verb = w.word();
    static const BotAct kActs[] = {BotAct::Says, BotAct::Shouts, BotAct::Emotes, BotAct::Whispers,
                                   BotAct::Sends};
    bool found = false;
    for (const auto act : kActs) {
      if (verb == ActWord(act)) {
        e.act = act;
        found = true;
      }
    }
    if (!found) {
      return fail(error,
                  "the bot says, shouts, emotes, whispers NAME or sends, not \"" + verb + "\"");
    }
    if (e.act == BotAct::Whispers) {
      e.to = w.word();
      if (!IsName(e.to)) return fail(error, "whispers needs the name the bot whispers to");
    }
    return pattern(w, e, error);
  }

  // "TEXT" [within DURATION], the end of an expectation.
  bool pattern(Words& w, Expectation& e, std::string& error) {
    const auto pattern = w.quoted(error);
    if (!pattern) return false;
    e.pattern = *pattern;
    if (!w.atEnd()) {
      if (w.word() != "within") return fail(error, "after the text only: within DURATION");
      if (!duration(w, e.within, error)) return false;
    }
    return done(w, error);
  }

  bool time(Words& w, Action& a, std::string& error) {
    a.kind = Action::Kind::Time;
    const auto clock = w.word();
    const auto median = w.word();
    std::vector<std::string> parts;
    std::stringstream in(clock);
    for (std::string part; std::getline(in, part, ':');) parts.push_back(part);
    // A missing hour or minute is an error, while missing seconds count as 0. The hour is that of
    // a 12-hour clock, so both 0 and 13 are refused.
    const auto hour = parts.empty() ? std::nullopt : Number(parts[0], 1, 12);
    const auto minute = parts.size() < 2 ? std::nullopt : Number(parts[1], 0, 59);
    const auto second = parts.size() < 3 ? std::optional(0) : Number(parts[2], 0, 59);
    if (!hour || !minute || !second || parts.size() > 3 ||
        (median != "am" && median != "pm" && median != "AM" && median != "PM")) {
      return fail(error, "write the time as: time 3:04 pm (or 3:04:05 am)");
    }
    // The action's number fields are shared between kinds: "3:04:05 am" gives count 3, sides 4 and
    // second 5.
    a.count = *hour;
    a.sides = *minute;
    a.second = *second;
    a.text = median;
    return done(w, error);
  }

  // Stores x in count and y in sides, the same fields that hold the number of dice and their sides
  // for a roll.
  bool position(Words& w, Action& a, std::string& error) {
    const auto x = Number(w.word(), 0, 9024 * 2);
    const auto y = Number(w.word(), 0, 9024);
    if (!x || !y) return fail(error, "a position is two numbers, x from 0 to 18048 and y to 9024");
    a.count = *x;
    a.sides = *y;
    return true;
  }

  bool dream(Words& w, Action& a, std::string& error) {
    const auto what = w.word();
    // "at" is read only once the word before it has proved right, since || stops at the first true
    // test.
    if ((what != "appears" && what != "ends") || w.word() != "at") {
      return fail(error, "write: dream appears at X Y NAME, or dream ends at X Y");
    }
    a.kind = what == "appears" ? Action::Kind::DreamAppears : Action::Kind::DreamEnds;
    if (!position(w, a, error)) return false;
    if (a.kind == Action::Kind::DreamEnds) return done(w, error);
    const auto name = w.rest(error);
    if (!name) return false;
    a.text = *name;
    return true;
  }

  // The words carry no value, but have to be there exactly and end the line; `form` serves only
  // the error message.
  bool words(Words& w, std::initializer_list<const char*> expected, const std::string& form,
             std::string& error) {
    for (const char* e : expected) {
      if (w.word() != e) return fail(error, "write: NAME " + form);
    }
    return done(w, error);
  }

  bool act(const std::string& name, Words& w, Action& a, std::string& error) {
    // Where names are declared on use, a lone unknown word is more likely a mistyped command than
    // a player. Refusing it before knownPlayer() keeps the slip from becoming a player of the
    // world.
    if (declare_ && !sc_.find(name) && w.peek().empty()) {
      return fail(error, "unknown command \"" + name + "\" (help lists the commands)");
    }
    if (!knownPlayer(name, error)) return false;
    // Looked up again so that the action carries the name as declared, however this line spelled
    // it.
    a.player = sc_.find(name)->name;
    const auto verb = w.word();
    using K = Action::Kind;
    struct Said {
      const char* verb;
      K kind;
    };
    static const Said kSaid[] = {
        {"says", K::Says}, {"shouts", K::Shouts}, {"emotes", K::Emotes}, {"whispers", K::Whispers}};
    for (const auto& row : kSaid) {
      if (verb != row.verb) continue;
      a.kind = row.kind;
      const auto text = w.rest(error);
      if (!text) return false;
      if (text->empty()) return fail(error, std::string(row.verb) + " needs a text");
      a.text = *text;
      return true;
    }
    if (verb == "arrives" || verb == "leaves") {
      a.kind = verb == "arrives" ? K::Arrives : K::Leaves;
      return done(w, error);
    }
    if (verb == "rolls") return roll(w, a, error);
    if (verb == "gives") {
      a.kind = K::Cookie;
      auto to = w.word();
      // An empty text stands for the bot as the receiver. For "gives Ann a cookie" the text is
      // "Ann", as typed, and she must be known or may be declared here, just like the giver.
      if (to == "the" && w.peek() == "bot") {
        w.word();
        to.clear();
      } else if (!to.empty() && !knownPlayer(to, error)) {
        return false;
      }
      a.text = to;
      return words(w, {"a", "cookie"}, "gives the bot a cookie (or gives NAME a cookie)", error);
    }
    if (verb == "asks") {
      a.kind = K::AsksToJoin;
      return words(w, {"to", "join"}, "asks to join", error);
    }
    if (verb == "invites") {
      a.kind = K::Invites;
      return words(w, {"the", "bot"}, "invites the bot", error);
    }
    if (verb == "accepts") {
      a.kind = K::Accepts;
      return done(w, error);
    }
    if (verb == "joins" || verb == "summons") {
      a.kind = verb == "joins" ? K::Joins : K::Summons;
      return words(w, {"the", "bot"}, verb + " the bot", error);
    }
    if (verb == "is") {
      const auto state = w.word();
      if (state != "online" && state != "offline") return fail(error, "write: NAME is online");
      a.kind = state == "online" ? K::Online : K::Offline;
      return done(w, error);
    }
    if (verb == "moves") {
      a.kind = K::Moves;
      if (w.word() != "to") return fail(error, "write: NAME moves to X Y");
      return position(w, a, error) && done(w, error);
    }
    return fail(error, name + " cannot \"" + verb +
                           "\": a player arrives, leaves, says, shouts, emotes, whispers, rolls, "
                           "gives, asks to join, invites, accepts, joins, summons, is online or "
                           "offline, or moves");
  }

  bool roll(Words& w, Action& a, std::string& error) {
    a.kind = Action::Kind::Rolls;
    const auto dice = w.word();
    // "2d6" splits into "2" and "6". Both sides must hold a number, so "d6" is refused and one die
    // is written 1d6.
    const auto d = dice.find('d');
    const auto count = d == dice.npos ? std::nullopt : Number(dice.substr(0, d), 1, 100);
    const auto sides = d == dice.npos ? std::nullopt : Number(dice.substr(d + 1), 2, 1000);
    if (!count || !sides) return fail(error, "write the dice as NdS, such as 2d6 (1 to 100 dice)");
    a.count = *count;
    a.sides = *sides;
    // Without "getting" the list of values stays empty; with it there must be one for each die, so
    // 2d6 takes "getting 3 5" but not "getting 3".
    if (w.atEnd()) return true;
    if (w.word() != "getting") return fail(error, "after the dice only: getting V V ...");
    while (!w.atEnd()) {
      const auto v = Number(w.word(), 1, a.sides);
      if (!v) return fail(error, "each value lies between 1 and the number of sides");
      a.values.push_back(*v);
    }
    if (static_cast<int>(a.values.size()) != a.count) {
      return fail(error, "getting names one value per die");
    }
    return true;
  }

  Scenario& sc_;
  bool declare_;
};

}  // namespace

// True when a step sends as the game client or expects something of it, that is, when the scenario
// cannot run without one.
bool Scenario::playsClient() const {
  for (const auto& s : steps) {
    if (s.kind == Step::Kind::Act && s.action.kind == Action::Kind::ClientSends) return true;
    if (s.kind == Step::Kind::Expect && s.expect.client) return true;
  }
  return false;
}

// Points into the list of players, so the result holds only until a player is added. Null means no
// such name.
const Player* Scenario::find(const std::string& name) const {
  for (const auto& p : players) {
    if (NamesEqual(p.name, name)) return &p;
  }
  return nullptr;
}

// The number may have a decimal point but needs a unit: "1.5m" gives 1.5 * 60000 = 90000 ms, while
// "90" alone is refused. Zero is let through, and callers that cannot use it must check for it.
std::optional<Millis> ParseDuration(const std::string& text) {
  std::size_t digits = 0;
  while (digits < text.size() && (text::IsDigit(text[digits]) || text[digits] == '.')) ++digits;
  if (digits == 0 || digits > 9) return std::nullopt;
  const auto unit = text.substr(digits);
  double scale = 0;
  if (unit == "ms") scale = 1;
  if (unit == "s") scale = 1000;
  if (unit == "m" || unit == "min") scale = 60000;
  if (unit == "h") scale = 3600000;
  if (scale == 0) return std::nullopt;
  char* end = nullptr;
  const auto number = text.substr(0, digits);
  const double value = std::strtod(number.c_str(), &end);
  // Accepts the number only if strtod() used up every character, which refuses "1.2.3s" and a lone
  // point.
  if (end != number.c_str() + number.size()) return std::nullopt;
  const double ms = std::round(value * scale);
  // Compared while still a double, before the cast. Exactly one hour passes, "61m" does not.
  if (ms > static_cast<double>(kLongestDuration)) return std::nullopt;
  return static_cast<Millis>(ms);
}

// Uses seconds only when nothing is lost by it: 2000 becomes "2s", 1500 stays "1500ms".
std::string DurationText(Millis ms) {
  if (ms % 1000 == 0) return std::to_string(ms / 1000) + "s";
  return std::to_string(ms) + "ms";
}

std::string DefaultColors(std::size_t n) {
  // The bot's own avatar is told apart by its colour code alone, so each player gets a code of
  // its own that no character file is likely to hold.
  static const char kLetters[] = "BCDEFGHIJKLMNOPQRTUVWXYZ";
  // The two letters count in base 24: n = 0 gives BB, 24 gives BC and 25 gives CC. The pairs start
  // over at n = 576.
  const char a = kLetters[n % 24];
  const char b = kLetters[(n / 24) % 24];
  return std::string("#S") + a + b + "zzzzzz" + "!!!";
}

bool ParseStep(const std::string& line, Scenario& scenario, Step& step, std::string& error) {
  Reader reader(scenario, true);
  bool isStep = false;
  if (!reader.line(line, step, isStep, error)) return false;
  if (!isStep) return reader.fail(error, "not a step here: declarations go in a scenario file");
  return true;
}

std::optional<Scenario> ParseScenario(const std::vector<std::string>& lines, ScenarioError& error,
                                      bool declareOnUse) {
  Scenario scenario;
  Reader reader(scenario, declareOnUse);
  // A repeat still waiting for its end: the line it stands on, how often it runs, and the index of
  // the first step inside it. The innermost one is last in `open`.
  struct Open {
    int line;
    int count;
    std::size_t from;
  };
  std::vector<Open> open;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Set before anything can fail, so that an early return reports the line being read.
    error.line = static_cast<int>(i + 1);
    std::string text = lines[i];
    if (!text.empty() && text.back() == '\r') text.pop_back();
    Words w(text);
    const auto head = w.word();
    if (head == "repeat") {
      auto word = w.word();
      const auto count = Number(word, 1, kMostRepeats);
      if (w.peek() == "times") w.word();
      if (!count || !w.atEnd()) {
        error.message = "write: repeat N (1 to " + std::to_string(kMostRepeats) + "), then end";
        return std::nullopt;
      }
      open.push_back({error.line, *count, scenario.steps.size()});
      continue;
    }
    // Only a bare "end" closes a block; with more words after it the line goes to the reader.
    if (head == "end" && w.atEnd()) {
      if (open.empty()) {
        error.message = "end without repeat";
        return std::nullopt;
      }
      const auto block = open.back();
      open.pop_back();
      // A copy, because inserting a vector's own elements into itself is not allowed. Inner blocks
      // are already unrolled by now, so the copy includes their repetitions, and the steps keep
      // the line numbers they had in the file.
      const std::vector<Step> body(scenario.steps.begin() + static_cast<long>(block.from),
                                   scenario.steps.end());
      // Checked before the list grows, since nested blocks multiply: one step repeated 10000
      // times, inside another repeat of 10000, would make 100 million steps.
      if (body.size() * static_cast<std::size_t>(block.count) + scenario.steps.size() >
          kMostSteps) {
        error.message = "the repetitions make more than " + std::to_string(kMostSteps) + " steps";
        return std::nullopt;
      }
      // Starts at 1 because the steps are in the list once already: a block of two steps repeated
      // 3 times is added twice more and makes six.
      for (int k = 1; k < block.count; ++k) {
        scenario.steps.insert(scenario.steps.end(), body.begin(), body.end());
      }
      continue;
    }
    Step step;
    step.line = error.line;
    bool isStep = false;
    if (!reader.line(text, step, isStep, error.message)) return std::nullopt;
    if (isStep) scenario.steps.push_back(std::move(step));
  }
  if (!open.empty()) {
    // Points at the innermost repeat left open, rather than at the last line of the file.
    error.line = open.back().line;
    error.message = "repeat without end";
    return std::nullopt;
  }
  return scenario;
}

std::optional<Scenario> ReadScenario(const std::string& path, ScenarioError& error) {
  std::ifstream in(path, std::ios::binary);
  error.line = 0;
  if (!in) {
    error.message = "cannot read the scenario file";
    return std::nullopt;
  }
  // One byte more than allowed, so a file that is too large shows itself by filling it without
  // being read to its end.
  std::string bytes(kLargestFile + 1, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  if (bytes.size() > kLargestFile) {
    error.message = "the scenario file is larger than 4 MB";
    return std::nullopt;
  }
  std::vector<std::string> lines;
  std::stringstream split(bytes);
  for (std::string line; std::getline(split, line);) lines.push_back(line);
  auto scenario = ParseScenario(lines, error);
  if (scenario) scenario->file = path;
  return scenario;
}

}  // namespace wyrel::sim
