#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "doubles.h"
#include "platform/files.h"
#include "script/modScript.h"
#include "script/trigger_line.h"
#include "text/text.h"

namespace wyrel {
namespace {

namespace fs = std::filesystem;

std::string SampleScript() {
  const char* source = std::getenv("WYREL_SOURCE_DIR");
  const fs::path data = source
                            ? fs::path(source) / "data"
                            : fs::path(__FILE__).parent_path().parent_path().parent_path() / "data";
  std::string bytes;
  EXPECT_TRUE(files::ReadBytes(data / "sample.ws", bytes));
  return text::JoinCrLf(text::SplitFileLines(bytes));
}

// The effect numbers the runner handed over, in order.
std::vector<std::string> Calls(const std::vector<std::string>& calls) {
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
    const int limit = head->category == 0 ? 48 : head->category == 1 ? 134 : 91;
    EXPECT_TRUE(head->category == 0 || head->category == 1 || head->category == 5);
    EXPECT_GE(head->number, 0);
    EXPECT_LE(head->number, limit);
    // Only the timer's cause may carry digits, or it would fire on every timer tick too.
    if (head->category == 0 && head->number != 45) {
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
      {1, {"E 3", "E 69", "E 74"}},
      {21, {"C 1", "C 123", "E 9", "C 1", "C 124", "E 9", "E 77", "E 70"}},
      {7,
       {"C 127", "C 2", "E 4", "C 127", "C 2", "E 5", "C 127", "C 4", "E 9", "C 128", "E 13", "C 2",
        "E 78", "E 13"}},
      {46, {"E 11"}},
      {4, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.event);
    test::TestBot t;
    test::RecordingHandlers handlers;
    t.bot.handlers = &handlers;
    t.bot.script.setScriptText(SampleScript());
    RunScript(t.bot, c.event);
    EXPECT_EQ(Calls(handlers.calls), c.calls);
  }
}

}  // namespace
}  // namespace wyrel
