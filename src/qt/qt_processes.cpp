#include "qt/qt_processes.h"

#include <QTimer>

namespace wyrel::qt {

namespace {
QString Local(const std::string& s) {
  return QString::fromLocal8Bit(s.data(), static_cast<qsizetype>(s.size()));
}
}  // namespace

QtProcesses::~QtProcesses() {
  // A game client the user plays in outlives the bot, as it would have without it; only the
  // programs already asked to end are ended with us.
  if (started_ != nullptr && started_->state() != QProcess::NotRunning) {
    started_->setParent(nullptr);
    started_ = nullptr;  // deliberately left running and never deleted
  }
}

bool QtProcesses::start(const std::string& program, const std::vector<std::string>& arguments,
                        const std::string& workingDirectory) {
  auto* process = new QProcess(&owner_);
  QStringList list;
  for (const auto& a : arguments) list << Local(a);
  process->setProgram(Local(program));
  process->setArguments(list);
  if (!workingDirectory.empty()) process->setWorkingDirectory(Local(workingDirectory));
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process->start();
  if (!process->waitForStarted()) {
    delete process;
    return false;
  }
  if (started_ != nullptr && started_->state() != QProcess::NotRunning) {
    // An earlier client stays the user's; only the latest is the bot's to end.
    started_->setParent(nullptr);
  } else {
    delete started_;
  }
  started_ = process;
  return true;
}

bool QtProcesses::running() const {
  return started_ != nullptr && started_->state() != QProcess::NotRunning;
}

qint64 QtProcesses::processId() const {
  return running() ? started_->processId() : 0;
}

void QtProcesses::endStarted() {
  QProcess* process = started_;
  started_ = nullptr;
  if (process == nullptr) return;
  if (process->state() == QProcess::NotRunning) {
    delete process;
    return;
  }
  QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
  process->terminate();
  QTimer::singleShot(kGraceMilliseconds, process, [process] { process->kill(); });
}

}  // namespace wyrel::qt
