#pragma once

// Puts a verified backup back in place of a data folder's card table, as one set.

#include "table_backup.h"

#include <string>

namespace vorandel::admin {

struct RestoreResult {
    Manifest restored;
    std::string keptAs;       // the backup of the replaced files (empty when there were none)
    bool keptDamaged = false; // the replaced table failed its check: kept apart, not rotated
};

// backupDir: a Vorandel-* folder; dbfPath: the table to replace (it may not exist yet).
// The replaced files are first backed up into keepDir.
RestoreResult restoreBackup(const std::string& backupDir, const std::string& dbfPath,
                            const std::string& keepDir, const BackupOptions& options);

} // namespace vorandel::admin
