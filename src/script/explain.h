// The explaining trace: what the runner made of one event, as records a host can print or show.
//
// A host that wants it points Bot::explainSink at an ExplainSink. While one is set, the runner
// reports each event it is asked for, each trigger whose cause matched (its line), each
// condition as substituted with its verdict and the value it compared, and each effect as
// substituted with what it sent; the sink's explained() receives the finished record of the
// event. Without a sink nothing of this runs. The records never change what a script does.
//
// Line numbers count the script's lines from 1, the header being line 1, as an editor shows them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wyrel {

struct ExplainedCondition {
  int line = 0;
  std::int16_t number = 0;  // n of (1:n)
  std::string text;         // the line as substituted
  bool holds = false;
  std::string subject;  // what it compared: `message "hi there"`; empty for values of the line
};

struct ExplainedEffect {
  int line = 0;
  std::int16_t number = 0;  // n of (5:n)
  std::string text;         // the line as substituted
  // What it sent, one protocol line each: "S: ..." to the server, "C: ..." to the game client,
  // "console: ..." shown to the user.
  std::vector<std::string> sent;
  // Why it sent nothing where it would have: "map Vinca is not an active map (Maps=...)".
  std::string notSent;
};

struct ExplainedTrigger {
  int line = 0;             // the cause line
  std::int16_t number = 0;  // n of (0:n)
  std::string cause;        // as the runner read it (for the timer event, substituted)
  std::vector<ExplainedCondition> conditions;
  // Index into `conditions` of the first one that failed; nullopt when the trigger fired.
  std::optional<std::size_t> firstFailed;
  std::vector<ExplainedEffect> effects;
  bool fired() const { return !firstFailed; }
};

struct ExplainedEvent {
  std::int16_t event = 0;  // the event number; the script writes its cause as (0:event - 1)
  std::vector<ExplainedTrigger> triggers;
};

class ExplainSink {
 public:
  virtual ~ExplainSink() = default;
  // One finished event. An event raised by an effect of another is delivered first.
  virtual void explained(const ExplainedEvent& event) = 0;

  // What the runner and the composers report while a sink is set.
  void beginEvent(std::int16_t event);
  void causeMatched(int line, std::int16_t number, const std::string& cause);
  void conditionAsked(int line, std::int16_t number, const std::string& text, bool holds,
                      std::string subject);
  void effectBegins(int line, std::int16_t number);
  void effectEnds(const std::string& text);
  void sent(const std::string& prefix, const std::string& bytes);
  void held(const std::string& why);
  void endEvent();

 private:
  struct Open {
    ExplainedEvent event;
    bool inEffect = false;
  };
  std::vector<Open> open_;
};

// Which triggers a reader asks for: every one, the one whose lines include a script line, or
// those of one cause number.
struct ExplainFilter {
  std::optional<int> line;
  std::optional<std::int16_t> cause;  // n of (0:n)
  bool accepts(const ExplainedTrigger& trigger) const;
};

// Reads "" (everything), "LINE", "0:N" or "(0:N)"; nullopt for anything else.
std::optional<ExplainFilter> ParseExplainFilter(const std::string& text);

}  // namespace wyrel
