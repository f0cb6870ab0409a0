// Processes on QProcess: the program and its arguments go to the system as they are, without
// a shell.
#pragma once

#include <QObject>
#include <QProcess>

#include "platform/processes.h"

namespace wyrel::qt {

class QtProcesses : public Processes {
 public:
  // How long a program asked to end may take before it is killed.
  static constexpr int kGraceMilliseconds = 3000;

  QtProcesses() = default;
  ~QtProcesses() override;
  QtProcesses(const QtProcesses&) = delete;
  QtProcesses& operator=(const QtProcesses&) = delete;

  bool start(const std::string& program, const std::vector<std::string>& arguments,
             const std::string& workingDirectory) override;
  bool running() const override;
  void endStarted() override;
  // The process id of the program started last, 0 when none runs.
  qint64 processId() const;

 private:
  QObject owner_;
  QProcess* started_ = nullptr;
};

}  // namespace wyrel::qt
