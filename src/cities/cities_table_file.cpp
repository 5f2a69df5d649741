/*
 * Builds the ordered list of paths for the table from three folders, then opens the first one that
 * can be opened. DeferredCitiesTable keeps such a list and runs the search once, at the first
 * table() call.
 */
#include "cities/cities_table_file.h"

#include <QDir>

namespace vorandel::reference {

QStringList citiesTableCandidates(const QString& currentDir, const QString& applicationDir,
                                  const QString& installedDataFolder) {
    const QString name = QString::fromLatin1(citiesTableName);
    QStringList places = {QDir(currentDir).filePath(name), QDir(applicationDir).filePath(name),
                          QDir(installedDataFolder).filePath(name)};
    // Started from the executable's folder, the first two paths can be equal; the earlier one
    // stays, so the order holds.
    places.removeDuplicates();
    return places;
}

std::unique_ptr<ParadoxTable> openCitiesTable(const QStringList& candidates) {
    for (const QString& path : candidates) {
        try {
            return std::make_unique<ParadoxTable>(path);
        } catch (const CannotOpenFile&) {
        }
    }
    throw CannotOpenFile();
}

const ParadoxTable* DeferredCitiesTable::table() {
    if (!asked_) {
        // Set before the open, because a throw skips the rest and the next call would search
        // again.
        asked_ = true; // a failure is said once, not at every use
        table_ = openCitiesTable(candidates_);
    }
    return table_.get();
}

} // namespace vorandel::reference
