/*
 * Drives a bot's session through socket, shell, folder and process doubles and checks what reaches
 * each peer, which script events fire and what state remains. Bytes delivered to one socket are
 * cut into lines, each line may change the game state and run script effects, and what is passed
 * on turns up in the other socket's sent list. The recording handlers note those effects and can
 * call back into the session from inside one, which is how the tests produce receptions and
 * disconnects in the middle of a line. The session has to be attached before a delivery means
 * anything, and a socket's state has to be set before the matching callback is called by hand.
 */
#include "net/session.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "doubles.h"
#include "script/events.h"
#include "text/text.h"

namespace wyrel::test {
namespace {

// Every event the session raises, seen through one effect line per event.
const std::vector<std::string> kEventScript = {
    "WSPK 01.00 Wyrel",
    "(0:1) connected",
    "(5:1) e2",
    "(0:2) disconnected",
    "(5:1) e3",
    "(0:35) online",
    "(5:1) e36",
    "(0:46) typed after &",
    "(5:1) e47",
    "*Endtriggers* 9999 *Endtriggers*",
    "",
};

// Records the text of each effect line the script runs. An event's number is one above its cause
// in the script, so "(0:35)" runs the effect named e36.
class Handlers : public RecordingHandlers {
 public:
  // The event is recorded before onEffect runs, so a callback that delivers or disconnects again
  // still leaves the events in the order they began. The callback runs inside the line being
  // handled, not after it.
  void executeEffect(std::string& line, std::int16_t number) override {
    RecordingHandlers::executeEffect(line, number);
    // The prefix "(5:1) " is six characters long, so "(5:1) e36" leaves "e36". A shorter effect
    // line would make substr throw, so scripts used with these handlers must keep that form.
    events.push_back(line.substr(6));
    if (onEffect) onEffect(line.substr(6));
  }
  std::vector<std::string> events;
  std::function<void(const std::string&)> onEffect;
};

class SessionTest : public ::testing::Test {
 protected:
  // The bot keeps pointers to members of this fixture, so they must live as long as the bot is
  // used. AttachSession comes last and ties the sockets of this bot to the session.
  SessionTest() {
    t.bot.handlers = &handlers;
    t.setScript(kEventScript);
    t.bot.traceSink = [this](const std::string& m) { traces.push_back(m); };
    AttachSession(t.bot);
  }

  std::string clientText() const { return t.client.sentText(); }
  std::string serverText() const { return t.server.sentText(); }

  TestBot t;
  Handlers handlers;
  std::vector<std::string> traces;
};

// --- Server lines -------------------------------------------------------------------------

TEST_F(SessionTest, ServerLinesOfOneReceptionAreParsedAndPassedOnInOnePiece) {
  t.connectServer();
  t.connectClient();
  t.server.deliver("]%1Alice\n]%1Bob\n");
  EXPECT_EQ(handlers.events, (std::vector<std::string>{"e36", "e36"}));
  EXPECT_EQ(t.bot.game.onlineName, "Bob");
  // One entry in sent means one send: the lines of a reception are gathered and go out together,
  // not line by line.
  ASSERT_EQ(t.client.sent.size(), 1u);
  EXPECT_EQ(t.client.sent[0], "]%1Alice\n]%1Bob\n");
}

// One notification handles a bounded number of lines and leaves the rest for the next turn of
// the event loop, in order, with a line cut at the end completed as ever.
TEST_F(SessionTest, AReceptionOfManyLinesIsHandledOverSeveralTurns) {
  t.connectServer();
  t.connectClient();
  // Ten full shares and three lines more need eleven turns, which is the number of notifications
  // expected below. A count that was an exact multiple would not show the short last turn.
  const std::size_t lines = 10 * kLinesPerTurn + 3;
  std::string bytes;
  for (std::size_t i = 0; i < lines; ++i) bytes += "]%1P" + std::to_string(i) + "\n";
  // The unfinished "]%1La" must neither be parsed nor passed on yet, so the client has received
  // exactly the complete lines at this point.
  t.server.deliver(bytes + "]%1La");
  EXPECT_EQ(handlers.events.size(), lines);
  EXPECT_EQ(t.server.notifications, 11u) << "a turn for each bounded share of the lines";
  EXPECT_EQ(clientText(), bytes);
  EXPECT_EQ(t.bot.game.onlineName, "P" + std::to_string(lines - 1));
  EXPECT_TRUE(t.bot.session.server.held.empty());
  t.server.deliver("st\n");
  EXPECT_EQ(t.bot.game.onlineName, "Last");
  EXPECT_EQ(clientText(), bytes + "]%1Last\n");
}

TEST_F(SessionTest, ServerLineCutByTheNetworkIsCompletedByTheNextReception) {
  t.connectServer();
  t.connectClient();
  t.server.deliver("]%1Al");
  EXPECT_TRUE(handlers.events.empty());
  EXPECT_TRUE(t.client.sent.empty());
  // This piece ends one line and begins the next, so the kept tail has to be joined in front and
  // then replaced by "]%1B". The two deliveries after it add to the tail and finally close the
  // line.
  t.server.deliver("ice\n]%1B");
  t.server.deliver("ob");
  t.server.deliver("\n");
  EXPECT_EQ(handlers.events, (std::vector<std::string>{"e36", "e36"}));
  EXPECT_EQ(t.bot.game.onlineName, "Bob");
  EXPECT_EQ(clientText(), "]%1Alice\n]%1Bob\n");
}

TEST_F(SessionTest, ServerLinesArePassedOnWhateverTheLineIs) {
  t.connectServer();
  t.connectClient();
  // Empty lines, unknown forms, carriage returns: the client sees exactly what came.
  const std::string bytes = "\n\nzzz unknown\r\n]qq\n(text\n";
  t.server.deliver(bytes);
  EXPECT_EQ(clientText(), bytes);
}

TEST_F(SessionTest, ServerLinesWithoutClientAreOnlyParsed) {
  t.connectServer();
  t.server.deliver("]%1Alice\n");
  EXPECT_EQ(t.bot.game.onlineName, "Alice");
  EXPECT_TRUE(t.client.sent.empty());
}

TEST_F(SessionTest, ReceptionOnClosedServerSocketIsIgnored) {
  t.connectClient();
  // The server double was not connected, so these bytes are neither parsed nor kept as a tail that
  // could spoil a later connection.
  t.server.deliver("]%1Alice\n");
  EXPECT_TRUE(handlers.events.empty());
  EXPECT_TRUE(t.client.sent.empty());
  EXPECT_TRUE(t.bot.session.server.tail.empty());
}

TEST_F(SessionTest, OverlongServerLineIsParsedCutAndPassedOnWhole) {
  t.connectServer();
  t.connectClient();
  // The line is longer than the tail the session may hold, and its newline has not come yet. The
  // parser gets the head as soon as the bound is passed, while the client receives the full text
  // piece by piece.
  const std::string body(kMaxLineTail + 5000, 'x');
  t.server.deliver("]%1" + body.substr(0, 40000));
  t.server.deliver(body.substr(40000));
  // Past the bound the parser has seen the head; the bot holds nothing more.
  EXPECT_EQ(handlers.events.size(), 1u);
  // The bound counts the whole line, and "]%1" takes three characters of it, which leaves
  // kMaxLineTail - 3 for the name.
  EXPECT_EQ(t.bot.game.onlineName, std::string(kMaxLineTail - 3, 'x'));
  EXPECT_TRUE(t.bot.session.server.tail.empty());
  // "yz" still belongs to the overlong line: it is passed on but not parsed, so the second event
  // comes from Carol. Treating it as a new line would give the parser the middle of a text.
  t.server.deliver("yz\n]%1Carol\n");
  EXPECT_EQ(handlers.events.size(), 2u);
  EXPECT_EQ(t.bot.game.onlineName, "Carol");
  EXPECT_EQ(clientText(), "]%1" + body + "yz\n]%1Carol\n");
}

TEST_F(SessionTest, OverlongLineReadsTheSameWhenItArrivesWhole) {
  t.connectServer();
  t.connectClient();
  // Here the line arrives with its newline in one piece, so no tail is ever kept. The cut must
  // still fall at the same place, or the script would see a different name depending on how the
  // network split the bytes.
  const std::string line = "]%1" + std::string(kMaxLineTail + 10, 'y');
  t.server.deliver(line + "\n");
  EXPECT_EQ(t.bot.game.onlineName, std::string(kMaxLineTail - 3, 'y'));
  EXPECT_EQ(clientText(), line + "\n");
}

TEST_F(SessionTest, TailOfExactlyTheBoundIsKeptWhole) {
  t.connectServer();
  // Three characters of marker and kMaxLineTail - 3 of name make exactly the bound. The bound is
  // inclusive: the line waits whole for its newline and then loses nothing.
  const std::string line = "]%1" + std::string(kMaxLineTail - 3, 'z');
  t.server.deliver(line);
  EXPECT_EQ(t.bot.session.server.tail.size(), kMaxLineTail);
  t.server.deliver("\n");
  EXPECT_EQ(t.bot.game.onlineName, line.substr(3));
}

TEST_F(SessionTest, NewServerConnectionForgetsTheOldTail) {
  t.connectServer();
  t.server.deliver("]%1Old");
  // Without clearing the tail, the next bytes would be joined to it as "]%1Old]%1New" and the name
  // would read "Old]%1New".
  OnServerConnected(t.bot);
  t.server.deliver("]%1New\n");
  EXPECT_EQ(t.bot.game.onlineName, "New");
}

TEST_F(SessionTest, ReceptionDuringALineWaitsForTheLinesBeforeIt) {
  t.connectServer();
  t.connectClient();
  std::vector<std::string> seen;
  bool delivered = false;
  // The inner delivery happens while Alice's line is still being handled. It has to queue behind
  // Bob, which came in the same reception as Alice; handling it at once would give Alice, Carol,
  // Bob to the script and to the client.
  handlers.onEffect = [&](const std::string&) {
    seen.push_back(t.bot.game.onlineName);
    // The flag stops the callback from delivering again for Bob and for Carol, which would not
    // end.
    if (!delivered) {
      delivered = true;  // as if a box let the next notification in
      t.server.deliver("]%1Carol\n");
    }
  };
  t.server.deliver("]%1Alice\n]%1Bob\n");
  EXPECT_EQ(seen, (std::vector<std::string>{"Alice", "Bob", "Carol"}));
  EXPECT_EQ(clientText(), "]%1Alice\n]%1Bob\n]%1Carol\n");
}

TEST_F(SessionTest, ConnectionRenewedDuringAReceptionStartsWithoutTheOldTail) {
  t.connectServer();
  handlers.onEffect = [&](const std::string& e) {
    // The new connection raises an event of its own, and the line "New" raises e36 again. Checking
    // both the event and the name renews the connection a single time.
    if (e != "e36" || t.bot.game.onlineName != "Alice") return;
    // A box let the next connection open and its first line arrive.
    OnServerConnected(t.bot);
    t.server.deliver("]%1New\n");
  };
  t.server.deliver("]%1Alice\n]%1Old");
  // "]%1Old" was received on the former connection, so it must not be stored once the outer
  // reception goes on; it would be put in front of the new connection's lines.
  EXPECT_EQ(t.bot.game.onlineName, "New");
  EXPECT_TRUE(t.bot.session.server.tail.empty());
}

TEST_F(SessionTest, DisconnectInsideAReceptionDropsWhatIsLeft) {
  t.connectServer();
  t.connectClient();
  // Disconnect raises e3, which comes through this same callback, so it is called for e36 alone.
  // Alice's line does not reach the client either, because that socket is closed before the line
  // is passed on.
  handlers.onEffect = [&](const std::string& e) {
    if (e == "e36") Disconnect(t.bot);
  };
  t.server.deliver("]%1Alice\n]%1Part");
  EXPECT_TRUE(t.client.sent.empty());
  EXPECT_TRUE(t.bot.session.server.tail.empty());
}

// One side ends while a line of the other side's reception is being handled (a box let the
// notification in): the lines that came before it still reach the side that is left.
TEST_F(SessionTest, LinesBeforeTheOtherSideEndedStillReachTheSideThatIsLeft) {
  // Each row ends one side from inside the second line's event, when the first line has been
  // handled but may not have been sent. In the client rows the speech lines starting with "& are
  // held back as usual, so just "m 1" and "m 2" are expected; "m 2" shows that lines after the end
  // are still handled.
  const struct {
    const char* name;
    bool fromServer;
    const char* bytes;
    const char* event;  // the end comes on the second line's event
    std::function<void(TestBot&)> end;
    const char* passed;
  } cases[] = {
      {"server error", true, "]%1Alice\n]%1Bob\n", "e36",
       [](TestBot& b) {
         b.server.setState(SocketState::Closed);
         OnServerError(b.bot, 10054, "reset", 10054, "sckServer");
       },
       "]%1Alice\n]%1Bob\n"},
      {"server closed", true, "]%1Alice\n]%1Bob\n", "e36",
       [](TestBot& b) {
         b.server.setState(SocketState::Closed);
         OnServerClosed(b.bot);
       },
       "]%1Alice\n]%1Bob\n"},
      {"client closed", false, "m 1\n\"&one\n\"&two\nm 2\n", "e47",
       [](TestBot& b) {
         b.client.setState(SocketState::Closed);
         OnClientClosed(b.bot);
       },
       "m 1\nm 2\n"},
      {"client error", false, "m 1\n\"&one\n\"&two\nm 2\n", "e47",
       [](TestBot& b) { OnClientError(b.bot, 10053, "abort", 10053, "sckClient"); }, "m 1\nm 2\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The doubles are shared by the rows and keep what they recorded, so the lists are emptied
    // before the next comparison.
    t.server.sent.clear();
    t.client.sent.clear();
    t.connectServer();
    t.connectClient();
    int seen = 0;
    bool ended = false;
    handlers.onEffect = [&](const std::string& e) {
      // The count goes up just for the event of this row, because the comparison before it ends
      // the condition early. Other events, such as the one a closing server raises, do not move
      // the moment at which the side ends.
      if (e != c.event || ++seen != 2) return;
      ended = true;
      c.end(t);
    };
    (c.fromServer ? t.server : t.client).deliver(c.bytes);
    EXPECT_TRUE(ended);
    EXPECT_EQ(c.fromServer ? clientText() : serverText(), c.passed);
  }
}

// --- Client lines -------------------------------------------------------------------------

struct ClientLineCase {
  std::string line;
  bool passed;
  // Expected state after the line, in the order the rows fill it. Empty means untouched, since the
  // test starts from a fresh bot.
  std::string name, colors, gender, species, markings, desc, message, panel1;
};

// GoogleTest finds this overload by its name and argument type and uses it to show the parameter;
// without it a failing row would be printed as raw bytes.
void PrintTo(const ClientLineCase& c, std::ostream* os) {
  *os << '"' << c.line << '"';
}

class ClientLineTest : public SessionTest, public ::testing::WithParamInterface<ClientLineCase> {};

TEST_P(ClientLineTest, SetsTheBotsFieldsAndDecidesWhetherToPass) {
  const ClientLineCase& c = GetParam();
  t.connectServer();
  // Called directly, without a reception, so the result itself is checked: true means the caller
  // should pass the line on, false that it is held back.
  EXPECT_EQ(ProcessClientLine(t.bot, c.line), c.passed);
  const GameState& g = t.bot.game;
  EXPECT_EQ(g.wyrelName, c.name);
  EXPECT_EQ(g.wyrelColors, c.colors);
  EXPECT_EQ(g.wyrelGender, c.gender);
  EXPECT_EQ(g.wyrelSpecies, c.species);
  EXPECT_EQ(g.wyrelMarkings, c.markings);
  EXPECT_EQ(g.wyrelDesc, c.desc);
  EXPECT_EQ(g.messageText, c.message);
  EXPECT_EQ(t.shell.panels[0], c.panel1);
}

// "color 0123456789ABCrest" shows the split: ten characters of colours, then one each for gender,
// species and markings, with the rest ignored. Shorter values fill what they can. Commands match
// in either case and need the space after them, so "desc" alone passes as an unknown line. A bar
// in the name stays in the state but is shown as a space in the panel.
INSTANTIATE_TEST_SUITE_P(
    Lines, ClientLineTest,
    ::testing::Values(
        ClientLineCase{"connect Some|Body s3cret", true, "Some|Body", "", "", "", "", "", "",
                       "Some Body"},
        ClientLineCase{"CONNECT Loud pw", true, "Loud", "", "", "", "", "", "", "Loud"},
        ClientLineCase{"connect Lonely", true, "Lonely", "", "", "", "", "", "", "Lonely"},
        ClientLineCase{"connect ", true, "", "", "", "", "", "", "", ""},
        ClientLineCase{"color 0123456789ABCrest", true, "", "0123456789", "A", "B", "C", "", "",
                       ""},
        ClientLineCase{"color short", true, "", "short", "", "", "", "", "", ""},
        ClientLineCase{"Desc of me", false, "", "", "", "", "", "of me", "", ""},
        ClientLineCase{"\"&hello there", false, "", "", "", "", "", "", "hello there", ""},
        ClientLineCase{"\"&", false, "", "", "", "", "", "", "", ""},
        ClientLineCase{"\"hello", true, "", "", "", "", "", "", "", ""},
        ClientLineCase{"&hello", true, "", "", "", "", "", "", "", ""},
        ClientLineCase{"desc", true, "", "", "", "", "", "", "", ""},
        ClientLineCase{"", true, "", "", "", "", "", "", "", ""}));

TEST_F(SessionTest, ClientDescLineIsReplacedByTheBotsDescription) {
  t.connectServer();
  // The logo setting decides on which side of the text the tag stands: off puts it behind, on puts
  // it in front, as the stand-alone login below expects.
  t.bot.profile.logo = false;
  // False means that the original line must not be passed on too; the bot has already sent its own
  // version.
  EXPECT_FALSE(ProcessClientLine(t.bot, "desc A quiet fox"));
  EXPECT_EQ(serverText(), "desc A quiet fox [Tesrin Wyrel]\n");
}

TEST_F(SessionTest, AmpersandSpeechRaisesEvent47AndIsHeldBack) {
  t.connectServer();
  t.connectClient();
  t.client.deliver("\"&hello\n");
  EXPECT_EQ(handlers.events, std::vector<std::string>{"e47"});
  EXPECT_EQ(t.bot.game.messageText, "hello");
  EXPECT_TRUE(t.server.sent.empty());
}

TEST_F(SessionTest, ClientReceptionPassesItsLinesOnInOnePiece) {
  t.connectServer();
  t.connectClient();
  // The middle line is held back, and the lines around it still go out as one send.
  t.client.deliver("connect Fox pw\n\"&note\nm 7\n");
  ASSERT_EQ(t.server.sent.size(), 1u);
  EXPECT_EQ(t.server.sent[0], "connect Fox pw\nm 7\n");
  EXPECT_EQ(t.bot.game.wyrelName, "Fox");
}

TEST_F(SessionTest, WhatALineSendsItselfNeverOvertakesTheLinesBeforeIt) {
  // A game client sends its login, colours and description in one burst: the server must see
  // the login first, as it would without the bot in between.
  t.connectServer();
  t.connectClient();
  t.bot.profile.logo = false;
  t.client.deliver("connect Fox pw\ncolor 0123456789abc\ndesc A fox\nm 7\n");
  // The desc line sends its own text while it is handled, so the two lines gathered before it must
  // be flushed first. That is why one burst becomes three sends instead of one.
  EXPECT_EQ(t.server.sent, (std::vector<std::string>{"connect Fox pw\ncolor 0123456789abc\n",
                                                     "desc A fox [Tesrin Wyrel]\n", "m 7\n"}));

  // The same holds towards the client: a message a line's script shows comes after the lines
  // the server sent before that line.
  t.setScript(
      {"WSPK 01.00 Wyrel", "(0:35) online", "(5:2) {hi}", "*Endtriggers* 9999 *Endtriggers*", ""});
  // The recording handlers only note effects. The engine's own handlers are needed here so that
  // the script really shows its message.
  t.bot.handlers = t.bot.engineHandlers();
  t.server.deliver("first\n]%1Fox\nlast\n");
  const std::string sent = clientText();
  EXPECT_LT(sent.find("first\n"), sent.find("(Tesrin Wyrel: hi"));
  // The message also comes before the line that raised it, because a line is passed on after its
  // events have run.
  EXPECT_LT(sent.find("(Tesrin Wyrel: hi"), sent.find("]%1Fox\n"));
}

TEST_F(SessionTest, ClientLineCutByTheNetworkIsCompletedByTheNextReception) {
  t.connectServer();
  t.connectClient();
  t.client.deliver("desc hal");
  EXPECT_TRUE(t.server.sent.empty());
  // The first piece ends the description begun before, and "m " starts a new tail, so both a line
  // the bot rewrites and one it passes on are seen cut.
  t.client.deliver("f a line\nm ");
  t.client.deliver("3\n");
  EXPECT_EQ(t.bot.game.wyrelDesc, "half a line");
  EXPECT_EQ(serverText(), "desc half a line [Tesrin Wyrel]\nm 3\n");
}

TEST_F(SessionTest, OverlongClientLineFollowsTheDecisionOnItsHead) {
  t.connectServer();
  t.connectClient();
  // An ordinary speech line past the bound: its head is judged as one to pass, so the remainder
  // follows it and the server gets the full text.
  const std::string speech = "\"" + std::string(kMaxLineTail + 100, 's');
  t.client.deliver(speech.substr(0, 50000));
  t.client.deliver(speech.substr(50000) + "\n");
  EXPECT_EQ(serverText(), speech + "\n");

  t.server.sent.clear();
  // The head of this line says hold back, so nothing of it may reach the server, not even the part
  // that arrives after the decision. The marker takes two characters of the bound, which leaves
  // kMaxLineTail - 2 for the message.
  const std::string held = "\"&" + std::string(kMaxLineTail + 100, 'h');
  t.client.deliver(held.substr(0, 50000));
  t.client.deliver(held.substr(50000));
  t.client.deliver("\nm 1\n");
  EXPECT_EQ(t.bot.game.messageText, std::string(kMaxLineTail - 2, 'h'));
  EXPECT_EQ(serverText(), "m 1\n");
}

TEST_F(SessionTest, ClientLinesWithoutServerAreDropped) {
  t.connectClient();
  // The server is not being connected here, so there is nothing to wait for and the line goes.
  // While a connection is under way, lines are kept instead, as the held-line tests show.
  t.client.deliver("m 1\n");
  EXPECT_TRUE(t.server.sent.empty());
}

// --- A peer that does not read ------------------------------------------------------------

// Back-pressure: once more than the bound waits for a peer, the bot stops reading from the side
// that feeds it, and reads on when that has drained. Nothing is lost and the order holds.
TEST_F(SessionTest, ASlowClientStopsTheServerReadingUntilItHasDrained) {
  t.bot.settings.backlogBytes = 100;
  t.connectServer();
  t.connectClient();
  t.server.deliver("]%1Alice\n");
  EXPECT_TRUE(t.server.reading);
  t.client.waiting = 200;  // the client stopped reading
  // Bob's line is still handled and passed on; the backlog of 200 against a bound of 100 stops the
  // reading after it, not before.
  t.server.deliver("]%1Bob\n");
  EXPECT_FALSE(t.server.reading);
  t.server.deliver("]%1Carol\n]%1Dan\n");
  EXPECT_TRUE(t.server.holding()) << "read while the client cannot take more";
  EXPECT_EQ(handlers.events.size(), 2u);
  EXPECT_EQ(clientText(), "]%1Alice\n]%1Bob\n");

  // The argument is the amount left waiting, not the amount taken: 150 is still above 100, while
  // 40 below lets the reading go on.
  t.client.drain(150);  // still past the bound
  EXPECT_TRUE(t.server.holding());
  t.client.drain(40);
  EXPECT_TRUE(t.server.reading);
  EXPECT_FALSE(t.server.holding());
  EXPECT_EQ(handlers.events.size(), 4u);
  EXPECT_EQ(t.bot.game.onlineName, "Dan");
  // The lines that waited in the socket are handled in their old order, without a further delivery
  // from the server.
  EXPECT_EQ(clientText(), "]%1Alice\n]%1Bob\n]%1Carol\n]%1Dan\n");
}

TEST_F(SessionTest, AServerThatDoesNotReadTheAnswersIsNotReadEither) {
  // Alone, the bot's own answers are what waits: a server that sends "]q" lines and never
  // reads is not read from until it does.
  t.bot.settings.backlogBytes = 1000;
  t.connectServer();
  t.server.deliver("]qa\n");
  EXPECT_TRUE(t.server.reading);
  // No client is attached, so the backlog that counts is the one towards the server itself. 1001
  // is one byte past the bound.
  t.server.waiting = 1001;
  t.server.deliver("]qb\n");
  EXPECT_FALSE(t.server.reading);
  // Taken after the answer to "]qb", so that the next line can be shown to stay unanswered until
  // the server has drained.
  const std::size_t answers = t.server.sent.size();
  t.server.deliver("]qc\n");
  EXPECT_EQ(t.server.sent.size(), answers);
  t.server.drain(0);
  EXPECT_TRUE(t.server.reading);
  EXPECT_GT(t.server.sent.size(), answers);
  EXPECT_FALSE(t.server.holding());
}

TEST_F(SessionTest, TheBotsOwnSendsToTheServerAreNotHeldBackByASlowClient) {
  t.bot.settings.backlogBytes = 10;
  t.bot.profile.logo = false;
  // The script answers the online line with a description, a send that goes to the server and not
  // to the blocked client.
  t.setScript({"WSPK 01.00 Wyrel", "(0:35) online", "(5:15) {hello}",
               "*Endtriggers* 9999 *Endtriggers*", ""});
  t.bot.handlers = t.bot.engineHandlers();
  t.connectServer();
  t.connectClient();
  t.client.waiting = 1u << 20;
  t.server.deliver("]%1Alice\n");
  EXPECT_EQ(serverText(), "desc hello [Tesrin Wyrel]\n");
  // The two directions are stopped separately: the slow client halts reading from the server,
  // while what the client sends is still read, since the server takes its bytes.
  EXPECT_FALSE(t.server.reading);
  // The client side is read as before: the server takes what the bot sends it.
  t.client.deliver("m 1\n");
  EXPECT_EQ(serverText(), "desc hello [Tesrin Wyrel]\nm 1\n");
}

TEST_F(SessionTest, ReadingResumesWhenTheSlowSideGoes) {
  const struct {
    const char* name;
    std::function<void(TestBot&)> end;
  } cases[] = {
      {"client closed",
       [](TestBot& b) {
         b.client.setState(SocketState::Closed);
         OnClientClosed(b.bot);
       }},
      {"stand-alone mode", [](TestBot& b) { StandAloneMode(b.bot); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t.bot.settings.backlogBytes = 10;
    t.connectServer();
    t.connectClient();
    // One byte past the bound of 10. Alice's line is handled and then stops the reading, so Bob's
    // stays in the socket until the client is gone.
    t.client.waiting = 11;
    t.server.deliver("]%1Alice\n");
    t.server.deliver("]%1Bob\n");
    ASSERT_TRUE(t.server.holding());
    c.end(t);
    EXPECT_TRUE(t.server.reading);
    EXPECT_FALSE(t.server.holding());
    // Bob's line can be handled just by a renewed read, so this shows that the end of the client
    // really set the reading going again.
    EXPECT_EQ(t.bot.game.onlineName, "Bob");
    // The double keeps its backlog across the rows, and the next row has to start with a client
    // that is not yet behind.
    t.client.waiting = 0;
  }
}

// --- Client lines while the server connection is being made ----------------------------

class HeldClientLinesTest : public SessionTest {
 protected:
  // The profile value 1 means a game client logs in. Its request makes the session connect the
  // server, and the fixture leaves that attempt unfinished, so each test begins with a client
  // present and a server still connecting.
  HeldClientLinesTest() {
    t.bot.profile.connectClient = 1;
    t.bot.profile.logo = false;
    t.client.listen();
    t.client.listener()->onConnectionRequest(1);  // connects the server
  }
  void serverConnects() {
    // The state is set before the callback, because the session sends the held lines from within
    // it and needs an open socket by then.
    t.server.setState(SocketState::Connected);
    t.server.listener()->onConnect();
  }
  void serverFails() {
    t.server.listener()->onError(10061, "Connection refused", 10061, "sckServer");
  }
};

TEST_F(HeldClientLinesTest, AreHandledAndSentOnceTheServerIsConnected) {
  ASSERT_EQ(t.server.state(), SocketState::Connecting);
  // The last "m" has no newline, so both whole lines and a cut one must survive the wait; " 2"
  // below completes it.
  t.client.deliver("connect Fox pw\ncolor 0123456789abc\n\"&hi\nm 1\nm");
  // Nothing is read yet: the connection's own reset must not undo what these lines set.
  EXPECT_TRUE(handlers.events.empty());
  EXPECT_EQ(t.bot.game.wyrelName, "");
  t.client.deliver(" 2\ndesc A fox\n");
  serverConnects();
  // The connection's event comes first and the held speech after it. In the other order the reset
  // on connecting would wipe the name and message checked next.
  EXPECT_EQ(handlers.events, (std::vector<std::string>{"e2", "e47"}));
  EXPECT_EQ(t.bot.game.wyrelName, "Fox");
  EXPECT_EQ(t.bot.game.messageText, "hi");
  EXPECT_EQ(serverText(),
            "connect Fox pw\ncolor 0123456789abc\nm 1\nm 2\ndesc A fox [Tesrin Wyrel]\n");
  t.client.deliver("m 3\n");
  EXPECT_EQ(t.server.sent.back(), "m 3\n");
}

TEST_F(HeldClientLinesTest, AreHeldWithinTheBoundAndNoneIsLost) {
  t.bot.settings.backlogBytes = 20;
  std::string all;
  for (int i = 0; i < 30; ++i) {
    const std::string line = "m " + std::to_string(i) + "\n";
    all += line;
    t.client.deliver(line);
  }
  EXPECT_FALSE(t.client.reading);
  EXPECT_TRUE(t.client.holding()) << "the rest waits in the socket";
  // The bound may be passed by the delivery that crosses it. The longest line here, such as "m 10"
  // with its newline, has five bytes, hence 20 + 5.
  EXPECT_LE(t.bot.session.client.held.size(), 20u + 5u);
  serverConnects();
  EXPECT_TRUE(t.client.reading);
  // What was held in the session goes out before what stayed in the socket, or the thirty lines
  // would not come out in order.
  EXPECT_EQ(serverText(), all);
}

TEST_F(HeldClientLinesTest, AFailedConnectionSaysHowManyWereNotDelivered) {
  // The unfinished "m" of the second row counts as a line, which makes three. In the third row,
  // pieces of four bytes meet a bound of 5: after the second, 8 bytes are held and reading stops.
  // The third line is still in the socket, not counted, so the message can say no more than "at
  // least 2".
  const struct {
    const char* bytes;
    std::size_t bound;
    const char* console;
  } cases[] = {
      {"m 1\n", 1000, "1 line from the game client was not delivered"},
      {"m 1\nm 2\nm", 1000, "3 lines from the game client were not delivered"},
      {"m 1\nm 2\nm 3\n", 5, "at least 2 lines from the game client were not delivered"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    t.bot.settings.backlogBytes = c.bound;
    t.shell.console.clear();
    // The failure at the end of a row leaves the double unconnected, so the next row has to start
    // a new attempt before its lines can be held.
    t.server.connect("127.0.0.1", 6500);
    const std::string bytes = c.bytes;
    // Four bytes are one complete line here, so the bound is tested after each line instead of
    // once for the whole text.
    for (std::size_t i = 0; i < bytes.size(); i += 4) t.client.deliver(bytes.substr(i, 4));
    serverFails();
    // The system's line, the same in words, then what was lost.
    ASSERT_EQ(t.shell.console.size(), 3u);
    EXPECT_EQ(t.shell.console[2], std::string(c.console) + ": the game server connection failed.");
    EXPECT_TRUE(t.client.reading);
    // What comes later is read as usual; the rest of a line cut among the held ones goes with
    // them.
    t.client.deliver(" rest\n\"&later\n");
    // After the cut "m", the bytes " rest" are the end of a lost line and must not be read as a
    // new one. The speech after the newline shows that normal reading starts again at the next
    // line.
    EXPECT_EQ(t.bot.game.messageText, "later");
    EXPECT_TRUE(t.server.sent.empty());
    t.bot.game.messageText.clear();
  }
}

// --- Server connection and stand-alone login ----------------------------------------------

class LoginTest : public SessionTest {
 protected:
  // Writes the character file into the test's folder and points the profile at it, so it has to be
  // called before the login.
  void writeCharacter(const std::string& name, const std::string& bytes) {
    t.folder.write(name, bytes);
    t.bot.profile.setFurcadiaCharacter((t.folder.path() / name).string());
  }
  // The socket must already count as connected when the callback runs, because the stand-alone
  // login is sent from inside it.
  void connect() {
    t.connectServer();
    t.server.listener()->onConnect();
  }
};

TEST_F(LoginTest, StandAloneLoginSendsTheCharacterThenRaisesEvent2) {
  // The value starts after the first equals sign, so the password keeps its own. Carriage returns
  // are dropped, a line without an equals sign is ignored, and the colours are cut to ten
  // characters. Each digit of spec becomes the character that many places after the space: 105
  // gives "!", a space and "%".
  writeCharacter("fox.ini",
                 "Name=Some|Body\r\npassword=s3cr=t\r\ndesc=A [quiet] fox\r\n"
                 "colors=0123456789extra\r\nspec=105\r\nnoise\r\n");
  t.bot.profile.connectClient = 0;
  t.bot.profile.logo = true;
  std::vector<std::string> sentAtEvent;
  // Copies what had been sent when the event ran. Comparing it with the final list shows that the
  // script can count on the login being out already.
  handlers.onEffect = [&](const std::string&) { sentAtEvent = t.server.sent; };
  connect();
  ASSERT_EQ(t.server.sent.size(), 2u);
  EXPECT_EQ(t.server.sent[0], "connect Some|Body s3cr=t\ncolor 0123456789! %\n\n");
  EXPECT_EQ(t.server.sent[1], "desc [Tesrin Wyrel] A [quiet] fox\n");
  EXPECT_EQ(handlers.events, std::vector<std::string>{"e2"});
  EXPECT_EQ(sentAtEvent, t.server.sent);
  EXPECT_EQ(t.shell.panels[0], "Some Body");
  EXPECT_EQ(t.bot.game.wyrelPassword, "s3cr=t");
}

TEST_F(LoginTest, EveryConnectClientValueButOneLogsInAlone) {
  writeCharacter("fox.ini", "name=Fox\npassword=pw\n");
  // Just the value 1 leaves the login to the game client; the other values, negative ones
  // included, log in from the character file.
  for (const std::int16_t mode : {0, 2, -1, 1}) {
    SCOPED_TRACE(mode);
    t.server.sent.clear();
    t.bot.profile.connectClient = mode;
    connect();
    if (mode == 1) {
      EXPECT_TRUE(t.server.sent.empty());
    } else {
      ASSERT_FALSE(t.server.sent.empty());
      // Searching backwards from position 0 can match only at the start, so this tests the prefix
      // and leaves the colours open.
      EXPECT_EQ(t.server.sent[0].rfind("connect Fox pw\n", 0), 0u);
    }
  }
}

TEST_F(LoginTest, LaterLinesWinAndShortValuesDoNotStopTheLogin) {
  // The second name replaces the first whatever the case of its key. The password is absent, which
  // leaves the space after the name. From "7x" the 7 becomes an apostrophe, and the letter and the
  // absent third digit become spaces. With no description, "desc" is followed by two spaces.
  writeCharacter("fox.ini", "name=First\nNAME=Second\ncolors=abc\nspec=7x\n");
  t.bot.profile.logo = false;
  connect();
  ASSERT_EQ(t.server.sent.size(), 2u);
  EXPECT_EQ(t.server.sent[0], "connect Second \ncolor abc'  \n\n");
  EXPECT_EQ(t.server.sent[1], "desc  [Tesrin Wyrel]\n");
}

TEST_F(LoginTest, RelativeCharacterPathResolvesAgainstTheCurrentDirectoryInAnyCase) {
  t.folder.write("chars/Fox.INI", "name=Fox\npassword=pw\n");
  // The case differs in both the name and the extension, so the lookup has to compare names
  // without case even where the file system does not.
  t.bot.profile.setFurcadiaCharacter("chars/fox.ini");
  connect();
  ASSERT_FALSE(t.server.sent.empty());
  EXPECT_EQ(t.server.sent[0].rfind("connect Fox pw\n", 0), 0u);
}

TEST_F(LoginTest, MissingCharacterFileSendsNothingAndStillRaisesEvent2) {
  t.bot.profile.setFurcadiaCharacter((t.folder.path() / "gone.ini").string());
  connect();
  EXPECT_TRUE(t.server.sent.empty());
  EXPECT_EQ(handlers.events, std::vector<std::string>{"e2"});
  // The login is skipped with one log entry, but the connection itself succeeded, so the script
  // still gets its event.
  EXPECT_EQ(t.logs.size(), 1u);
}

TEST_F(LoginTest, NameAndPasswordGoOutExactlyAsTheFileHasThem) {
  // The bracketed words have the look of script variables, and a map name is set so that a
  // replaced "[map]" would show. Login data must go out untouched, or the server would be given a
  // different name or password.
  writeCharacter("fox.ini", "name=Fox[map]\npassword=pa[wyrel.name]ss\n");
  t.bot.game.mapName = "Vinca";
  connect();
  ASSERT_FALSE(t.server.sent.empty());
  EXPECT_EQ(t.server.sent[0].rfind("connect Fox[map] pa[wyrel.name]ss\n", 0), 0u);
}

TEST_F(LoginTest, PasswordNeverReachesConsoleLogOrTrace) {
  writeCharacter("fox.ini", "name=Fox\npassword=hunter2\n");
  connect();
  t.client.setState(SocketState::Connected);
  // The password now also comes through the client's own connect line, a second path beside the
  // login from the file. The error after it adds console output to search.
  t.client.deliver("connect Fox hunter2\n");
  OnServerError(t.bot, 1, "boom", 2, "sckServer");
  std::vector<std::string> seen = t.shell.console;
  seen.insert(seen.end(), t.logs.begin(), t.logs.end());
  seen.insert(seen.end(), traces.begin(), traces.end());
  seen.insert(seen.end(), std::begin(t.shell.panels), std::end(t.shell.panels));
  for (const auto& s : seen) EXPECT_EQ(s.find("hunter2"), std::string::npos) << s;
}

TEST_F(LoginTest, ConnectionResetsStateClockAndConsole) {
  t.bot.profile.connectClient = 1;
  t.bot.game.speakerName = "old";
  t.bot.game.dreamX = 12;
  t.bot.script.scriptClockSeconds = 30;
  t.bot.script.scriptClockMinutes = 7;
  t.shell.console = {"old line"};
  connect();
  EXPECT_EQ(t.bot.game.speakerName, "");
  // The reset is not complete: the speaker's name is cleared while this field keeps its value,
  // which code run on connecting may rely on.
  EXPECT_EQ(t.bot.game.dreamX, 12);
  EXPECT_EQ(t.bot.script.scriptClockSeconds, 0);
  EXPECT_EQ(t.bot.script.scriptClockMinutes, 0);
  EXPECT_TRUE(t.shell.console.empty());
  EXPECT_EQ(t.shell.panels[1], "Connected");
  EXPECT_EQ(traces, std::vector<std::string>{"event 2 (" + EventName(2) + ")"});
}

// --- Menus and the ends of a session ------------------------------------------------------

struct Menus {
  bool connect, disconnect, standAlone;
  // EXPECT_EQ needs this to compare the three states in one step.
  bool operator==(const Menus&) const = default;
};

Menus MenusOf(const ScriptedShell& shell) {
  return {shell.menu(MenuItem::Connect), shell.menu(MenuItem::Disconnect),
          shell.menu(MenuItem::StandAloneMode)};
}

// The sequence matters: the client leaves before the server, so stand-alone mode is switched off
// while Disconnect stays on, and Connect comes back once the server has gone as well. The client's
// coming and leaving raise no script event.
TEST_F(SessionTest, ProxySessionWalksTheMenuStates) {
  t.bot.profile.connectClient = 1;
  t.shell.menus[0] = false;  // as Connect in proxy mode leaves them
  t.shell.menus[1] = true;
  t.shell.menus[2] = true;
  t.client.listener()->onConnectionRequest(42);
  EXPECT_EQ(MenusOf(t.shell), (Menus{false, true, true}));
  EXPECT_EQ(t.client.accepted, std::vector<long>{42});
  t.server.setState(SocketState::Connected);
  t.server.listener()->onConnect();
  EXPECT_EQ(MenusOf(t.shell), (Menus{false, true, true}));
  t.client.setState(SocketState::Closed);
  t.client.listener()->onClose();
  EXPECT_EQ(MenusOf(t.shell), (Menus{false, true, false}));
  EXPECT_TRUE(t.server.connected());
  t.server.setState(SocketState::Closed);
  t.server.listener()->onClose();
  EXPECT_EQ(MenusOf(t.shell), (Menus{true, false, false}));
  EXPECT_EQ(t.shell.panels[1], "Disconnected");
  EXPECT_EQ(handlers.events, (std::vector<std::string>{"e2", "e3"}));
}

TEST_F(SessionTest, ServerConnectedAloneLeavesStandAloneModeOff) {
  t.bot.profile.connectClient = 1;
  // Switched on beforehand, so that the test sees it actively turned off: with no client attached
  // there is nobody to let go.
  t.shell.menus[2] = true;
  t.connectServer();
  OnServerConnected(t.bot);
  EXPECT_EQ(MenusOf(t.shell), (Menus{false, true, false}));
}

TEST_F(SessionTest, ClientConnectionRequestConnectsTheDefaultServer) {
  t.bot.profile.port = 6500;
  t.client.listen();
  OnClientConnectionRequest(t.bot, 7);
  // The listening socket is closed once before it takes over the accepted connection, so one close
  // is expected and not a failure.
  EXPECT_EQ(t.client.closes, 1);
  EXPECT_EQ(t.client.accepted, std::vector<long>{7});
  EXPECT_EQ(t.server.connects, std::vector<std::string>{"lightbringer.furcadia.com:6500"});
  // The one client is held; a second request does not replace it.
  OnClientConnectionRequest(t.bot, 8);
  EXPECT_EQ(t.client.accepted, std::vector<long>{7});
  EXPECT_EQ(t.server.connects.size(), 1u);
}

TEST_F(SessionTest, ClientConnectionRequestWithoutServerAddressIsReported) {
  t.bot.settings.serverAddresses.clear();
  OnClientConnectionRequest(t.bot, 7);
  EXPECT_TRUE(t.server.connects.empty());
  // The failed lookup must leave a trace for the user, because no connection attempt is made that
  // could report an error later.
  EXPECT_EQ(t.logs.size(), 1u);
}

TEST_F(SessionTest, DisconnectRaisesEvent3OnceAndOnlyWhenConnected) {
  t.connectServer();
  t.connectClient();
  // The script disconnects again from event 3: nothing more happens.
  handlers.onEffect = [&](const std::string&) { Disconnect(t.bot); };
  Disconnect(t.bot);
  EXPECT_EQ(handlers.events, std::vector<std::string>{"e3"});
  EXPECT_FALSE(t.server.connected());
  EXPECT_FALSE(t.client.connected());
  EXPECT_EQ(MenusOf(t.shell), (Menus{true, false, false}));
  Disconnect(t.bot);
  EXPECT_EQ(handlers.events, std::vector<std::string>{"e3"});
}

TEST_F(SessionTest, DisconnectWhileTheServerIsStillConnectingCancelsTheAttempt) {
  // The user left before the server answered: the connection must not open after all.
  t.server.connect("lightbringer.furcadia.com", 6500);
  Disconnect(t.bot);
  // The attempt is closed although the socket never reached Connected, and for the same reason
  // event 3 is not raised.
  EXPECT_EQ(t.server.closes, 1);
  EXPECT_FALSE(t.server.connected());
  EXPECT_TRUE(handlers.events.empty());
  EXPECT_EQ(MenusOf(t.shell), (Menus{true, false, false}));
}

TEST_F(SessionTest, DisconnectSaysSoWhateverTheConnectionWasDoing) {
  // Open, still connecting, or never begun: afterwards nothing is connected, and the panel
  // must not go on showing the state before.
  for (const char* before : {"Connected", "Connecting...", "Connection failed"}) {
    // A fresh bot for each state keeps a panel text or open socket from the former round out of
    // the next. Only the first state gets a really open server.
    TestBot bot;
    bot.shell.panels[1] = before;
    if (std::string(before) == "Connected") bot.connectServer();
    Disconnect(bot.bot);
    EXPECT_EQ(bot.shell.panels[1], "Disconnected") << before;
    EXPECT_EQ(MenusOf(bot.shell), (Menus{true, false, false})) << before;
  }
}

TEST_F(SessionTest, ServerErrorClosesWithoutEventAndOffersConnectAgain) {
  // Disconnect stays available just while a game client is attached, because it is then still the
  // way to end the session; stand-alone mode goes off in both rows.
  const struct {
    bool clientAttached;
    Menus menus;
  } cases[] = {
      {false, Menus{true, false, false}},
      // The game client is still there: Disconnect lets it go.
      {true, Menus{true, true, false}},
  };
  for (const auto& c : cases) {
    TestBot bot;
    Handlers events;
    bot.bot.handlers = &events;
    bot.setScript(kEventScript);
    AttachSession(bot.bot);
    bot.connectServer();
    if (c.clientAttached) bot.connectClient();
    bot.shell.menus[0] = false;
    bot.shell.menus[1] = true;
    bot.shell.menus[2] = c.clientAttached;
    bot.shell.panels[1] = "Connected";
    OnServerError(bot.bot, 10061, "Connection refused", 10061, "sckServer");
    EXPECT_FALSE(bot.server.connected());
    // The system's own line, then the same for a person (no connect was asked for here, so
    // no server is named).
    EXPECT_EQ(bot.shell.console,
              (std::vector<std::string>{
                  "Server Socket Error 10061: Connection refused (10061: sckServer)",
                  "Could not connect to the game server: the server refused the connection: "
                  "nothing listens on that port there. What to do: check the game server's "
                  "address and port (the address comes from Address= in settings.ini or "
                  "--address, the port from Port= in the profile or --port)."}));
    // The server was connected before the error, yet event 3 is not raised: a socket error is told
    // on the console, not to the script.
    EXPECT_TRUE(events.events.empty());
    EXPECT_EQ(MenusOf(bot.shell), c.menus) << c.clientAttached;
    EXPECT_EQ(bot.shell.panels[1], "Connection failed");
    EXPECT_EQ(bot.client.connected(), c.clientAttached);
  }
}

TEST_F(SessionTest, TheServerIsConnectingOnceTheClientHasCome) {
  t.client.setState(SocketState::Listening);
  OnClientConnectionRequest(t.bot, 7);
  EXPECT_EQ(t.server.connects.size(), 1u);
  EXPECT_EQ(t.shell.panels[1], "Connecting...");
  t.server.setState(SocketState::Connected);
  OnServerConnected(t.bot);
  EXPECT_EQ(t.shell.panels[1], "Connected");
}

TEST_F(SessionTest, ClientErrorIsReportedAndTheSocketStaysOpen) {
  t.connectClient();
  t.client.listener()->onError(-5, "Reset", 3, "sckClient");
  EXPECT_EQ(t.shell.console,
            std::vector<std::string>{"Client Socket Error -5: Reset (3: sckClient)"});
  EXPECT_TRUE(t.client.connected());
  // A client error by itself does not close the socket; the session reports it and leaves the
  // connection as it is.
  EXPECT_EQ(t.client.closes, 0);
}

TEST_F(SessionTest, StandAloneModeLetsTheClientGoAndKeepsTheServer) {
  t.connectServer();
  t.connectClient();
  t.shell.menus[2] = true;
  StandAloneMode(t.bot);
  EXPECT_FALSE(t.shell.menu(MenuItem::StandAloneMode));
  EXPECT_FALSE(t.client.connected());
  EXPECT_TRUE(t.server.connected());
  EXPECT_TRUE(handlers.events.empty());
}

// The window handling shared by every way the client side ends.
struct WindowCase {
  // Also used as the suffix of the generated test name, so it must be unique and made of letters,
  // digits or underscores.
  const char* name;
  std::function<void(TestBot&)> end;
};

void PrintTo(const WindowCase& c, std::ostream* os) {
  *os << c.name;
}

class ClientWindowTest : public SessionTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(ClientWindowTest, EndsTheStartedClientOnlyWhenTheProfileSaysSo) {
  // The value 2 is included to show that exactly 1 ends the client, not just a value other than
  // zero.
  for (const std::int16_t closeClient : {0, 1, 2}) {
    for (const bool started : {false, true}) {
      SCOPED_TRACE(std::to_string(closeClient) + (started ? " started" : " not started"));
      t.processes.ends = 0;
      t.bot.profile.closeClient = closeClient;
      t.bot.session.clientStarted = started;
      t.connectServer();
      t.connectClient();
      GetParam().end(t);
      const bool ends = closeClient == 1 && started;
      EXPECT_EQ(t.processes.ends, ends ? 1 : 0);
      // The mark is cleared only together with the process. A client that was started but left
      // running stays marked, so with closeClient 2 it is still true here.
      EXPECT_EQ(t.bot.session.clientStarted, started && !ends);
    }
  }
}

// Five ways for a session or its client side to end, and the same rule for the started client
// holds in each. The last argument turns the name of a case into the test's name instead of a
// plain index.
INSTANTIATE_TEST_SUITE_P(
    Ends, ClientWindowTest,
    ::testing::Values(WindowCase{"Disconnect", [](TestBot& b) { Disconnect(b.bot); }},
                      WindowCase{"StandAlone", [](TestBot& b) { StandAloneMode(b.bot); }},
                      WindowCase{"ClientClosed", [](TestBot& b) { OnClientClosed(b.bot); }},
                      WindowCase{"ServerClosed", [](TestBot& b) { OnServerClosed(b.bot); }},
                      WindowCase{"ClientError",
                                 [](TestBot& b) { OnClientError(b.bot, 1, "x", 1, "y"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionTest, AttachSessionFollowsAReplacedSocket) {
  RecordingSocket other;
  t.bot.sckServer = &other;
  // The session listens on the socket object itself, so after the pointer is replaced it has to be
  // attached again; until then a delivery to the new socket would go unheard.
  AttachSession(t.bot);
  other.setState(SocketState::Connected);
  t.connectClient();
  other.deliver("]%1Dana\n");
  EXPECT_EQ(t.bot.game.onlineName, "Dana");
  EXPECT_EQ(clientText(), "]%1Dana\n");
}

}  // namespace
}  // namespace wyrel::test
