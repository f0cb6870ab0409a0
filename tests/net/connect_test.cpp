/*
 * Runs Connect against doubles that record message boxes, menus, sockets and started programs. The
 * Connecting fixture begins with everything Connect asks for, and each test changes what it is
 * about. A stand-alone connection goes straight to the server. With connectClient at 1, Connect
 * draws a port, writes it to proxy.ini, listens on it and starts the game client, while the server
 * is left alone. The failure tests break one of these steps and check that the later ones do not
 * happen and that the menus allow a new attempt.
 */
#include <gtest/gtest.h>

#include "doubles.h"
#include "net/connect.h"
#include "net/session.h"

namespace wyrel {
namespace {

// A bot that is ready to connect: both files exist on disk, an owner is named and the port is
// 6000. Build a new one for each table row, because the doubles keep what they recorded.
struct Connecting : test::TestBot {
  Connecting() {
    // The client file is empty: it has to exist, but it is never run, since the process double
    // only records the start.
    clientPath = folder.write("game/Furcadia.exe", "").string();
    characterPath = folder.write("chars/Bot.ini", "name=Bot\r\n").string();
    bot.profile.setFurcadiaClient(clientPath);
    bot.profile.setFurcadiaCharacter(characterPath);
    bot.profile.owners = "Owner";
    bot.profile.port = 6000;
  }
  // The states used here are (true, false, false) when idle or after a failure, (false, true,
  // false) for a stand-alone connection and (false, true, true) for one through the client.
  bool menusAre(bool connect, bool disconnect, bool standAlone) const {
    return shell.menu(MenuItem::Connect) == connect &&
           shell.menu(MenuItem::Disconnect) == disconnect &&
           shell.menu(MenuItem::StandAloneMode) == standAlone;
  }
  std::string clientPath, characterPath;
};

// The row with everything wrong expects one box, about the client and character only: the owners
// are not mentioned until both files are valid.
TEST(Connect, RefusesMissingFilesAndOwners) {
  const struct {
    bool client, character;
    bool owners;
    const char* text;
    const char* title;
  } cases[] = {
      {true, false, true, "Select a valid Furcadia character before attempting to connect.",
       "Invalid Selection"},
      {false, true, true, "Select a valid Furcadia client before attempting to connect.",
       "Invalid Selection"},
      {false, false, false,
       "Select a valid Furcadia client and character before attempting to connect.",
       "Invalid Selection"},
      {true, true, false,
       "You must add at least one name to the bot owners list before attempting to connect.",
       "Bot Owner"},
  };
  for (const auto& c : cases) {
    Connecting t;
    // A path that was set but has no file behind it; the character below covers the other case, a
    // path that is empty.
    if (!c.client) t.bot.profile.setFurcadiaClient(t.clientPath + ".gone");
    if (!c.character) t.bot.profile.setFurcadiaCharacter("");
    if (!c.owners) t.bot.profile.owners.clear();
    Connect(t.bot);
    ASSERT_EQ(t.shell.boxes.size(), 1u) << c.text;
    EXPECT_EQ(t.shell.boxes[0].text, c.text);
    EXPECT_EQ(t.shell.boxes[0].title, c.title);
    EXPECT_EQ(t.shell.boxes[0].icon, BoxIcon::Critical);
    EXPECT_EQ(t.shell.boxes[0].buttons, BoxButtons::Ok);
    // A refusal has to come before anything is opened, so neither socket may have been used.
    EXPECT_TRUE(t.server.connects.empty());
    EXPECT_EQ(t.client.listens, 0);
    EXPECT_TRUE(t.menusAre(true, false, false));
  }
}

TEST(Connect, AFileThatChangedSinceItWasChosenIsInvalid) {
  Connecting t;
  // The path was valid when the constructor set it, so Connect has to look at the disk again and
  // not rely on that earlier state.
  std::filesystem::remove(t.characterPath);
  Connect(t.bot);
  ASSERT_EQ(t.shell.boxes.size(), 1u);
  EXPECT_EQ(t.shell.boxes[0].text,
            "Select a valid Furcadia character before attempting to connect.");
}

// Empty selections fall back to the profile and the settings, where a profile port of 0 becomes
// 80. In the last row the dialog's port 80 wins over the profile's 6000.
TEST(Connect, StandAloneGoesToTheDialogsChoice) {
  const struct {
    std::int16_t connectClient;
    std::int16_t port;
    const char *address, *selectedPort;
    const char* target;
  } cases[] = {
      {0, 6000, "", "", "lightbringer.furcadia.com:6000"},
      {0, 80, "", "", "lightbringer.furcadia.com:80"},
      {0, 0, "", "", "lightbringer.furcadia.com:80"},
      {5, 6000, "", "", "lightbringer.furcadia.com:6000"},  // only 1 means the client
      {-1, 6000, "127.0.0.1", "80", "127.0.0.1:80"},
  };
  for (const auto& c : cases) {
    Connecting t;
    t.bot.profile.connectClient = c.connectClient;
    t.bot.profile.port = c.port;
    t.bot.session.selectedAddress = c.address;
    t.bot.session.selectedPort = c.selectedPort;
    // Both sockets start out connected, so the test also shows that the client's one is closed and
    // that an existing server connection does not prevent the new one.
    t.connectServer();
    t.connectClient();
    Connect(t.bot);
    EXPECT_EQ(t.server.connects, std::vector<std::string>{c.target});
    EXPECT_GE(t.client.closes, 1);
    EXPECT_TRUE(t.menusAre(false, true, false));
    EXPECT_EQ(t.shell.panels[1], "Connecting...");
    EXPECT_TRUE(t.processes.starts.empty());
    EXPECT_EQ(t.client.listens, 0);
    EXPECT_TRUE(t.shell.boxes.empty());
  }
}

// The values are zero, too large for 16 bits, not a number, and negative. A 0 chosen in the dialog
// is refused, unlike a 0 in the profile, which stands for no choice.
TEST(Connect, StandAloneRefusesAPortThatIsNoPort) {
  for (const char* port : {"0", "70000", "port", "-80"}) {
    Connecting t;
    t.bot.session.selectedPort = port;
    Connect(t.bot);
    EXPECT_TRUE(t.server.connects.empty()) << port;
    ASSERT_EQ(t.shell.console.size(), 1u) << port;
    // The message has to quote the refused value, so that the user sees what to correct.
    EXPECT_NE(t.shell.console[0].find(port), std::string::npos);
    EXPECT_TRUE(t.menusAre(true, false, false)) << port;
    EXPECT_EQ(t.shell.panels[1], "Connection failed") << port;
  }
}

// The expected ports fit 1000 plus the whole part of random * 8999: 0.5 gives 4499.5, so 5499, and
// a draw just below 1 gives 9998, the highest port possible.
TEST(Connect, ProxyWritesTheClientsFileListensAndStartsTheClient) {
  const struct {
    double random;
    int port;
  } cases[] = {{0.0, 1000}, {0.5, 5499}, {0.9999999, 9998}};
  for (const auto& c : cases) {
    Connecting t;
    t.bot.profile.connectClient = 1;
    t.random.values = {c.random};
    Connect(t.bot);
    const auto game = t.folder.path() / "game";
    EXPECT_EQ(t.random.clockSeeds, 1);
    EXPECT_EQ(t.client.localPort(), c.port);
    // The client learns the port from this file, so it has to name the same port as the socket
    // above.
    EXPECT_EQ(t.folder.read("game/proxy.ini"), "localhost " + std::to_string(c.port) + "\r\n");
    EXPECT_EQ(t.client.listens, 1);
    ASSERT_EQ(t.processes.starts.size(), 1u);
    EXPECT_EQ(t.processes.starts[0].program, t.clientPath);
    EXPECT_EQ(t.processes.starts[0].arguments, std::vector<std::string>{t.characterPath});
    // The client is started in its own folder, the one that holds proxy.ini, and the bot's current
    // directory moves there as well.
    EXPECT_EQ(std::filesystem::path(t.processes.starts[0].workingDirectory), game);
    EXPECT_EQ(t.bot.currentDirectory, game);
    EXPECT_TRUE(t.bot.session.clientStarted);
    EXPECT_TRUE(t.server.connects.empty()) << "the server waits for the client";
    EXPECT_TRUE(t.menusAre(false, true, true));
    EXPECT_EQ(t.shell.panels[1], "Connecting...");
  }
}

// The old file is longer than the new one, so a leftover second line would show if the file were
// appended to or only partly overwritten. The draw 0.25 gives 1000 + 2249 = 3249.
TEST(Connect, ProxyReplacesAnOldProxyFile) {
  Connecting t;
  t.folder.write("game/proxy.ini", "localhost 1234\r\nsomething else\r\n");
  t.bot.profile.connectClient = 1;
  t.random.values = {0.25};
  Connect(t.bot);
  EXPECT_EQ(t.folder.read("game/proxy.ini"), "localhost 3249\r\n");
}

// A port already taken by another program: the next draw is tried.
class BusyPorts : public test::RecordingSocket {
 public:
  // How many more calls of listen are to fail; each failed call takes one off.
  int busy = 0;
  // A refused call does not reach the base class, so it has to be counted here for listens to
  // include every attempt.
  bool listen() override {
    if (busy > 0) {
      --busy;
      ++listens;
      return false;
    }
    return RecordingSocket::listen();
  }
};

TEST(Connect, ProxyDrawsAnotherPortWhenOneIsTaken) {
  Connecting t;
  BusyPorts client;
  client.busy = 2;
  t.bot.sckClient = &client;
  t.bot.profile.connectClient = 1;
  // The draws give ports 1899, 2799 and 3699. The first two are refused, so both the socket and
  // the file have to end up with the third.
  t.random.values = {0.1, 0.2, 0.3};
  Connect(t.bot);
  EXPECT_EQ(client.listens, 3);
  EXPECT_EQ(client.localPort(), 3699);
  EXPECT_EQ(t.folder.read("game/proxy.ini"), "localhost 3699\r\n");
  EXPECT_EQ(t.processes.starts.size(), 1u);
  // Ports that were taken are passed over silently; only giving up altogether is reported.
  EXPECT_TRUE(t.shell.console.empty());
}

TEST(Connect, ProxyGivesUpWhenNoPortCanBeOpened) {
  Connecting t;
  t.client.listenSucceeds = false;
  t.bot.profile.connectClient = 1;
  Connect(t.bot);
  // The number of attempts is bounded; without a bound, a machine on which no port can be opened
  // would keep Connect in its loop forever.
  EXPECT_EQ(t.client.listens, kProxyListenAttempts);
  EXPECT_TRUE(t.processes.starts.empty());
  EXPECT_FALSE(t.bot.session.clientStarted);
  ASSERT_EQ(t.shell.console.size(), 1u);
  EXPECT_NE(t.shell.console[0].find("port"), std::string::npos);
  EXPECT_TRUE(t.menusAre(true, false, false));
  EXPECT_EQ(t.shell.panels[1], "Connection failed");
}

TEST(Connect, ProxyStopsListeningWhenTheClientCannotBeStarted) {
  Connecting t;
  t.processes.startSucceeds = false;
  t.bot.profile.connectClient = 1;
  Connect(t.bot);
  // The double records the attempt even though it fails, so one entry here does not mean that a
  // client is running.
  EXPECT_EQ(t.processes.starts.size(), 1u);
  EXPECT_FALSE(t.bot.session.clientStarted);
  EXPECT_NE(t.client.state(), SocketState::Listening)
      << "nobody is listening for a client that never comes";
  ASSERT_EQ(t.shell.console.size(), 1u);
  EXPECT_NE(t.shell.console[0].find(t.clientPath), std::string::npos);
  EXPECT_TRUE(t.menusAre(true, false, false));
  EXPECT_EQ(t.shell.panels[1], "Connection failed");
}

TEST(Connect, ProxyStopsWhenTheClientCannotBeToldThePort) {
  Connecting t;
  // A directory with the name of the file makes writing it fail on any platform, without changing
  // permissions.
  std::filesystem::create_directories(t.folder.path() / "game" / "proxy.ini");
  t.bot.profile.connectClient = 1;
  Connect(t.bot);
  // Shows the order of the steps: the file is written before the socket listens, so a failed write
  // leaves nothing to close.
  EXPECT_EQ(t.client.listens, 0);
  EXPECT_TRUE(t.processes.starts.empty());
  ASSERT_EQ(t.shell.console.size(), 1u);
  EXPECT_NE(t.shell.console[0].find("proxy.ini"), std::string::npos);
  EXPECT_TRUE(t.menusAre(true, false, false));
  EXPECT_EQ(t.shell.panels[1], "Connection failed");
}

// Checks the two functions that pick the target, without connecting. The steps build on each
// other: each changes the same bot further, so their order matters.
TEST(Connect, DefaultTargetFollowsTheSettings) {
  Connecting t;
  t.bot.settings.serverAddresses = {"game.example", "10.0.0.1"};
  t.bot.settings.ports = {"80", "6000", "6500"};
  t.bot.profile.port = 6500;
  EXPECT_EQ(StandAloneAddress(t.bot), "game.example");
  // 6500 is last in the list, so this shows that the profile's port is used and not simply the
  // first one listed.
  EXPECT_EQ(StandAlonePort(t.bot), "6500");
  // A port the settings do not list is the profile's own and used as it is.
  t.bot.profile.port = 28294;
  EXPECT_EQ(StandAlonePort(t.bot), "28294");
  t.bot.profile.port = 0;
  // With 0 in the profile the first listed port is taken.
  EXPECT_EQ(StandAlonePort(t.bot), "80");
  // The address kept with the profile comes before the settings', the dialog's choice first.
  t.bot.profile.address = "127.0.0.1";
  EXPECT_EQ(StandAloneAddress(t.bot), "127.0.0.1");
  t.bot.session.selectedAddress = "other.example";
  EXPECT_EQ(StandAloneAddress(t.bot), "other.example");
  t.bot.session.selectedAddress.clear();
  t.bot.profile.address.clear();
  t.bot.settings.serverAddresses.clear();
  t.bot.settings.ports.clear();
  // With nothing chosen and empty lists the result is an empty string; the first entry may not be
  // read without checking that there is one.
  EXPECT_EQ(StandAloneAddress(t.bot), "");
  EXPECT_EQ(StandAlonePort(t.bot), "");
}

}  // namespace
}  // namespace wyrel
