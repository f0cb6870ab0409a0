/*
 * Starts real programs through QtProcesses and judges the outcome from outside, by the files they
 * leave and by whether their process id still lives. Under Windows only the failed start is
 * compiled.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "doubles.h"
#include "qt/qt_processes.h"
#include "qt_wait.h"

namespace wyrel::qt {
namespace {

using test::ProcessAlive;

// These start POSIX programs (touch, sh); under Windows the stand-in game client .exe takes their
// place (tests/windows).
#if !defined(_WIN32)
TEST(QtProcesses, EveryArgumentStaysOneArgument) {
  test::TempFolder folder;
  QtProcesses processes;
  // Split at its spaces, this would make touch create files named pwned and pwned2).ini, which the
  // last two checks look for; a shell would run what follows the semicolon.
  const std::string name = "Bot Char; touch pwned $(touch pwned2).ini";
  ASSERT_TRUE(processes.start("touch", {name}, folder.path().string()));
  ASSERT_TRUE(test::WaitFor([&] { return !processes.running(); }));
  EXPECT_TRUE(std::filesystem::exists(folder.path() / name)) << "made in the working folder";
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "pwned"));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "pwned2).ini"));
}

#endif

TEST(QtProcesses, AProgramThatCannotStart) {
  QtProcesses processes;
  EXPECT_FALSE(processes.start("/nonexistent/Furcadia.exe", {"x.ini"}, ""));
  EXPECT_FALSE(processes.running());
  processes.endStarted();
}

#if !defined(_WIN32)
TEST(QtProcesses, EndsTheStartedProgramPolitelyThenForGood) {
  for (const bool stubborn : {false, true}) {
    QtProcesses processes;
    // The first script ignores SIGTERM, so only a forced kill ends it; exec keeps the shell's
    // process id for sleep.
    const std::string script =
        stubborn ? "trap '' TERM; while :; do sleep 0.1; done" : "exec sleep 60";
    ASSERT_TRUE(processes.start("/bin/sh", {"-c", script}, ""));
    const qint64 pid = processes.processId();
    ASSERT_TRUE(ProcessAlive(pid));
    if (stubborn) test::Settle(200);  // let the shell set its trap
    processes.endStarted();
    // running() must be false at once, though the process itself may take longer to go.
    EXPECT_FALSE(processes.running());
    EXPECT_TRUE(test::WaitFor([&] { return !ProcessAlive(pid); }, 15000))
        << "stubborn " << stubborn;
  }
}
#endif

}  // namespace
}  // namespace wyrel::qt
