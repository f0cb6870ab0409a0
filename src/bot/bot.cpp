#include "bot/bot.h"

#include <iostream>

#include "effects/execute_effect.h"
#include "script/evaluate_condition.h"

namespace wyrel {

namespace {
class EngineHandlers : public TriggerHandlers {
 public:
  explicit EngineHandlers(Bot& bot) : bot_(bot) {}
  bool evaluateCondition(std::string& line, std::int16_t n) override {
    return EvaluateCondition(bot_, line, n);
  }
  void executeEffect(std::string& line, std::int16_t number) override {
    ExecuteEffect(bot_, line, number);
  }

 private:
  Bot& bot_;
};
}  // namespace

struct Bot::Defaults {
  explicit Defaults(Bot& bot) : handlers(bot) {}
  ClosedSocket server, client;
  NullShell shell;
  PlainTimer scriptTimer{1000, true};
  PlainTimer moveTimer{500, false};
  NullProcesses processes;
  SystemClock clock;
  StdRandom random;
  EngineHandlers handlers;
};

Bot::Bot() : defaults_(std::make_unique<Defaults>(*this)) {
  sckServer = &defaults_->server;
  sckClient = &defaults_->client;
  shell = &defaults_->shell;
  tmrScript = &defaults_->scriptTimer;
  tmrMove = &defaults_->moveTimer;
  processes = &defaults_->processes;
  clock = &defaults_->clock;
  random = &defaults_->random;
  handlers = &defaults_->handlers;
  logSink = [](const std::string& message) { std::cerr << "wyrel: " << message << '\n'; };
}

Bot::~Bot() = default;

TriggerHandlers* Bot::engineHandlers() {
  return &defaults_->handlers;
}

void Bot::Log(const std::string& message) const {
  if (logSink) logSink(message);
}

void Bot::Trace(const std::string& message) const {
  if (traceSink) traceSink(message);
}

}  // namespace wyrel
