/*
 * Runs the effects that connect, disconnect, switch client mode and edit the owner and map lists,
 * and checks what reaches the sockets, the client process, the menu and the profile. Effects are
 * run directly by number, or from a script whose (0:2) block runs when the connection closes. That
 * second path nests: a disconnect raises the closed event, whose reconnect effect starts a new
 * connection before the disconnect has returned. The clock, timer and sockets are moved by hand,
 * so the spacing of reconnects is tested without waiting.
 */
#include <gtest/gtest.h>

#include "doubles.h"
#include "effects/execute_effect.h"
#include "net/connect.h"
#include "net/session.h"

namespace wyrel {
namespace {

// Supplies what a connection attempt needs: client and character files that exist in the test
// folder, a port and an owner. Both files are empty, as the tests never start a real client.
struct Effects : test::TestBot {
  Effects() {
    bot.profile.setFurcadiaClient(folder.write("Furcadia.exe", "").string());
    bot.profile.setFurcadiaCharacter(folder.write("Bot.ini", "").string());
    bot.profile.owners = "Owner";
    bot.profile.port = 6000;
  }
  // The line is taken by value, so callers can pass a literal while ExecuteEffect gets a string of
  // its own.
  void run(std::int16_t number, std::string line) { ExecuteEffect(bot, line, number); }
};

// Event numbers are one above the cause numbers, so event 3 is the run of the (0:2) block.
// Reconnect works only there, and only while the stopped flag is clear; from other events it does
// nothing.
TEST(ConnectionEffects, ReconnectOnlyAfterTheServerClosedAndWhenNotSentAway) {
  const struct {
    std::int16_t event;
    bool stopped;
    bool connects;
  } cases[] = {
      {3, false, true}, {3, true, false}, {2, false, false}, {1, false, false}, {-1, false, false}};
  for (const auto& c : cases) {
    Effects t;
    t.bot.script.currentEvent = c.event;
    t.bot.game.stopped = c.stopped;
    t.run(0, "(5:0) reconnect.");
    EXPECT_EQ(t.server.connects.size(), c.connects ? 1u : 0u)
        << "event " << c.event << " stopped " << c.stopped;
  }
}

// The closed event belongs to the server connection, so with only the client connected it does not
// run. The client is disconnected and the menu reset in both cases.
TEST(ConnectionEffects, DisconnectRaisesTheClosedEventOnceWhileConnected) {
  for (const bool connected : {true, false}) {
    Effects t;
    test::RecordingHandlers handlers;
    t.bot.handlers = &handlers;
    t.setScript({"WSPK 01.00 Wyrel", "(0:2) When the bot leaves the game,", "(5:9) say {bye}",
                 "*Endtriggers* 9999 *Endtriggers*", ""});
    if (connected) t.connectServer();
    t.connectClient();
    t.run(1, "(5:1) disconnect.");
    EXPECT_EQ(handlers.calls.size(), connected ? 1u : 0u);
    EXPECT_FALSE(t.server.connected());
    EXPECT_FALSE(t.client.connected());
    EXPECT_TRUE(t.shell.menu(MenuItem::Connect));
    EXPECT_FALSE(t.shell.menu(MenuItem::Disconnect));
  }
}

TEST(ConnectionEffects, ReconnectInTheClosedEventConnectsAgainAtOnce) {
  for (const bool stopped : {false, true}) {
    Effects t;
    t.setScript({"WSPK 01.00 Wyrel", "(0:2) When the bot leaves the game,", "(5:0) reconnect.",
                 "*Endtriggers* 9999 *Endtriggers*", ""});
    t.connectServer();
    t.bot.game.stopped = stopped;
    t.run(1, "(5:1) disconnect.");
    // The connectServer helper sets the socket state without being counted in connects, so a
    // single entry can only come from the script's reconnect.
    EXPECT_EQ(t.server.connects.size(), stopped ? 0u : 1u) << "stopped " << stopped;
    // After a reconnect an attempt is under way, so Connect must stay disabled: the disconnect may
    // not reset the menu after the event has run.
    EXPECT_EQ(t.shell.menu(MenuItem::Connect), stopped);
  }
}

// The order inside the disconnect matters: the old client has to be ended before the closed event
// runs. Ending it afterwards would hit the client that the event's reconnect has just started.
TEST(ConnectionEffects, ReconnectInTheClosedEventKeepsTheClientItStarts) {
  Effects t;
  t.setScript({"WSPK 01.00 Wyrel", "(0:2) When the bot leaves the game,", "(5:0) reconnect.",
               "*Endtriggers* 9999 *Endtriggers*", ""});
  t.bot.profile.connectClient = 1;
  t.bot.profile.closeClient = 1;
  t.bot.session.clientStarted = true;
  t.connectServer();
  t.connectClient();
  t.run(1, "(5:1) disconnect.");
  // The old client is ended; the one the reconnect started waits for its connection.
  EXPECT_EQ(t.processes.ends, 1);
  ASSERT_EQ(t.processes.starts.size(), 1u);
  EXPECT_TRUE(t.processes.running());
  EXPECT_TRUE(t.bot.session.clientStarted);
  EXPECT_EQ(t.client.listens, 1);
}

// A server that closes every session at once: the script's reconnects are spaced out, the
// waits double up to a minute, and a session that lasts a minute starts the count afresh.
TEST(ConnectionEffects, ReconnectsAfterShortSessionsWaitLongerEachTime) {
  for (const int proxy : {0, 1}) {
    Effects t;
    t.bot.profile.connectClient = proxy;
    t.setScript({"WSPK 01.00 Wyrel", "(0:2) When the bot leaves the game,", "(5:0) reconnect.",
                 "*Endtriggers* 9999 *Endtriggers*", ""});
    // With the client in use an attempt shows as a started process, without it as a connect on the
    // server socket.
    const auto attempts = [&] {
      return proxy ? t.processes.starts.size() : t.server.connects.size();
    };
    // One session: connected, then closed by the server after `seconds`.
    const auto session = [&](int seconds) {
      t.connectServer();
      OnServerConnected(t.bot);
      t.clock.time.second += seconds % 60;
      t.clock.time.minute += seconds / 60;
      t.server.setState(SocketState::Closed);
      OnServerClosed(t.bot);
    };
    session(1);
    EXPECT_EQ(attempts(), 1u) << "the first reconnect is at once";
    EXPECT_FALSE(t.bot.tmrReconnect->enabled());
    std::vector<int> waits;
    for (int k = 0; k < 9; ++k) {
      session(1);
      ASSERT_TRUE(t.bot.tmrReconnect->enabled()) << k;
      waits.push_back(t.bot.tmrReconnect->interval() / 1000);
      const auto before = attempts();
      EXPECT_EQ(attempts(), before) << "nothing before the timer fires";
      OnReconnectTimer(t.bot);
      EXPECT_FALSE(t.bot.tmrReconnect->enabled());
      EXPECT_EQ(attempts(), before + 1) << k;
    }
    // The wait doubles from one second and is capped: after 32 would come 64, which becomes 60.
    // The one short session before the loop and the nine inside it give the 10 in the message
    // below.
    EXPECT_EQ(waits, (std::vector<int>{1, 2, 4, 8, 16, 32, 60, 60, 60}));
    EXPECT_EQ(t.shell.console.back(),
              "The connection ended soon after it began (10 times in a row); the next attempt "
              "is in 60 seconds.");
    // Half a minute neither counts as short nor forgets the count.
    session(30);
    EXPECT_FALSE(t.bot.tmrReconnect->enabled());
    session(1);
    // Still the longest wait: the session of 30 seconds reconnected at once but left the count as
    // it was.
    EXPECT_EQ(t.bot.tmrReconnect->interval(), 60000);
    OnReconnectTimer(t.bot);
    // A minute-long session forgets it.
    session(61);
    EXPECT_FALSE(t.bot.tmrReconnect->enabled());
    session(1);
    EXPECT_FALSE(t.bot.tmrReconnect->enabled()) << "the first short one again";
    session(1);
    // The second short session after the reset waits one second, the first step of the series
    // again.
    EXPECT_EQ(t.bot.tmrReconnect->interval(), 1000);
    // Leaving, or connecting by hand, gives up the waiting attempt.
    Disconnect(t.bot);
    EXPECT_FALSE(t.bot.tmrReconnect->enabled());
  }
}

TEST(ConnectionEffects, ClientMode) {
  Effects t;
  t.run(81, "(5:81) use the client.");
  EXPECT_EQ(t.bot.profile.connectClient, 1);
  t.run(80, "(5:80) go alone.");
  EXPECT_EQ(t.bot.profile.connectClient, 0);
  // A change made by a script holds for the running bot but does not mark the profile as needing a
  // save.
  EXPECT_FALSE(t.bot.profile.profileChanged);
}

// Effect 82 edits the owners and 84 the maps; the number argument decides, not the "(5:82)" in the
// text. The separator ", " is left out for an empty list, and a line without braces adds nothing.
TEST(ConnectionEffects, AddingNames) {
  for (const std::int16_t number : {82, 84}) {
    Effects t;
    std::string& list = number == 82 ? t.bot.profile.owners : t.bot.profile.maps;
    list.clear();
    t.run(number, "(5:82) add {Alice}");
    EXPECT_EQ(list, "Alice");
    t.run(number, "(5:82) add {Bob|Two}");
    EXPECT_EQ(list, "Alice, Bob|Two");
    t.run(number, "(5:82) add {Alice}");
    EXPECT_EQ(list, "Alice, Bob|Two, Alice") << "no duplicate check";
    t.run(number, "(5:82) add nothing");
    EXPECT_EQ(list, "Alice, Bob|Two, Alice");
    EXPECT_FALSE(t.bot.profile.profileChanged);
  }
}

// Effect 83 edits the owners and 85 the maps. Names match whole, so "Ali" does not remove "Alice",
// without regard to case and with "|" equal to a space. All matches go, and the separators close
// up with them.
TEST(ConnectionEffects, RemovingNames) {
  const struct {
    const char* list;
    const char* name;
    const char* left;
  } cases[] = {
      {"Alice", "Bob", "Alice"},
      {"Alice", "alice", ""},
      {"Bob Two", "bob|two", ""},
      {"Alice, Bob, alice, Carol", "ALICE", "Bob, Carol"},
      {"Alice, Bob, Carol", "Carol", "Alice, Bob"},
      {"Alice, Bob", "Ali", "Alice, Bob"},
      {"", "Alice", ""},
  };
  for (const std::int16_t number : {83, 85}) {
    for (const auto& c : cases) {
      Effects t;
      std::string& list = number == 83 ? t.bot.profile.owners : t.bot.profile.maps;
      list = c.list;
      t.run(number, std::string("(5:83) remove {") + c.name + "}");
      EXPECT_EQ(list, c.left) << number << ": " << c.name << " from " << c.list;
    }
  }
}

// The gate reads the map list anew for each effect, so the removal counts at once: the first say
// is sent, while the second, on the same map, is not.
TEST(ConnectionEffects, RemovingTheCurrentMapEndsTheActiveMapGate) {
  Effects t;
  t.bot.profile.maps = "Meovanni, Allegria Island";
  t.bot.game.mapName = "Allegria Island";
  t.connectServer();
  EXPECT_TRUE(OnActiveMap(t.bot));
  t.run(8, "(5:8) say {here}");
  t.run(85, "(5:85) remove map {allegria|island}");
  EXPECT_EQ(t.bot.profile.maps, "Meovanni");
  EXPECT_FALSE(OnActiveMap(t.bot));
  t.run(8, "(5:8) say {gone}");
  EXPECT_EQ(t.server.sentText(), "\"here\n");
}

// These two effects ignore the map gate and work although the bot stands on a map that is not
// listed.
TEST(ConnectionEffects, RunOffTheActiveMaps) {
  Effects t;
  t.bot.profile.maps = "Elsewhere";
  t.bot.game.mapName = "Here";
  t.run(82, "(5:82) add {Zed}");
  t.run(81, "(5:81) use the client.");
  EXPECT_EQ(t.bot.profile.owners, "Owner, Zed");
  EXPECT_EQ(t.bot.profile.connectClient, 1);
}

}  // namespace
}  // namespace wyrel
