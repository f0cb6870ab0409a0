// The memory that remote players can make the bot hold through script variables: 40,000
// distinct speakers' lines of 32 KB, each stored in a variable named after its first word, with
// the settings' bounds and (for comparison, in the same run) with bounds too high to matter.
// Prints, on lines of their own,
//
//   variables bounded|unbounded COUNT
//   rss-growth-mib bounded|unbounded VALUE
//
// It is a measurement, not a test.
#include <cstdio>
#include <fstream>
#include <string>

#include "bot/bot.h"
#include "doubles.h"
#include "net/session.h"
#include "platform/shell.h"

namespace {

constexpr int kLines = 40000;
constexpr std::size_t kLineBytes = 32 * 1024;

double ResidentMiB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      double kib = 0;
      status >> kib;
      return kib / 1024;
    }
  }
  return 0;
}

void Run(const char* name, bool bounded) {
  const double before = ResidentMiB();
  std::size_t count = 0;
  {
    wyrel::test::TestBot t;
    t.connectServer();
    wyrel::AttachSession(t.bot);
    // The tests' shell keeps every console line; a host's console keeps a bounded scrollback.
    wyrel::NullShell quiet;
    t.bot.shell = &quiet;
    if (!bounded) {
      t.bot.settings.maxVariables = 1000000;
      t.bot.settings.maxVariableBytes = std::size_t{1} << 40;
    }
    t.setScript({"WSPK 01.00 Wyrel", "(0:3) When someone says something,",
                 "(5:68) set the variable {[word1]} and store {[message]}",
                 "*Endtriggers* 9999 *Endtriggers*", ""});
    std::string line;
    for (int i = 0; i < kLines; ++i) {
      line = "(Bob: v" + std::to_string(i) + " ";
      line.resize(kLineBytes, 'x');
      t.server.deliver(line + "\n");
    }
    count = t.bot.variables.rows().size();
    std::printf("variables %s %zu\n", name, count);
    std::printf("rss-growth-mib %s %.0f\n", name, ResidentMiB() - before);
  }
}

}  // namespace

int main() {
  Run("bounded", true);
  Run("unbounded", false);
  return 0;
}
