/*
 * Reads the arguments of backup, restore and purge, hands the work to backupTable, restoreBackup
 * and purgeTable, and words their results in French. Arguments are checked before any table is
 * resolved, and a wrong call ends in wrongCall with exit code 2. The data folder falls back to the
 * context's default when it is not given. Restore and purge derive their backup folder from the
 * folder of the resolved table, so replaced files are kept beside the table in use.
 */
#include "backup_commands.h"

#include "admin_commands.h"
#include "base/error.h"
#include "table_backup.h"
#include "table_purge.h"
#include "table_restore.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace vorandel::admin {

namespace {

constexpr std::size_t kDefaultKeep = 30;

// Its result is the exit code, so callers write "return wrongCall(...)" to report and leave in one
// step. The command name picks the usage line shown.
int wrongCall(const std::string& command, const std::string& problem, const CommandContext& c) {
    *c.err << "vorandel-admin : " << problem << "\n\n"
           << backupUsage(command) << "Essayez « vorandel-admin --help » pour en savoir plus.\n";
    return 2;
}

// Changes unit only from 10 of the larger one, so small sizes keep some precision, and the
// division rounds down: 10239 stays in octets, 10240 gives "10 Kio" and 5000000 gives "4882 Kio".
std::string bytes(std::uint64_t n) {
    if (n >= 10u * 1024 * 1024)
        return std::to_string(n / (1024 * 1024)) + " Mio";
    if (n >= 10u * 1024)
        return std::to_string(n / 1024) + " Kio";
    return count(n, "octet", "octets");
}

// Passes on only the version and the progress callback; other options keep their defaults.
BackupOptions optionsOf(const CommandContext& c) {
    BackupOptions o;
    o.version = c.version;
    o.progress = c.progress;
    return o;
}

} // namespace

// Only joins the names: /d gives /d/Sauvegardes, whether or not that folder exists.
std::string backupFolderOf(const std::string& dataDir) {
    return (fs::path(dataDir) / "Sauvegardes").string();
}

std::string backupUsage(const std::string& command) {
    if (command == "backup")
        return "Utilisation : vorandel-admin backup [--keep N] [DOSSIER] DESTINATION\n";
    if (command == "restore")
        return "Utilisation : vorandel-admin restore SAUVEGARDE [DOSSIER]\n"
               "              vorandel-admin restore --list [DOSSIER-DE-SAUVEGARDES]\n";
    if (command == "purge")
        return "Utilisation : vorandel-admin purge [DOSSIER]\n";
    // The empty result lets a caller tell that the command is not one of these three.
    return {};
}

int backupCommand(const std::vector<std::string>& args, const CommandContext& c) {
    std::size_t keep = kDefaultKeep;
    std::vector<std::string> folders;
    // Options and folders may come in any order, and a repeated --keep replaces the earlier value.
    // Both spellings fill value and share the check below; a folder skips it through continue.
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string value;
        if (args[i] == "--keep") {
            if (i + 1 >= args.size())
                return wrongCall("backup", "--keep attend un nombre", c);
            // Moves i past the number, which would otherwise be read as a folder on the next turn.
            value = args[++i];
        } else if (args[i].rfind("--keep=", 0) == 0) {
            value = args[i].substr(7);
        } else {
            folders.push_back(args[i]);
            continue;
        }
        // The order of the tests matters: stoul is reached only with one to six digits, so it can
        // neither fail on letters nor overflow. 1 to 999999 are accepted; 0 and an empty "--keep="
        // are refused.
        if (value.empty() || value.size() > 6 ||
            value.find_first_not_of("0123456789") != std::string::npos || std::stoul(value) == 0)
            return wrongCall("backup",
                             "nombre de sauvegardes à garder invalide : « " + value + " »", c);
        keep = std::stoul(value);
    }
    if (folders.empty())
        return wrongCall("backup", "dossier de destination manquant", c);
    if (folders.size() > 2)
        return wrongCall("backup", "trop d'arguments pour la commande backup", c);
    // With two folders the first holds the data and the last is the destination; a single one is
    // the destination, which back() covers in both cases.
    const std::string data = folders.size() == 2 ? folders[0] : c.defaultDataDir;
    const std::string dest = folders.back();
    const std::string dbf = resolveTable(data, true);
    const BackupInfo b = backupTable(dbf, dest, optionsOf(c));
    std::uint64_t total = 0;
    for (const ManifestFile& f : b.manifest.files)
        total += f.size;
    *c.out << "Sauvegarde vérifiée : " << b.folder << " ("
           << count(b.manifest.cards, "fiche", "fiches") << ", " << bytes(total) << ").\n";
    // Rotation comes after the new backup has succeeded: if backupTable throws, no old backup has
    // been removed. It is also told which folder is the new one.
    for (const std::string& old : rotateBackups(dest, keep, b.folder))
        *c.out << "Ancienne sauvegarde supprimée : " << old << ".\n";
    return 0;
}

int restoreCommand(const std::vector<std::string>& args, const CommandContext& c) {
    // Recognised only as the first argument; what follows it is a folder of backups, not a table.
    if (!args.empty() && args[0] == "--list") {
        if (args.size() > 2)
            return wrongCall("restore", "trop d'arguments pour restore --list", c);
        const std::string folder = args.size() == 2 ? args[1] : backupFolderOf(c.defaultDataDir);
        const std::vector<BackupInfo> all = listBackups(folder);
        if (all.empty()) {
            *c.out << "Aucune sauvegarde dans " << folder << ".\n";
            return 0;
        }
        // Walks the list backwards, so the last entry of listBackups is printed first.
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            *c.out << it->name << "  " << it->manifest.date << "  "
                   << count(it->manifest.cards, "fiche", "fiches") << "\n";
        return 0;
    }
    if (args.empty())
        return wrongCall("restore", "sauvegarde manquante", c);
    if (args.size() > 2)
        return wrongCall("restore", "trop d'arguments pour la commande restore", c);
    const std::string data = args.size() == 2 ? args[1] : c.defaultDataDir;
    // The table need not exist, so a backup can be restored into a new or empty folder. For a
    // missing /d this gives /d/vorandel.dbf, and /d/Sauvegardes as the folder for replaced files.
    const std::string dbf = resolveTable(data, false);
    const RestoreResult r = restoreBackup(
        args[0], dbf, backupFolderOf(fs::path(dbf).parent_path().string()), optionsOf(c));
    *c.out << "Table restaurée depuis " << args[0] << " (sauvegarde du " << r.restored.date << ", "
           << count(r.restored.cards, "fiche", "fiches") << ").\n";
    // An empty keptAs means there is no kept table to report, so the line is left out.
    if (!r.keptAs.empty())
        *c.out << (r.keptDamaged ? "La table remplacée, endommagée, est gardée dans "
                                 : "La table remplacée est sauvegardée dans ")
               << r.keptAs << ".\n";
    return 0;
}

int purgeCommand(const std::vector<std::string>& args, const CommandContext& c) {
    if (args.size() > 1)
        return wrongCall("purge", "trop d'arguments pour la commande purge", c);
    const std::string dbf = resolveTable(args.empty() ? c.defaultDataDir : args[0], true);
    const PurgeResult r =
        purgeTable(dbf, backupFolderOf(fs::path(dbf).parent_path().string()), optionsOf(c));
    // Nothing was removed, so there is neither a size gain nor a kept table to report; this still
    // counts as success.
    if (r.removed == 0) {
        *c.out << "Aucune fiche supprimée : la table n'est pas modifiée.\n";
        return 0;
    }
    // The sizes are unsigned, so a plain subtraction would wrap to a huge number if the files had
    // grown: 5000 before and 5200 after gives 0.
    const std::uint64_t freed = r.bytesBefore > r.bytesAfter ? r.bytesBefore - r.bytesAfter : 0;
    *c.out << count(r.removed, "fiche supprimée retirée", "fiches supprimées retirées") << " ("
           << count(r.kept, "fiche gardée", "fiches gardées") << "), "
           << count(freed, "octet libéré", "octets libérés") << ".\n"
           << "L'ancienne table est sauvegardée dans " << r.keptAs << ".\n";
    return 0;
}

} // namespace vorandel::admin
