#pragma once

// Where the cities table vorandel.db is looked for: the current directory first, then the copy
// delivered with the program (beside the executable in a build folder or on Windows, in
// share/vorandel/ of an installation), so the program starts from any folder; and the table
// opened when it is first needed.

#include "cities/paradox_table.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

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

// The cities table opened at its first use instead of at start-up: the "Villes" window's first
// show or the card dialogs' first town look-up, whichever comes first, and both then read that
// one open table. Until then the file is not touched and nothing of it is held. A table that
// cannot be opened is said once, by that first use throwing its error; every later use finds
// no table, and the program goes on without one.
class DeferredCitiesTable {
public:
    // The places are fixed now (citiesTableCandidates at start-up), the file is opened later.
    explicit DeferredCitiesTable(QStringList candidates) : candidates_(std::move(candidates)) {}
    DeferredCitiesTable(const DeferredCitiesTable&) = delete;
    DeferredCitiesTable& operator=(const DeferredCitiesTable&) = delete;

    // The open table, opened now at the first call. That call throws what openCitiesTable
    // throws; the calls after it answer null.
    const ParadoxTable* table();
    // Whether a use has asked for the table yet.
    bool asked() const { return asked_; }

private:
    QStringList candidates_;
    std::unique_ptr<ParadoxTable> table_;
    bool asked_ = false;
};

} // namespace vorandel::reference
