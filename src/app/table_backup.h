#pragma once

// The backup of the card table: its three files copied into a chosen folder under the names
// "Vorandel.dbf", "Vorandel.dbt" and "Vorandel.mdx". The three copies are first written in full
// beside their targets; the older set is replaced only once all three are complete and synced,
// so a failure half-way leaves the previous backup as it was, never a mixed set.

#include <QString>
#include <QStringList>

namespace vorandel {

enum class BackupResult {
    Done,
    TableCopyFailed, // nothing replaced
};

// sources: the open table's files as found on disk (table, memo file, index). Throws
// vorandel::Error when the memo file or the index cannot be copied (nothing is replaced then).
BackupResult backupCardTable(const QStringList& sources, const QString& folder);

} // namespace vorandel
