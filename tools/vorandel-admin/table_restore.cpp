/*
 * Replaces a table's files with those of a backup, or creates the table where none exists. The
 * backup is verified before anything on disk is touched, the current files are then backed up
 * under an exclusive hold, and the backup's files are copied to a staging folder. The swap comes
 * last and takes both the names to install and the names to remove.
 */
#include "table_restore.h"

#include "base/error.h"
#include "dbase/file_io.h"
#include "dbase/table_hold.h"
#include "dbase/table_replace.h"
#include "table_check.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace vorandel::admin {

RestoreResult restoreBackup(const std::string& backupDir, const std::string& dbfPath,
                            const std::string& keepDir, const BackupOptions& options) {
    RestoreResult result;
    result.restored = verifyBackup(backupDir);
    const fs::path dir = fs::path(dbfPath).parent_path();
    std::error_code ec;
    fs::create_directories(dir, ec);
    // Success is judged by whether the folder is there, not by the error code of the creation.
    if (!fs::is_directory(dir, ec))
        throw Error("Impossible de créer le dossier « " + dir.string() + " »");

    dbase::finishReplacement(dbfPath);
    std::optional<dbase::TableHold> hold;
    if (dbase::fileExists(dbfPath)) {
        hold.emplace(dbfPath, dbase::TableHold::Kind::Exclusive);
        // The files replaced are kept first, damaged or not: a restore is what one does
        // with a damaged table, and its copy may still hold cards the backup lacks.
        BackupOptions keep = options;
        const CheckResult current = checkTable(dbfPath);
        // keep holds a pointer to current, which therefore has to live until backupTable has
        // returned.
        keep.sourceCheck = &current;
        keep.requireConsistent = current.consistent();
        result.keptDamaged = !keep.requireConsistent;
        if (result.keptDamaged)
            keep.prefix = "Table-endommagee";
        result.keptAs = backupTable(dbfPath, keepDir, keep, &*hold).folder;
    }

    const std::string staging = dbase::prepareStaging(dbfPath);
    std::vector<std::string> names;
    for (const ManifestFile& f : result.restored.files) {
        const std::string name = targetName(dbfPath, f.name);
        std::uint64_t done = 0;
        const std::string sum =
            copyHashed((fs::path(backupDir) / f.name).string(), (fs::path(staging) / name).string(),
                       done, f.size, options.progress);
        // The sum belongs to this copy, so a file that changed after verifyBackup is caught before
        // the swap.
        if (sum != f.sha256)
            throw Error("La sauvegarde « " + backupDir + " » a changé pendant la restauration");
        names.push_back(name);
    }
    // A companion the backup has none of would pair with the restored table.
    std::vector<std::string> drop;
    for (const char* ext : {".dbt", ".mdx"}) {
        const std::string current = dbase::findCompanion(dbfPath, ext);
        if (current.empty())
            continue;
        const std::string name = fs::path(current).filename().string();
        // For example, a backup with only a table and an index, restored over a set that has a
        // memo file, puts the name of that .dbt in drop.
        if (std::find(names.begin(), names.end(), name) == names.end())
            drop.push_back(name);
    }
    dbase::replaceTableFiles(dbfPath, names, drop);
    if (hold)
        hold->retire();
    return result;
}

} // namespace vorandel::admin
