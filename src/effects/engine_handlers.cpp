// The engine's own trigger handlers: conditions from the condition table, effects from the
// effect table. The runner reaches them through Bot::handlers.
#include "effects/engine_handlers.h"

#include <memory>

#include "bot/bot.h"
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
  void executeEffect(std::string& line, std::int16_t n) override { ExecuteEffect(bot_, line, n); }

 private:
  Bot& bot_;
};
}  // namespace

std::unique_ptr<TriggerHandlers> MakeEngineHandlers(Bot& bot) {
  return std::make_unique<EngineHandlers>(bot);
}

}  // namespace wyrel
