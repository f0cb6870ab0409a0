// Every negated condition against its partner over generated game states, events and lines: on
// the events both accept, with readable parameters, exactly one of the two holds; otherwise
// each is false where it does not accept.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "doubles.h"
#include "script/evaluate_condition.h"
#include "text/text.h"

namespace wyrel {
namespace {

using Events = std::function<bool(std::int16_t)>;

// These predicates say, apart from the evaluator, on which events a condition may answer. With an
// event too many, the test demands opposite answers where both are false; with one too few, it
// demands false where a condition may hold.
bool Any(std::int16_t) {
  return true;
}
bool Speech(std::int16_t e) {
  return e == 4 || e == 5 || e == 7 || e == 11;
}
bool SpeechOrLook(std::int16_t e) {
  return Speech(e) || e == 13;
}
bool SpeechOrDescription(std::int16_t e) {
  return Speech(e) || e == 14;
}
bool Trigger(std::int16_t e) {
  return e == 38 || e == 39;
}

// What a well-formed line brings besides its brace pairs: {a} {b} {c}.
struct Line {
  std::vector<std::string> pairs;  // empty: a line whose braces cannot be read
  // Follows the "(1:n)" of the condition; both halves of a pair are asked with the same text.
  std::string text;
};

struct Pair {
  int positive;  // 0: `reference` stands for the positive test
  int negated;
  Events positiveEvents;
  Events negatedEvents;
  // Brace pairs the line must have before an answer is due. With 0, even a line with unreadable
  // braces must be answered.
  int pairsNeeded = 1;
  // Further conditions under which the pair answers at all (a rolled die, an existing file).
  std::function<bool(const Bot&, const Line&)> answers = nullptr;
  // Must be set when `positive` is 0, as it is then called without a check.
  std::function<bool(const Bot&, std::int16_t)> reference = nullptr;
};

const std::string& MarkingsOf(const Bot& bot, std::int16_t event) {
  return event == 13 ? bot.game.lookMarkings : bot.game.portraitMarkings;
}

// The first parameter picks a die, counted from 1: with three values rolled, {3} is inside, {0}
// and {3.5} are not. front() needs at least one pair, so pairsNeeded must be 1 or more.
bool DieRolled(const Bot& bot, const Line& line) {
  const double k = text::ReadNumber(line.pairs.front());
  return k >= 1 && k <= static_cast<double>(bot.game.diceValues.size());
}

std::vector<Pair> Pairs() {
  std::vector<Pair> pairs;
  // The order matters: index 0 is 14/15, so index 3 is 20/21 and index 7 is 28/29, the two entries
  // replaced below. Through that, 20 and 28 are not asked at all; 21 and 29 are held against a
  // reference instead.
  for (int n = 14; n <= 35; n += 2) {
    pairs.push_back({n, n + 1, SpeechOrLook, SpeechOrLook, 0});
  }
  // These two test the markings while their neighbours test the species.
  pairs[3] = {0, 21, SpeechOrLook, SpeechOrLook, 0, nullptr, [](const Bot& b, std::int16_t e) {
                return NamesEqual(MarkingsOf(b, e), "]");
              }};
  pairs[7] = {0, 29, SpeechOrLook, SpeechOrLook, 0, nullptr, [](const Bot& b, std::int16_t e) {
                return NamesEqual(MarkingsOf(b, e), "?");
              }};
  // 84 also accepts event 15, which 85 refuses: there 85 must be false, while 84 may say either.
  pairs.push_back(
      {84, 85, [](std::int16_t e) { return SpeechOrLook(e) || e == 15; }, SpeechOrLook});
  pairs.push_back({36, 37, SpeechOrLook, SpeechOrLook, 0});
  pairs.push_back({38, 39, SpeechOrLook, SpeechOrLook, 0});
  for (int n = 40; n <= 69; n += 2) {
    pairs.push_back({n, n + 1, SpeechOrDescription, SpeechOrDescription, 0});
  }
  for (int n = 70; n <= 81; n += 2) pairs.push_back({n, n + 1, Any, Any});
  for (int n = 86; n <= 91; n += 2) pairs.push_back({n, n + 1, Any, Any});
  for (int n = 92; n <= 99; n += 2) pairs.push_back({n, n + 1, Trigger, Trigger});
  // In this stretch partners are not neighbours: most lie three apart, as 102/105 and 117/120,
  // while 113/115 sits inside 112/116.
  pairs.push_back({102, 105, Any, Any, 1, DieRolled});
  pairs.push_back({103, 106, Any, Any, 1, DieRolled});
  pairs.push_back({107, 110, Any, Any});
  pairs.push_back({108, 111, Any, Any});
  pairs.push_back({112, 116, Any, Any});
  pairs.push_back({113, 115, Any, Any});
  for (int n = 117; n <= 119; ++n) pairs.push_back({n, n + 3, Any, Any});
  // The third parameter names the file, in any case, so {PETS} answers while {none} does not.
  // Without pets.ini both conditions must be false.
  pairs.push_back({123, 124, Any, Any, 3, [](const Bot& b, const Line& l) {
                     return std::filesystem::exists(b.programFolder / "pets.ini") &&
                            text::EqualsIgnoreCase(l.pairs[2], "pets");
                   }});
  // The generator also draws -1 and 2 for connectClient; for those both conditions must be false.
  pairs.push_back({125, 126, Any, Any, 0, [](const Bot& b, const Line&) {
                     return b.profile.connectClient == 0 || b.profile.connectClient == 1;
                   }});
  for (int n = 127; n <= 133; n += 2) pairs.push_back({n, n + 1, Any, Any});
  return pairs;
}

// Draws states, events and lines from one seeded engine, so a failing case comes back on the next
// run. Each draw advances that engine, so adding or moving one changes the cases after it.
class Generator {
 public:
  explicit Generator(std::uint32_t seed) : rng_(seed) {}

  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  // Int includes both bounds, hence size() - 1, and v must not be empty. The result refers into v,
  // so a caller passing a temporary vector has to copy it within the same statement.
  template <typename T>
  const T& Pick(const std::vector<T>& v) {
    return v[static_cast<std::size_t>(Int(0, static_cast<int>(v.size()) - 1))];
  }
  std::int16_t Small() { return static_cast<std::int16_t>(Int(-2, 12)); }
  std::string Code() { return Pick(codes_); }
  std::string Name() { return Pick(names_); }
  std::string List() {
    std::string list;
    // Empty names can be drawn too: "" then "Ann" gives "Ann", while "Ann" then "" gives "Ann, ".
    for (int i = Int(0, 3); i > 0; --i) list += (list.empty() ? "" : ", ") + Name();
    return list;
  }

  void Fill(test::TestBot& t) {
    GameState& g = t.bot.game;
    for (auto* s : {&g.portraitSpecies, &g.portraitGender, &g.portraitMarkings, &g.portraitCode,
                    &g.lookSpecies, &g.lookGender, &g.lookMarkings, &g.lookBadge}) {
      *s = Code();
    }
    for (auto* s : {&g.portraitColors, &g.lookColors, &g.moveColors, &g.mapName, &g.previousMapName,
                    &g.dreamName}) {
      *s = Name();
    }
    g.visitors = List();
    for (auto* n :
         {&g.moveFromX,     &g.moveFromY,  &g.moveIntoX,  &g.moveIntoY,    &g.dsbotFromX,
          &g.dsbotFromY,    &g.dsbotIntoX, &g.dsbotIntoY, &g.dsbotTrigger, &g.dsbotTriggerX,
          &g.dsbotTriggerY, &g.dsFromX,    &g.dsFromY,    &g.dsIntoX,      &g.dsIntoY,
          &g.dsTrigger,     &g.dsTriggerX, &g.dsTriggerY, &g.fstHour,      &g.fstMinute,
          &g.fstSecond,     &g.diceSides,  &g.diceTotal,  &g.dreamX,       &g.dreamY}) {
      *n = Small();
    }
    g.fstMedian = Pick(std::vector<std::string>{"AM", "PM", "am", ""});
    // Drawn apart from the number of values below, so the two may disagree; DieRolled goes by the
    // values.
    g.diceAmount = static_cast<std::int16_t>(Int(0, 4));
    g.diceValues.assign(static_cast<std::size_t>(Int(1, 4)), 0);
    for (auto& v : g.diceValues) v = static_cast<std::int16_t>(Int(1, 6));
    t.bot.profile.connectClient = static_cast<std::int16_t>(Int(-1, 2));
    t.bot.profile.owners = List();
    t.bot.profile.maps = List();
    const auto file = t.bot.programFolder / "pets.ini";
    // About one round in four has no pets.ini, and removing a file already gone is no error.
    // Otherwise it gets 0 to 6 random lines, so it may be empty or lack its section.
    if (Int(0, 3) == 0) {
      std::filesystem::remove(file);
    } else {
      std::string content;
      for (int i = Int(0, 6); i > 0; --i) content += Pick(fileLines_) + "\r\n";
      t.folder.write("pets.ini", content);
    }
  }

  Line MakeLine() {
    Line line;
    // About one line in six has no readable pair. `pairs` then stays empty, which tells the test
    // that only conditions needing none may answer.
    if (Int(0, 5) == 0) {
      line.text = Pick(std::vector<std::string>{"", " a", " {a", " a}", " } a {", " }{"});
      return line;
    }
    for (int i = Int(1, 3); i > 0; --i) {
      line.pairs.push_back(Int(0, 1) == 0 ? Name() : Pick(numbers_));
      line.text += " {" + line.pairs.back() + "}" + Pick(between_);
    }
    // Data files: the third pair names the file.
    if (line.pairs.size() == 3 && Int(0, 1) == 0) {
      // The text is built anew because it must say the same as `pairs`, by which the test decides
      // whether an answer is due.
      line.pairs[2] = Pick(std::vector<std::string>{"pets", "PETS", "none"});
      line.text = " {" + line.pairs[0] + "} {" + line.pairs[1] + "} {" + line.pairs[2] + "}";
    }
    return line;
  }

  std::int16_t Event() { return static_cast<std::int16_t>(Int(-1, 49)); }

 private:
  std::mt19937 rng_;
  std::vector<std::string> codes_{"",   " ", "|", "#", "5", "!", "]",  "\"", "%",
                                  "$",  "?", "i", "I", "j", "S", "s",  "Q",  "`",
                                  "\\", "[", "a", "e", "Y", "d", "ab", "ii"};
  std::vector<std::string> names_{"",           "Ann",   "ann", "Some|Body", "some body",
                                  "abcdefghij", "Vinca", "a*",  "[a-c]*",    "a[b",
                                  "blue fox",   "ab",    "a",   "pets",      "#"};
  std::vector<std::string> numbers_{"0", "1", "2", "3", "3.5", "07", "-2", "10", "2.5", "x"};
  std::vector<std::string> between_{"", " ", " and ", " x"};
  std::vector<std::string> fileLines_{"[pets]",   "[PETS]", "[other]", "[broken", "Ann",
                                      "blue|fox", "a",      "ab",      "3",       ""};
};

TEST(ConditionNegation, EachNegatedConditionIsTheExactNegationOfItsPartner) {
  test::TestBot t;
  Generator gen(20261218);
  const auto pairs = Pairs();
  int failures = 0;
  int bothAnswered = 0;
  // Ten failures stop further rounds, but the round under way still finishes its pairs.
  for (int round = 0; round < 1500 && failures < 10; ++round) {
    gen.Fill(t);
    const std::int16_t event = gen.Event();
    t.bot.script.currentEvent = event;
    for (const auto& p : pairs) {
      const Line line = gen.MakeLine();
      // The count has to be tested first, since the `answers` functions index into the pairs.
      const bool answers = static_cast<int>(line.pairs.size()) >= p.pairsNeeded &&
                           (!p.answers || p.answers(t.bot, line));
      const auto ask = [&](int n) {
        std::string l = "(1:" + std::to_string(n) + ")" + line.text;
        return EvaluateCondition(t.bot, l, static_cast<std::int16_t>(n));
      };
      const bool pos = p.positive != 0 ? ask(p.positive) : p.reference(t.bot, event);
      const bool neg = ask(p.negated);
      const bool posAccepts = p.positiveEvents(event) && answers;
      const bool negAccepts = p.negatedEvents(event) && answers;
      bool ok = true;
      if (posAccepts && negAccepts) {
        ok = neg == !pos;
        ++bothAnswered;
      } else {
        // The negated condition must be false here whichever side refused. So no entry of Pairs()
        // may let it accept an event its partner refuses. The positive one is excused where it
        // accepts or where a reference stands in for it.
        ok = !neg && (p.positive == 0 || posAccepts || !pos);
      }
      if (!ok) {
        ++failures;
        std::ostringstream what;
        what << "(1:" << p.positive << ") / (1:" << p.negated << ")" << line.text << " event "
             << event << ": " << pos << " / " << neg;
        ADD_FAILURE() << what.str();
      }
    }
  }
  // The generator must reach the answering side often enough to mean something.
  EXPECT_GT(bothAnswered, 20000);
}

}  // namespace
}  // namespace wyrel
