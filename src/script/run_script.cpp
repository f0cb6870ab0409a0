// The trigger runner. The script is read once per change of its text; a run then walks from
// one line that can matter to the next (a cause the event can match, a footer, a line that a
// handler rewrote) and replays the line-by-line rules only there. What a skipped stretch of
// lines would have done to currentEvent is set in one step.
#include <algorithm>
#include <map>

#include "bot/bot.h"
#include "script/match_cause.h"
#include "script/run_script.h"
#include "script/substitute_variables.h"
#include "script/trigger_line.h"
#include "text/text.h"

namespace wyrel {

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
  if (event == 46) return script.causes;
  const auto it = script.causesByNumber.find(event - 1);
  return it == script.causesByNumber.end() ? none : it->second;
}

class Run {
 public:
  Run(Bot& bot, const CompiledScript& script, std::int16_t event)
      : bot_(bot), script_(script), event_(event), currentEvent_(bot.script.currentEvent) {}

  void go() {
    const std::size_t last = script_.last;
    Cursor causes(CausesFor(script_, event_));
    chooseTimerCauses(causes);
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
        i = trigger(i);
        // The handlers may have moved the clock or named a variable without "[".
        if (event_ == 46 && (ScriptClockValue(bot_) != timerClock_ ||
                             bot_.variables.hasUnbracketedName() != timerUnbracketed_)) {
          chooseTimerCauses(causes);
        }
      }
      ++i;
    }
  }

 private:
  // Which causes the timer event has to test: all of them where every period matches (t = 0),
  // where substitution can change any line, or for a clock value outside the hour; else only
  // those that can match at this clock value.
  void chooseTimerCauses(Cursor& causes) {
    if (event_ != 46) return;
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
    if (event_ != 46) {
      currentEvent_ = event_;
      return number != 32767 && event_ == number + 1;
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
        bot_.handlers->executeEffect(line, text::SaturateInt16(number + 1));
        i = k;
      }
    }
    return i;
  }

  Bot& bot_;
  const CompiledScript& script_;
  const std::int16_t event_;
  std::int16_t& currentEvent_;
  // Lines from the cause scan's position up to here have been trimmed by a scan of this run,
  // which matters to a footer written behind blanks.
  std::size_t watermark_ = 0;
  // Condition lines whose handler changed the run's copy: the cause scan may come back to them.
  std::map<std::size_t, std::string> overlay_;
  std::vector<std::size_t> timerCauses_;
  int timerClock_ = 0;
  bool timerUnbracketed_ = false;
};

}  // namespace

void RunScript(Bot& bot, std::int16_t event) {
  if (bot.traceSink) bot.Trace("event " + text::Decimal(event));
  auto& cache = bot.script.compiledCache();
  if (!cache) cache = CompileScript(bot.script.scriptText());
  // The run keeps its own reference: a script replaced while an effect runs takes effect with
  // the next event.
  const std::shared_ptr<const CompiledScript> script = cache;
  if (!script->runnable) return;
  Run(bot, *script, event).go();
}

}  // namespace wyrel
