// Which files the open table may write: its companions as links allow, and its three files
// only while they are still the ones in the folder.

#include "table_impl.h"

#include "companion_guard.h"

#include <filesystem>

namespace vorandel::dbase {

// Vets the companion files for writing, opens the index, and detects open files that were replaced
// on disk. companionNote and replacedFile both stop at the first problem and return an empty
// string when there is none. requireOwnFiles turns a path from replacedFile into an Error, so the
// caller's write does not go on.
std::string Table::Impl::companionNote() const {
    for (const Companion which : {Companion::Memo, Companion::Index}) {
        // Without memo fields, a .dbt beside the table cannot make it read-only.
        if (which == Companion::Memo && !layout.hasMemoFields())
            continue;
        const std::string p = findCompanion(path, which == Companion::Memo ? ".dbt" : ".mdx");
        if (p.empty())
            continue;
        // Any kind other than DBase3 is checked as DBase4.
        const MemoKind kind =
            layout.memoKind == MemoKind::DBase3 ? MemoKind::DBase3 : MemoKind::DBase4;
        if (const std::string why =
                companionRefusal(p, which, std::filesystem::path(path).stem().string(), tag, kind);
            !why.empty())
            return why + " : la table est ouverte en lecture seule";
        // A companion path with no file behind it is no obstacle here.
        if (fileExists(p) && !canWrite(p))
            return "Le fichier « " + p +
                   " » ne peut pas être modifié : la table est ouverte en lecture seule";
    }
    return {};
}

void Table::Impl::openIndex(bool readOnly) {
    // An unwritable index is opened for reading even when readOnly is false.
    File f(mdxPath, !readOnly && canWrite(mdxPath) ? File::Mode::ReadWrite : File::Mode::Read);
    // keyField starts at -1, so it and defs must be set before this call.
    mdx.open(std::move(f), layout.languageDriver, tag, defs[keyField].length);
}

std::string Table::Impl::replacedFile() const {
    if (!dbf.standsAt(path))
        return path;
    if (memo.isOpen() && !memo.standsAtItsPath())
        return memo.path();
    // With the order kept in memory, useMdx is false and a replaced .mdx does not matter.
    if (useMdx && !mdx.standsAtItsPath())
        return mdxPath;
    return {};
}

void Table::Impl::requireOwnFiles() const {
    const std::string gone = replacedFile();
    if (gone.empty())
        return;
    throw Error("Le fichier « " + gone +
                " » a été remplacé ou supprimé par un autre programme depuis l'ouverture de la "
                "table : rien n'est enregistré. Rafraîchissez la table (menu Edition, "
                "« Rafraîchir la table ») pour ouvrir les fichiers qui sont maintenant dans le "
                "dossier");
}

} // namespace vorandel::dbase
