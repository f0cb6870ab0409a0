/*
 * Swaps a bot's platform pointers for the doubles that are given; the bot keeps bare pointers, so
 * the doubles must outlive its use of them.
 */
#include "testing/platform_doubles.h"

namespace wyrel::doubles {

void Install(Bot& bot, const Platform& platform, const std::filesystem::path& folder) {
  auto plug = [](auto*& slot, auto* given) {
    if (given) slot = given;
  };
  plug(bot.sckServer, platform.sckServer);
  plug(bot.sckClient, platform.sckClient);
  plug(bot.shell, platform.shell);
  plug(bot.clock, platform.clock);
  plug(bot.random, platform.random);
  plug(bot.processes, platform.processes);
  bot.programFolder = folder;
  bot.currentDirectory = folder;
}

}  // namespace wyrel::doubles
