// The connection to the game server and, in proxy mode, to the game client: the menus' entry
// points and the handlers of the two sockets' notifications.
#pragma once

#include <string>

#include "bot/outbox.h"

namespace wyrel {

class Bot;

// What the second status panel says about the connection. A failure is never left showing as
// the state before it.
inline constexpr const char* kStatusConnecting = "Connecting...";
inline constexpr const char* kStatusConnected = "Connected";
inline constexpr const char* kStatusDisconnected = "Disconnected";
inline constexpr const char* kStatusFailed = "Connection failed";

// Behind the menus (Connect is in net/connect.h).
void Disconnect(Bot& bot);      // mnuDisconnect; also booted, "shut down", the disconnect effect
void StandAloneMode(Bot& bot);  // mnuSAM

// A line typed in the game client: true when it is to be passed on to the server.
bool ProcessClientLine(Bot& bot, const std::string& line);

// What the outbox sends to a peer: after the lines relayed to it that still wait, in one send.
void SendToPeer(Bot& bot, Peer peer, const std::string& bytes);

// Ends the game client the bot started when the profile says so (closeClient 1).
void CloseClientWindow(Bot& bot);

// Socket notifications.
void OnServerConnected(Bot& bot);
void OnServerData(Bot& bot);
void OnServerClosed(Bot& bot);
// What a server socket error means, in words, with the server tried and what to do about it.
std::string ServerFailureText(const Bot& bot, int number, const std::string& description);

void OnServerError(Bot& bot, int number, const std::string& description, long code,
                   const std::string& source);
void OnClientConnectionRequest(Bot& bot, long requestId);
void OnClientData(Bot& bot);
void OnClientClosed(Bot& bot);
void OnClientError(Bot& bot, int number, const std::string& description, long code,
                   const std::string& source);

// Points the listeners of the bot's two sockets at the handlers above. Call again after
// replacing a socket.
void AttachSession(Bot& bot);

}  // namespace wyrel
