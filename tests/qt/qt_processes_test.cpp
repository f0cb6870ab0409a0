#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include "doubles.h"
#include "qt/qt_processes.h"
#include "qt_wait.h"

namespace wyrel::qt {
namespace {

bool Alive(qint64 pid) {
  return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0;
}

TEST(QtProcesses, EveryArgumentStaysOneArgument) {
  test::TempFolder folder;
  QtProcesses processes;
  const std::string name = "Bot Char; touch pwned $(touch pwned2).ini";
  ASSERT_TRUE(processes.start("touch", {name}, folder.path().string()));
  ASSERT_TRUE(test::WaitFor([&] { return !processes.running(); }));
  EXPECT_TRUE(std::filesystem::exists(folder.path() / name)) << "made in the working folder";
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "pwned"));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "pwned2).ini"));
}

TEST(QtProcesses, AProgramThatCannotStart) {
  QtProcesses processes;
  EXPECT_FALSE(processes.start("/nonexistent/Furcadia.exe", {"x.ini"}, ""));
  EXPECT_FALSE(processes.running());
  processes.endStarted();
}

TEST(QtProcesses, EndsTheStartedProgramPolitelyThenForGood) {
  for (const bool stubborn : {false, true}) {
    QtProcesses processes;
    const std::string script =
        stubborn ? "trap '' TERM; while :; do sleep 0.1; done" : "exec sleep 60";
    ASSERT_TRUE(processes.start("/bin/sh", {"-c", script}, ""));
    const qint64 pid = processes.processId();
    ASSERT_TRUE(Alive(pid));
    if (stubborn) test::Settle(200);  // let the shell set its trap
    processes.endStarted();
    EXPECT_FALSE(processes.running());
    EXPECT_TRUE(test::WaitFor([&] { return !Alive(pid); }, 15000)) << "stubborn " << stubborn;
  }
}

}  // namespace
}  // namespace wyrel::qt
