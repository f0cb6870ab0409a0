/*
 * Decides at run time which folder holds the program's files: the executable's own, or a per-user
 * one that is first given what it lacks. ProgramFolder gathers the paths and asks IsInstalled,
 * whose yes overrules a writable own folder, then leaves the choice to ChooseProgramFolder.
 * Nothing is remembered between calls, so each one looks at the disk afresh.
 */
#include "qt/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "bot/settings_file.h"
#include "editor/command_list.h"

namespace wyrel::qt {

QString ChooseProgramFolder(const QString& own, bool ownWritable, const QString& data,
                            const QString& shipped) {
  if (ownWritable) return own;
  QDir().mkpath(data);
  for (const char* file : {kCommandListFile, kSettingsFile}) {
    const QString name = QString::fromLatin1(file);
    const QString to = QDir(data).filePath(name);
    // A copy already there may hold the user's own changes.
    if (QFile::exists(to)) continue;
    // The first folder that has the file wins, so a copy beside the program goes before the
    // shipped one; a file found in neither is left out.
    for (const QString& folder : {own, shipped}) {
      if (folder.isEmpty()) continue;
      const QString from = QDir(folder).filePath(name);
      if (QFile::exists(from)) {
        QFile::copy(from, to);
        break;
      }
    }
  }
  return data;
}

bool IsInstalled(const QString& own, const QString& shipped) {
  const QString folder = QDir::cleanPath(QFileInfo(own).absoluteFilePath());
  // A shipped path that comes out as the own folder itself is no sign of an install.
  if (!shipped.isEmpty() && QDir::cleanPath(shipped) != folder && QFileInfo(shipped).isDir()) {
    return true;
  }
#if defined(Q_OS_WIN)
  // In a 32-bit process ProgramFiles names the x86 folder; ProgramW6432 still gives the 64-bit
  // one.
  for (const char* variable : {"ProgramFiles", "ProgramFiles(x86)", "ProgramW6432"}) {
    const QString root = QDir::cleanPath(qEnvironmentVariable(variable));
    if (!root.isEmpty() && (folder.compare(root, Qt::CaseInsensitive) == 0 ||
                            folder.startsWith(root + QLatin1Char('/'), Qt::CaseInsensitive))) {
      return true;
    }
  }
  return false;
#else
  for (const char* root : {"/usr", "/opt", "/bin", "/sbin", "/snap", "/app"}) {
    const QString r = QString::fromLatin1(root);
    // The added slash keeps the match to whole path parts: /opt/bot lies under /opt, /optical does
    // not.
    if (folder == r || folder.startsWith(r + QLatin1Char('/'))) return true;
  }
  return false;
#endif
}

std::string ProgramFolder() {
  const QString own = QCoreApplication::applicationDirPath();
  const QString shipped =
      QDir::cleanPath(QDir(own).filePath(QStringLiteral(WYREL_SHIPPED_FROM_BIN)));
  return ChooseProgramFolder(own, QFileInfo(own).isWritable() && !IsInstalled(own, shipped),
                             QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                             shipped)
      .toLocal8Bit()
      .toStdString();
}

}  // namespace wyrel::qt
