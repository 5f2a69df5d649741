#include "init_command.h"

#include "cardtable/card_field_defs.h"
#include "cardtable/card_schema.h"
#include "dbase/error.h"
#include "dbase/file_io.h"
#include "dbase/os_file.h"
#include "dbase/table.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <random>

namespace fs = std::filesystem;

namespace vorandel::admin {

namespace {

namespace os = dbase::os;

// One byte of the lock file, locked by the init that owns the staging folder.
constexpr std::uint64_t lockStart = 0;
constexpr std::uint64_t lockLength = 1;
constexpr std::size_t tokenLength = 32;

// A staging folder and the lock that keeps it ours while this init runs.
struct Staging {
    fs::path path;
    std::unique_ptr<os::Device> lock;
};

std::string stagingPrefix(const fs::path& target) {
    return "." + target.filename().string() + ".init-";
}

bool isStagingName(const std::string& name, const std::string& prefix) {
    return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
           std::all_of(name.begin() + std::ptrdiff_t(prefix.size()), name.end(),
                       [](unsigned char c) { return std::isdigit(c) != 0; });
}

std::string newToken() {
    std::random_device random;
    std::string token;
    while (token.size() < tokenLength)
        token += "0123456789abcdef"[random() % 16];
    return token;
}

bool holdsToken(const fs::path& lockPath, const std::string& token) {
    std::unique_ptr<os::Device> file;
    os::EntryKind kind{};
    if (os::openDevice(lockPath.string(), os::OpenMode::Read, file, kind) != 0)
        return false;
    std::string read(tokenLength, '\0');
    std::size_t done = 0;
    return file->readAt(0, read.data(), read.size(), done) == 0 && done == read.size() &&
           read == token;
}

// The files an earlier init, before staging folders had a lock, put in its staging folder.
bool holdsOnlyInitFiles(const fs::path& folder) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name != "vorandel.dbf" && name != "vorandel.dbt" && name != "vorandel.mdx" &&
            name != "Vorandel.html")
            return false;
        if (entry.symlink_status(ec).type() != fs::file_type::regular)
            return false;
    }
    return !ec;
}

// Removes the staging folders of inits that were killed: those whose lock this init can take,
// and those without a lock file that are empty (an init killed before making it) or hold only
// what an earlier version's init wrote. A running init holds its lock, and an init that has just
// made its folder finds it gone before its lock file goes in, and takes another number.
void removeStaleStaging(const fs::path& target, std::ostream& out) {
    const std::string prefix = stagingPrefix(target);
    std::error_code ec;
    fs::directory_iterator it(target.parent_path(), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path folder = it->path();
        if (!isStagingName(folder.filename().string(), prefix) ||
            it->symlink_status(ec).type() != fs::file_type::directory)
            continue;
        const fs::path lockPath = folder / stagingLockName;
        std::unique_ptr<os::Device> lock;
        os::EntryKind kind{};
        std::error_code removed;
        if (os::openDevice(lockPath.string(), os::OpenMode::ReadWrite, lock, kind) == 0) {
            if (kind != os::EntryKind::Regular ||
                !lock->lock(os::LockKind::Exclusive, lockStart, lockLength, false))
                continue; // its init is running
            // Holding its lock: no init can take this folder while it goes.
            fs::remove_all(folder, removed);
        } else {
            std::error_code none;
            if (fs::symlink_status(lockPath, none).type() != fs::file_type::not_found ||
                !holdsOnlyInitFiles(folder))
                continue;
            for (const char* name :
                 {"vorandel.dbf", "vorandel.dbt", "vorandel.mdx", "Vorandel.html"})
                fs::remove(folder / name, removed);
            // Fails, leaving it, when a lock file went in meanwhile.
            fs::remove(folder, removed);
        }
        std::error_code none;
        if (fs::symlink_status(folder, none).type() == fs::file_type::not_found)
            out << "Dossier de travail abandonné supprimé : " << folder.string() << "\n";
        ec.clear();
    }
}

// Anything at the path counts, a dangling link too.
bool somethingAt(const fs::path& p) {
    // A lookup that fails for another reason than absence, such as a parent that may not be read,
    // gives a type other than not_found and so counts as present.
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
}

// A fresh folder beside the target, so that the target appears complete or not at all. Its lock
// file goes in first and stays locked until the end; the token written into it tells that the
// file in the folder is still the one this init locked (a tidying may have removed the folder in
// between).
Staging makeStagingFolder(const fs::path& target) {
    const fs::path parent = target.parent_path();
    int failure = 0; // the system's reason when a folder could not be made
    for (int i = 1; i < 1000; ++i) {
        const fs::path candidate = parent / (stagingPrefix(target) + std::to_string(i));
        std::error_code ec;
        // Taken (by a folder, or by something else of that name): the next number.
        if (!fs::create_directory(candidate, ec)) {
            if (ec && !somethingAt(candidate)) {
                failure = ec.value();
                break;
            }
            continue;
        }
        Staging staging{candidate, nullptr};
        os::EntryKind kind{};
        const fs::path lockPath = candidate / stagingLockName;
        if (os::openDevice(lockPath.string(), os::OpenMode::CreateNew, staging.lock, kind) != 0) {
            // Gone: a tidying took it while still empty. Otherwise the folder takes no file.
            if (!somethingAt(candidate))
                continue;
            fs::remove(candidate, ec);
            break;
        }
        // Held: a tidying has it and removes it.
        if (!staging.lock->lock(os::LockKind::Exclusive, lockStart, lockLength, false))
            continue;
        const std::string token = newToken();
        std::size_t done = 0;
        if (staging.lock->writeAt(0, token.data(), token.size(), done) != 0 ||
            done != token.size() || !holdsToken(lockPath, token))
            continue;
        return staging;
    }
    if (failure != 0)
        throw Error("Impossible de créer un dossier de travail dans " + parent.string() + " : " +
                    dbase::creationFailure(parent.string(), failure));
    throw Error("Impossible de créer un dossier de travail dans " + parent.string());
}

} // namespace

int initCommand(const std::string& dir, const std::string& helpPage, std::ostream& out) {
    const fs::path target = fs::absolute(fs::path(dir)).lexically_normal();
    // "DIR/" names the same folder as "DIR".
    const fs::path folder = target.has_filename() ? target : target.parent_path();
    removeStaleStaging(folder, out);
    if (somethingAt(folder)) {
        std::error_code ec;
        if (!fs::is_directory(folder, ec))
            throw Error(folder.string() + " existe déjà et n'est pas un dossier");
        out << "Le dossier de données " << folder.string() << " existe déjà : rien n'est changé.\n";
        return 0;
    }
    std::error_code ec;
    if (!fs::is_regular_file(helpPage, ec))
        throw Error("La page d'aide " + helpPage + " est introuvable");
    fs::create_directories(folder.parent_path(), ec);
    if (ec)
        throw Error("Impossible de créer le dossier " + folder.parent_path().string());

    Staging claimed = makeStagingFolder(folder);
    const fs::path& staging = claimed.path;
    try {
        dbase::Table::create((staging / "vorandel.dbf").string(), cardFieldDefs(), cardIndexTag);
        fs::copy_file(helpPage, staging / "Vorandel.html");
        // Someone may have made the folder meanwhile; it wins.
        if (somethingAt(folder)) {
            fs::remove_all(staging, ec);
            out << "Le dossier de données " << folder.string()
                << " existe déjà : rien n'est changé.\n";
            return 0;
        }
        fs::rename(staging, folder);
        // Still locked: the folder is no staging folder any more, its lock file no use.
        fs::remove(folder / stagingLockName, ec);
    } catch (const fs::filesystem_error& e) {
        fs::remove_all(staging, ec);
        throw Error("Impossible de préparer le dossier " + folder.string() + " (" +
                    e.path1().string() + ")");
    } catch (...) {
        fs::remove_all(staging, ec);
        throw;
    }
    out << "Dossier de données créé : " << folder.string()
        << " (table de fiches vide et page d'aide).\n";
    return 0;
}

} // namespace vorandel::admin
