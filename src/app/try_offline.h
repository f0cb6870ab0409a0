// Run > Try Offline...: the bot meets wyrel-sim's small game world on 127.0.0.1 instead of
// the game. A scenario chosen by the user plays against the bot connected alone; the world's
// verdicts join the console beside what the bot sees, and the profile's server, port and mode
// are the bot's own again once the world has ended.
#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace wyrel {
class Bot;
}

namespace wyrel::app {

class Prompter;

class TryOffline : public QObject {
 public:
  TryOffline(Bot& bot, Prompter& prompter, QWidget* window);
  ~TryOffline() override;

  // The one of a window, made on first use.
  static TryOffline& Of(Bot& bot, Prompter& prompter, QWidget* window);

  // Asks for a scenario (where the shipped ones are) and runs it.
  void ask();
  // Runs the scenario against the bot; false, after telling the user why, when it cannot.
  bool run(const QString& scenario);
  bool running() const { return world_.state() != QProcess::NotRunning; }

  // wyrel-sim beside this program (installed together, or in the build tree), else the PATH's.
  QString program;
  // Called with the world's exit code (0: every expectation held) once it has ended.
  std::function<void(int)> finished;

 private:
  void read();
  void connectBot(int port);
  void restore();
  void tell(const std::string& line);

  Bot& bot_;
  Prompter& prompter_;
  QWidget* window_;
  QProcess world_;
  std::string pending_;
  bool connected_ = false;
  // What the offline session put aside: the bot's own choice of server and mode.
  struct Saved {
    std::string address, port;
    std::int16_t connectClient = 0;
  };
  std::optional<Saved> saved_;
};

}  // namespace wyrel::app
