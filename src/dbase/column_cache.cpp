/*
 * Numbers values by first appearance: ids_of_ holds each distinct value once, and ids_ one number
 * per record.
 */
#include "column_cache.h"

namespace vorandel::dbase {

void ColumnCache::clear() {
    ids_of_.clear();
    ids_.clear();
}

std::uint32_t ColumnCache::intern(std::string_view s) {
    auto it = ids_of_.find(s);
    if (it != ids_of_.end())
        return it->second;
    const auto id = static_cast<std::uint32_t>(ids_of_.size());
    ids_of_.emplace(std::string(s), id);
    return id;
}

std::uint32_t ColumnCache::find(std::string_view s) const {
    auto it = ids_of_.find(s);
    return it == ids_of_.end() ? kNoId : it->second;
}

void ColumnCache::set(std::uint32_t recno, std::string_view s) {
    // Records count from 1, so recno == size() + 1 is the next new one and grows the vector.
    if (recno == ids_.size() + 1)
        append(s);
    else
        ids_[recno - 1] = intern(s);
}

} // namespace vorandel::dbase
