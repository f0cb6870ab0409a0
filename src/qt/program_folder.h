// Where a program keeps its settings, profiles and data files. Every Qt host chooses the same way.
#pragma once

#include <QString>
#include <string>

namespace wyrel::qt {

// The executable's folder `own` when it is writable (a portable install); otherwise the per-user
// folder `data`, created when needed and given copies of the files shipped with the program
// (the command list and the settings) that it does not hold yet, so that the editor's tree and
// the addresses are found there as well. The shipped files are looked for beside the program,
// then in `shipped` (share/tesrin-wyrel of an install under a prefix).
QString ChooseProgramFolder(const QString& own, bool ownWritable, const QString& data,
                            const QString& shipped = QString());

// Whether the executable's folder `own` belongs to an installation rather than a portable copy:
// the install layout (`shipped`, share/tesrin-wyrel beside bin/, exists) or a system folder
// (/usr, /opt, ..., Program Files). An installed program never writes into its own folder,
// even where it could (run as root or as an administrator): its files would lie among the
// system's, outside any package, and be left behind on removal.
bool IsInstalled(const QString& own, const QString& shipped);

// ChooseProgramFolder for the running executable (its own folder only when it is writable and
// not installed) and the application's per-user data folder,
// in the system's 8-bit form the engine hands to the file system. Needs the application object
// and its name.
std::string ProgramFolder();

}  // namespace wyrel::qt
