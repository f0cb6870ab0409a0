/*
 * Holds the shipped sample script to its promises at three levels. First its text is checked line
 * by line as trigger lines, then single events are run against recording handlers to see which
 * conditions and effects are asked for. Last, the whole engine loads it and is fed server lines
 * and timer ticks, with the sent text and the guest book file as the evidence.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "doubles.h"
#include "editor/script_editor.h"
#include "net/apply_events.h"
#include "platform/files.h"
#include "script/match_cause.h"
#include "script/run_script.h"
#include "script/trigger_line.h"
#include "scripted_dialog.h"
#include "text/text.h"

namespace wyrel {
namespace {

namespace fs = std::filesystem;

fs::path DataFolder() {
  if (const char* source = std::getenv("WYREL_SOURCE_DIR")) return fs::path(source) / "data";
  return fs::path(__FILE__).parent_path().parent_path().parent_path() / "data";
}

// Splitting and joining again gives the text CR LF line ends, which SplitCrLf in the first test
// relies on.
std::string SampleScript() {
  std::string bytes;
  EXPECT_TRUE(files::ReadBytes(DataFolder() / "sample.ws", bytes));
  return text::JoinCrLf(text::SplitFileLines(bytes));
}

// The effect numbers the runner handed over, in order.
std::vector<std::string> Calls(const std::vector<std::string>& calls) {
  // The search starts at index 2 to pass the blank after the kind letter: "E 68 rest" is cut to "E
  // 68". With no further blank, find gives npos and the whole call is kept.
  std::vector<std::string> out;
  for (const std::string& call : calls) out.push_back(call.substr(0, call.find(' ', 2)));
  return out;
}

TEST(SampleScript, IsAValidScriptOfWellFormedTriggerLines) {
  const std::vector<std::string> lines = text::SplitCrLf(SampleScript());
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(text::ToUpper(lines[0]), "WSPK 01.00 WYREL");
  bool footer = false;
  for (const std::string& raw : lines) {
    if (IsFooter(raw)) footer = true;
    const std::string line = text::TrimBlanks(raw);
    if (line.empty() || line[0] != '(') continue;
    SCOPED_TRACE(line);
    const auto head = ReadTriggerLine(line);
    ASSERT_TRUE(head.has_value());
    // The highest number in each category, counted from 0. Any other category gets 91 here but
    // fails the next check.
    const int limit = head->category == 0 ? 48 : head->category == 1 ? 134 : 91;
    EXPECT_TRUE(head->category == 0 || head->category == 1 || head->category == 5);
    EXPECT_GE(head->number, 0);
    EXPECT_LE(head->number, limit);
    // Only the timer's cause may carry digits, or it would fire on every timer tick too.
    if (head->category == 0 && head->number != 45) {
      // Index 5 lies past the digits of a one- or two-digit number: "(0:1)" is five characters
      // long, and in "(0:21)" it is the closing parenthesis.
      EXPECT_EQ(line.substr(5).find_first_of("0123456789"), std::string::npos);
    }
  }
  EXPECT_TRUE(footer);
}

TEST(SampleScript, ItsTriggersAnswerTheirEvents) {
  const struct {
    std::int16_t event;
    std::vector<std::string> calls;
  } cases[] = {
      {1, {"E 2", "E 68", "E 73"}},
      {21, {"C 1", "C 123", "E 8", "C 1", "C 124", "E 8", "E 76", "E 69"}},
      {7,
       {"C 127", "C 2", "E 3", "C 127", "C 2", "E 4", "C 127", "C 4", "E 8", "C 128", "E 12", "C 2",
        "E 77", "E 12"}},
      {46, {"E 10"}},
      {4, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.event);
    // A new bot and new handlers for each event, so no state or recorded call carries over from
    // the case before.
    test::TestBot t;
    test::RecordingHandlers handlers;
    t.bot.handlers = &handlers;
    t.bot.script.setScriptText(SampleScript());
    RunScript(t.bot, c.event);
    EXPECT_EQ(Calls(handlers.calls), c.calls);
  }
}

// The sample run by the whole engine, as a user would see it.
TEST(SampleScript, GreetsKeepsItsGuestBookAndObeysItsOwners) {
  test::TestBot t;
  t.connectServer();
  t.bot.game.wyrelName = "Sample|Bot";
  t.bot.game.mapName = "Vinca";
  t.bot.profile.maps = "Vinca";
  t.bot.profile.owners = "Sample|Owner";
  test::ScriptedDialog dialog;
  ScriptEditor editor{dialog};
  // Loading also runs the script's start, which is why the console already shows its message on
  // the next line.
  ASSERT_TRUE(LoadScriptFile(t.bot, editor, (DataFolder() / "sample.ws").string()));
  EXPECT_EQ(t.shell.console.back(), "The sample script is running.");

  // The bot's own name is in the list too, yet only the other player is greeted and written to the
  // guest book.
  HandleServerLine(t.bot, "(* Current players: Sample|Bot, Some|Body.");
  EXPECT_EQ(t.server.sentText(), "\"Hello, Some|Body, and welcome to Vinca!\n");
  EXPECT_NE(t.folder.read("guestbook.ini").find("[guests]\r\nSome|Body\r\n"), std::string::npos);

  t.server.sent.clear();
  // Emptying the visitors makes Some|Body an arrival again. The guest book still holds the name,
  // so the greeting is now the one for a returning guest.
  t.bot.game.visitors.clear();
  HandleServerLine(t.bot, "(* Current players: Some|Body.");
  EXPECT_EQ(t.server.sentText(), "\"Welcome back, Some|Body!\n");

  t.server.sent.clear();
  HandleServerLine(t.bot, "([ Sample|Owner whispers, \"sit\" to you. ]");
  HandleServerLine(t.bot, "([ Sample|Owner whispers, \"say hi there\" to you. ]");
  HandleServerLine(t.bot, "([ Stranger whispers, \"sit\" to you. ]");
  EXPECT_EQ(t.server.sentText(),
            "sit\n\"hi there\nwh Stranger Sorry, I only take orders from my owners.\n");

  t.server.sent.clear();
  // 600 ticks run without waiting and must produce exactly one line. The count is 1 because the
  // second visit was not a new guest.
  for (int second = 0; second < 600; ++second) OnScriptTimer(t.bot);
  EXPECT_EQ(t.server.sentText(), ":stretches. 1 new visitors so far.\n");
}

}  // namespace
}  // namespace wyrel
