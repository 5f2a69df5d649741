// The replacement of a table's files as one set (see table_replace.h for the protocol).

#include "table_replace.h"

#include "file_io.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace vorandel::dbase {

namespace {

// Staging sits beside the table's files, so moving a staged file into place is a rename within one
// folder tree, not a copy.
constexpr const char* kStaging = ".vorandel-remplacement";
constexpr const char* kJournal = "journal";
// Written under this name first, since readers look only for the final one and so never meet a
// half-written journal.
constexpr const char* kJournalTemp = "journal.tmp";

// Only plain names of the table's own files: a journal found on disk never moves anything else.
bool plainCompanion(const std::string& dbfPath, const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return false;
    // The extension is free but the stem must match exactly: for cards.dbf, cards.mdx passes and
    // cards.old.dbf, whose stem is cards.old, is refused.
    return fs::path(name).stem() == fs::path(dbfPath).stem();
}

// Bare file names in journal order: moves go from staging to the table's folder, drops are deleted
// from the table's folder.
struct Journal {
    std::vector<std::string> moves;
    std::vector<std::string> drops;
};

// A journal is whole or absent (it arrives by a rename); one that cannot be read is refused.
bool readJournal(const std::string& dbfPath, const fs::path& file, Journal& j) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    std::string line;
    bool ended = false;
    while (std::getline(in, line)) {
        if (line == "fin") {
            ended = true;
            break;
        }
        const auto tab = line.find('\t');
        const std::string verb = line.substr(0, tab);
        // "deplacer", a tab and "cards.dbf" give the verb and the name; a line without a tab gets
        // an empty name, which the check below refuses.
        const std::string name = tab == std::string::npos ? std::string() : line.substr(tab + 1);
        if (!plainCompanion(dbfPath, name))
            throw Error("Le journal de remplacement « " + file.string() + " » est illisible");
        (verb == "supprimer" ? j.drops : j.moves).push_back(name);
    }
    if (!ended)
        throw Error("Le journal de remplacement « " + file.string() + " » est incomplet");
    return true;
}

void syncFile(const std::string& path) {
    File f(path, File::Mode::ReadWrite);
    f.sync();
}

// Subfolders are left alone, and an error while listing ends the loop quietly.
void removeFolderContents(const fs::path& dir) {
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec))
            removeFile(it->path().string());
}

// Can be run again after a cut at any step: the journal goes only after the moves and drops, so
// until then the next call starts over and skips what has already moved.
void rollForward(const std::string& dbfPath, const fs::path& staging, const Journal& j) {
    const fs::path dir = folderOf(dbfPath);
    // A staged file still there has not been moved yet; one gone was moved before the crash.
    for (const std::string& name : j.moves) {
        const fs::path from = staging / name;
        if (!fileExists(from.string()))
            continue;
        const int err = os::renameEntry(from.string(), (dir / name).string());
        // Gone meanwhile: another opener finishing the same replacement moved it.
        if (err != 0 && fileExists(from.string()))
            throw Error("Impossible de terminer le remplacement des fichiers de la table « " +
                        dbfPath + " » (" + name + " : " + os::errorText(err) + ")");
        os::syncFolderOf((dir / name).string());
    }
    for (const std::string& name : j.drops) {
        removeFile((dir / name).string());
        os::syncFolderOf((dir / name).string());
    }
    // Must precede the cleanup: a journal outliving its folder's contents would still announce a
    // replacement.
    removeFile((staging / kJournal).string());
    removeFolderContents(staging);
    std::error_code ec;
    // A failure is ignored; prepareStaging accepts a folder that already exists.
    fs::remove(staging, ec);
    os::syncFolderOf(staging.string());
}

} // namespace

std::string stagingFolder(const std::string& dbfPath) {
    return (fs::path(folderOf(dbfPath)) / kStaging).string();
}

// First step of a replacement: the caller puts the new files in the returned folder under their
// final names, then calls replaceTableFiles.
std::string prepareStaging(const std::string& dbfPath) {
    // A committed set may still have files waiting in staging; emptying the folder first would
    // lose them.
    finishReplacement(dbfPath);
    const fs::path staging = stagingFolder(dbfPath);
    std::error_code ec;
    if (fs::is_directory(staging, ec))
        removeFolderContents(staging);
    fs::create_directory(staging, ec);
    if (!fs::is_directory(staging, ec))
        throw Error("Impossible de créer le dossier « " + staging.string() + " »");
    return staging.string();
}

void replaceTableFiles(const std::string& dbfPath, const std::vector<std::string>& names,
                       const std::vector<std::string>& drop) {
    const fs::path staging = stagingFolder(dbfPath);
    std::ostringstream text;
    for (const std::string& name : names) {
        if (!plainCompanion(dbfPath, name))
            throw Error("Nom de fichier inattendu pour la table : « " + name + " »");
        text << "deplacer\t" << name << '\n';
    }
    for (const std::string& name : drop)
        text << "supprimer\t" << name << '\n';
    text << "fin\n";
    const std::string temp = (staging / kJournalTemp).string();
    // A leftover from an attempt cut off before its commit would block CreateNew.
    removeFile(temp);
    {
        File f(temp, File::Mode::CreateNew);
        f.write(0, text.str());
        f.sync();
    }
    // Contents and folder entries are flushed before the commit, so that the journal does not name
    // files a power cut could still lose.
    for (const std::string& name : names)
        syncFile((staging / name).string());
    os::syncFolderOf(temp);
    // The commit: from here on the new set is the table, whatever happens.
    renameFile(temp, (staging / kJournal).string());
    finishReplacement(dbfPath);
}

// Returns false when no journal can be opened, true once the set is in place; an unreadable or
// incomplete journal throws before anything moves.
bool finishReplacement(const std::string& dbfPath) {
    const fs::path staging = stagingFolder(dbfPath);
    Journal j;
    if (!readJournal(dbfPath, staging / kJournal, j))
        return false;
    rollForward(dbfPath, staging, j);
    return true;
}

// Only looks, so a read-only open can refuse the table without changing its files.
bool replacementPending(const std::string& dbfPath) {
    return fileExists((fs::path(stagingFolder(dbfPath)) / kJournal).string());
}

} // namespace vorandel::dbase
