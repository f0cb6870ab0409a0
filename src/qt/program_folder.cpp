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

std::string ProgramFolder() {
  const QString own = QCoreApplication::applicationDirPath();
  return ChooseProgramFolder(
             own, QFileInfo(own).isWritable(),
             QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
             QDir::cleanPath(QDir(own).filePath(QStringLiteral(WYREL_SHIPPED_FROM_BIN))))
      .toLocal8Bit()
      .toStdString();
}

}  // namespace wyrel::qt
