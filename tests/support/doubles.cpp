/*
 * Gives each test a folder of its own and a bot wired to the platform doubles. The bot gets
 * pointers to the doubles that live beside it in the same object, and its log lines are collected
 * there too.
 */
#include "doubles.h"

#include <atomic>
#include <fstream>
#include <random>

#include "platform/files.h"
#include "text/text.h"

namespace wyrel::test {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
  static std::atomic<int> counter{0};
  std::random_device rd;
  path_ = fs::temp_directory_path() /
          ("wyrel-test-" + std::to_string(rd()) + "-" + std::to_string(counter++));
  fs::create_directories(path_);
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // Gives the owner full access again, as a folder without write permission could not be emptied.
  // The error code keeps both calls from throwing out of the destructor.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

fs::path TempFolder::write(const std::string& name, const std::string& bytes) const {
  const fs::path p = path_ / name;
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return p;
}

std::string TempFolder::read(const std::string& name) const {
  std::string out;
  files::ReadBytes(path_ / name, out);
  return out;
}

TestBot::TestBot() {
  doubles::Install(bot,
                   {.sckServer = &server,
                    .sckClient = &client,
                    .shell = &shell,
                    .clock = &clock,
                    .random = &random,
                    .processes = &processes},
                   folder.path());
  // Captures this, so the object must stay where it was built.
  bot.logSink = [this](const std::string& m) { logs.push_back(m); };
}

void TestBot::setScript(const std::vector<std::string>& lines) {
  bot.script.setScriptText(text::JoinCrLf(lines));
}

}  // namespace wyrel::test
