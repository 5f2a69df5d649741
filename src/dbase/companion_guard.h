#pragma once

// Where the engine may write a table's memo file or index. Never through a symbolic link that
// leads out of the table's folder (or nowhere); through a link that stays inside it (the
// folder or one of its subfolders) only onto a file of this very table, told by its header.
// A plain file is the table's own by its name.

#include "dbf_header.h"
#include "file_io.h"

#include <string>
#include <string_view>

namespace vorandel::dbase {

enum class Companion { Memo, Index };

// Why the companion at `path` must not be written through its link (French, naming the file),
// or "" when it is no link or a link to a file inside its folder.
std::string linkRefusal(const std::string& path);

// Its header names f a dBase IV production index holding the tag `tag`, of the table
// `tableBase` (or of no table named) unless tableBase is empty.
bool isIndexOf(const File& f, std::string_view tableBase, std::string_view tag);
// Its header is one of a memo file of the kind given, of the table `tableBase` (or no table).
bool isMemoOf(const File& f, std::string_view tableBase, MemoKind kind);

// For a writable open: why the companion at `path` must not be written (French, naming the
// file), "" when it may. A plain file may; a link only as said above.
std::string companionRefusal(const std::string& path, Companion which, std::string_view tableBase,
                             std::string_view tag, MemoKind kind);

// "Le fichier « path »" or "Le fichier « path » (lien symbolique vers « target »)".
std::string describeLink(const std::string& path);

} // namespace vorandel::dbase
