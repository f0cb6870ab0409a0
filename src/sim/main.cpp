// wyrel-sim: a small game world on 127.0.0.1 for one bot, run from a scenario or at a prompt.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <csignal>
#include <iostream>

#include "bot/settings_file.h"
#include "cli/command_line.h"
#include "qt/guarded_application.h"
#include "sim/client_stand_in.h"
#include "sim/scenario.h"
#include "sim/sim_host.h"

namespace {

using wyrel::sim::kExitUsage;

constexpr const char* kProgram = "wyrel-sim";

// The bot program beside this one (installed together, or in the build tree's own folder),
// otherwise the one on the PATH.
std::string HeadlessProgram() {
  // Needs a living QCoreApplication, so Run calls this after it has built its application object.
  const QString here = QCoreApplication::applicationDirPath();
  for (const QString& candidate :
       {here + "/wyrel-headless", here + "/../headless/wyrel-headless"}) {
    for (const QString& name : {candidate, candidate + ".exe"}) {
      if (QFileInfo(name).isExecutable()) return QDir::cleanPath(name).toLocal8Bit().toStdString();
    }
  }
  const QString found = QStandardPaths::findExecutable("wyrel-headless");
  // With nothing found the bare name is returned, so a missing program shows up when it is
  // started, not here.
  return found.isEmpty() ? "wyrel-headless" : found.toLocal8Bit().toStdString();
}

int Run(int argc, char** argv) {
  wyrel::qt::GuardedApplication<QCoreApplication> app(argc, argv, kProgram);
  QCoreApplication::setApplicationName(kProgram);

  std::string scenarioPath;
  wyrel::sim::SimOptions options;
  std::string port, timeout, bot, folder, record;
  unsigned seed = 1;
  wyrel::cli::CommandLine line(
      {kProgram,
       {"[--port N] [--bot PROFILE [--proxy] [--folder DIR]] [--timeout T] [--record FILE] "
        "SCENARIO",
        "--interactive [--as NAME] [--port N] [--bot PROFILE] [SCENARIO]"},
       "A small game world on 127.0.0.1 for one bot, to try it before it meets real players: "
       "it plays the game server, the bot logs in to it alone, and the world runs a scenario "
       "or you play at a prompt.",
       wyrel::sim::kScenarioHelp});
  auto& cli = line.app();
  cli.add_option("SCENARIO", scenarioPath, "the scenario to run (format below)");
  cli.add_flag("-i,--interactive", options.interactive,
               "be a player of the world at a prompt (with a SCENARIO: its players and map)");
  cli.add_option("--as", options.as, "your player's name at the prompt (default Tester)")
      ->type_name("NAME");
  auto* portOption =
      cli.add_option("--port", port,
                     "listen on this port of 127.0.0.1, 1 to 32767 (default: a free one)")
          ->type_name("N");
  cli.add_option("--bot", bot, "start wyrel-headless with this profile, connected to the world")
      ->type_name("PROFILE");
  cli.add_flag("--proxy", options.proxy,
               "with --bot: the bot runs in proxy mode and the world plays its game client "
               "too (a stand-in from a temporary folder; the profile file is not changed)");
  cli.add_option("--folder", folder, "with --bot: the bot's --folder")->type_name("DIR");
  cli.add_option("--timeout", timeout,
                 "bound on the whole run, such as 30s or 5m, at most 1h (default: the "
                 "scenario's timeout, 60s; interactive 1h)")
      ->type_name("T");
  cli.add_option("--record", record, "write every line the bot sent, with its time, to FILE")
      ->type_name("FILE");
  cli.add_option("--seed", seed, "seed of the dice (default 1)")->type_name("N");
  cli.add_flag("-q,--quiet", options.quiet, "show the results only, not the lines");
  // A value means the command line is already dealt with, and it is the exit status; without one
  // the run goes on.
  if (const auto done = line.parse(argc, argv)) return *done;
  auto UsageError = [&line](const std::string& message) { return line.fail(message); };

  // The count tells an option that was given from one left out, so an explicit empty port is still
  // checked and refused. The port is kept as text until IsPort has accepted it, which is why
  // std::stoi comes after.
  if (portOption->count() > 0) {
    if (!wyrel::IsPort(port)) {
      return UsageError("--port needs a port number from 1 to " + std::to_string(wyrel::kMaxPort) +
                        ", not \"" + port + "\"");
    }
    options.port = std::stoi(port);
  }
  if (scenarioPath.empty() && !options.interactive) {
    return UsageError("name a SCENARIO file, or --interactive");
  }
  if (!folder.empty() && bot.empty()) return UsageError("--folder goes with --bot");
  if (options.proxy && bot.empty()) return UsageError("--proxy goes with --bot");
  // The path of this very program, which the world copies to serve as the game client in proxy
  // mode.
  options.selfProgram = QCoreApplication::applicationFilePath().toLocal8Bit().toStdString();
  if (!bot.empty()) {
    options.botProfile = bot;
    options.botProgram = HeadlessProgram();
  }
  if (!folder.empty()) options.botFolder = folder;
  if (!record.empty()) options.record = record;
  options.seed = seed;

  wyrel::sim::Scenario scenario;
  if (!scenarioPath.empty()) {
    wyrel::sim::ScenarioError error;
    auto read = wyrel::sim::ReadScenario(scenarioPath, error);
    if (!read) {
      std::cerr << scenarioPath << ":" << error.line << ": error: " << error.message << "\n";
      return kExitUsage;
    }
    scenario = std::move(*read);
    // Checked before the steps are cleared, so a file with client steps needs --proxy in
    // interactive mode too, though its steps are not run there.
    if (scenario.playsClient() && !options.proxy) {
      return UsageError(scenarioPath + " plays the game client: run it with --bot PROFILE --proxy");
    }
    if (options.interactive) {
      // The prompt adds steps of its own; the file gives the world its players and map.
      scenario.steps.clear();
    }
  } else {
    scenario.timeout = 3600 * 1000;
  }
  // The option wins over everything else; without it an interactive session gets one hour
  // (3,600,000 ms) in place of the file's own timeout, and a plain scenario run keeps the value
  // from its file.
  if (!timeout.empty()) {
    const auto limit = wyrel::sim::ParseDuration(timeout);
    if (!limit || *limit <= 0) {
      return UsageError("--timeout needs a duration such as 30s or 5m (at most 1h), not \"" +
                        timeout + "\"");
    }
    scenario.timeout = *limit;
  } else if (options.interactive) {
    scenario.timeout = 3600 * 1000;
  }

#ifndef _WIN32
  // A bot that goes away mid-send must not end the world.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  wyrel::sim::SimHost host(scenario, options, std::cout);
  std::string error;
  // Listening comes before start(), so a port that cannot be opened ends the run with kExitFailed
  // before the world begins.
  if (!host.listen(error)) {
    std::cerr << kProgram << ": error: " << error << "\n";
    return wyrel::sim::kExitFailed;
  }
  // Starts as a failure, so an event loop that ends without a call of finished does not pass for
  // success.
  int exitCode = wyrel::sim::kExitFailed;
  // Set before start(), so the host has it from the beginning. It holds exitCode and app by
  // reference; both live in Run until the event loop has returned.
  host.finished = [&](int code) {
    exitCode = code;
    app.quit();
  };
  host.start();
  app.exec();
  // A failure recorded by the application outranks the scenario's result, even when the host has
  // reported success.
  return app.failed() ? wyrel::qt::kExitInternalError : exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  if (wyrel::sim::IsClientStandIn(argc > 0 ? argv[0] : nullptr)) {
    return wyrel::sim::RunClientStandIn(argc, argv);
  }
  return wyrel::qt::RunGuarded(kProgram, [&] { return Run(argc, argv); });
}
