// The session's answer to the connection effects: the menus' own procedures.
#include <memory>

#include "bot/bot.h"
#include "net/connect.h"
#include "net/session.h"

namespace wyrel {

namespace {
class MenuSessionControl : public SessionControl {
 public:
  explicit MenuSessionControl(Bot& bot) : bot_(bot) {}
  void connect() override { Connect(bot_); }
  void disconnect() override { Disconnect(bot_); }
  void reconnect() override { ReconnectFromScript(bot_); }

 private:
  Bot& bot_;
};
}  // namespace

std::unique_ptr<SessionControl> MakeSessionControl(Bot& bot) {
  return std::make_unique<MenuSessionControl>(bot);
}

}  // namespace wyrel
