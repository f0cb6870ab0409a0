#include "effects/outgoing_commands.h"

#include <gtest/gtest.h>

#include <functional>

#include "effect_fixture.h"

namespace wyrel {
namespace {

using test::EffectTest;

class OutgoingCommandsTest : public EffectTest {};

TEST_F(OutgoingCommandsTest, EveryComposerSendsItsCommandOnItsChannel) {
  struct Case {
    const char* what;
    std::function<void(Bot&)> send;
    const char* expected;
  };
  const Case cases[] = {
      {"raw", [](Bot& b) { SendRaw(b, "who"); }, "who\n"},
      {"speech", [](Bot& b) { SendSpeech(b, "hi there"); }, "\"hi there\n"},
      {"onln", [](Bot& b) { SendOnln(b, "Ann"); }, "onln Ann\n"},
      {"eject", [](Bot& b) { SendEject(b, "Ann"); }, "\"eject Ann\n"},
      {"emitloud", [](Bot& b) { SendEmitLoud(b, "boom"); }, "\"emitloud boom\n"},
      {"emit", [](Bot& b) { SendEmit(b, "soft"); }, "\"emit soft\n"},
      {"emote", [](Bot& b) { SendEmote(b, "waves"); }, ":waves\n"},
      {"entrytext", [](Bot& b) { SendEntryText(b, "Welcome"); }, "\"entrytext Welcome\n"},
      {"entrymusic", [](Bot& b) { SendEntryMusic(b, -3); }, "\"entrymusic -3\n"},
      {"give-cookie", [](Bot& b) { SendGiveCookie(b, "Ann"); }, "\"give-cookie Ann\n"},
      {"join", [](Bot& b) { SendJoin(b, "Ann"); }, "join Ann\n"},
      {"look", [](Bot& b) { SendLook(b, "Ann"); }, "\"look Ann\n"},
      {"share", [](Bot& b) { SendShare(b, "Ann"); }, "\"share Ann\n"},
      {"shout", [](Bot& b) { SendShout(b, "hey"); }, "-hey\n"},
      {"summon", [](Bot& b) { SendSummon(b, "Ann"); }, "summon Ann\n"},
      {"unshare", [](Bot& b) { SendUnshare(b, "Ann"); }, "\"unshare Ann\n"},
      {"roll", [](Bot& b) { SendRoll(b, 2, 6); }, "\"roll 2d6\n"},
      {"ROLL", [](Bot& b) { SendRollNumbers(b, 3, 20); }, "\"ROLL 3d20\n"},
      {"cookie alone", [](Bot& b) { SendMakeCookie(b, "Ann", ""); }, "\"make-cookie Ann\n"},
      {"cookie note", [](Bot& b) { SendMakeCookie(b, "Ann", "for you"); },
       "\"make-cookie Ann for you\n"},
      {"whisper", [](Bot& b) { SendWhisper(b, "Ann Lee", "psst hi"); }, "wh Ann|Lee psst hi\n"},
      {"look at", [](Bot& b) { SendLookAt(b, 200, 5); }, "l !% %\n"},
  };
  for (const auto& c : cases) {
    c.send(t.bot);
    EXPECT_EQ(Sent(), c.expected) << c.what;
  }
}

TEST_F(OutgoingCommandsTest, DescriptionCarriesTheSignatureWhereTheLogoFlagSays) {
  t.bot.profile.logo = true;
  SendDesc(t.bot, "A quiet bot.");
  EXPECT_EQ(Sent(), "desc [Tesrin Wyrel] A quiet bot.\n");
  t.bot.profile.logo = false;
  SendDesc(t.bot, "A quiet bot.");
  EXPECT_EQ(Sent(), "desc A quiet bot. [Tesrin Wyrel]\n");
}

// Rows processed in table order: one pass turns [c] into [b], the next into [a], then x.
TEST_F(OutgoingCommandsTest, EachLayerSubstitutesOnceMore) {
  t.bot.variables.set("[a]", "x");
  t.bot.variables.set("[b]", "[a]");
  t.bot.variables.set("[c]", "[b]");
  SendRaw(t.bot, "[c]");
  EXPECT_EQ(Sent(), "[b]\n");
  SendUnshare(t.bot, "[c]");  // speech and raw only
  EXPECT_EQ(Sent(), "\"unshare [a]\n");
  SendEmit(t.bot, "[c]");  // composer, speech and raw
  EXPECT_EQ(Sent(), "\"emit x\n");
  SendMakeCookie(t.bot, "[c]", "[c]");
  EXPECT_EQ(Sent(), "\"make-cookie x x\n");

  // Every other composer: one pass gives [b], two [a], three x.
  struct Case {
    const char* what;
    std::function<void(Bot&)> send;
    const char* expected;
  };
  t.bot.profile.logo = false;
  const Case cases[] = {
      {"speech", [](Bot& b) { SendSpeech(b, "[c]"); }, "\"[a]\n"},
      {"onln", [](Bot& b) { SendOnln(b, "[c]"); }, "onln [a]\n"},
      {"eject", [](Bot& b) { SendEject(b, "[c]"); }, "\"eject x\n"},
      {"emitloud", [](Bot& b) { SendEmitLoud(b, "[c]"); }, "\"emitloud x\n"},
      {"emote", [](Bot& b) { SendEmote(b, "[c]"); }, ":[a]\n"},
      {"entrytext", [](Bot& b) { SendEntryText(b, "[c]"); }, "\"entrytext x\n"},
      {"give-cookie", [](Bot& b) { SendGiveCookie(b, "[c]"); }, "\"give-cookie x\n"},
      {"join", [](Bot& b) { SendJoin(b, "[c]"); }, "join [a]\n"},
      {"look", [](Bot& b) { SendLook(b, "[c]"); }, "\"look x\n"},
      {"share", [](Bot& b) { SendShare(b, "[c]"); }, "\"share x\n"},
      {"shout", [](Bot& b) { SendShout(b, "[c]"); }, "-[a]\n"},
      {"summon", [](Bot& b) { SendSummon(b, "[c]"); }, "summon [a]\n"},
      {"desc", [](Bot& b) { SendDesc(b, "[c]"); }, "desc [a] [Tesrin Wyrel]\n"},
      {"whisper", [](Bot& b) { SendWhisper(b, "[c]", "[c]"); }, "wh [a] [a]\n"},
      {"cookie alone", [](Bot& b) { SendMakeCookie(b, "[c]", ""); }, "\"make-cookie x\n"},
      // The move string is substituted once before it is split into commands.
      {"moves", [](Bot& b) { SendMoves(b, "[c]"); }, "[\nbreath\n]\n"},
  };
  for (const auto& c : cases) {
    c.send(t.bot);
    EXPECT_EQ(Sent(), c.expected) << c.what;
  }

  // The console line and the client's chat line are each substituted once.
  t.connectClient();
  t.bot.script.currentEvent = 4;
  ShowBotMessage(t.bot, "[c]");
  EXPECT_EQ(t.shell.console.back(), "[b]");
  EXPECT_EQ(t.client.sentText(), "]-#A\n(Tesrin Wyrel: [b]\n");
}

TEST_F(OutgoingCommandsTest, MakeCookieTestsTheMessageBeforeSubstitution) {
  t.bot.variables.set("[empty]", "");
  SendMakeCookie(t.bot, "Ann", "[empty]");
  EXPECT_EQ(Sent(), "\"make-cookie Ann \n");
}

TEST_F(OutgoingCommandsTest, MovesBecomeOneCommandPerCharacterInOneSend) {
  struct Case {
    const char* moves;
    const char* expected;
  } cases[] = {
      {"9s", "m 9\nsit\n"},
      {"S", "stand\n"},
      {"0123456789", "m 0\nm 1\nm 2\nm 3\nm 4\nm 5\nm 6\nm 7\nm 8\nm 9\n"},
      {"bdefglSsuw", "breath\ndragon\neagle\nflame\nget\nlie\nstand\nsit\nuse\nwings\n"},
      {"x<", "x\n<\n"},
      {"B", "B\n"},
  };
  for (const auto& c : cases) {
    SendMoves(t.bot, c.moves);
    ASSERT_EQ(t.server.sent.size(), 1u) << c.moves;
    EXPECT_EQ(Sent(), c.expected) << c.moves;
  }
}

TEST_F(OutgoingCommandsTest, MovesThatAreOrBecomeEmptySendNothing) {
  SendMoves(t.bot, "");
  t.bot.variables.set("[none]", "");
  SendMoves(t.bot, "[none]");
  EXPECT_TRUE(t.server.sent.empty());
  t.bot.variables.set("[path]", "13");
  SendMoves(t.bot, "[path]");
  EXPECT_EQ(Sent(), "m 1\nm 3\n");
}

// A socket that records every send it is asked for, whatever its state, so that a sender that
// does not look at the connection shows up.
class EverySendSocket : public test::RecordingSocket {
 public:
  void send(const std::string& bytes) override { attempts.push_back(bytes); }
  std::vector<std::string> attempts;
};

TEST(OutgoingCommandsClosed, NoOperationHandsAnythingToAClosedServerSocket) {
  test::TestBot t;
  EverySendSocket closed;
  t.bot.sckServer = &closed;
  const std::function<void(Bot&)> operations[] = {
      [](Bot& b) { SendRaw(b, "who"); },
      [](Bot& b) { SendSpeech(b, "hi"); },
      [](Bot& b) { SendOnln(b, "Ann"); },
      [](Bot& b) { SendEject(b, "Ann"); },
      [](Bot& b) { SendEmitLoud(b, "boom"); },
      [](Bot& b) { SendEmit(b, "soft"); },
      [](Bot& b) { SendEmote(b, "waves"); },
      [](Bot& b) { SendEntryText(b, "Welcome"); },
      [](Bot& b) { SendEntryMusic(b, 3); },
      [](Bot& b) { SendGiveCookie(b, "Ann"); },
      [](Bot& b) { SendJoin(b, "Ann"); },
      [](Bot& b) { SendLook(b, "Ann"); },
      [](Bot& b) { SendShare(b, "Ann"); },
      [](Bot& b) { SendShout(b, "hey"); },
      [](Bot& b) { SendSummon(b, "Ann"); },
      [](Bot& b) { SendUnshare(b, "Ann"); },
      [](Bot& b) { SendDesc(b, "d"); },
      [](Bot& b) { SendLookAt(b, 200, 5); },
      [](Bot& b) { SendRoll(b, 2, 6); },
      [](Bot& b) { SendRollNumbers(b, 2, 6); },
      [](Bot& b) { SendMakeCookie(b, "Ann", "hi"); },
      [](Bot& b) { SendWhisper(b, "Ann", "hi"); },
      [](Bot& b) { SendMoves(b, "99"); },
  };
  for (const auto& send : operations) send(t.bot);
  EXPECT_TRUE(closed.attempts.empty());
  closed.setState(SocketState::Connected);
  SendRaw(t.bot, "who");
  EXPECT_EQ(closed.attempts, std::vector<std::string>{"who\n"});
}

TEST(OutgoingCommandsClosed, NothingIsSentOrQueuedWhileTheServerIsClosed) {
  test::TestBot t;
  SendRaw(t.bot, "who");
  SendSpeech(t.bot, "hi");
  SendMoves(t.bot, "99");
  SendDesc(t.bot, "d");
  t.connectServer();
  EXPECT_TRUE(t.server.sent.empty());
  SendRaw(t.bot, "who");
  EXPECT_EQ(t.server.sentText(), "who\n");
}

TEST_F(OutgoingCommandsTest, BotMessageGoesToTheConsoleAndToAnAttachedClient) {
  t.bot.game.wyrelColors = "0123456789";
  t.bot.game.wyrelGender = "1";
  t.bot.game.wyrelSpecies = "2";
  t.bot.game.wyrelMarkings = "3";
  t.bot.game.mapName = "Vinca";
  t.bot.script.currentEvent = 4;

  ShowBotMessage(t.bot, "on [map]");
  EXPECT_EQ(t.shell.console, std::vector<std::string>{"on Vinca"});
  EXPECT_TRUE(t.client.sent.empty());

  t.connectClient();
  ShowBotMessage(t.bot, "on [map]");
  EXPECT_EQ(t.client.sentText(), "]-#A0123456789123\n(Tesrin Wyrel: on Vinca\n");
  EXPECT_TRUE(t.server.sent.empty());

  for (std::int16_t event : {2, 3}) {
    t.client.sent.clear();
    t.bot.script.currentEvent = event;
    ShowBotMessage(t.bot, "quiet");
    EXPECT_TRUE(t.client.sent.empty()) << event;
    EXPECT_EQ(t.shell.console.back(), "quiet");
  }
}

// A value with a line break in it (a variable, a data file edited with Unix line ends, chat)
// must not reach the server as a command of its own.
TEST_F(OutgoingCommandsTest, TextFromAParameterEndsAtItsFirstLineBreak) {
  t.bot.variables.set("[lf]", "hi\nquit");
  t.bot.variables.set("[cr]", "hi\rquit");
  t.bot.variables.set("[crlf]", "hi\r\nquit");
  const struct {
    const char* what;
    std::function<void(Bot&)> send;
    const char* expected;
  } cases[] = {
      {"speech", [](Bot& b) { SendSpeech(b, "[lf]"); }, "\"hi\n"},
      {"whisper", [](Bot& b) { SendWhisper(b, "Ann", "[cr]"); }, "wh Ann hi\n"},
      {"emote", [](Bot& b) { SendEmote(b, "[crlf]"); }, ":hi\n"},
      {"raw", [](Bot& b) { SendRaw(b, "say\nquit"); }, "say\n"},
      {"description", [](Bot& b) { SendDesc(b, "[lf]"); }, "desc [Tesrin Wyrel] hi\n"},
      {"moves", [](Bot& b) { SendMoves(b, "9\ns"); }, "m 9\nsit\n"},
  };
  t.bot.profile.logo = true;
  for (const auto& c : cases) {
    t.logs.clear();
    c.send(t.bot);
    EXPECT_EQ(Sent(), c.expected) << c.what;
    if (std::string(c.what) != "moves") {
      EXPECT_EQ(t.logs.size(), 1u) << c.what;
    }
  }
  // The login keeps its own two lines.
  SendRawVerbatim(t.bot, "connect A b\ncolor x");
  EXPECT_EQ(Sent(), "connect A b\ncolor x\n");
}

TEST_F(OutgoingCommandsTest, ABotMessageToTheGameClientIsOneChatLine) {
  t.connectClient();
  t.bot.variables.set("[lf]", "hi\n]-#Bevil");
  ShowBotMessage(t.bot, "[lf]");
  EXPECT_EQ(t.client.sentText().find("evil"), std::string::npos) << t.client.sentText();
}

}  // namespace
}  // namespace wyrel
