/*
 * Picks the folder to work in and, when the program's own is not writable, fills the per-user one
 * with the files it lacks.
 */
#include "app/program_folder.h"

#include <QDir>
#include <QFile>

#include "bot/settings.h"
#include "editor/command_list.h"

namespace wyrel::app {

QString ChooseProgramFolder(const QString& own, bool ownWritable, const QString& data,
                            const QString& shipped) {
  if (ownWritable) return own;
  QDir().mkpath(data);
  for (const char* file : {kCommandListFile, kSettingsFile}) {
    const QString name = QString::fromLatin1(file);
    const QString to = QDir(data).filePath(name);
    // A copy already there may hold the user's own changes.
    if (QFile::exists(to)) continue;
    // The first folder holding the file wins; an empty name is skipped because QDir would take it
    // as the current directory.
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

}  // namespace wyrel::app
