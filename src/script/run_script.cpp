// The trigger runner. The script is read once per change of its text; a run then walks from
// one line that can matter to the next (a cause the event can match, a footer, a line that a
// handler rewrote) and replays the line-by-line rules only there. What a skipped stretch of
// lines would have done to currentEvent is set in one step.
#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "bot/bot.h"
#include "script/condition_table.h"
#include "script/evaluate_condition.h"
#include "script/events.h"
#include "script/explain.h"
#include "script/match_cause.h"
#include "script/run_script.h"
#include "script/substitute_variables.h"
#include "script/trigger_line.h"
#include "text/text.h"

namespace wyrel {

namespace {

// The condition a trigger depends on, when its condition block can be passed over without
// anyone noticing: every condition in it holds no "[", reads only the game state and the
// profile, and no line in it turns into a footer once the condition scan has trimmed it.
TriggerGate GateOf(const CompiledScript& script, std::size_t i) {
  TriggerGate gate;
  bool chosen = false;
  for (std::size_t j = i + 1; j < script.last; ++j) {
    const ScriptLine& line = script.lines[j];
    const CauseFacts& facts = script.facts[j];
    if (line.condition == ConditionScan::Stop) break;
    if (facts.footerTrimmed && !facts.footer) return {};
    if (line.condition != ConditionScan::Condition) continue;
    const LiteralCondition& c = script.literal[j];
    if (facts.bracket || !c.pure) return {};
    if (chosen || c.negated) continue;
    using Kind = LiteralCondition::Kind;
    const bool message = c.field == Subject::Message;
    switch (c.kind) {
      case Kind::Never:
        gate.kind = TriggerGate::Kind::Never;
        chosen = true;
        break;
      case Kind::Contains:
        if (!(message ? script.messageNeedles : script.lookDescNeedles).built()) break;
        gate.kind =
            message ? TriggerGate::Kind::MessageContains : TriggerGate::Kind::LookDescContains;
        gate.needle = c.needle;
        chosen = true;
        break;
      case Kind::Equals:
        gate.kind = message ? TriggerGate::Kind::MessageEquals : TriggerGate::Kind::LookDescEquals;
        gate.folded = c.folded;
        chosen = true;
        break;
      case Kind::Name:
        gate.kind = TriggerGate::Kind::Name;
        gate.folded = c.folded;
        chosen = true;
        break;
      case Kind::Evaluate:
        break;
    }
  }
  return gate;
}

void IndexConditions(CompiledScript& script) {
  script.literal.resize(script.lines.size());
  for (std::size_t i = 1; i < script.lines.size(); ++i) {
    const ScriptLine& line = script.lines[i];
    if (line.condition != ConditionScan::Condition || script.facts[i].bracket) continue;
    LiteralCondition c = ReadLiteralCondition(line.trimmed, line.conditionNumber);
    if (c.kind == LiteralCondition::Kind::Contains) {
      c.needle = (c.field == Subject::Message ? script.messageNeedles : script.lookDescNeedles)
                     .add(c.folded);
    }
    script.literal[i] = std::move(c);
  }
  if (script.messageNeedles.size() > 0) script.messageNeedles.build();
  if (script.lookDescNeedles.size() > 0) script.lookDescNeedles.build();

  for (const std::size_t i : script.causes) {
    TriggerGate gate = GateOf(script, i);
    CompiledScript::Gates& g = script.gatesByNumber[script.lines[i].causeNumber];
    switch (gate.kind) {
      case TriggerGate::Kind::Open:
        g.open.push_back(i);
        break;
      case TriggerGate::Kind::Never:
        break;
      case TriggerGate::Kind::MessageContains:
        g.messageContains[gate.needle].push_back(i);
        break;
      case TriggerGate::Kind::LookDescContains:
        g.lookDescContains[gate.needle].push_back(i);
        break;
      case TriggerGate::Kind::MessageEquals:
        g.messageEquals[std::move(gate.folded)].push_back(i);
        break;
      case TriggerGate::Kind::LookDescEquals:
        g.lookDescEquals[std::move(gate.folded)].push_back(i);
        break;
      case TriggerGate::Kind::Name:
        g.name[std::move(gate.folded)].push_back(i);
        break;
    }
  }
}

}  // namespace

std::shared_ptr<const CompiledScript> CompileScript(const std::string& scriptText) {
  auto script = std::make_shared<CompiledScript>();
  std::vector<std::string> raw = text::SplitCrLf(scriptText);
  if (raw.size() < 2 || text::ToUpper(raw[0]) != "WSPK 01.00 WYREL") return script;
  script->runnable = true;
  script->last = raw.size() - 1;
  script->lines.resize(raw.size());
  script->facts.resize(raw.size());
  for (std::size_t i = 1; i < raw.size(); ++i) {
    ScriptLine& line = script->lines[i];
    CauseFacts& facts = script->facts[i];
    facts.footer = IsFooter(raw[i]);
    line.trimmed = text::TrimBlanks(raw[i]);
    facts.footerTrimmed = IsFooter(line.trimmed);
    if (facts.footer) {
      script->footers.push_back(i);
    } else if (facts.footerTrimmed) {
      script->trimmedFooters.push_back(i);
    }
    facts.bracket = line.trimmed.find('[') != std::string::npos;
    if (const auto head = ReadCauseScanLine(line.trimmed); head && head->category == 0) {
      facts.cause = true;
      line.causeNumber = head->number;
      facts.period = static_cast<std::int32_t>(TimerPeriod(line.trimmed).value_or(0));
      if (facts.bracket) {
        script->bracketCauses.push_back(i);
      } else if (facts.period > 0 && facts.period < 3600) {
        script->causesByPeriod[facts.period].push_back(i);
      }
      script->causes.push_back(i);
      script->causesByNumber[head->number].push_back(i);
    }
    line.condition = ClassifyForConditionScan(line.trimmed, line.conditionNumber);
    line.opens = !line.trimmed.empty() && line.trimmed[0] == '(';
    if (line.opens) {
      const EffectScanLine effect = ReadEffectScanLine(line.trimmed);
      line.effectCategory = effect.category;
      line.effectNumber = effect.number;
    }
  }
  IndexConditions(*script);
  return script;
}

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Walks a sorted list of line indices forward; the runner never goes back.
class Cursor {
 public:
  explicit Cursor(const std::vector<std::size_t>& list) : list_(&list) {}
  std::size_t atOrAfter(std::size_t from) {
    while (at_ < list_->size() && (*list_)[at_] < from) ++at_;
    return at_ < list_->size() ? (*list_)[at_] : kNone;
  }

 private:
  const std::vector<std::size_t>* list_;
  std::size_t at_ = 0;
};

// The causes that can answer the timer event at clock value t > 0 while substitution leaves
// lines without "[" alone: those whose period divides t, and those with "[".
void TimerCandidates(const CompiledScript& script, int t, std::vector<std::size_t>& out) {
  out = script.bracketCauses;
  auto add = [&](int period) {
    if (period >= 3600) return;
    if (const auto it = script.causesByPeriod.find(period); it != script.causesByPeriod.end()) {
      out.insert(out.end(), it->second.begin(), it->second.end());
    }
  };
  for (int d = 1; d * d <= t; ++d) {
    if (t % d != 0) continue;
    add(d);
    if (d * d != t) add(t / d);
  }
  std::sort(out.begin(), out.end());
}

const std::vector<std::size_t>& CausesFor(const CompiledScript& script, std::int16_t event) {
  static const std::vector<std::size_t> none;
  if (event == event::kTimerTick) return script.causes;
  const auto it = script.causesByNumber.find(CauseOfEvent(event));
  return it == script.causesByNumber.end() ? none : it->second;
}

class Run {
 public:
  Run(Bot& bot, const CompiledScript& script, std::int16_t event, ExplainSink* explain)
      : bot_(bot),
        script_(script),
        event_(event),
        currentEvent_(bot.script.currentEvent),
        explain_(explain),
        gated_(MayPassOver(bot)) {}

  void go() {
    const std::size_t last = script_.last;
    Cursor causes(CausesFor(script_, event_));
    chooseTimerCauses(causes);
    chooseGatedCauses(causes);
    Cursor footers(script_.footers);
    Cursor trimmedFooters(script_.trimmedFooters);
    std::size_t i = 1;
    while (i <= last) {
      overlay_.erase(overlay_.begin(), overlay_.lower_bound(i));
      std::size_t stop = std::min(last + 1, causes.atOrAfter(i));
      stop = std::min(stop, footers.atOrAfter(i));
      if (const auto t = trimmedFooters.atOrAfter(i); t <= watermark_) stop = std::min(stop, t);
      if (!overlay_.empty()) stop = std::min(stop, overlay_.begin()->first);
      // The lines in between are neither footers nor causes the event can match: each only
      // sets currentEvent, to -1 or, on a cause line, to the event.
      if (stop > i) currentEvent_ = script_.facts[stop - 1].cause ? event_ : -1;
      if (stop > last) return;
      i = stop;

      std::string* rewritten = rewrittenLine(i);
      bool cause = false;
      std::int16_t number = -1;
      if (rewritten != nullptr) {
        if (IsFooter(*rewritten)) return;
        currentEvent_ = -1;
        *rewritten = text::TrimBlanks(*rewritten);
        if (const auto head = ReadCauseScanLine(*rewritten); head && head->category == 0) {
          cause = true;
          number = head->number;
        }
      } else {
        const CauseFacts& facts = script_.facts[i];
        if (i <= watermark_ ? facts.footerTrimmed : facts.footer) return;
        currentEvent_ = -1;
        cause = facts.cause;
        if (cause) number = script_.lines[i].causeNumber;
      }
      if (cause && matches(i, rewritten, number)) {
        if (explain_ != nullptr) {
          explain_->causeMatched(static_cast<int>(i) + 1, number,
                                 rewritten != nullptr ? *rewritten : script_.lines[i].trimmed);
        }
        const unsigned before = generation_;
        i = trigger(i);
        if (generation_ != before) afterEffects(causes);
        // The handlers may have moved the clock or named a variable without "[".
        if (event_ == event::kTimerTick &&
            (ScriptClockValue(bot_) != timerClock_ ||
             bot_.variables.hasUnbracketedName() != timerUnbracketed_)) {
          chooseTimerCauses(causes);
        }
      }
      ++i;
    }
  }

 private:
  static constexpr unsigned kStale = ~0u;

  // Every condition the runner visits is asked through the handlers, the same way whoever
  // listens. The gates only choose which matched triggers are visited: they may pass over one
  // whose rows prove it cannot fire only where nobody would hear its conditions asked (the
  // engine's own handlers answer them by their rows and nobody asked for an explanation, which
  // reports every matched trigger) and substitution leaves the lines the gates read alone.
  static bool MayPassOver(Bot& bot) {
    return bot.handlers == bot.engineHandlers() && bot.explainSink == nullptr &&
           !bot.variables.hasUnbracketedName();
  }

  // The causes of the event whose triggers can fire by what their gates see now.
  void chooseGatedCauses(Cursor& causes) {
    if (event_ == event::kTimerTick || !gated_) return;
    const auto it = script_.gatesByNumber.find(CauseOfEvent(event_));
    if (it == script_.gatesByNumber.end()) return;
    gates_ = &it->second;
    const CompiledScript::Gates& g = *gates_;
    const GameState& game = bot_.game;
    candidates_ = g.open;
    const auto add = [&](const auto& map, const auto& key) {
      if (const auto found = map.find(key); found != map.end()) {
        candidates_.insert(candidates_.end(), found->second.begin(), found->second.end());
      }
    };
    if (!g.messageContains.empty() || !g.messageEquals.empty()) seenMessage_ = game.messageText;
    if (!g.lookDescContains.empty() || !g.lookDescEquals.empty()) seenLookDesc_ = game.lookDesc;
    if (!g.messageContains.empty()) {
      for (const std::uint32_t id : scanned(Subject::Message).hits) {
        add(g.messageContains, id);
      }
    }
    if (!g.lookDescContains.empty()) {
      for (const std::uint32_t id : scanned(Subject::LookDesc).hits) {
        add(g.lookDescContains, id);
      }
    }
    if (!g.messageEquals.empty()) add(g.messageEquals, foldedName(Subject::Message));
    if (!g.lookDescEquals.empty()) {
      add(g.lookDescEquals, foldedName(Subject::LookDesc));
    }
    seenPlayer_.reset();
    if (!g.name.empty()) {
      // Conditions see currentEvent at the event: the cause test has just set it.
      if (const auto player = TriggeringPlayerOf(game, event_); player.name != nullptr) {
        seenPlayer_ = *player.name;
        add(g.name, FoldName(*player.name));
      }
    }
    std::sort(candidates_.begin(), candidates_.end());
    causes = Cursor(candidates_);
  }

  // Effects may have changed what the gates read, or made passing over unsafe.
  void afterEffects(Cursor& causes) {
    if (!gated_) return;
    if (!MayPassOver(bot_)) {
      gated_ = false;
      if (event_ != event::kTimerTick) causes = Cursor(CausesFor(script_, event_));
      return;
    }
    if (gates_ == nullptr) return;
    const CompiledScript::Gates& g = *gates_;
    const GameState& game = bot_.game;
    const auto player = TriggeringPlayerOf(game, event_);
    const bool changed =
        ((!g.messageContains.empty() || !g.messageEquals.empty()) &&
         game.messageText != seenMessage_) ||
        ((!g.lookDescContains.empty() || !g.lookDescEquals.empty()) &&
         game.lookDesc != seenLookDesc_) ||
        (!g.name.empty() &&
         (player.name == nullptr ? seenPlayer_.has_value() : *player.name != seenPlayer_));
    if (changed) chooseGatedCauses(causes);
  }

  // What one look at a field tells every condition line that compares it; made again once
  // an effect has run.
  struct Seen {
    unsigned folded = kStale;
    unsigned scanned = kStale;
    std::string name;
    std::vector<char> found;
    std::vector<std::uint32_t> hits;
  };

  const std::string& field(Subject f) const { return *SubjectText(bot_, f); }
  Seen& seen(Subject f) { return f == Subject::Message ? message_ : lookDesc_; }
  const std::string& foldedName(Subject f) {
    Seen& s = seen(f);
    if (s.folded != generation_) {
      s.name = FoldName(field(f));
      s.folded = generation_;
    }
    return s.name;
  }
  const Seen& scanned(Subject f) {
    Seen& s = seen(f);
    if (s.scanned != generation_) {
      (f == Subject::Message ? script_.messageNeedles : script_.lookDescNeedles)
          .scan(field(f), s.found, s.hits);
      s.scanned = generation_;
    }
    return s;
  }

  // Which causes the timer event has to test: all of them where every period matches (t = 0),
  // where substitution can change any line, or for a clock value outside the hour; else only
  // those that can match at this clock value.
  void chooseTimerCauses(Cursor& causes) {
    if (event_ != event::kTimerTick) return;
    timerClock_ = ScriptClockValue(bot_);
    timerUnbracketed_ = bot_.variables.hasUnbracketedName();
    if (timerUnbracketed_ || timerClock_ <= 0 || timerClock_ >= 3600) {
      causes = Cursor(script_.causes);
    } else {
      TimerCandidates(script_, timerClock_, timerCauses_);
      causes = Cursor(timerCauses_);
    }
  }

  // A line a handler changed, as the run's copy now holds it; nullptr for an unchanged line.
  std::string* rewrittenLine(std::size_t i) {
    const auto it = overlay_.find(i);
    return it == overlay_.end() ? nullptr : &it->second;
  }

  void keep(std::size_t i, std::string&& line) {
    if (auto* rewritten = rewrittenLine(i)) {
      *rewritten = std::move(line);
    } else if (line != script_.lines[i].trimmed) {
      overlay_.emplace(i, std::move(line));
    }
  }

  // The cause test: by number, except for the timer event, whose rule reads the substituted
  // text. Substitution sees currentEvent still at -1.
  bool matches(std::size_t i, std::string* rewritten, std::int16_t number) {
    if (event_ != event::kTimerTick) {
      currentEvent_ = event_;
      return event_ == EventOfCause(number);
    }
    std::optional<long long> period;
    if (rewritten != nullptr) {
      *rewritten = SubstituteVariables(bot_, *rewritten);
      period = TimerPeriod(*rewritten);
    } else {
      const CauseFacts& facts = script_.facts[i];
      if (facts.bracket || bot_.variables.hasUnbracketedName()) {
        period = TimerPeriod(SubstituteVariables(bot_, script_.lines[i].trimmed));
      } else {
        period = facts.period;
      }
    }
    currentEvent_ = event_;
    if (!period || *period <= 0) return false;
    // t is below 3,600: a longer period divides only t = 0, and no 64-bit division is needed.
    const int t = ScriptClockValue(bot_);
    if (t < 0) return t % *period == 0;
    if (*period > t) return t == 0;
    return t % static_cast<int>(*period) == 0;
  }

  // One matched trigger: its condition block, then its effects. Returns where the cause scan
  // stands afterwards.
  std::size_t trigger(std::size_t i) {
    const std::size_t last = script_.last;
    int conditions = 0, held = 0;
    std::size_t j = i + 1;
    for (; j < last; ++j) {
      watermark_ = std::max(watermark_, j);
      ConditionScan kind;
      std::int16_t number = -1;
      std::string* rewritten = rewrittenLine(j);
      if (rewritten != nullptr) {
        *rewritten = text::TrimBlanks(*rewritten);
        kind = ClassifyForConditionScan(*rewritten, number);
      } else {
        kind = script_.lines[j].condition;
        number = script_.lines[j].conditionNumber;
      }
      if (kind == ConditionScan::Stop) break;
      if (kind != ConditionScan::Condition) continue;
      ++conditions;
      std::string line = rewritten != nullptr ? *rewritten : script_.lines[j].trimmed;
      const bool holds = bot_.handlers->evaluateCondition(line, number);
      if (explain_ != nullptr) {
        explain_->conditionAsked(static_cast<int>(j) + 1, number, line, holds,
                                 ConditionSubject(bot_, number, currentEvent_));
      }
      keep(j, std::move(line));
      if (holds) ++held;
    }
    if (conditions != held) return i;

    for (std::size_t k = j; k < last; ++k) {
      bool opens;
      int category = -1;
      std::int16_t number = -1;
      std::string* rewritten = rewrittenLine(k);
      if (rewritten != nullptr) {
        *rewritten = text::TrimBlanks(*rewritten);
        opens = !rewritten->empty() && (*rewritten)[0] == '(';
        if (opens) {
          const EffectScanLine effect = ReadEffectScanLine(*rewritten);
          category = effect.category;
          number = effect.number;
        }
      } else {
        const ScriptLine& line = script_.lines[k];
        opens = line.opens;
        category = line.effectCategory;
        number = line.effectNumber;
      }
      watermark_ = std::max(watermark_, k);
      if (!opens) continue;
      if (category == 0) return k - 1;
      if (category == 5) {
        std::string line = rewritten != nullptr ? *rewritten : script_.lines[k].trimmed;
        if (explain_ != nullptr) explain_->effectBegins(static_cast<int>(k) + 1, number);
        bot_.handlers->executeEffect(line, number);
        if (explain_ != nullptr) explain_->effectEnds(line);
        ++generation_;
        i = k;
      }
    }
    return i;
  }

  Bot& bot_;
  const CompiledScript& script_;
  const std::int16_t event_;
  std::int16_t& currentEvent_;
  // Told what the run does, when a host asked for an explanation.
  ExplainSink* const explain_;
  // Lines from the cause scan's position up to here have been trimmed by a scan of this run,
  // which matters to a footer written behind blanks.
  std::size_t watermark_ = 0;
  // Condition lines whose handler changed the run's copy: the cause scan may come back to them.
  std::map<std::size_t, std::string> overlay_;
  std::vector<std::size_t> timerCauses_;
  int timerClock_ = 0;
  bool timerUnbracketed_ = false;

  bool gated_;
  // Counts the effects run so far: what was seen of the fields holds until it moves.
  unsigned generation_ = 0;
  const CompiledScript::Gates* gates_ = nullptr;
  std::vector<std::size_t> candidates_;
  std::string seenMessage_;
  std::string seenLookDesc_;
  std::optional<std::string> seenPlayer_;
  Seen message_;
  Seen lookDesc_;
};

}  // namespace

void RunScript(Bot& bot, std::int16_t event) {
  if (bot.traceSink) {
    const std::string name = EventName(event);
    bot.Trace("event " + text::Decimal(event) + (name.empty() ? "" : " (" + name + ")"));
  }
  auto& cache = bot.script.compiledCache();
  if (!cache) cache = CompileScript(bot.script.scriptText());
  // The run keeps its own reference: a script replaced while an effect runs takes effect with
  // the next event.
  const std::shared_ptr<const CompiledScript> script = cache;
  if (bot.observer != nullptr) bot.observer->eventRaised(event);
  // The sink asked for at the start of the event hears all of it.
  ExplainSink* const explain = bot.explainSink;
  if (explain != nullptr) explain->beginEvent(event);
  if (script->runnable) Run(bot, *script, event, explain).go();
  if (explain != nullptr) explain->endEvent();
}

}  // namespace wyrel
