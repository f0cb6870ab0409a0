// Where the program keeps its settings, profiles and data files.
#pragma once

#include <QString>

namespace wyrel::app {

// The executable's folder `own` when it is writable (a portable install); otherwise the per-user
// folder `data`, created when needed and given copies of the files shipped with the program
// (the command list and the settings) that it does not hold yet, so that the editor's tree and
// the addresses are found there as well. The shipped files are looked for beside the program,
// then in `shipped` (share/tesrin-wyrel of an install under a prefix).
QString ChooseProgramFolder(const QString& own, bool ownWritable, const QString& data,
                            const QString& shipped = QString());

}  // namespace wyrel::app
