/*
 * Makes, lists, thins out and verifies backup folders of a table. backupTable builds each backup
 * in a hidden .partiel folder: copyOnce copies the files and compares them with their sources
 * while the table is held, and once the copies are synced and the check is accepted, the manifest
 * is written and the folder renamed to its final name. That rename marks success, so listBackups
 * only looks at names and manifests. rotateBackups works from that list, while verifyBackup goes
 * back to the bytes, the sums and the full table check.
 */
#include "table_backup.h"

#include "background_work.h"
#include "base/error.h"
#include "dbase/file_io.h"
#include "dbase/os_file.h"
#include "dbase/table_hold.h"
#include "dbase/table_replace.h"
#include "table_check.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <thread>
#include <utility>

namespace fs = std::filesystem;

namespace vorandel::admin {

namespace {

// A copy compared unequal to its source: the dBase component wrote during the copy (it may
// write a record before it waits for the header byte held here). Tried again a few times.
constexpr int kCopyTries = 5;

std::string stamp(const char* format) {
    const std::tm tm = dbase::os::localNow();
    char buf[32];
    std::strftime(buf, sizeof buf, format, &tm);
    return buf;
}

// Tries base, then base-2, base-3 and so on, so that two backups in the same second get different
// folders. The hidden work name is tested too, since backupTable creates it from the same name. A
// test that fails counts as "does not exist" and ends the loop.
std::string freeName(const std::string& destDir, const std::string& base) {
    std::error_code ec;
    std::string name = base;
    for (int n = 2; fs::exists(fs::path(destDir) / name, ec) ||
                    fs::exists(fs::path(destDir) / ("." + name + ".partiel"), ec);
         ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

bool isBackupName(const std::string& name) {
    static const std::regex pattern("Vorandel-[0-9]{8}-[0-9]{6}(-[0-9]+)?");
    return std::regex_match(name, pattern);
}

// Failures are dropped because this also runs in backupTable's catch block, where a new error
// would hide the one being reported.
void removeQuietly(const fs::path& dir) {
    std::error_code ec;
    fs::remove_all(dir, ec);
}

std::string describeProblems(const CheckResult& r) {
    std::string text;
    for (std::size_t i = 0; i < r.problems.size() && i < 3; ++i)
        text += (i ? " ; " : "") + r.problems[i];
    if (r.problems.size() > 3)
        text += " ; …";
    return text;
}

} // namespace

std::string targetName(const std::string& dbfPath, const std::string& fileName) {
    const std::string ext = fs::path(fileName).extension().string(); // ".dbf" ...
    if (ext == ".dbf")
        return fs::path(dbfPath).filename().string();
    const std::string current = dbase::findCompanion(dbfPath, ext);
    return fs::path(current.empty() ? dbase::companionName(dbfPath, ext) : current)
        .filename()
        .string();
}

namespace {

// sync may still be running when this reaches backupTable, which has to join it before it relies
// on the files being on the disk.
struct Copied {
    std::vector<ManifestFile> files;
    CheckResult check;
    std::unique_ptr<Background> sync; // the copies on their way to the disk
};

// One copy of the three files, under the caller's hold; nullopt when the source changed meanwhile.
// The source is checked meanwhile on a second thread: the copy, compared byte for byte with it
// under the same hold, is then checked too. The copies are synced on a third thread, joined
// by the caller once the hold is let go (a slow medium must not keep the program waiting).
std::optional<Copied> copyOnce(const std::string& dbfPath, const std::vector<TableFile>& files,
                               const fs::path& partial, const BackupOptions& options) {
    Copied c;
    std::optional<Background> checker;
    if (!options.sourceCheck)
        checker.emplace([&] { c.check = checkTable(dbfPath); });

    // Each byte counts twice, once copied and once compared: files of 100 and 50 bytes give a
    // total of 300, and done stands at 150 when the copying ends.
    std::uint64_t total = 0;
    for (const TableFile& f : files)
        total += 2 * fileSize(f.source);
    std::uint64_t done = 0;
    for (const TableFile& f : files) {
        copyFile(f.source, (partial / f.backupName).string());
        done += fileSize(f.source);
        if (options.progress)
            options.progress(done, total);
    }
    // Runs alongside the comparison below. The thread keeps references to files and partial, so
    // both must outlive it; they belong to backupTable.
    c.sync = std::make_unique<Background>([&files, &partial] {
        for (const TableFile& f : files)
            syncFile((partial / f.backupName).string());
    });
    // Compared with the source still held: what was copied is what the table holds. The
    // manifest's sums are those of the copies as read back.
    bool same = true;
    for (const TableFile& f : files) {
        const std::string to = (partial / f.backupName).string();
        ManifestFile m;
        m.name = f.backupName;
        m.sha256 = sameContentHashed(f.source, to, done, total, options.progress);
        m.size = fileSize(to);
        // An empty sum means the contents differ. One mismatch voids the whole copy, since files
        // from different moments need not fit together.
        same = same && !m.sha256.empty();
        c.files.push_back(m);
    }
    // Joined before either return: the thread writes into c.check by reference, and c is about to
    // be moved or destroyed.
    if (checker)
        checker->join();
    if (!same)
        return std::nullopt;
    if (options.sourceCheck)
        c.check = *options.sourceCheck;
    return c;
}

} // namespace

// Gives one to three entries, the table first. A memo or index file that is not there is left out,
// so a table without memos is backed up without a .dbt.
std::vector<TableFile> tableFiles(const std::string& dbfPath) {
    std::vector<TableFile> files{{dbfPath, "Vorandel.dbf"}};
    for (const char* ext : {"dbt", "mdx"}) {
        const std::string p = companionFile(dbfPath, ext);
        if (!p.empty())
            files.push_back({p, std::string("Vorandel.") + ext});
    }
    return files;
}

BackupInfo backupTable(const std::string& dbfPath, const std::string& destDir,
                       const BackupOptions& options, const dbase::TableHold* held) {
    std::error_code ec;
    fs::create_directories(destDir, ec);
    if (!fs::is_directory(destDir, ec))
        throw Error("Impossible de créer le dossier de sauvegarde « " + destDir + " »");
    // What a killed backup left: never a Vorandel-* folder, only its hidden work folder.
    for (fs::directory_iterator it(destDir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string n = it->path().filename().string();
        if (n.size() > 9 && n.rfind(".Vorandel-", 0) == 0 && n.ends_with(".partiel"))
            removeQuietly(it->path());
    }
    if (!held)
        dbase::finishReplacement(dbfPath);

    BackupInfo info;
    info.name = freeName(destDir, options.prefix + "-" + stamp("%Y%m%d-%H%M%S"));
    info.folder = (fs::path(destDir) / info.name).string();
    // The work folder sits beside the final one, so the rename at the end stays in one parent
    // folder and copies nothing.
    const fs::path partial = fs::path(destDir) / ("." + info.name + ".partiel");
    try {
        const std::vector<TableFile> files = tableFiles(dbfPath);
        // Declared after files so that it is destroyed first: its sync thread reads that list.
        std::optional<Copied> copied;
        for (int attempt = 0; !copied && attempt < kCopyTries; ++attempt) {
            removeQuietly(partial);
            fs::create_directory(partial, ec);
            if (ec)
                throw Error("Impossible de créer le dossier « " + partial.string() + " »");
            // Lives for one pass of the loop: the hold is let go before the sync is joined and
            // between tries.
            std::optional<dbase::TableHold> own;
            if (!held)
                own.emplace(dbfPath, dbase::TableHold::Kind::Read);
            copied = copyOnce(dbfPath, files, partial, options);
        }
        if (copied)
            copied->sync->join();
        if (!copied)
            throw Error("La table « " + dbfPath +
                        " » a changé pendant la copie à chaque essai : réessayez");

        const CheckResult& r = copied->check;
        info.check = r;
        // The caller's own text comes first when it gave one. With requireConsistent off, a
        // damaged table is backed up all the same and info.check tells its state.
        if (!r.consistent() && options.requireConsistent && !options.inconsistent.empty())
            throw Error(options.inconsistent);
        if (!r.consistent() && options.requireConsistent)
            throw Error("La table « " + dbfPath +
                        " » est endommagée, elle n'est pas sauvegardée (les sauvegardes "
                        "précédentes sont conservées ; lancez check, puis repair) : " +
                        describeProblems(r));
        info.manifest.date = stamp("%Y-%m-%d %H:%M:%S");
        info.manifest.version = options.version;
        // Live cards only: 120 records with 5 deleted give 115. The test keeps the subtraction
        // from going below zero.
        info.manifest.cards = r.records >= r.deleted ? r.records - r.deleted : 0;
        info.manifest.files = copied->files;
        // Manifest, work folder, rename, then parent folder: synced in this order, the final name
        // does not reach the disk ahead of the contents it vouches for.
        writeSynced((partial / kManifestName).string(), manifestText(info.manifest));
        syncFolder(partial.string());
        // Only a whole, checked copy takes a Vorandel-* name.
        fs::rename(partial, info.folder, ec);
        if (ec)
            throw Error("Impossible de renommer le dossier « " + partial.string() +
                        " » : " + dbase::os::errorText(ec.value()));
        syncFolder(destDir);
    } catch (...) {
        removeQuietly(partial);
        throw;
    }
    return info;
}

// Folders without a readable manifest are skipped. The stamp in the name has a fixed width, so
// sorting by name puts the dates in order. The check field keeps its default, as no table is read
// here.
std::vector<BackupInfo> listBackups(const std::string& destDir) {
    std::vector<BackupInfo> out;
    std::error_code ec;
    for (fs::directory_iterator it(destDir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!isBackupName(name) || !it->is_directory(ec))
            continue;
        BackupInfo b;
        b.name = name;
        b.folder = it->path().string();
        if (readManifest(b.folder, b.manifest))
            out.push_back(std::move(b));
    }
    std::sort(out.begin(), out.end(),
              [](const BackupInfo& a, const BackupInfo& b) { return a.name < b.name; });
    return out;
}

// Walks from the oldest and counts removals, not positions, so when newest is skipped the next one
// goes instead. With five backups A to E, keep 3 and newest A, excess is 2 and B and C are
// removed.
std::vector<std::string> rotateBackups(const std::string& destDir, std::size_t keep,
                                       const std::string& newest) {
    keep = std::max<std::size_t>(keep, 1);
    std::vector<BackupInfo> all = listBackups(destDir);
    std::vector<std::string> removed;
    if (all.size() <= keep)
        return removed;
    const std::size_t excess = all.size() - keep;
    for (std::size_t i = 0; i < all.size() && removed.size() < excess; ++i) {
        const BackupInfo& b = all[i];
        if (fs::path(b.folder).filename() == fs::path(newest).filename())
            continue;
        std::error_code ec;
        // The manifest last: a folder cut short by a crash here is no longer listed, but it
        // keeps every file that was not listed.
        for (const ManifestFile& f : b.manifest.files)
            fs::remove(fs::path(b.folder) / f.name, ec);
        fs::remove(fs::path(b.folder) / kManifestName, ec);
        // remove takes only an empty folder, so one that still has other files in it stays.
        fs::remove(b.folder, ec);
        removed.push_back(b.folder);
    }
    syncFolder(destDir);
    return removed;
}

// Goes from cheap to costly: files present, sizes, sums, then the table check. The first failure
// throws, and the manifest is returned only when all have passed.
Manifest verifyBackup(const std::string& folder) {
    Manifest m;
    if (!readManifest(folder, m))
        throw Error("Le dossier « " + folder + " » n'est pas une sauvegarde Vorandel (" +
                    kManifestName + " absent ou illisible)");
    bool hasTable = false;
    for (const ManifestFile& f : m.files) {
        const std::string p = (fs::path(folder) / f.name).string();
        std::error_code ec;
        if (!fs::is_regular_file(p, ec))
            throw Error("La sauvegarde « " + folder + " » est incomplète : « " + f.name +
                        " » manque");
        if (fileSize(p) != f.size || sha256Of(p) != f.sha256)
            throw Error("La sauvegarde « " + folder + " » est altérée : « " + f.name +
                        " » ne correspond plus au manifeste");
        hasTable = hasTable || f.name == "Vorandel.dbf";
    }
    if (!hasTable)
        throw Error("La sauvegarde « " + folder + " » ne contient pas de table Vorandel.dbf");
    const CheckResult r = checkTable((fs::path(folder) / "Vorandel.dbf").string());
    if (!r.consistent())
        throw Error("La sauvegarde « " + folder + " » est incohérente : " + describeProblems(r));
    return m;
}

} // namespace vorandel::admin
