// The session on real loopback sockets: the bot against the stand-in game server, alone and
// as a proxy for the stand-in game client.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "bot/bot.h"
#include "doubles.h"
#include "engine/engine_bot.h"
#include "net/connect.h"
#include "net/session.h"
#include "qt/qt_processes.h"
#include "qt/qt_socket.h"
#include "qt_wait.h"
#include "raw_world.h"
#include "sim/world_server.h"

namespace wyrel {
namespace {

namespace fs = std::filesystem;
using test::ProcessAlive;
using test::Settle;
using test::WaitFor;

// Drives Connect and Disconnect on a bot wired to Qt sockets and compares what each side saw with
// the expected text. Each test builds a Loopback, puts any script or client files in place before
// Connect, then polls with WaitFor until the effect has come through. Results are read from the
// bytes the world server received per connection, the trace lines counted per event number, and
// the scripted shell's menus, panels and console. Where a test claims that nothing more happens,
// it mostly calls Settle first, so that a late or doubled event has time to show.
constexpr const char* kCharacter =
    "name=Tester|Bot\r\npassword=secret\r\ndesc=A bot for the tests.\r\n"
    "colors=abcdefghijKLMN\r\nspec=012\r\n";
// The login expected for kCharacter. Of the fourteen colors only the first ten are sent, and the
// spec digits 0, 1 and 2 follow as the characters with codes 32, 33 and 34: space, exclamation
// mark, quote. The bracketed suffix is not in the character file; the bot adds it to the
// description, and loggedIn() looks for it.
constexpr const char* kLogin =
    "connect Tester|Bot secret\ncolor abcdefghij !\"\n\ndesc A bot for the tests. [Tesrin Wyrel]\n";

std::string Script(const std::vector<std::string>& triggers) {
  std::string s = "WSPK 01.00 Wyrel\r\n";
  for (const auto& t : triggers) s += t + "\r\n";
  return s + "*Endtriggers* 9999 *Endtriggers*\r\n";
}

struct Loopback {
  explicit Loopback(std::vector<std::string> serverScript)
      : game(test::RawWorld(std::move(serverScript))) {
    doubles::Install(bot,
                     {.sckServer = &serverSocket,
                      .sckClient = &clientSocket,
                      .shell = &shell,
                      .clock = &clock,
                      .processes = &processes},
                     folder.path());
    bot.traceSink = [this](const std::string& m) { traces.push_back(m); };
    bot.logSink = [this](const std::string& m) { logs.push_back(m); };
    AttachSession(bot);
    EXPECT_TRUE(game.listen());
    bot.profile.setFurcadiaClient(folder.write("game/Furcadia.exe", "").string());
    characterPath = folder.write("my chars/Tester Bot.ini", kCharacter).string();
    bot.profile.setFurcadiaCharacter(characterPath);
    bot.profile.owners = "Owner";
    bot.session.selectedAddress = "127.0.0.1";
    bot.session.selectedPort = std::to_string(game.port());
  }
  ~Loopback() {
    // The script is replaced first because Disconnect raises the closed event, and a test's own
    // reconnect trigger would otherwise still be there to answer it. Settle then gives the sockets
    // time to finish while the members still exist.
    bot.script.setScriptText("");
    Disconnect(bot);
    Settle(50);
  }

  // The game client is the stand-in program, copied into a folder of its own.
  void useFakeClient(const std::vector<std::string>& script) {
    const fs::path clientFolder = folder.path() / "Furcadia Game";
    fs::create_directories(clientFolder);
    const fs::path program = clientFolder / "fake-client";
    fs::copy_file(WYREL_FAKE_CLIENT, program, fs::copy_options::overwrite_existing);
    std::string text;
    for (const auto& l : script) text += l + "\n";
    folder.write("Furcadia Game/fake-client.script", text);
    bot.profile.setFurcadiaClient(program.string());
    bot.profile.connectClient = 1;
    bot.settings.serverAddresses = {"127.0.0.1"};
    // The cast wraps a port above 32767 to a negative number: 40000 becomes -25536.
    bot.profile.port = static_cast<std::int16_t>(game.port());
  }
  std::string clientFile(const std::string& name) const {
    return folder.read("Furcadia Game/" + name);
  }
  int events(int n) const {
    // "event 2 (the bot has connected ...)": the number, then the name.
    const std::string head = "event " + std::to_string(n);
    // The opening bracket after the number keeps apart events that begin with the same digits:
    // asking for event 2 does not count a trace that starts with "event 20 (".
    return static_cast<int>(std::count_if(traces.begin(), traces.end(), [&](const std::string& t) {
      return t == head || t.rfind(head + " (", 0) == 0;
    }));
  }
  // Gives an empty string for a connection that has not been made yet, so a WaitFor can ask about
  // connection 1 before the reconnect has happened.
  std::string received(int connection) const {
    const auto all = game.received();
    return connection < static_cast<int>(all.size()) ? all[static_cast<std::size_t>(connection)]
                                                     : std::string();
  }
  // The suffix ends the description, the last line of the login, so once it is found received()
  // holds the whole login and can be compared with kLogin.
  bool loggedIn(int connection) const {
    return received(connection).find("[Tesrin Wyrel]\n") != std::string::npos;
  }

  // Declared first, so destroyed last: the sockets, shell and clock go before the bot that was
  // given their addresses. That is why the destructor disconnects in its body, while all of them
  // are still alive.
  EngineBot bot;
  qt::QtSocket serverSocket{"sckServer"};
  qt::QtSocket clientSocket{"sckClient"};
  qt::QtProcesses processes;
  test::ScriptedShell shell;
  test::FixedClock clock;
  test::TempFolder folder;
  sim::WorldServer game;
  std::string characterPath;
  std::vector<std::string> traces, logs;
};

TEST(Loopback, StandAloneLogsInWithTheCharacterFile) {
  Loopback t({test::kLoggedIn, "send (Welcome, Tester Bot."});
  Connect(t.bot);
  EXPECT_FALSE(t.shell.menu(MenuItem::Connect));
  ASSERT_TRUE(WaitFor([&] { return t.loggedIn(0); }));
  EXPECT_EQ(t.received(0), kLogin);
  EXPECT_EQ(t.events(2), 1);
  EXPECT_EQ(t.shell.panels[0], "Tester Bot");
  EXPECT_EQ(t.shell.panels[1], "Connected");
  EXPECT_TRUE(t.shell.menu(MenuItem::Disconnect));
  EXPECT_FALSE(t.shell.menu(MenuItem::StandAloneMode));
  EXPECT_TRUE(t.shell.boxes.empty());
}

TEST(Loopback, ProxyStartsTheClientAndRelaysBothWays) {
  Loopback t({"send (Welcome to the test server.", test::kLoggedIn, "send raw (split ac",
              test::kPause, "send raw ross\\n", test::Awaits("\"hi all"), "send (bye for now"});
  t.useFakeClient({"<wait>Welcome", "connect Tester|Bot secret", "<pause>", "color abcdefghij !\"",
                   "<pause>", "<raw>des", "<pause>", "<raw>c typed in the client\\n", "<pause>",
                   "\"&hello", "<pause>", "<raw>\"hi a", "<pause>", "<raw>ll\\n",
                   "<wait>(bye for now"});
  t.bot.profile.closeClient = 1;
  // The client's line "&hello sets {typed} to hello and must not reach the server: the text
  // expected there goes straight from the description to "hi all.
  t.bot.script.setScriptText(
      Script({"(0:46) When the client's user types an ampersand line,",
              "(5:68) set the variable {typed} and store {[message]} in it."}));
  Connect(t.bot);
  EXPECT_TRUE(t.shell.menu(MenuItem::StandAloneMode));

  const std::string proxy = t.clientFile("proxy.ini");
  ASSERT_EQ(proxy.rfind("localhost ", 0), 0u) << proxy;
  // The text before the number, "localhost " with its space, is ten characters long. stoi stops at
  // the line ending, so the next check rebuilds the whole line to make sure nothing else is in it.
  const int port = std::stoi(proxy.substr(10));
  EXPECT_EQ(proxy, "localhost " + std::to_string(port) + "\r\n");
  EXPECT_GE(port, 1000);
  EXPECT_LE(port, 9998);
  EXPECT_EQ(t.clientSocket.localPort(), port);

  ASSERT_TRUE(WaitFor([&] { return t.received(0).find("\"hi all\n") != std::string::npos; }));
  EXPECT_EQ(t.received(0),
            "connect Tester|Bot secret\ncolor abcdefghij !\"\n"
            "desc typed in the client [Tesrin Wyrel]\n\"hi all\n");
  // Traces number an event one higher than its trigger line: (0:46) is event 47, as (0:2) is event
  // 3 in the tests below.
  EXPECT_EQ(t.events(47), 1);
  ASSERT_NE(t.bot.variables.find("[typed]"), nullptr);
  EXPECT_EQ(t.bot.variables.find("[typed]")->value, "hello");
  EXPECT_EQ(t.bot.game.wyrelName, "Tester|Bot");
  EXPECT_EQ(t.shell.panels[0], "Tester Bot");

  ASSERT_TRUE(WaitFor([&] {
    return t.clientFile("fake-client.received").find("(bye for now\n") != std::string::npos;
  }));
  EXPECT_EQ(t.clientFile("fake-client.received"),
            "(Welcome to the test server.\n(split across\n(bye for now\n");
  EXPECT_EQ(t.clientFile("fake-client.args"), t.characterPath + "\n") << "one argument";
  EXPECT_TRUE(t.shell.menu(MenuItem::StandAloneMode));
  EXPECT_EQ(t.events(2), 1);

  const qint64 pid = t.processes.processId();
  Disconnect(t.bot);
  EXPECT_EQ(t.events(3), 1);
  EXPECT_FALSE(t.bot.session.clientStarted) << "closeClient 1 ends the client";
  EXPECT_TRUE(WaitFor([&] { return !ProcessAlive(pid); }));
}

TEST(Loopback, ProxyWaitsForTheClientBeforeConnectingTheServer) {
  Loopback t({});
  t.useFakeClient({"<wait>never"});
  fs::remove(t.folder.path() / "Furcadia Game" / "fake-client.script");
  Connect(t.bot);
  ASSERT_TRUE(WaitFor([&] { return t.game.connections() == 1; }));
  EXPECT_TRUE(t.bot.sckClient->connected());
  EXPECT_EQ(t.received(0), "") << "the client has said nothing yet";
}

TEST(Loopback, DisconnectRaisesTheClosedEventOnce) {
  Loopback t({});
  Connect(t.bot);
  ASSERT_TRUE(WaitFor([&] { return t.loggedIn(0); }));
  Disconnect(t.bot);
  // Needs no wait because Disconnect raises the event before it returns. The second Disconnect,
  // after the server has seen the close, must not raise it again.
  EXPECT_EQ(t.events(3), 1);
  ASSERT_TRUE(WaitFor([&] { return t.game.closedConnections() == 1; }));
  Disconnect(t.bot);
  Settle();
  EXPECT_EQ(t.events(3), 1);
  EXPECT_TRUE(t.shell.menu(MenuItem::Connect));
  EXPECT_FALSE(t.shell.menu(MenuItem::Disconnect));
}

TEST(Loopback, TheServerClosingIsTheClosedEvent) {
  Loopback t({test::kLoggedIn, "disconnect"});
  Connect(t.bot);
  ASSERT_TRUE(WaitFor([&] { return t.events(3) == 1; }));
  EXPECT_EQ(t.shell.panels[1], "Disconnected");
  EXPECT_TRUE(t.shell.menu(MenuItem::Connect));
  Settle();
  EXPECT_EQ(t.events(3), 1);
}

TEST(Loopback, TheReconnectEffectLogsInAgainWhenTheServerCloses) {
  Loopback t({});
  t.bot.script.setScriptText(
      Script({"(0:2) When the server connection closes,", "(5:0) reconnect."}));
  Connect(t.bot);
  ASSERT_TRUE(WaitFor([&] { return t.loggedIn(0); }));
  t.game.closeAll();
  ASSERT_TRUE(WaitFor([&] { return t.loggedIn(1); }));
  EXPECT_EQ(t.received(1), kLogin);
  EXPECT_EQ(t.events(3), 1);
  EXPECT_EQ(t.events(2), 2);
}

// A server that closes every connection at once: the script's reconnects do not hammer it.
TEST(Loopback, ReconnectsToAServerThatClosesAtOnceAreSpacedOut) {
  Loopback t({"disconnect"});
  t.bot.script.setScriptText(
      Script({"(0:2) When the server connection closes,", "(5:0) reconnect."}));
  Connect(t.bot);
  ASSERT_TRUE(WaitFor([&] { return t.events(3) == 2; }));
  Settle(300);
  // The first reconnect is at once; the next one waits for its timer.
  EXPECT_EQ(t.game.connections(), 2);
  EXPECT_EQ(t.events(3), 2);
  ASSERT_TRUE(t.bot.tmrReconnect->enabled());
  EXPECT_EQ(t.bot.tmrReconnect->interval(), 1000);
  ASSERT_FALSE(t.shell.console.empty());
  EXPECT_NE(t.shell.console.back().find("the next attempt is in 1 second."), std::string::npos)
      << t.shell.console.back();
  // The handler is called directly instead of waiting out the second. The third connection is
  // closed at once too, and the interval doubles from 1000 to 2000.
  OnReconnectTimer(t.bot);
  ASSERT_TRUE(WaitFor([&] { return t.events(3) == 3; }));
  Settle(300);
  EXPECT_EQ(t.game.connections(), 3);
  EXPECT_EQ(t.bot.tmrReconnect->interval(), 2000);
}

TEST(Loopback, BootedOrShutDownStaysOffline) {
  const std::vector<std::vector<std::string>> sendOffs = {
      {test::kLoggedIn, "send (You have been booted."},
      {test::kLoggedIn, "send ]-#BA", "send ([ Guardian whispers, \"shut down\" to you. ]"},
  };
  // Each send-off gets a fixture of its own, so the counts start at zero. The script asks to
  // reconnect on the close, but with game.stopped set the connection count stays at 1, even after
  // a wait in which an immediate reconnect would have shown.
  for (const auto& serverScript : sendOffs) {
    Loopback t(serverScript);
    t.bot.script.setScriptText(
        Script({"(0:2) When the server connection closes,", "(5:0) reconnect."}));
    Connect(t.bot);
    ASSERT_TRUE(WaitFor([&] { return t.events(3) == 1; })) << serverScript.back();
    EXPECT_TRUE(t.bot.game.stopped);
    Settle(300);
    EXPECT_EQ(t.game.connections(), 1) << serverScript.back();
    EXPECT_TRUE(t.shell.menu(MenuItem::Connect));
  }
}

TEST(Loopback, SocketErrorsBecomeConsoleLines) {
  Loopback t({});
  {
    sim::WorldServer gone({});  // its port refuses once it is gone
    ASSERT_TRUE(gone.listen());
    // Replaces the port of t.game that the constructor set. That server still listens, so its
    // count of 0 at the end shows that the attempt did not go there.
    t.bot.session.selectedPort = std::to_string(gone.port());
  }
  Connect(t.bot);
  ASSERT_TRUE(WaitFor([&] { return !t.shell.console.empty(); }));
  // 10061 is the Winsock number for a refused connection, and the test expects it whatever the
  // platform. A connection that never opened raises neither event 2 nor event 3.
  EXPECT_EQ(t.shell.console[0], "Server Socket Error 10061: Connection refused (0: sckServer)");
  EXPECT_FALSE(t.bot.sckServer->connected());
  EXPECT_EQ(t.events(2), 0);
  EXPECT_EQ(t.events(3), 0);
  EXPECT_EQ(t.game.connections(), 0);
}

}  // namespace
}  // namespace wyrel
