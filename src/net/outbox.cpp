// The session's outbox: what the effects and the bot's own replies ask for, carried out as it
// comes through the menus' own procedures and the session's one writer to each peer.
#include "net/outbox.h"

#include <memory>

#include "bot/bot.h"
#include "net/connect.h"
#include "net/session.h"

namespace wyrel {

namespace {
class SessionOutbox : public Outbox {
 public:
  explicit SessionOutbox(Bot& bot) : bot_(bot) {}
  bool open(Peer peer) const override {
    return (peer == Peer::Server ? bot_.sckServer : bot_.sckClient)->connected();
  }
  void send(Peer peer, const std::string& bytes) override { SendToPeer(bot_, peer, bytes); }
  void connect() override { Connect(bot_); }
  void disconnect() override { Disconnect(bot_); }
  void reconnect() override { ReconnectFromScript(bot_); }

 private:
  Bot& bot_;
};
}  // namespace

std::unique_ptr<Outbox> MakeOutbox(Bot& bot) {
  return std::make_unique<SessionOutbox>(bot);
}

}  // namespace wyrel
