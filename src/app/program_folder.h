// Where the program keeps its settings, profiles and data files.
#pragma once

#include <QString>

namespace wyrel::app {

// The executable's folder `own` when it is writable (a portable install); otherwise the per-user
// folder `data`, created when needed and given copies of the files shipped beside the program
// (the command list and the settings) that it does not hold yet, so that the editor's tree and
// the addresses are found there as well.
QString ChooseProgramFolder(const QString& own, bool ownWritable, const QString& data);

}  // namespace wyrel::app
