// What the effects and the bot's own replies hand to the session: commands for the game server
// or the game client, and the requests to connect, leave or come back. They never write to a
// socket themselves; the session carries each out as it comes, so what a script sends, shows
// and raises keeps its order.
#pragma once

#include <string>

namespace wyrel {

enum class Peer { Server, Client };

class Outbox {
 public:
  virtual ~Outbox() = default;
  // Whether a command for `peer` goes out now; one for a peer that is not connected is dropped,
  // so a composer asks first and spends nothing on it.
  virtual bool open(Peer peer) const = 0;
  // Complete lines, each with its line feed, in one send. Lines relayed to the same peer that
  // still wait go before them.
  virtual void send(Peer peer, const std::string& bytes) = 0;
  // The menus' procedures, asked by the connection effects and the bot's own replies. Each is
  // carried out before this returns: an open server connection raises event 3 inside
  // disconnect, as it does from the menu.
  virtual void connect() = 0;
  virtual void disconnect() = 0;
  // A script's reconnect once the server has closed: spaced out after sessions that ended soon.
  virtual void reconnect() = 0;
};

}  // namespace wyrel
