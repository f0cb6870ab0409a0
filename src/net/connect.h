// The target of a connection and the file through which the game client learns the bot's port.
#pragma once

#include <string>

#include "bot/own_files.h"  // kProxyFileName: the file that tells the game client our port

namespace wyrel {

class Bot;

// Behind the connect menu (mnuConnect); also the reconnect effect. Proxy mode starts the game
// client and listens for it; stand-alone mode connects to the server at once.
void Connect(Bot& bot);

// The local ports the bot listens on for its game client.
inline constexpr int kProxyPortFirst = 1000;
inline constexpr int kProxyPortLast = 9998;
// How many ports Connect draws before it gives up listening.
inline constexpr int kProxyListenAttempts = 5;

// The address and port text of a stand-alone connection: the dialog's selection when it made
// one, otherwise the profile's address (else the first address of the settings) and the
// profile's port (the settings' entry equal to it, the port itself when none is, the first
// entry when the profile has none).
std::string StandAloneAddress(const Bot& bot);
std::string StandAlonePort(const Bot& bot);

// The folder of the game client program: its path without the file name.
std::string ClientFolder(const Bot& bot);

// Sessions shorter than this count towards the wait before a script's reconnect; one that
// lasts kReconnectCalmSeconds forgets the count.
inline constexpr double kShortSessionSeconds = 10;
inline constexpr double kReconnectCalmSeconds = 60;
inline constexpr int kReconnectMaxWaitSeconds = 60;

// The wait before a script's reconnect after `shortSessions` sessions in a row that ended too
// soon: none for the first, then 1 s doubling up to kReconnectMaxWaitSeconds.
int ReconnectWaitSeconds(int shortSessions);

// The reconnect a script asks for when the server connection has closed: at once after a
// session that lasted, otherwise after the wait above, which the console announces; in proxy
// mode the game client is started only then. A connection started meanwhile by other means
// cancels it.
void ReconnectFromScript(Bot& bot);
// tmrReconnect fired: the waiting reconnect is made.
void OnReconnectTimer(Bot& bot);
// The server connection is established: the session's length is measured from now.
void NoteSessionStarted(Bot& bot);

}  // namespace wyrel
