#pragma once

// Where the installed program keeps the files it ships read-only (the help page copied into a new
// data folder, the cities table): <prefix>/share/vorandel/, found from the running program's own
// place so that a package installed under any prefix, or into a staging root, finds its files.

#include <QString>

namespace vorandel::platform {

// Always ends with a separator. Needs the application object.
QString installedDataFolder();
QString installedDataFile(const QString& name);

} // namespace vorandel::platform
