/*
 * Tests the lines that begin with "(", which carry speech, emotes, whispers, cookies, company
 * requests, dice rolls, system messages and visitor lists. The bracketed mark after the opening
 * picks the form, and the text behind it is cut at fixed words or positions. Many tests feed a
 * sequence to one bot, because an acceptance, the last roll or the last visitor list affects what
 * a later line does. The last tests cover what follows the events: the ignore filter and the echo
 * to the console.
 */
#include <gtest/gtest.h>

#include "parser_fixture.h"

namespace wyrel::test {
namespace {

// The bot is "Tess" (fixture).
struct SpeechCase {
  // Names the case in a failure message; the parser does not see it.
  const char* form;
  std::string line;
  Events events;
  std::string speaker;
  std::string message;
};

// A colon before the first space makes a line speech, even when the speaker has the bot's name;
// without one, the first word is an actor and the rest an emote. Lines with "You" get the bot's
// name as speaker. Whispers are cut at the outermost marks, so text that quotes " to " or the
// whole form stays in one piece.
TEST_F(ParserTest, SpeechShoutsEmotesAndWhispers) {
  const SpeechCase cases[] = {
      {"speech", "(Bob: hello there", {4}, "Bob", "hello there"},
      {"speech of a player named like the bot", "(Tess: hi", {4}, "Tess", "hi"},
      {"shout", "({S} Bob shouts: hey all", {5}, "Bob", "hey all"},
      {"emote", "(Bob waves.", {6}, "Bob", "waves."},
      {"emote with a colon after the first space", "(Bob says: hi", {6}, "Bob", "says: hi"},
      {"colon at once after the opening: no name before it", "(: hi", {6}, ":", "hi"},
      {"own speech", "(You say, \"hello\"", {8}, "Tess", "hello"},
      {"own shout", "(You shout, \"hey\"", {9}, "Tess", "hey"},
      {"own emote", "(Tess bows.", {10}, "Tess", "bows."},
      {"own whisper", "([ You whisper \"hi there\" to Bob|Smith. ]", {11}, "Bob|Smith", "hi there"},
      {"own whisper of a quoted \" to \"",
       "([ You whisper \"say \" to me\" to Amy. ]",
       {11},
       "Amy",
       "say \" to me"},
      {"hash message", "([#] The server restarts soon.", {12}, "", "The server restarts soon."},
      {"whisper to the bot", "([ Bob whispers, \"hello\" to you. ]", {7}, "Bob", "hello"},
      {"whisper whose text names the form",
       "([ Bob whispers, \"Amy whispers, \"hi\" to you. ]\" to you. ]",
       {7},
       "Bob",
       "Amy whispers, \"hi\" to you. ]"},
  };
  for (const auto& c : cases) {
    // Refilled for each case, so that a field the parser forgets to write cannot pass with the
    // value of the case before. The hash message must even empty the speaker.
    game().speakerName = game().messageText = "unchanged";
    EXPECT_EQ(Parse(c.line), c.events) << c.form;
    EXPECT_EQ(game().speakerName, c.speaker) << c.form;
    EXPECT_EQ(game().messageText, c.message) << c.form;
  }
}

// Several of these come close to a form: "(You see a tree." has a first word and a space as an
// emote does, yet it must not count as one.
TEST_F(ParserTest, TextLinesOfNoFormChangeNothing) {
  const std::vector<std::string> lines{
      "(",
      "(nospace",
      "(You see a tree.",
      "({X} Bob shouts: hi",
      "({S} Bob",                           // no space after the name
      "([ Bob whispers, \"hi\" to Amy. ]",  // to someone else
      "([ Bob says \"hi\" to you. ]",       // no " whispers, \""
      "([ You whisper nothing at all",      // no quote, no closing
      "([ You \" to x. ]",                  // the quote inside the opening
      "([x] Bob",                           // unknown bracketed form
      "(#A text",                           // not a badge
  };
  game().speakerName = game().messageText = "unchanged";
  for (const auto& line : lines) {
    EXPECT_EQ(Parse(line), Events{}) << line;
    EXPECT_EQ(game().speakerName, "unchanged") << line;
    EXPECT_EQ(game().messageText, "unchanged") << line;
  }
  EXPECT_EQ(sent(), "");
}

// A "(>" line has no badge and leaves it empty. After "(#B" one character is the badge, and the
// description starts behind the space that follows.
TEST_F(ParserTest, LookDescriptions) {
  EXPECT_EQ(Parse("(> A fine bot."), Events{14});
  EXPECT_EQ(game().lookBadge, "");
  EXPECT_EQ(game().lookDesc, "A fine bot.");
  EXPECT_EQ(Parse("(#BX A bot with a badge."), Events{14});
  EXPECT_EQ(game().lookBadge, "X");
  EXPECT_EQ(game().lookDesc, "A bot with a badge.");
}

struct CookieCase {
  std::string line;
  Events events;
  std::string first;
  std::string second;
};

// The distances fit the sentence: " just gave " has eleven characters and " a cookie." ten. The
// cases share one bot, so the names expected for the last three rows are partly left over: the jar
// message replaces only the first name, and the two short lines replace neither.
TEST_F(ParserTest, CookieMessagesByWhoIsNamed) {
  // The second name stands eleven characters after the first and before the last ten.
  const CookieCase cases[] = {
      {"([%] Alice just gave Bob a cookie.", {40}, "Alice", "Bob"},
      {"([%] Tess just gave Bob a cookie.", {41}, "Tess", "Bob"},
      {"([%] Alice just gave Tess a cookie.", {42}, "Alice", "Tess"},
      {"([%] Tess just gave Tess a cookie.", {41}, "Tess", "Tess"},  // the first name decides
      {"([%] Your cookie jar holds 3 cookies.", {}, "Your", "Tess"},
      {"([%] Amy is short.", {}, "Your", "Tess"},  // no room for a second name
      {"([%]", {}, "Your", "Tess"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Parse(c.line), c.events) << c.line;
    EXPECT_EQ(game().cookieFirstName, c.first) << c.line;
    EXPECT_EQ(game().cookieSecondName, c.second) << c.line;
  }
}

// This text and the next must match, character for character, what the parser compares with. The
// table of event lines in the events test spells out the same sentences, so a change has to be
// made in both.
const std::string kJoinRequest =
    "requests permission to join your company. To accept the request, type `summon and press "
    "<enter>. To decline, type `decline and press <enter>";
const std::string kJoinInvitation =
    "asks you to join his / her company. To accept the request, type `join and press <enter>. "
    "To decline, type `decline and press <enter>";

struct CompanyCase {
  std::string line;
  Events events;
};

// The steps are one sequence. An acceptance raises nothing but is remembered; the next join then
// gives 29 and 34, the next summons 30 and 33, and either one uses it up, so a repeated line gives
// only its first event.
TEST_F(ParserTest, CompanyRequestsJoinsAndSummons) {
  game().messageText = "old";
  const CompanyCase steps[] = {
      {"([*] Bob " + kJoinRequest, {27}},
      {"([*] Bob " + kJoinInvitation, {28}},
      {"([*] Bob " + kJoinRequest + ".", {}},  // compared as a whole
      {"([*] Bob joins you.", {29}},
      {"([*] Bob has accepted your request.", {}},
      {"([*] Bob joins you.", {29, 34}},
      {"([*] Bob joins you.", {29}},
      {"([*] Bob has accepted your request.", {}},
      {"([*] Bob Joins you.", {}},  // letter case counts, and the acceptance still waits
      {"([*] Bob summons you.", {30, 33}},
      {"([*] Bob summons you.", {30}},
      {"([*] Bob", {}},
  };
  for (const auto& step : steps) {
    EXPECT_EQ(Parse(step.line), step.events) << step.line;
    EXPECT_EQ(game().actorName, "Bob") << step.line;
    // Company messages empty the message text, even when their wording is not known.
    EXPECT_EQ(game().messageText, "") << step.line;
  }
  // Both acceptances have been used up by the end; one left over would add a wrong event to a
  // later join or summons.
  EXPECT_FALSE(game().requestAccepted);
}

TEST_F(ParserTest, YourMessageNamesTheLastWord) {
  EXPECT_EQ(Parse("([*] Your request for a summons went to Bob"), Events{32});
  EXPECT_EQ(game().actorName, "Bob");
  // Room for fewer characters than the word has: the name is cut.
  EXPECT_EQ(Parse("([*] Your request went to Bob|Smith."), Events{32});
  // Event 32 comes even when nothing is left of the name, so a script cannot count on having one.
  EXPECT_EQ(game().actorName, "");
}

// The short form does not list the single dice, so the total stands in for each: three dice with a
// total of 11 give 11, 11, 11.
TEST_F(ParserTest, ShortFormRollRepeatsTheTotal) {
  EXPECT_EQ(Parse("([*] Bob rolls 3d6 & gets 11."), Events{44});
  EXPECT_EQ(game().actorName, "Bob");
  EXPECT_EQ(game().diceAmount, 3);
  EXPECT_EQ(game().diceSides, 6);
  EXPECT_EQ(game().diceTotal, 11);
  EXPECT_EQ(game().diceValues, (std::vector<std::int16_t>{11, 11, 11}));

  EXPECT_EQ(Parse("([*] Amy rolls 0d6 & gets 0."), Events{44});
  // No dice still leave one value, because the list of values must never be empty.
  EXPECT_EQ(game().diceValues, std::vector<std::int16_t>{0});
}

// The listed form gives one value for each die, in the order of the brackets.
TEST_F(ParserTest, ListedRollKeepsTheSingleValues) {
  EXPECT_EQ(Parse("([*] Bob rolls 2d6: (3) (4) = 7."), Events{45});
  EXPECT_EQ(game().diceAmount, 2);
  EXPECT_EQ(game().diceSides, 6);
  EXPECT_EQ(game().diceTotal, 7);
  EXPECT_EQ(game().diceValues, (std::vector<std::int16_t>{3, 4}));

  EXPECT_EQ(Parse("([*] Amy rolls 1d20: (17) = 17."), Events{45});
  EXPECT_EQ(game().diceValues, std::vector<std::int16_t>{17});
  EXPECT_EQ(game().actorName, "Amy");

  // One die keeps one value, however many the line lists.
  EXPECT_EQ(Parse("([*] Amy rolls 1d6: (3) (4) = 7."), Events{45});
  EXPECT_EQ(game().diceValues, std::vector<std::int16_t>{3});
}

// Bad numbers and bad layout are treated differently: a field that is not a number becomes 0 and
// the event is raised, while a listed roll whose separators are missing or misplaced is dropped
// whole.
TEST_F(ParserTest, RollsWithBadFieldsNeverStopTheParser) {
  // Not numbers: read as 0, the event still comes.
  EXPECT_EQ(Parse("([*] Bob rolls xdy & gets lots."), Events{44});
  EXPECT_EQ(game().diceAmount, 0);
  EXPECT_EQ(game().diceSides, 0);
  EXPECT_EQ(game().diceTotal, 0);
  EXPECT_EQ(game().diceValues, std::vector<std::int16_t>{0});
  EXPECT_EQ(Parse("([*] Bob rolls 99999d6 & gets 5."), Events{44});
  // The amount stops at the largest 16-bit signed value, which also limits how many values are
  // stored.
  EXPECT_EQ(game().diceAmount, 32767);
  EXPECT_EQ(game().diceValues.size(), 32767u);

  // A listed roll without its list is not read: the last roll stays.
  Parse("([*] Bob rolls 2d6: (3) (4) = 7.");
  const std::vector<std::string> broken{
      "([*] Bob rolls 2d6: (3) (4)",      // no " = "
      "([*] Bob rolls 2d6 (3) (4) = 7.",  // no ": "
      "([*] Bob: rolls = 2d6",            // separators before the roll
      "([*] Bob rolls 2d6:",              // no space after the dice
  };
  for (const auto& line : broken) {
    EXPECT_EQ(Parse(line), Events{}) << line;
    EXPECT_EQ(game().diceValues, (std::vector<std::int16_t>{3, 4})) << line;
    EXPECT_EQ(game().diceTotal, 7) << line;
  }
}

// Entering a dream moves the old map name to the previous one and drops the full stop after the
// new name. The "who" request goes out only while no map name is known, which is why the name is
// cleared between the two checks.
TEST_F(ParserTest, DreamEntryAndTheDreamNameRequest) {
  game().mapName = "Allegria Island";
  EXPECT_EQ(Parse("((You enter the dream of Bob's|Place."), Events{20});
  EXPECT_EQ(game().mapName, "Bob's|Place");
  EXPECT_EQ(game().previousMapName, "Allegria Island");

  EXPECT_EQ(Parse("((Lines of DragonSpeak: 120"), Events{});
  EXPECT_EQ(sent(), "");
  game().mapName.clear();
  EXPECT_EQ(Parse("((Lines of DragonSpeak: 120"), Events{});
  EXPECT_EQ(sent(), "who\n");

  // With no text behind the opening, dropping the last character must not fail; the name becomes
  // empty and the event still comes.
  EXPECT_EQ(Parse("((You enter the dream of "), Events{20});
  EXPECT_EQ(game().mapName, "");
}

// A message that matches neither form keeps the last actor, so the name can be older than the
// latest line.
TEST_F(ParserTest, PlayerAndYouSystemMessagesNameTheActor) {
  EXPECT_EQ(Parse("(* Player Bob is not online anymore."), Events{35});
  EXPECT_EQ(game().actorName, "Bob");
  EXPECT_EQ(Parse("(* You have just been summoned by Amy"), Events{31});
  EXPECT_EQ(game().actorName, "Amy");
  EXPECT_EQ(Parse("(* You cannot summon yourself."), Events{});
  EXPECT_EQ(game().actorName, "Amy");
  EXPECT_EQ(Parse("(* Somebody said something."), Events{});
  EXPECT_EQ(Parse("(* player Bob is not online anymore."), Events{});  // letter case counts
  EXPECT_EQ(game().actorName, "Amy");
}

TEST_F(ParserTest, StandardTime) {
  EXPECT_EQ(Parse("(* Furcadia Standard Time: 10:15:30 pm"), Events{43});
  EXPECT_EQ(game().fstHour, 10);
  EXPECT_EQ(game().fstMinute, 15);
  EXPECT_EQ(game().fstSecond, 30);
  EXPECT_EQ(game().fstMedian, "pm");

  // Fields that are not numbers read as 0, and the rest of the time is still taken.
  EXPECT_EQ(Parse("(* Furcadia Standard Time: aa:bb:cc am"), Events{43});
  EXPECT_EQ(game().fstHour, 0);
  EXPECT_EQ(game().fstSecond, 0);
  EXPECT_EQ(game().fstMedian, "am");

  // A value that neither line contains, so that a partly read time would show.
  game().fstHour = 9;
  EXPECT_EQ(Parse("(* Furcadia Standard Time: 10:15"), Events{});  // not a whole time
  EXPECT_EQ(Parse("(* Furcadia Time: 1:2:3 am"), Events{});
  EXPECT_EQ(game().fstHour, 9);
}

// Both wordings set the count and the map without an event, and the previous map moves along as it
// does on a map change.
TEST_F(ParserTest, DreamCountsSetTheMapAndTheCount) {
  game().mapName = "Vinca";
  EXPECT_EQ(Parse("(* One player is in the dream of Bob's|Place."), Events{});
  EXPECT_EQ(game().visitorCount, 1);
  EXPECT_EQ(game().mapName, "Bob's|Place");
  EXPECT_EQ(game().previousMapName, "Vinca");

  EXPECT_EQ(Parse("(* 12 players in the dream of Tess|Land."), Events{});
  EXPECT_EQ(game().visitorCount, 12);
  EXPECT_EQ(game().mapName, "Tess|Land");
  EXPECT_EQ(game().previousMapName, "Bob's|Place");

  // If this line were read, the map name would be the same as now. Only the previous name would
  // change, to "Tess|Land", so that is what is checked.
  EXPECT_EQ(Parse("(* 12 players in a dream of Tess|Land."), Events{});
  EXPECT_EQ(game().previousMapName, "Bob's|Place");
}

struct Raised {
  int event;
  std::string name;
};

// The events of one visitor list with the name each one carried.
std::vector<Raised> VisitorEvents(const EventLog& log) {
  std::vector<Raised> out;
  // Relies on the two vectors of the log running in step: entry i of seen is the record as it
  // stood at event i. The live record would show only the last name.
  for (std::size_t i = 0; i < log.events.size(); ++i) {
    const GameState& g = log.seen[i];
    switch (log.events[i]) {
      case 21:
        out.push_back({21, g.arrivedName});
        break;
      case 22:
        out.push_back({22, g.stayedName});
        break;
      case 23:
        out.push_back({23, g.departedName});
        break;
      default:
        // Takes in event 24, which carries the whole list. An event that does not belong here
        // keeps its own number and so breaks the comparison instead of being lost.
        out.push_back({log.events[i], g.visitors});
    }
  }
  return out;
}

// Lets whole vectors be compared in the checks below.
bool operator==(const Raised& a, const Raised& b) {
  return a.event == b.event && a.name == b.name;
}
// GoogleTest finds this by its argument type and uses it to show the event and name when a check
// fails; otherwise it would print raw bytes.
void PrintTo(const Raised& r, std::ostream* os) {
  *os << r.event << " " << r.name;
}

// Each list is compared with the one left by the line before, so the order of the lines matters.
// Event 24 closes every list, an empty one included.
TEST_F(ParserTest, VisitorListsComparedWithTheOneBefore) {
  Parse("(* Current players: Bob, Amy.");
  EXPECT_EQ(VisitorEvents(log), (std::vector<Raised>{{21, "Bob"}, {21, "Amy"}, {24, "Bob, Amy"}}));

  Parse("(* Current players: Bob, Amy.");
  EXPECT_EQ(VisitorEvents(log), (std::vector<Raised>{{22, "Bob"}, {22, "Amy"}, {24, "Bob, Amy"}}));

  // Stayed and departed names in the old order, then the new arrivals.
  Parse("(* Current players: Cat, Amy, Dan.");
  // Bob is missing from the new list and Amy is still in it, which gives 23 and 22 in the old
  // order. Cat and Dan were not in the old list and follow as 21.
  EXPECT_EQ(VisitorEvents(log),
            (std::vector<Raised>{
                {23, "Bob"}, {22, "Amy"}, {21, "Cat"}, {21, "Dan"}, {24, "Cat, Amy, Dan"}}));
  EXPECT_EQ(log.seen.at(2).visitors, "Bob, Amy");  // the arrivals see the list before

  Parse("(* Current players: Amy, Amy.");
  // Amy stood once in the old list and twice in the new one. Both times count as stayed, at her
  // old place between Cat and Dan.
  EXPECT_EQ(
      VisitorEvents(log),
      (std::vector<Raised>{{23, "Cat"}, {22, "Amy"}, {22, "Amy"}, {23, "Dan"}, {24, "Amy, Amy"}}));

  Parse("(* Current players: .");
  EXPECT_EQ(VisitorEvents(log), (std::vector<Raised>{{23, "Amy"}, {23, "Amy"}, {24, ""}}));
  // An empty list is no list: the next one is a first one again.
  Parse("(* Current players: Eve.");
  EXPECT_EQ(VisitorEvents(log), (std::vector<Raised>{{21, "Eve"}, {24, "Eve"}}));
  // On a first list the arrivals already see the new list, unlike arrivals compared with an
  // earlier one.
  EXPECT_EQ(log.seen.at(0).visitors, "Eve");
}

// The entry "bob smith" matches "Bob|Smith", so letter case and the "|" in place of a space make
// no difference. An ignored emote is neither raised nor shown, while an ignored whisper loses its
// event but still reaches the console.
TEST_F(ParserTest, IgnoreFilterDropsEmotesOfIgnoredPlayers) {
  t.bot.profile.ignores = {"bob smith"};
  EXPECT_EQ(Parse("(Bob|Smith waves."), Events{});
  EXPECT_TRUE(console().empty());
  EXPECT_EQ(Parse("(Bob|Smith: hi"), Events{4});  // the first word ends with the colon
  EXPECT_EQ(Parse("([ Bob|Smith whispers, \"hello\" to you. ]"), Events{});
  // The console is not emptied between lines, so it holds both and proves that the emote was not
  // added.
  EXPECT_EQ(console(), (std::vector<std::string>{"Bob Smith: hi",
                                                 "[ Bob Smith whispers, \"hello\" to you. ]"}));
}

// The echo drops the opening bracket and shows each "|" as a space.
TEST_F(ParserTest, ConsoleEchoComesAfterTheEventsAndStopsWhenStopped) {
  t.shell.console.clear();
  Parse("(Bob|Smith: hi|there");
  EXPECT_EQ(console(), std::vector<std::string>{"Bob Smith: hi there"});
  Parse("(zzz");  // no form, still shown
  EXPECT_EQ(console().back(), "zzz");

  game().stopped = true;
  // Being stopped holds back only the echo. The line is still parsed and its event raised, and the
  // console keeps its two lines.
  EXPECT_EQ(Parse("(Bob: later"), Events{4});
  EXPECT_EQ(console().size(), 2u);
}

TEST_F(ParserTest, EchoFollowsTheEvents) {
  // A trigger that shows a line lets the console tell the order apart.
  struct Showing : TriggerHandlers {
    explicit Showing(Bot& b) : bot(b) {}
    // Lets every condition pass, so that the effect below runs whenever a trigger has one.
    bool evaluateCondition(std::string&, std::int16_t) override { return true; }
    void executeEffect(std::string&, std::int16_t) override {
      bot.shell->consoleAppend("event " + std::to_string(bot.script.currentEvent));
    }
    Bot& bot;
  } showing{t.bot};
  // Takes the place of the event log, so the line goes straight to the handler function and not
  // through Parse, which reports what the log has seen.
  t.bot.handlers = &showing;
  HandleServerLine(t.bot, "(Bob: hi");
  // Had the echo come first, the two entries would be the other way round.
  EXPECT_EQ(console(), (std::vector<std::string>{"event 4", "Bob: hi"}));
}

}  // namespace
}  // namespace wyrel::test
