/*
 * Checks how transcript text becomes steps and how steps are run. ParseTranscript either returns
 * the steps, each with its argument, count or block and the line it began on, or returns nothing
 * and fills a SyntaxError with a line and a message. RunTranscript takes those steps and acts on
 * them inside the folder it is given, so the last test goes through both. MaskLogin needs neither:
 * it rewrites a single line of client text.
 */
#include "transcript.h"

#include <gtest/gtest.h>

#include <sstream>

#include "doubles.h"
#include "replay_doubles.h"

namespace wyrel::replay {
namespace {

struct BadCase {
  const char* transcript;
  int line;
  const char* message;
};

TEST(ParseTranscript, BadLinesNameTheirLineAndWhatIsWrong) {
  const BadCase cases[] = {
      {"connect\n\n# note\nhop\n", 4, "unknown command \"hop\""},
      {"Connect\n", 1, "unknown command \"Connect\""},
      {"profile Owners\n", 1, "profile needs KEY=VALUE"},
      {"ignore\n", 1, "ignore needs a name"},
      {"ignore \n", 1, "ignore needs a name"},
      {"file ../escape.ini\nx\nend\n", 1, "file needs a relative name inside the program folder"},
      {"file /etc/x\nend\n", 1, "file needs a relative name inside the program folder"},
      {"file\nend\n", 1, "file needs a relative name inside the program folder"},
      {"tick\nfile a.ini\nline\n", 2, "file without a closing \"end\" line"},
      {"script now\nend\n", 1, "script takes no argument"},
      {"tick x\n", 1, "tick count must be a whole number from 0 to 1000000"},
      {"tick -1\n", 1, "tick count must be a whole number from 0 to 1000000"},
      {"move 1000001\n", 1, "move count must be a whole number from 0 to 1000000"},
      // Thirty full counts would run the script thirty million times.
      {"tick 1000000\nmove 0\ntick\n", 3,
       "tick and move counts add up to more than 1000000 in one transcript"},
      {"tick 600000\nmove 400001\n", 2,
       "tick and move counts add up to more than 1000000 in one transcript"},
      {"close now\n", 1, "close takes no argument"},
      {"<< a\\\n", 1, "a backslash ends the line (write \\\\ for one backslash)"},
      {">> \\x4\n", 1, "\\x needs two hex digits"},
      {"<< \\q\n", 1, "unknown escape \\q"},
      {"error server 1 2 src\n", 1, "error needs: server|client NUMBER CODE SOURCE DESCRIPTION"},
      {"error modem 1 2 src boom\n", 1,
       "error needs: server|client NUMBER CODE SOURCE DESCRIPTION"},
      {"menu quit\n", 1, "menu needs connect, disconnect or standalone"},
      {"random\n", 1, "random needs a number such as 0.25"},
      {"random 0,5\n", 1, "random needs a number such as 0.25"},
      {"<<+ \\y\n", 1, "unknown escape \\y"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.transcript);
    SyntaxError error;
    EXPECT_FALSE(ParseTranscript(c.transcript, error).has_value());
    EXPECT_EQ(error.line, c.line);
    EXPECT_EQ(error.message, c.message);
  }
}

TEST(ParseTranscript, ArgumentsAreTheRestOfTheLineVerbatim) {
  SyntaxError error;
  // One blank after the command is dropped as the separator, and so is the carriage return at the
  // line's end; other blanks stay, including trailing ones.
  const auto steps = ParseTranscript(
      "<  two  blanks \r\n> \n<\n<< a\\nb\\r\\t\\\\\\x7e\ntick\ntick 12\nfile sub/x.ini\n"
      "end of it?\nend\nscript\nend\n",
      error);
  ASSERT_TRUE(steps.has_value()) << error.line << ": " << error.message;
  ASSERT_EQ(steps->size(), 8u);
  EXPECT_EQ((*steps)[0].argument, " two  blanks ");
  EXPECT_EQ((*steps)[1].argument, "");
  EXPECT_EQ((*steps)[2].argument, "");
  EXPECT_EQ((*steps)[3].argument, "a\nb\r\t\\~");
  EXPECT_EQ((*steps)[4].count, 1);
  EXPECT_EQ((*steps)[5].count, 12);
  // Only a line that is exactly "end" closes a block, so "end of it?" is content.
  EXPECT_EQ((*steps)[6].block, std::vector<std::string>{"end of it?"});
  EXPECT_EQ((*steps)[6].line, 7);
  EXPECT_TRUE((*steps)[7].block.empty());
}

// The command matches in any capitals but only as a whole word at the start of the line.
// Everything after the blank that follows the name becomes eight asterisks, even when nothing is
// there, so the mask doesn't give away the length.
TEST(MaskLogin, HidesWhatFollowsTheNameOfALoginLine) {
  EXPECT_EQ(MaskLogin("connect Some|Body hunter2"), "connect Some|Body ********");
  EXPECT_EQ(MaskLogin("CONNECT Fox pass word"), "CONNECT Fox ********");
  EXPECT_EQ(MaskLogin("connect Fox "), "connect Fox ********");
  EXPECT_EQ(MaskLogin("connect Fox"), "connect Fox");
  EXPECT_EQ(MaskLogin("connected Fox pw"), "connected Fox pw");
  EXPECT_EQ(MaskLogin("\"connect Fox pw"), "\"connect Fox pw");
}

// The block's lines are held without line ends and written with CR LF, and the missing data folder
// is created on the way.
TEST(RunTranscript, FilesLandInTheProgramFolderWithCrLf) {
  test::TempFolder folder;
  SyntaxError error;
  const auto steps = ParseTranscript("file data/a.ini\n[s]\nk=v\nend\n", error);
  ASSERT_TRUE(steps.has_value());
  std::ostringstream out, err;
  EXPECT_TRUE(RunTranscript(*steps, {folder.path(), std::nullopt, false, std::nullopt}, out, err));
  EXPECT_EQ(folder.read("data/a.ini"), "[s]\r\nk=v\r\n");
  EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace wyrel::replay
