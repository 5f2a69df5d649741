#pragma once

// Replaces a table's files (table, memo file, index) as one set. Three renames are not one, so
// the new files are first written whole into a staging folder beside the table, then a journal
// naming them is put there by a rename (the commit), then each is renamed over its old file.
// A crash before the journal leaves the old set and a staging folder that the next replacement
// clears; after it, finishReplacement (run by every open for writing) renames what is left, so
// the set seen is always the old one or the new one, whole.

#include "base/error.h"

#include <string>
#include <vector>

namespace vorandel::dbase {

// The staging folder of the table file's folder.
std::string stagingFolder(const std::string& dbfPath);

// Clears what an unfinished preparation left (no journal): call under an exclusive hold,
// before staging new files. Then creates the empty staging folder and returns it.
std::string prepareStaging(const std::string& dbfPath);

// Commits the files named (plain names, each written and synced in the staging folder, each
// taking the place of the file of that name beside the table), removes the companions in
// `drop` (names beside the table the new set has none of), and finishes.
void replaceTableFiles(const std::string& dbfPath, const std::vector<std::string>& names,
                       const std::vector<std::string>& drop = {});

// Ends a replacement a crash cut off after its commit; true when there was one. Throws when
// a rename fails (the set would otherwise be mixed).
bool finishReplacement(const std::string& dbfPath);
// A committed replacement waits to be finished (a reader cannot trust the files meanwhile).
bool replacementPending(const std::string& dbfPath);

} // namespace vorandel::dbase
