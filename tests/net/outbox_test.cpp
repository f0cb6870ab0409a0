// The effects and the bot's own replies hand everything they send or ask for to the outbox;
// none of them writes to a socket.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../effects/effect_fixture.h"
#include "effects/execute_effect.h"
#include "parser_fixture.h"

namespace wyrel::test {
namespace {

// Takes the commands in place of the session and says what came, in order.
class RecordingOutbox : public Outbox {
 public:
  bool open(Peer peer) const override { return peer == Peer::Server || clientOpen; }
  void send(Peer peer, const std::string& bytes) override {
    got.push_back((peer == Peer::Server ? "S: " : "C: ") + bytes);
  }
  void connect() override { got.emplace_back("connect"); }
  void disconnect() override { got.emplace_back("disconnect"); }
  void reconnect() override { got.emplace_back("reconnect"); }
  bool clientOpen = true;
  std::vector<std::string> got;
};

class OutboxTest : public ParserTest {
 protected:
  OutboxTest() {
    t.connectClient();
    t.bot.outbox = &outbox;
  }
  ~OutboxTest() override { t.bot.outbox = engineOutbox; }

  void Effect(int number, const std::string& rest) {
    std::string line = EffectLine(number, rest);
    ExecuteEffect(t.bot, line, static_cast<std::int16_t>(number));
  }
  // Nothing reached either socket past the outbox.
  void ExpectSocketsUntouched() {
    EXPECT_EQ(t.server.sentText(), "");
    EXPECT_EQ(t.client.sentText(), "");
  }

  Outbox* engineOutbox = t.bot.outbox;
  RecordingOutbox outbox;
};

TEST_F(OutboxTest, TheBotsOwnRepliesAreCommandsAndRequests) {
  outbox.clientOpen = false;  // so that the bot answers the version question itself
  Parse("]q");
  Parse("]-#BA");
  Parse("([ Guard whispers, \"botstat\" to you. ]");
  Parse("([ Guard whispers, \"shut down\" to you. ]");
  Parse("(You have been booted.");
  ASSERT_EQ(outbox.got.size(), 4u);
  EXPECT_EQ(outbox.got[0], "S: rgvstyilixf\n");
  EXPECT_EQ(outbox.got[1].rfind("S: wh Guard This bot runs on", 0), 0u) << outbox.got[1];
  EXPECT_EQ(outbox.got[2], "disconnect");
  EXPECT_EQ(outbox.got[3], "disconnect");
  ExpectSocketsUntouched();
}

TEST_F(OutboxTest, EffectsSendAndAskThroughTheOutboxInTheirOrder) {
  t.bot.profile.logo = false;
  t.bot.script.currentEvent = event::kDisconnected;
  Effect(15, "{a bot}");  // the description
  Effect(0, "");          // reconnect, after the server closed
  Effect(1, "");          // disconnect
  t.bot.script.currentEvent = event::kSpeech;
  Effect(2, "{hello}");  // the console and the game client
  ASSERT_EQ(outbox.got.size(), 4u);
  EXPECT_EQ(outbox.got[0], "S: desc a bot [Tesrin Wyrel]\n");
  EXPECT_EQ(outbox.got[1], "reconnect");
  EXPECT_EQ(outbox.got[2], "disconnect");
  EXPECT_EQ(outbox.got[3], "C: ]-#A#SAAAAAAAA\n(Tesrin Wyrel: hello\n");
  EXPECT_EQ(console().back(), "hello");
  ExpectSocketsUntouched();
}

}  // namespace
}  // namespace wyrel::test
