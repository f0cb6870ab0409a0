// What a server line means, as values: no bot, no script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/apply_events.h"
#include "net/map_names.h"
#include "net/server_line.h"
#include "parser_fixture.h"

namespace wyrel::test {
namespace {

using namespace server;
using Meaning = std::vector<Event>;

// The parsed events hold views into the line, so the string passed in must outlive the result; the
// tests pass strings that live in their table of cases. Copying into a vector lets a whole reading
// be compared with a literal list. The overflow check is an EXPECT, so a failure still lets the
// comparison show what was read.
Meaning Of(const std::string& line) {
  const server::Events events = ParseServerLine(line);
  EXPECT_FALSE(events.overflowed()) << line;
  return Meaning(events.begin(), events.end());
}

// A text line's start and echo around what it says.
Meaning Text(const std::string& line, std::string_view firstWord, Meaning said) {
  // The parts stand in the order the parser gives them. "(Bob waves." gives TextLine "Bob", then
  // the emote, then Echo "Bob waves."; substr(1) drops the opening bracket and would throw on an
  // empty line.
  Meaning out{TextLine{firstWord}};
  out.insert(out.end(), said.begin(), said.end());
  out.push_back(Echo{std::string_view(line).substr(1)});
  return out;
}

struct Case {
  // Owned here, because the events read from it point into this string while they are compared.
  std::string line;
  Meaning expected;
};

TEST(ParseServerLine, GameLinesMeanTheirFieldsAndNothingElse) {
  // Pair writes a number in base 95 counted from the space character, so Pair(100) is "!%", for 1
  // and 5. The first number of a position is expected doubled, 100 as 200 and 99 as 198, while the
  // second stays as sent.
  const std::string move = "/#SBBBBBBBB" + Pair(100) + Pair(5) + Pair(7) + Pair(99) + Pair(6);
  const std::string appear = "<#SAAAAAAAA" + Pair(60) + Pair(8) + Pair(2);
  // The marker and two pairs take six characters, so cutting the line there leaves no name at all.
  // That is expected as nullopt, not as an empty text.
  const std::string dream = "]s" + Pair(4) + Pair(6) + "Dream|Name";
  // In the rows starting with 7 and 6 the tail is read in groups of three pairs: 11, 5, 6 becomes
  // {11, 10, 6}, the middle one doubled. The 6 form has two more characters before its first
  // group, which do not show in the result. An empty list means that the line yields no event, as
  // for "]%2Bob", whose flag is neither 0 nor 1.
  const Case cases[] = {
      {"", {}},
      {"x unknown form", {}},
      {"(You have been booted. Bye", {Booted{}}},
      {move, {AvatarMoved{"#SBBBBBBBB", 200, 5, 7, 198, 6}}},
      {appear, {AvatarMoved{"#SAAAAAAAA", 120, 8, 2, 0, 0}}},
      {move.substr(0, 20), {}},  // half a position is no move
      {";acropoli.map", {MapFile{"acropoli.map", "Acropolis", 16}}},
      {";mine.map", {MapFile{"mine.map", kUnknownMapName, 0}}},
      {"]-#A#SCCCCCCCC123", {Portrait{false, "#SCCCCCCCC", "1", "2", "3", ""}}},
      {"]-#BA", {Portrait{true, "", "", "", "", "A"}}},
      {"]-#C", {}},
      {"]%1Bob|Smith", {OnlineReport{"Bob|Smith", true}}},
      {"]%0Bob", {OnlineReport{"Bob", false}}},
      {"]%2Bob", {}},
      {"]f#SDDDDDDDD456Amy", {LookResult{"#SDDDDDDDD", "4", "5", "6", "Amy"}}},
      {"]q", {VersionQuery{}}},
      {dream, {DreamAppears{8, 6, "Dream|Name"}}},
      {dream.substr(0, 6), {DreamAppears{8, 6, std::nullopt}}},
      {"]t" + Pair(4) + Pair(6), {DreamDisappears{8, 6}}},
      {"]va" + Pair(3) + Pair(9), {Breath{6, 9}}},
      {"]vb" + Pair(3) + Pair(9), {Flame{6, 9}}},
      {"7" + Pair(1) + Pair(2) + Pair(3) + Pair(4) + Pair(11) + Pair(5) + Pair(6) + Pair(12) +
           Pair(7) + Pair(8),
       {TriggerReport{false, 2, 2, 6, 4, {{11, 10, 6}, {12, 14, 8}}}}},
      {"6" + Pair(1) + Pair(2) + Pair(3) + Pair(4) + "xx" + Pair(11) + Pair(5) + Pair(6),
       {TriggerReport{true, 2, 2, 6, 4, {{11, 10, 6}}}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Of(c.line), c.expected) << c.line;
}

TEST(ParseServerLine, TextLinesMeanWhoSaidWhatAndTheirEcho) {
  const std::string request =
      "([*] Bob requests permission to join your company. To accept the "
      "request, type `summon and press <enter>. To decline, type `decline "
      "and press <enter>";
  // The last column holds just the events between start and echo. A roll that gives its total
  // alone has no single dice to record, so "3d6 & gets 11" is expected as 11 three times, while
  // "(3) (4) = 7" keeps 3 and 4.
  const struct {
    std::string line;
    std::string_view firstWord;
    Meaning said;
  } cases[] = {
      {"(Bob: hello there", "Bob:", {Said{SaidKind::Speech, "Bob", "hello there"}}},
      {"(Bob waves.", "Bob", {Said{SaidKind::Emote, "Bob", "waves."}}},
      // Whose emote it is, is decided when it applies.
      {"(Tess bows.", "Tess", {Said{SaidKind::Emote, "Tess", "bows."}}},
      {"(You say, \"hello\"", "You", {Said{SaidKind::OwnSpeech, "", "hello"}}},
      {"(You shout, \"hey\"", "You", {Said{SaidKind::OwnShout, "", "hey"}}},
      {"({S} Bob shouts: hey all", "{S}", {Said{SaidKind::Shout, "Bob", "hey all"}}},
      {"([ Bob whispers, \"hi\" to you. ]", "[", {Said{SaidKind::Whisper, "Bob", "hi"}}},
      {"([ You whisper \"hi\" to Bob|Smith. ]",
       "[",
       {Said{SaidKind::OwnWhisper, "Bob|Smith", "hi"}}},
      {"([#] Restart soon.", "[#]", {Said{SaidKind::HashMessage, "", "Restart soon."}}},
      {"([%] Your cookie jar is empty.", "[%]", {Cookie{"Your", std::nullopt}}},
      {"([%] Alice just gave Bob a cookie.", "[%]", {Cookie{"Alice", "Bob"}}},
      {"([%] Bob", "[%]", {}},
      {"([*] Bob joins you.", "[*]", {Company{"Bob", CompanyKind::Joins}}},
      {request, "[*]", {Company{"Bob", CompanyKind::JoinRequest}}},
      {"([*] Your request for a summons went to Bob", "[*]", {Company{"Bob", CompanyKind::Your}}},
      {"([*] Bob rolls 2d6: (3) (4) = 7.",
       "[*]",
       {Company{"Bob", CompanyKind::Other}, Dice{true, 2, 6, 7, {3, 4}}}},
      {"([*] Bob rolls 3d6 & gets 11.",
       "[*]",
       {Company{"Bob", CompanyKind::Other}, Dice{false, 3, 6, 11, {11, 11, 11}}}},
      {"((You enter the dream of Amy|Place.", "(You", {DreamEntered{"Amy|Place"}}},
      {"((Lines of DragonSpeak: 12", "(Lines", {DragonSpeakLines{}}},
      {"(* Player Bob|Smith is not online anymore.",
       "*",
       {SystemMessage{SystemKind::Player, "Bob|Smith"}}},
      {"(* You cannot summon yourself.", "*", {}},
      {"(* Furcadia Standard Time: 10:04:33 pm", "*", {StandardTime{10, 4, 33, "pm"}}},
      {"(* Current players: Bob, Amy|Lee.", "*", {VisitorList{"Bob, Amy|Lee"}}},
      {"(* One player is in the dream of Mine.", "*", {DreamPopulation{"Mine", 1}}},
      {"(* 12 players in the dream of Mine.", "*", {DreamPopulation{"Mine", 12}}},
      {"(> A tall cat.", ">", {LookDescription{"", "A tall cat."}}},
      {"(#BX A badge.", "#BX", {LookDescription{"X", "A badge."}}},
      {"(nospace", "nospace", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Of(c.line), Text(c.line, c.firstWord, c.said)) << c.line;
  }
}

TEST(ParseServerLine, EveryTextIsAViewIntoTheLine) {
  // What anonymize and the recorder rely on to find a name's place in its line.
  const std::string line = "([%] Alice just gave Bob a cookie.";
  const server::Events events = ParseServerLine(line);
  // Start, cookie and echo make three events, which puts the cookie at index 1; the ASSERT keeps
  // the test from indexing past the end.
  ASSERT_EQ(events.size(), 3u);
  const auto& cookie = std::get<Cookie>(events[1]);
  // The subtraction is valid because both pointers lie in the same string: "Alice" follows the
  // five characters "([%] ".
  EXPECT_EQ(cookie.first.data() - line.data(), 5);
  EXPECT_EQ(cookie.second->data() - line.data(), 21);
}

// The apply step decides with the state it finds, not the state when the line was read.
TEST_F(ParserTest, TheIgnoreListIsAskedWhenTheLineApplies) {
  const std::string line = "(Bob waves.";
  const server::Events events = ParseServerLine(line);
  // The name is added after parsing, and in lower case, yet it must silence "Bob".
  t.bot.profile.ignores.push_back("bob");
  log.clear();
  ApplyServerEvents(t.bot, events);
  EXPECT_TRUE(log.events.empty());
  EXPECT_TRUE(console().empty());
  t.bot.profile.ignores.clear();
  // The same events are applied a second time, so the line they point into has to stay alive until
  // here.
  ApplyServerEvents(t.bot, events);
  EXPECT_EQ(log.events, Events{6});
  EXPECT_EQ(console().back(), "Bob waves.");
}

}  // namespace
}  // namespace wyrel::test
