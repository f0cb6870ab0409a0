/*
 * Builds a bot that can run before a host has plugged anything in, and routes its diagnostics to
 * whichever sinks are set.
 */
#include "bot/bot.h"

#include <iostream>

namespace wyrel {

// The handlers and the outbox are declared last, so they are destroyed before the platform objects
// above them.
struct Bot::Defaults {
  Defaults(Bot& bot, const BotParts& parts)
      : handlers(parts.handlers(bot)), outbox(parts.outbox(bot)) {}
  ClosedSocket server, client;
  NullShell shell;
  PlainTimer scriptTimer{1000, true};
  PlainTimer moveTimer{500, false};
  PlainTimer reconnectTimer{1000, false};
  NullProcesses processes;
  SystemClock clock;
  StdRandom random;
  std::unique_ptr<TriggerHandlers> handlers;
  std::unique_ptr<Outbox> outbox;
};

// The makers in `parts` run before the body below has set the platform pointers, so they may keep
// the Bot reference but not use those pointers yet.
Bot::Bot(const BotParts& parts) : defaults_(std::make_unique<Defaults>(*this, parts)) {
  sckServer = &defaults_->server;
  sckClient = &defaults_->client;
  shell = &defaults_->shell;
  tmrScript = &defaults_->scriptTimer;
  tmrMove = &defaults_->moveTimer;
  tmrReconnect = &defaults_->reconnectTimer;
  processes = &defaults_->processes;
  clock = &defaults_->clock;
  random = &defaults_->random;
  handlers = defaults_->handlers.get();
  outbox = defaults_->outbox.get();
  logSink = [](const std::string& message) { std::cerr << "wyrel: " << message << '\n'; };
  dataFiles.log = [this](const std::string& message) { Log(message); };
}

Bot::~Bot() {
  // Nothing a script wrote is lost on a clean end.
  dataFiles.flush();
}

// Still the bot's own after `handlers` has been pointed elsewhere.
TriggerHandlers* Bot::engineHandlers() {
  return defaults_->handlers.get();
}

void Bot::Log(const std::string& message) const {
  if (logSink) logSink(message);
}

void Bot::LogOnce(const std::string& key, const std::string& message) const {
  if (loggedOnce_.insert(key).second) Log(message);
}

void Bot::NoticeOnce(const std::string& key, const std::string& message) const {
  // The prefix keeps these keys apart from LogOnce's in the shared set, so one key can be both
  // logged and noticed once.
  if (!loggedOnce_.insert("notice " + key).second) return;
  if (noticeSink) {
    noticeSink(message);
  } else {
    Log(message);
  }
}

void Bot::Trace(const std::string& message) const {
  if (traceSink) traceSink(message);
}

}  // namespace wyrel
