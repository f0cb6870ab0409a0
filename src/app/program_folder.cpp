#include "app/program_folder.h"

#include <QDir>
#include <QFile>

#include "bot/settings.h"
#include "editor/command_list.h"

namespace wyrel::app {

QString ChooseProgramFolder(const QString& own, bool ownWritable, const QString& data) {
  if (ownWritable) return own;
  QDir().mkpath(data);
  for (const char* shipped : {kCommandListFile, kSettingsFile}) {
    const QString name = QString::fromLatin1(shipped);
    const QString from = QDir(own).filePath(name);
    const QString to = QDir(data).filePath(name);
    // A copy already there may hold the user's own changes.
    if (QFile::exists(from) && !QFile::exists(to)) QFile::copy(from, to);
  }
  return data;
}

}  // namespace wyrel::app
