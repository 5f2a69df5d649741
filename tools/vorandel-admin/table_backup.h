#pragma once

// Dated, verified backups of a card table: DEST/Vorandel-YYYYMMDD-HHMMSS/ holds Vorandel.dbf,
// Vorandel.dbt, Vorandel.mdx and a manifest. The copy is made under the engine's hold, then
// compared with the source under the same hold and checked as `check` does; only then is its
// folder renamed into place, so a Vorandel-* folder with a manifest is a whole, checked backup.

#include "backup_files.h"
#include "table_check.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vorandel::dbase {
class TableHold;
}

namespace vorandel::admin {

// The name a file of the set (any base name, its extension .dbf, .dbt or .mdx in lower case)
// takes beside the table: the current file's own name when it has one, else the table's base name
// with the extension in the table's case.
std::string targetName(const std::string& dbfPath, const std::string& fileName);

struct BackupInfo {
    std::string folder; // full path
    std::string name;   // Vorandel-YYYYMMDD-HHMMSS[-N]
    Manifest manifest;
    CheckResult check; // of the table backed up
};

struct BackupOptions {
    std::string version;
    Progress progress;
    // Folder name prefix; a damaged table kept before a restore gets a name rotation ignores.
    std::string prefix = "Vorandel";
    bool requireConsistent = true; // a table whose check fails is not backed up
    std::string inconsistent;      // the error then, when not the backup's own
    // The check of the source, made by the caller under the hold it passes: not made again.
    const CheckResult* sourceCheck = nullptr;
};

// Backs dbfPath up into a new folder of destDir. With `held`, the caller already holds the
// files still (exclusively); otherwise a read hold is taken for the copy.
BackupInfo backupTable(const std::string& dbfPath, const std::string& destDir,
                       const BackupOptions& options, const dbase::TableHold* held = nullptr);

// The backups of ours in destDir (named Vorandel-…, with a manifest), oldest first.
std::vector<BackupInfo> listBackups(const std::string& destDir);

// Removes the oldest backups beyond `keep` (at least one is kept), never `newest`; returns the
// folders removed. Only the files a manifest lists are deleted, then the folder if it is empty.
std::vector<std::string> rotateBackups(const std::string& destDir, std::size_t keep,
                                       const std::string& newest);

// Sizes and SHA-256 against the manifest, then the full check; throws with the reason.
Manifest verifyBackup(const std::string& folder);

// The backup name of each of the table's files, as the program's own backup names them.
struct TableFile {
    std::string source;     // path of the file in the data folder
    std::string backupName; // Vorandel.dbf, Vorandel.dbt, Vorandel.mdx
};
std::vector<TableFile> tableFiles(const std::string& dbfPath);

} // namespace vorandel::admin
