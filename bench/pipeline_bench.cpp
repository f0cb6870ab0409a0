// The live pipeline as the server socket feeds it: receptions of whole and cut lines go through
// the session's line splitter, the server line parser, the runner with the engine's own
// conditions and effects, and out to the game client and the server. Each case runs the same
// bytes through the prepared runner and through the line-by-line reference runner (every
// condition asked in full for every trigger), side by side in this one run, and prints
//
//   ratio say1000 VALUE            reference ÷ prepared, 1,000 speech triggers, 80-byte lines
//   ratio say1000-16k VALUE        the same with 16 KiB lines
//   lines-per-second relay-empty VALUE
//   lines-per-second say1000 VALUE
//
// on lines of their own (medians of three timed rounds each). It is a measurement, not a test:
// it fails only when the two runners make the bot send different bytes.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bot/bot.h"
#include "engine/engine_bot.h"
#include "net/session.h"
#include "reference_runner.h"
#include "script/run_script.h"
#include "testing/platform_doubles.h"

namespace {

using wyrel::Bot;
using wyrel::EngineBot;
using wyrel::SocketState;
enum class Runner { Prepared, Reference };

// A connected socket that hands out one reception at a time and counts what is sent on it;
// it keeps the bytes only when asked to.
class FeedSocket : public wyrel::doubles::RecordingSocket {
 public:
  FeedSocket() { setState(SocketState::Connected); }
  void send(const std::string& bytes) override {
    ++sends;
    bytes_ += static_cast<long long>(bytes.size());
    if (keep) kept += bytes;
  }

  bool keep = false;
  std::string kept;
  long sends = 0;
  long long bytes_ = 0;
};

const char* const kEmptyScript = "WSPK 01.00 Wyrel\r\n*Endtriggers* 9999 *Endtriggers*\r\n";

// A proxy-mode bot with both sockets connected, on an active map. On the reference side the
// bot runs an empty script, and each event its runner announces on the trace is run through
// the line-by-line runner over the real script, in place: the engine keeps no way to swap its
// runner.
struct Pipeline {
  Pipeline(const std::string& script, Runner runner) : script_(script) {
    wyrel::doubles::Install(bot, {.sckServer = &server, .sckClient = &client}, ".");
    bot.logSink = [](const std::string&) {};
    bot.profile.maps = "Meadow";
    bot.game.mapName = "Meadow";
    if (runner == Runner::Reference) {
      bot.script.setScriptText(kEmptyScript);
      bot.traceSink = [this](const std::string& trace) {
        if (trace.rfind("event ", 0) != 0) return;
        const auto event = static_cast<std::int16_t>(std::stoi(trace.substr(6)));
        wyrel::test::ReferenceRunScript(bot, event, script_);
      };
    } else {
      bot.script.setScriptText(script);
    }
    wyrel::AttachSession(bot);
  }
  void feed(const std::vector<std::string>& receptions) {
    for (const auto& r : receptions) server.deliver(r);
  }
  const std::string script_;
  EngineBot bot;
  FeedSocket server;
  FeedSocket client;
};

std::string Keyword(int k) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "kw%04d", k);
  return buffer;
}

std::string JoinCrLf(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) out += line + "\r\n";
  return out;
}

// A speech trigger per keyword, each answering the line that holds its keyword.
std::string SpeechTriggers(int count) {
  std::vector<std::string> lines{"WSPK 01.00 Wyrel"};
  for (int k = 0; k < count; ++k) {
    lines.push_back("(0:3) When someone says something,");
    lines.push_back("(1:6) and the message contains {" + Keyword(k) + "},");
    lines.push_back("(5:8) say {[player] said " + Keyword(k) + "}");
    lines.push_back("");
  }
  lines.push_back("*Endtriggers* 9999 *Endtriggers*");
  return JoinCrLf(lines);
}

// Speech lines of about `length` bytes; every tenth names a keyword near its end, so that a
// search has to read the whole line to find it.
std::vector<std::string> SpeechLines(int count, std::size_t length, int keywords) {
  static const char* const words[] = {"hello",  "there", "how",   "are", "you",   "today", "the",
                                      "meadow", "is",    "quiet", "and", "green", "lovely"};
  std::vector<std::string> out;
  for (int n = 0; n < count; ++n) {
    std::string line = "(Furre" + std::to_string(n % 7) + ": ";
    const std::string tail = n % 10 == 0 ? " " + Keyword((n / 10) % keywords) + " ok" : " ok";
    for (std::size_t w = 0; line.size() + tail.size() < length; ++w) {
      line += words[(static_cast<std::size_t>(n) + w) % 13];
      line += ' ';
    }
    out.push_back(line + tail + "\n");
  }
  return out;
}

// Receptions of about 64 KiB, cut wherever the bytes fall, as a socket read hands them out.
std::vector<std::string> Receptions(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& line : lines) all += line;
  std::vector<std::string> out;
  for (std::size_t at = 0; at < all.size(); at += 65521) out.push_back(all.substr(at, 65521));
  return out;
}

double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Lines per second of one pipeline over the lines, fed again and again until a round has
// taken at least `least` seconds; the median of three rounds.
double LinesPerSecond(Pipeline& p, const std::vector<std::string>& receptions, int lines,
                      double least) {
  std::vector<double> rates;
  for (int round = 0; round < 3; ++round) {
    long fed = 0;
    double elapsed = 0;
    while (elapsed < least) {
      elapsed += Seconds([&] { p.feed(receptions); });
      fed += lines;
    }
    rates.push_back(static_cast<double>(fed) / elapsed);
  }
  return Median(rates);
}

// Both runners make the bot send and forward the same bytes for the same lines.
bool SameOutput(const std::string& script, const std::vector<std::string>& receptions) {
  Pipeline a(script, Runner::Reference);
  Pipeline b(script, Runner::Prepared);
  for (Pipeline* p : {&a, &b}) {
    p->server.keep = p->client.keep = true;
    p->feed(receptions);
  }
  return a.server.kept == b.server.kept && a.client.kept == b.client.kept && !a.server.kept.empty();
}

struct Case {
  const char* name;
  std::size_t length;
  int lines;
  double least;  // seconds per round for the reference side
};

}  // namespace

int main() {
  const std::string script = SpeechTriggers(1000);
  int status = 0;

  // The relay: an empty script, every line still parsed and passed on.
  {
    const auto lines = SpeechLines(20000, 80, 1000);
    const auto receptions = Receptions(lines);
    Pipeline p(kEmptyScript, Runner::Prepared);
    const double rate = LinesPerSecond(p, receptions, static_cast<int>(lines.size()), 0.5);
    std::printf("lines-per-second relay-empty %.0f\n", rate);
    std::fflush(stdout);
  }

  for (const Case c : {Case{"say1000", 80, 20000, 0.5}, Case{"say1000-16k", 16384, 400, 1.0}}) {
    const auto lines = SpeechLines(c.lines, c.length, 1000);
    const auto receptions = Receptions(lines);
    if (!SameOutput(script,
                    Receptions(std::vector<std::string>(lines.begin(), lines.begin() + 200)))) {
      std::fprintf(stderr, "%s: the two runners sent different bytes\n", c.name);
      status = 1;
    }
    Pipeline prepared(script, Runner::Prepared);
    Pipeline reference(script, Runner::Reference);
    // The reference side gets a share of the lines, enough for rounds of `least` seconds.
    const std::size_t share = std::max<std::size_t>(lines.size() / 20, 20);
    const auto slow = Receptions(std::vector<std::string>(lines.begin(), lines.begin() + share));
    const double fast = LinesPerSecond(prepared, receptions, static_cast<int>(lines.size()), 0.5);
    const double literal = LinesPerSecond(reference, slow, static_cast<int>(share), c.least);
    std::printf("ratio %s %.1f\n", c.name, fast / literal);
    if (std::string(c.name) == "say1000") std::printf("lines-per-second say1000 %.0f\n", fast);
    std::fflush(stdout);
    std::fprintf(stderr, "%s: prepared %.0f lines/s, reference %.0f lines/s, %ld replies sent\n",
                 c.name, fast, literal, prepared.server.sends);
  }
  return status;
}
