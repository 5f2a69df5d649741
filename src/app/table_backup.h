#pragma once

// The backup of the card table: its three files copied into a chosen folder under the names
// "Vorandel.dbf", "Vorandel.dbt" and "Vorandel.mdx", replacing the previous copies as a set
// (app/backup_set.h: whatever the moment of a crash, the folder holds one whole set).

#include "app/backup_set.h"

#include <QString>
#include <QStringList>

namespace vorandel {

enum class BackupResult {
    Done,
    TableCopyFailed, // nothing replaced
};

// sources: the open table's files as found on disk (table, memo file, index). Throws
// vorandel::Error when the memo file or the index cannot be copied (nothing is replaced then),
// when another backup is running in the folder, or when a cut switch there cannot be finished.
BackupResult backupCardTable(const QStringList& sources, const QString& folder,
                             const backup::StepHook& hook = {});

} // namespace vorandel
