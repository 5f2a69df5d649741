#pragma once

// Removes the deleted cards of a table for good: a new set with only the live cards, in their
// order, each byte for byte as it was (its memo blocks copied whole, renumbered in its memo
// fields), the memo blocks of deleted cards left behind, the header and code page kept and the
// index rebuilt; the old set kept as a verified backup, then the new one put in its place.

#include "table_backup.h"

#include <cstdint>
#include <string>

namespace vorandel::admin {

struct PurgeResult {
    std::uint32_t removed = 0; // deleted cards dropped
    std::uint32_t kept = 0;    // live cards
    std::uint64_t bytesBefore = 0;
    std::uint64_t bytesAfter = 0;
    std::string keptAs; // the backup of the old set (empty when nothing was to be purged)
};

PurgeResult purgeTable(const std::string& dbfPath, const std::string& keepDir,
                       const BackupOptions& options);

// Writes the purged set of dbfPath into folder `to` under the names given (the table, its memo
// file, empty when it has none). The index is not written. Exposed for the check below.
void writePurgedSet(const std::string& dbfPath, const std::string& toDbf, const std::string& toDbt);

// Every live card of `from` in order against every card of `to`: the same bytes outside the
// memo pointers, the same memo blocks behind them. Empty when equal, else the first difference.
std::string compareLiveCards(const std::string& fromDbf, const std::string& toDbf);

} // namespace vorandel::admin
