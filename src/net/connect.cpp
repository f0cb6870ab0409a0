/*
 * Opens the bot's connection in one of two ways: straight to the game server, or through the game
 * client, which is started here and learns the local port to use from a small file. Connect checks
 * the profile first and then picks the way; a start that fails after that ends in GiveUp, which
 * closes both sockets and enables Connect again. ReconnectFromScript calls Connect at once or arms
 * a timer that does, depending on how long the last session lasted. For that NoteSessionStarted
 * has to be called when a session begins.
 */
#include "net/connect.h"

#include <filesystem>

#include "bot/bot.h"
#include "net/session.h"
#include "platform/files.h"
#include "text/text.h"

namespace wyrel {

namespace {

bool ValidFile(const std::string& path, const std::string& file) {
  // An empty path would look up as the empty name and pass for valid.
  return !path.empty() && !file.empty() && files::LookupFileName(path) == file;
}

void SetMenus(Bot& bot, bool connect, bool disconnect, bool standAlone) {
  bot.shell->setMenuEnabled(MenuItem::Connect, connect);
  bot.shell->setMenuEnabled(MenuItem::Disconnect, disconnect);
  bot.shell->setMenuEnabled(MenuItem::StandAloneMode, standAlone);
}

// A connection that cannot be started leaves the bot idle, as after Disconnect.
void GiveUp(Bot& bot, const std::string& why) {
  bot.sckClient->close();
  bot.sckServer->close();
  SetMenus(bot, true, false, false);
  bot.shell->setStatusPanel(2, kStatusFailed);
  bot.shell->consoleAppend(why);
}

int DrawProxyPort(Bot& bot) {
  const double r = bot.random->next();
  // Adding 1 to the span lets the last port be drawn too. With bounds of 5000 and 5009, a draw of
  // 0.55 gives 5005.5, cut to 5005. The two checks below hold the range even if the draw should be
  // 1 or more, or negative.
  int port = static_cast<int>(r * (kProxyPortLast - kProxyPortFirst + 1) + kProxyPortFirst);
  if (port < kProxyPortFirst) port = kProxyPortFirst;
  if (port > kProxyPortLast) port = kProxyPortLast;
  return port;
}

void ConnectStandAlone(Bot& bot) {
  SetMenus(bot, false, true, false);
  bot.sckClient->close();
  bot.sckServer->close();
  const std::string address = StandAloneAddress(bot);
  const std::string portText = StandAlonePort(bot);
  const std::int32_t port = text::RoundToInt32(text::ReadNumber(portText));
  // The text is kept beside the number so that the message can quote what was entered.
  if (address.empty() || port < 1 || port > 65535) {
    GiveUp(bot, "Cannot connect: \"" + address + "\" port \"" + portText +
                    "\" is not a game server address and port.");
    return;
  }
  bot.shell->setStatusPanel(2, kStatusConnecting);
  bot.session.triedAddress = address;
  bot.session.triedPort = port;
  bot.sckServer->connect(address, port);
}

void ConnectThroughClient(Bot& bot) {
  SetMenus(bot, false, true, true);
  bot.sckClient->close();
  bot.sckServer->close();

  std::filesystem::path folder = ClientFolder(bot);
  std::error_code ec;
  folder = folder.empty() ? bot.currentDirectory : std::filesystem::absolute(folder, ec);
  if (ec) folder = bot.currentDirectory;
  // A folder ending in a separator has an empty file name, and parent_path then drops just that
  // separator. A bare root has no relative path and is left alone.
  if (!folder.has_filename() && folder.has_relative_path()) folder = folder.parent_path();
  bot.currentDirectory = folder;

  bot.random->seedFromClock();
  bool listening = false;
  // Each attempt draws a port, writes it to the file and then tries to listen, so after a success
  // the file names the port that is open. A port that cannot be opened leads to another draw; a
  // file that cannot be written ends the attempts at once.
  for (int attempt = 0; attempt < kProxyListenAttempts && !listening; ++attempt) {
    const int port = DrawProxyPort(bot);
    bot.sckClient->setLocalPort(port);
    const std::filesystem::path proxyFile = folder / kProxyFileName;
    if (!files::WriteBytesAtomic(proxyFile, "localhost " + text::Decimal(port) + "\r\n")) {
      GiveUp(bot, "Cannot connect: " + files::Narrow(proxyFile) + " could not be written.");
      return;
    }
    listening = bot.sckClient->listen();
  }
  if (!listening) {
    GiveUp(bot, "Cannot connect: no local port could be opened for the Furcadia client.");
    return;
  }

  const BotProfile& p = bot.profile;
  // Started only when the port is already listening, so the client cannot come too early.
  if (!bot.processes->start(p.furcadiaClient(), {p.furcadiaCharacter()}, files::Narrow(folder))) {
    GiveUp(bot,
           "Cannot connect: the Furcadia client " + p.furcadiaClient() + " could not be started.");
    return;
  }
  bot.session.clientStarted = true;
  // The server follows once the client has come to the local port.
  bot.shell->setStatusPanel(2, kStatusConnecting);
}

}  // namespace

// The session's choice goes before the profile's, and that before the first address in the
// settings; with none of them the result is empty and ConnectStandAlone gives up.
std::string StandAloneAddress(const Bot& bot) {
  if (!bot.session.selectedAddress.empty()) return bot.session.selectedAddress;
  if (!bot.profile.address.empty()) return bot.profile.address;
  return bot.settings.serverAddresses.empty() ? std::string()
                                              : bot.settings.serverAddresses.front();
}

std::string StandAlonePort(const Bot& bot) {
  if (!bot.session.selectedPort.empty()) return bot.session.selectedPort;
  for (const auto& entry : bot.settings.ports) {
    if (text::ReadNumber(entry) == bot.profile.port) return entry;
  }
  // A port the user typed is the profile's own, whether the settings list it or not.
  if (bot.profile.port >= 1) return text::Decimal(bot.profile.port);
  // Reached only when no entry equals the profile's port and that port is below 1.
  return bot.settings.ports.empty() ? std::string() : bot.settings.ports.front();
}

std::string ClientFolder(const Bot& bot) {
  const std::string& path = bot.profile.furcadiaClient();
  const std::size_t name = bot.profile.furcadiaClientFile().size();
  // Keeps the separator at the end: "C:/g/play.exe" without "play.exe" is "C:/g/". A path shorter
  // than the file name gives an empty folder.
  return path.size() >= name ? path.substr(0, path.size() - name) : std::string();
}

// Up to one short session costs no wait; 2, 3, 4 and 5 in a row give 1, 2, 4 and 8 seconds, as far
// as the maximum allows. The loop stops once the maximum is reached, so the doubling cannot
// overflow however high the count.
int ReconnectWaitSeconds(int shortSessions) {
  if (shortSessions < 2) return 0;
  int wait = 1;
  for (int k = 2; k < shortSessions && wait < kReconnectMaxWaitSeconds; ++k) wait *= 2;
  return wait < kReconnectMaxWaitSeconds ? wait : kReconnectMaxWaitSeconds;
}

void NoteSessionStarted(Bot& bot) {
  bot.session.sessionStartedAt = bot.clock->monotonicSeconds();
}

void ReconnectFromScript(Bot& bot) {
  SessionState& s = bot.session;
  bool endedSoon = false;
  // A negative start means no session is waiting to be counted. A session between the two limits
  // leaves the count as it is and reconnects without a wait.
  if (s.sessionStartedAt >= 0) {
    const double lasted = bot.clock->monotonicSeconds() - s.sessionStartedAt;
    if (lasted >= kReconnectCalmSeconds) {
      s.shortSessions = 0;
    } else if (lasted < kShortSessionSeconds) {
      ++s.shortSessions;
      endedSoon = true;
    }
  }
  // A session counts once, however many reconnects its end asks for.
  s.sessionStartedAt = -1;
  const int wait = endedSoon ? ReconnectWaitSeconds(s.shortSessions) : 0;
  if (wait == 0) {
    Connect(bot);
    return;
  }
  bot.tmrReconnect->setEnabled(false);
  bot.tmrReconnect->setInterval(wait * 1000);
  bot.tmrReconnect->setEnabled(true);
  bot.shell->consoleAppend("The connection ended soon after it began (" +
                           text::Decimal(s.shortSessions) +
                           " times in a row); the next attempt is in " + text::Decimal(wait) +
                           (wait == 1 ? " second." : " seconds."));
}

void OnReconnectTimer(Bot& bot) {
  // Switched off first, so one arming gives one attempt.
  bot.tmrReconnect->setEnabled(false);
  if (bot.game.stopped) return;
  Connect(bot);
}

void Connect(Bot& bot) {
  // Whatever starts a connection now replaces a reconnect that was waiting.
  bot.tmrReconnect->setEnabled(false);
  const BotProfile& p = bot.profile;
  const bool client = ValidFile(p.furcadiaClient(), p.furcadiaClientFile());
  const bool character = ValidFile(p.furcadiaCharacter(), p.furcadiaCharacterFile());
  if (!client || !character) {
    const std::string text =
        !client && !character ? "Select a valid Furcadia client and character before "
                                "attempting to connect."
        : !client             ? "Select a valid Furcadia client before attempting to connect."
                              : "Select a valid Furcadia character before attempting to "
                                "connect.";
    bot.shell->messageBox(text, BoxButtons::Ok, BoxIcon::Critical, "Invalid Selection");
    return;
  }
  if (p.owners.empty()) {
    bot.shell->messageBox(
        "You must add at least one name to the bot owners list before attempting to connect.",
        BoxButtons::Ok, BoxIcon::Critical, "Bot Owner");
    return;
  }
  // Only 1 means the game client; any other value a hand-edited file holds logs in alone.
  if (p.connectClient == 1) {
    ConnectThroughClient(bot);
  } else {
    ConnectStandAlone(bot);
  }
}

}  // namespace wyrel
