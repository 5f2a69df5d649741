/*
 * Prepares a data folder by building it under a temporary name in the same parent and renaming it
 * once both files are inside. initCommand() looks at the target first and returns without touching
 * it when a folder is there, then checks the help page, so neither early exit creates anything.
 * From then on the staging folder has to be removed on each path that doesn't reach the rename.
 */
#include "init_command.h"

#include "cardtable/card_field_defs.h"
#include "cardtable/card_schema.h"
#include "dbase/error.h"
#include "dbase/table.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace vorandel::admin {

namespace {

// Anything at the path counts, a dangling link too.
bool somethingAt(const fs::path& p) {
    // A lookup that fails for another reason than absence, such as a parent that may not be read,
    // gives a type other than not_found and so counts as present.
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
}

// A fresh folder beside the target, so that the target appears complete or not at all.
fs::path makeStagingFolder(const fs::path& target) {
    const fs::path parent = target.parent_path();
    for (int i = 1; i < 1000; ++i) {
        const fs::path candidate =
            parent / ("." + target.filename().string() + ".init-" + std::to_string(i));
        std::error_code ec;
        // False without an error means the name is taken, for instance by a folder left from an
        // earlier run, so the next number is tried; a real error ends the loop.
        if (fs::create_directory(candidate, ec))
            return candidate;
        if (ec)
            break;
    }
    throw Error("Impossible de créer un dossier de travail dans " + parent.string());
}

} // namespace

int initCommand(const std::string& dir, const std::string& helpPage, std::ostream& out) {
    const fs::path target = fs::absolute(fs::path(dir)).lexically_normal();
    // "DIR/" names the same folder as "DIR".
    const fs::path folder = target.has_filename() ? target : target.parent_path();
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

    const fs::path staging = makeStagingFolder(folder);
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
    } catch (const fs::filesystem_error& e) {
        // The error_code form keeps a failed clean-up from throwing in place of the error being
        // reported.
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
