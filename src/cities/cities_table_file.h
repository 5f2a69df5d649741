#pragma once

// Where the cities table vorandel.db is looked for: the current directory first, then the copy
// delivered with the program (beside the executable in a build folder or on Windows, in
// share/vorandel/ of an installation), so the program starts from any folder.

#include "cities/paradox_table.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace vorandel::reference {

inline constexpr const char* citiesTableName = "vorandel.db";

// The places in the order they are tried: the current directory, the executable's folder, the
// installed data folder (platform::installedDataFolder()).
QStringList citiesTableCandidates(const QString& currentDir, const QString& applicationDir,
                                  const QString& installedDataFolder);

// Opens the first candidate that can be opened. Throws CannotOpenFile when none can, and
// "Unsupported file format" when the first that opens is no Paradox table: a damaged file in
// the current directory is reported, not passed over.
std::unique_ptr<ParadoxTable> openCitiesTable(const QStringList& candidates);

} // namespace vorandel::reference
