// The runner on a recording link, with time given by hand.
#include <gtest/gtest.h>

#include "sim/runner.h"

namespace wyrel::sim {
namespace {

// The tests' end of a connection: it collects what the runner sends and never answers, so the
// bot's side is played by calls to runner->received.
class RecordingLink : public Link {
 public:
  void send(const std::string& bytes) override { sent += bytes; }
  void close() override { closed = true; }
  std::string sent;
  bool closed = false;
};

class RunnerTest : public ::testing::Test {
 protected:
  // Time starts at 0 here, before a bot connects. A test may load twice: the runner is replaced,
  // while link and verdicts keep what they hold.
  void load(const std::vector<std::string>& lines) {
    ScenarioError error;
    auto s = ParseScenario(lines, error);
    ASSERT_TRUE(s) << error.line << ": " << error.message;
    s->file = "test.txt";
    runner = std::make_unique<Runner>(*s, 1);
    runner->show = [this](Millis, Shown kind, const std::string& text) {
      if (kind == Shown::Held || kind == Shown::Failed) verdicts.push_back(text);
    };
    runner->start(0);
  }
  // Gives the login in one piece. The steps up to the first one that waits have run by the time it
  // returns, so their lines are already in link.sent behind the greeting.
  void logIn(Millis at = 0) {
    ASSERT_TRUE(runner->connected(&link, at));
    runner->received("connect Tess secret\ncolor #SAAAAAAAA!!!\n\ndesc A bot.\n", at);
  }

  std::unique_ptr<Runner> runner;
  RecordingLink link;
  std::vector<std::string> verdicts;
};

TEST_F(RunnerTest, NothingHappensBeforeTheLoginAndTheLoginIsGreeted) {
  load({"player Alice", "Alice says hi"});
  ASSERT_TRUE(runner->connected(&link, 0));
  // The break falls inside the password and again after the colour line: input is joined across
  // calls, and the greeting waits for the desc line.
  runner->received("connect Tess sec", 0);
  runner->received("ret\ncolor #SAAAAAAAA!!!\n", 10);
  EXPECT_EQ(link.sent, "");
  runner->received("\ndesc A bot.\n", 20);
  EXPECT_EQ(link.sent, ";allegria.map\n<#SAAAAAAAA * 4  \n(* Current players: Tess.\n(Alice: hi\n");
  // The password is never kept nor shown.
  EXPECT_EQ(runner->sent()[0].line, "connect Tess ********");
  EXPECT_TRUE(runner->finished());
  EXPECT_TRUE(link.closed);
  EXPECT_EQ(runner->exitCode(), 0);
}

TEST_F(RunnerTest, AnExpectationHoldsOnALineSentSinceTheOneBefore) {
  load({"player Bob", "Bob whispers sit", "expect the bot sends \"sit\" within 2s",
        "expect the bot says \"Hi *\" within 2s"});
  logIn();
  // Both lines come in one call; the first settles "sit" and the second expectation searches on
  // from there. The leading double quote marks a line the bot says.
  runner->received("sit\n\"Hi Bob\n", 100);
  EXPECT_EQ(verdicts.size(), 2u);
  EXPECT_TRUE(runner->finished());
  EXPECT_EQ(runner->exitCode(), 0);
}

// Proxy mode: the client's lines go out on the client's link, what the client receives is
// matched from where the last client expectation held, and a miss names what it got.
TEST_F(RunnerTest, TheClientSideSendsAndExpectsOnItsOwnLink) {
  load({"the client says hi", "the client sends look\\x20Bob",
        "expect the client receives \"(You say*\" within 1s",
        "expect the client receives \"(You say*\" within 1s"});
  EXPECT_TRUE(runner->declarations().playsClient());
  RecordingLink client;
  ASSERT_TRUE(runner->clientConnected(&client, 0));
  RecordingLink other;
  EXPECT_FALSE(runner->clientConnected(&other, 0)) << "one client";
  logIn();
  // Says puts a double quote before the text, while sends passes the line on as it is once \x20
  // has become a blank.
  EXPECT_EQ(client.sent, "\"hi\nlook Bob\n");
  runner->clientReceived("(You say, \"hi\"\n(* Bob is n", 10);
  ASSERT_EQ(verdicts.size(), 1u);
  runner->clientReceived("ot here.\n", 20);
  // The first expectation held at 10, so the second one's time is over at 1010.
  runner->tick(1100);
  ASSERT_TRUE(runner->finished());
  EXPECT_EQ(runner->exitCode(), 1);
  ASSERT_EQ(runner->failures().size(), 1u);
  const auto& f = runner->failures()[0];
  EXPECT_TRUE(f.client);
  EXPECT_EQ(f.line, 4);
  // The line that held the first expectation is not listed, and the two received pieces count as
  // one line.
  ASSERT_EQ(f.instead.size(), 1u);
  EXPECT_EQ(f.instead[0].line, "(* Bob is not here.");
}

TEST_F(RunnerTest, AClientLineWithNoClientFails) {
  load({"the client says hi"});
  logIn();
  ASSERT_TRUE(runner->finished());
  EXPECT_EQ(runner->exitCode(), 1);
  ASSERT_EQ(runner->failures().size(), 1u);
  EXPECT_NE(runner->failures()[0].why.find("the game client is not connected"), std::string::npos);
}

TEST_F(RunnerTest, AFailedExpectationNamesWhatTheBotSentInstead) {
  load({"player Bob", "Bob whispers sit", "expect the bot sends \"sit\" within 2s",
        "expect the bot whispers Bob \"ok\" within 1s"});
  logIn();
  runner->received("wh Bob no\n\"I will not\n", 100);
  EXPECT_FALSE(runner->finished());
  // Two lines that do not match leave the expectation open; it fails at its deadline, 2s after the
  // login at 0.
  EXPECT_EQ(runner->nextWake(), 2000);
  runner->tick(2000);
  // The next expectation looks only at what came after the failed one.
  runner->received("wh Bob ok\n", 2100);
  ASSERT_TRUE(runner->finished());
  EXPECT_EQ(runner->exitCode(), 1);
  ASSERT_EQ(runner->failures().size(), 1u);
  const auto& f = runner->failures()[0];
  EXPECT_EQ(f.line, 3);
  EXPECT_EQ(f.expected, "expect the bot sends \"sit\" within 2s");
  ASSERT_EQ(f.instead.size(), 2u);
  EXPECT_EQ(Describe(ReadBotLine(f.instead[0].line)), "the bot whispers Bob \"no\"");
  EXPECT_EQ(Describe(ReadBotLine(f.instead[1].line)), "the bot says \"I will not\"");
  EXPECT_EQ(verdicts.front(), "test.txt:3: expect the bot sends \"sit\" within 2s");
}

// The first silence holds at its end, 1000; the second starts there and would last to 2000, but
// the line at 1200 fails it without a tick.
TEST_F(RunnerTest, ExpectNothingFailsOnTheFirstLineAndHoldsOnSilence) {
  load({"player Bob", "expect nothing for 1s", "Bob says hi", "expect nothing for 1s"});
  logIn();
  runner->tick(1000);
  EXPECT_EQ(verdicts.size(), 1u);
  runner->received("\"hello\n", 1200);
  ASSERT_TRUE(runner->finished());
  ASSERT_EQ(runner->failures().size(), 1u);
  EXPECT_EQ(runner->failures()[0].line, 4);
  EXPECT_EQ(runner->failures()[0].instead.size(), 1u);
}

TEST_F(RunnerTest, WaitsTakeTheirTimeAndEveryRunEndsByItsTimeout) {
  load({"timeout 10s", "player Bob", "wait 3s", "Bob says late", "wait 30s"});
  // Waits count from the moment they are reached and the timeout from start(0): the login at 1000
  // puts the end of the 3s wait at 4000, and the 30s wait is cut at 10000, well before 34000.
  logIn(1000);
  EXPECT_EQ(runner->nextWake(), 4000);
  runner->tick(3999);
  EXPECT_EQ(link.sent.find("late"), std::string::npos);
  runner->tick(4000);
  EXPECT_NE(link.sent.find("(Bob: late"), std::string::npos);
  EXPECT_EQ(runner->nextWake(), 10000);
  runner->tick(10000);
  EXPECT_TRUE(runner->finished());
  EXPECT_EQ(runner->exitCode(), 1);
  EXPECT_NE(runner->failures()[0].why.find("did not end within 10s (at test.txt:5)"),
            std::string::npos);
}

TEST_F(RunnerTest, NoBotAndABotThatLeavesBothFail) {
  load({"timeout 5s", "expect the bot says \"hi\"", "expect the bot says \"bye\""});
  runner->tick(5000);
  ASSERT_TRUE(runner->finished());
  EXPECT_EQ(runner->failures()[0].why, "no bot connected within 5s (at test.txt:2)");

  load({"expect the bot says \"hi\"", "expect the bot says \"bye\""});
  logIn();
  runner->closed(300);
  ASSERT_TRUE(runner->finished());
  // The open expectation gets the disconnect as its reason, and the one behind it is reported too
  // instead of being dropped.
  ASSERT_EQ(runner->failures().size(), 2u);
  EXPECT_EQ(runner->failures()[0].why, "the bot disconnected");
  EXPECT_EQ(runner->failures()[1].why, "not reached: the bot had disconnected");
}

TEST_F(RunnerTest, OneBotAtATimeAndAnUnendedLineIsBounded) {
  load({"expect the bot sends \"x*\" within 1s"});
  logIn();
  RecordingLink second;
  EXPECT_FALSE(runner->connected(&second, 10));
  // No line end follows: the runner has to take a long enough run of bytes as a line by itself, or
  // the expectation would stay open.
  runner->received(std::string(70000, 'x'), 20);
  EXPECT_TRUE(runner->finished());
  EXPECT_EQ(runner->exitCode(), 0);
}

TEST_F(RunnerTest, TheWorldCanEndTheConnectionAndTakeTheBotBack) {
  load({"player Bob", "disconnect", "Bob says welcome back"});
  logIn();
  EXPECT_TRUE(link.closed);
  // A step is left that needs a bot, so the run waits for a new login instead of ending with the
  // link.
  EXPECT_FALSE(runner->finished());
  RecordingLink again;
  logIn(500);  // the test's link object is reused for the new session
  EXPECT_NE(link.sent.find("(Bob: welcome back"), std::string::npos);
  EXPECT_TRUE(runner->finished());
  (void)again;
}

}  // namespace
}  // namespace wyrel::sim
