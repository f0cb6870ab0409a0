/*
 * Plays a list of steps against two inputs, the lines that come in and the clock. Bytes from the
 * bot or the game client are cut into lines by TakeLines() and recorded in sent_ or clientGot_,
 * and expectations search these from a cursor onwards. The handlers for new bytes, a new bot
 * connection, a typed step and the clock go on to call advance(), which performs steps from next_
 * until one has to wait. start() sets the deadline, and tick() does nothing before it. finish()
 * ends the run, after which new connections are refused.
 */
#include "sim/runner.h"

#include "sim/bot_lines.h"
#include "text/names.h"

namespace wyrel::sim {
namespace {

// A bot that never ends its line still cannot fill the memory.
constexpr std::size_t kLongestLine = 64 * 1024;

// Cuts at the second space, so "connect Ann secret" becomes "connect Ann ********". Only what is
// recorded and shown goes through here; the world gets the line unmasked, since it needs the
// password to judge the login.
std::string MaskPassword(const std::string& line) {
  if (line.rfind("connect ", 0) != 0) return line;
  const auto space = line.find(' ', 8);
  if (space == std::string::npos) return line;
  return line.substr(0, space) + " ********";
}

// Hands each ended line of `tail` and then `bytes` to `each` while it answers true, and keeps
// the unended rest; a rest longer than any line is cut into a line of its own.
template <typename Each>
void TakeLines(std::string& tail, const std::string& bytes, Each each) {
  // Bytes arrive in arbitrary pieces: with "ab" left in the tail and "c\nd" arriving, `each` gets
  // "abc" and "d" stays for the next call.
  tail += bytes;
  std::size_t from = 0;
  for (auto lf = tail.find('\n'); lf != std::string::npos; lf = tail.find('\n', from)) {
    const bool more = each(tail.substr(from, lf - from));
    from = lf + 1;
    if (!more) {
      tail.erase(0, from);
      return;
    }
  }
  tail.erase(0, from);
  if (tail.size() > kLongestLine) {
    each(tail);
    tail.clear();
  }
}

// A client expectation or "sends" compares the line as it stands. The other acts need the line
// read as a bot command first, so that the pattern meets the spoken text alone, and a whisper must
// also go to the right name.
bool Matches(const Expectation& e, const std::string& sent) {
  if (e.client || e.act == BotAct::Sends) return TextMatches(sent, e.pattern);
  const auto bot = ReadBotLine(sent);
  if (bot.act != e.act) return false;
  if (e.act == BotAct::Whispers && !NamesEqual(bot.to, e.to)) return false;
  return TextMatches(bot.text, e.pattern);
}

}  // namespace

Runner::Runner(const Scenario& scenario, std::uint32_t seed, bool interactive)
    : scenario_(scenario),
      world_(scenario, seed),
      seed_(seed),
      interactive_(interactive),
      steps_(scenario.steps) {
  for (const auto& s : steps_) expectations_ += s.kind == Step::Kind::Expect;
}

std::string Runner::where(int line) const {
  if (line == 0) return "typed";
  return (scenario_.file.empty() ? std::string("line ") : scenario_.file + ":") +
         std::to_string(line);
}

void Runner::start(Millis now) {
  started_ = true;
  deadline_ = now + scenario_.timeout;
}

// The first session uses the seed the run was given, and each later one a seed higher by one. The
// world is rebuilt, but next_ stays, so a bot that returns after a disconnect step goes on with
// the step that follows it.
bool Runner::connected(Link* link, Millis now) {
  if (link_ || finished_) return false;
  link_ = link;
  // A half line left from the previous session must not be joined to the first line of this one.
  tail_.clear();
  everConnected_ = true;
  // Each session logs in anew.
  world_ = World(Scenario(world_.scenario()), seed_++);
  if (show) show(now, Shown::Info, "the bot connected");
  // A raw world's steps begin now; any other waits for the login.
  advance(now);
  return true;
}

void Runner::received(const std::string& bytes, Millis now) {
  if (!link_) return;
  bytes_ += bytes;
  TakeLines(tail_, bytes, [&](const std::string& text) {
    line(text, now);
    // Handling a line can lose the link, as when sending the answer brings closed() about. The
    // lines after it then belong to a session that is over and are not handled.
    return link_ != nullptr;
  });
  if (!link_) return;
  advance(now);
}

void Runner::line(const std::string& text, Millis now) {
  // Taken before login() runs, because the line that logs the bot in must not also be answered as
  // a command.
  const bool before = world_.loggedIn();
  const auto shown = MaskPassword(text);
  sent_.push_back({now, shown});
  if (!text.empty() && show) show(now, Shown::Bot, shown);
  if (scenario_.raw) return;
  if (!before) {
    std::vector<std::string> greeting;
    if (world_.login(text, greeting)) {
      // What the bot sent to log in is no answer to anything a scenario expects.
      cursor_ = sent_.size();
      if (show) show(now, Shown::Info, "the bot logged in as " + world_.botName());
      sendLines(greeting, now);
    }
    return;
  }
  sendLines(world_.answer(text), now);
}

void Runner::sendLines(const std::vector<std::string>& lines, Millis now) {
  if (!link_ || lines.empty()) return;
  std::string bytes;
  for (const auto& l : lines) {
    bytes += l + "\n";
    if (show) show(now, Shown::World, l);
  }
  link_->send(bytes);
}

void Runner::closed(Millis now) {
  if (!link_) return;
  link_ = nullptr;
  if (show) show(now, Shown::Info, "the bot disconnected");
  if (finished_) return;
  // The step at next_ may be an expectation already being waited for, so it fails with the
  // disconnection as its reason. Expectations after it are reported as not reached, while waits
  // and actions are passed over without a failure.
  if (next_ < steps_.size() && steps_[next_].kind == Step::Kind::Expect) {
    fail(steps_[next_].expect, steps_[next_].line, "the bot disconnected", now);
    ++next_;
  }
  // A bot that left does not come back by itself: what remains cannot happen.
  for (; next_ < steps_.size(); ++next_) {
    if (steps_[next_].kind == Step::Kind::Expect) {
      fail(steps_[next_].expect, steps_[next_].line, "not reached: the bot had disconnected", now);
    }
  }
  if (!interactive_) finish(now);
}

bool Runner::clientConnected(Link* link, Millis now) {
  if (client_ || finished_) return false;
  client_ = link;
  clientTail_.clear();
  if (show) show(now, Shown::Info, "the game client connected");
  return true;
}

void Runner::clientReceived(const std::string& bytes, Millis now) {
  if (!client_) return;
  TakeLines(clientTail_, bytes, [&](const std::string& text) {
    clientLine(text, now);
    return true;
  });
  advance(now);
}

void Runner::clientLine(const std::string& text, Millis now) {
  clientGot_.push_back({now, text});
  if (show) show(now, Shown::Client, "receives " + text);
}

void Runner::clientClosed(Millis now) {
  if (!client_) return;
  client_ = nullptr;
  if (show) show(now, Shown::Info, "the game client disconnected");
  advance(now);
}

void Runner::sendToClient(const Step& step, Millis now) {
  if (!client_) {
    const std::string why = where(step.line) + ": the game client is not connected";
    if (show) show(now, Shown::Failed, why);
    // A failed send is recorded and the steps go on, so the expectations that follow are still
    // tried.
    failures_.push_back({step.line, "", why, {}, true});
    return;
  }
  if (show) show(now, Shown::Client, "sends " + step.action.text);
  client_->send(step.action.text + "\n");
}

void Runner::perform(const Step& step, Millis now) {
  if (step.kind == Step::Kind::Expect) ++expectations_;
  steps_.push_back(step);
  advance(now);
}

void Runner::tick(Millis now) {
  if (!started_ || finished_) return;
  // The deadline is looked at before the steps, so a step that would have settled on this very
  // tick no longer counts.
  if (now >= deadline_) {
    timedOut_ = true;
    std::string why = "the scenario did not end within " + DurationText(scenario_.timeout);
    if (!everConnected_) why = "no bot connected within " + DurationText(scenario_.timeout);
    if (next_ < steps_.size()) why += " (at " + where(steps_[next_].line) + ")";
    if (show) show(now, Shown::Failed, why);
    failures_.push_back({next_ < steps_.size() ? steps_[next_].line : 0, "", why, {}});
    finish(now);
    return;
  }
  advance(now);
}

void Runner::endWhenDone(Millis now) {
  interactive_ = false;
  // With nothing left to do the run ends here directly, because advance() would end it only after
  // a bot had connected.
  if (next_ >= steps_.size()) {
    finish(now);
    return;
  }
  advance(now);
}

void Runner::stop(Millis now) {
  if (!finished_) finish(now);
}

// The host can sleep until this moment and then call tick(). A wait or an expectation shortens the
// sleep, but it never goes past the deadline.
std::optional<Millis> Runner::nextWake() const {
  if (!started_ || finished_) return std::nullopt;
  Millis wake = deadline_;
  if (waitUntil_) wake = std::min(wake, *waitUntil_);
  if (expectUntil_) wake = std::min(wake, *expectUntil_);
  return wake;
}

void Runner::pass(const Step& step, Millis now) {
  if (show) show(now, Shown::Held, where(step.line) + ": " + step.expect.source);
}

// Collects the unread lines that came instead of the expected one, then marks them as read, so the
// next expectation starts with what arrives after this failure.
void Runner::fail(const Expectation& e, int line, const std::string& why, Millis now) {
  Failure f{line, e.source, why, {}, e.client};
  auto& seen = e.client ? clientGot_ : sent_;
  auto& cursor = e.client ? clientCursor_ : cursor_;
  for (std::size_t i = cursor; i < seen.size(); ++i) {
    if (!seen[i].line.empty()) f.instead.push_back(seen[i]);
  }
  cursor = seen.size();
  expectUntil_.reset();
  if (show) {
    std::string text = where(line) + ": " + e.source;
    if (!why.empty()) text += ": " + why;
    show(now, Shown::Failed, text);
  }
  failures_.push_back(std::move(f));
}

// True when the expectation of the current step is settled.
bool Runner::runExpectation(Millis now) {
  const Step& step = steps_[next_];
  const Expectation& e = step.expect;
  // The time runs from the moment the step is first tried, not from the start of the run: with
  // 2000 ms allowed and a first try at 5000, it ends at 7000. "Nothing" also skips the lines that
  // came before that moment.
  if (!expectUntil_) {
    expectUntil_ = now + e.within;
    if (e.nothing) cursor_ = sent_.size();
  }
  if (e.nothing) {
    for (std::size_t i = cursor_; i < sent_.size(); ++i) {
      if (sent_[i].line.empty()) continue;
      fail(e, step.line, "", now);
      return true;
    }
    if (now < *expectUntil_) return false;
    expectUntil_.reset();
    pass(step, now);
    return true;
  }
  const auto& seen = e.client ? clientGot_ : sent_;
  auto& cursor = e.client ? clientCursor_ : cursor_;
  // The search comes before the time check, so a line already recorded still counts on a late
  // call. Lines before the match are used up too: after A, B, C and a match on B, the next
  // expectation starts at C.
  for (std::size_t i = cursor; i < seen.size(); ++i) {
    if (!Matches(e, seen[i].line)) continue;
    cursor = i + 1;
    expectUntil_.reset();
    pass(step, now);
    return true;
  }
  if (now < *expectUntil_) return false;
  fail(e, step.line, "", now);
  return true;
}

void Runner::advance(Millis now) {
  while (!finished_ && next_ < steps_.size()) {
    // The world waits for the bot to be there before anything happens in it.
    if (!link_ || (!world_.loggedIn() && !scenario_.raw)) return;
    const Step& step = steps_[next_];
    if (step.kind == Step::Kind::Wait) {
      if (!waitUntil_) waitUntil_ = now + step.wait;
      if (now < *waitUntil_) return;
      waitUntil_.reset();
    } else if (step.kind == Step::Kind::Expect) {
      if (!runExpectation(now)) return;
    } else if (step.action.kind == Action::Kind::Disconnect) {
      if (show) show(now, Shown::Info, "the world ends the connection");
      // The link is cleared and the step counted before close(), so that a closed() called from
      // within it returns at once and does not fail the remaining steps.
      Link* link = link_;
      link_ = nullptr;
      ++next_;
      link->close();
      continue;
    } else if (step.action.kind == Action::Kind::SendRaw) {
      if (show) show(now, Shown::World, step.action.text);
      link_->send(step.action.text);
    } else if (step.action.kind == Action::Kind::ClientSends) {
      sendToClient(step, now);
    } else {
      sendLines(world_.act(step.action), now);
    }
    ++next_;
  }
  // Every step done: the session is over once the bot has been there (and still is, logged in,
  // or was sent away by the last step).
  if (!interactive_ && !scenario_.raw && next_ >= steps_.size() && everConnected_ &&
      (!link_ || world_.loggedIn())) {
    finish(now);
  }
}

void Runner::finish(Millis now) {
  finished_ = true;
  waitUntil_.reset();
  expectUntil_.reset();
  client_ = nullptr;
  // As in the disconnect step, link_ is cleared first, so a closed() that follows reports no
  // second disconnection.
  if (link_) {
    Link* link = link_;
    link_ = nullptr;
    if (show) show(now, Shown::Info, "the world ends the connection");
    link->close();
  }
}

}  // namespace wyrel::sim
