/*
 * Both look-ups ask the index for pair numbers and turn them into town and code entries, in the
 * order the index gives them.
 */
#include "app/cities_town_directory.h"

#include "cities/cities_table_file.h"

namespace vorandel {

const reference::CitiesIndex& CitiesTownDirectory::index() const {
    if (!index_) {
        index_.emplace(); // a failed read is not tried again at every key
        // Should table() or read() throw, the assignment is never reached: the empty index made
        // above stays, and later calls return it without touching the table.
        if (cities_)
            if (const reference::ParadoxTable* table = cities_->table())
                index_ = reference::CitiesIndex::read(*table);
    }
    return *index_;
}

QList<cards::Town> CitiesTownDirectory::towns(const std::vector<int>& pairs) const {
    QList<cards::Town> out;
    out.reserve(qsizetype(pairs.size()));
    for (int i : pairs) {
        const reference::CityPair& p = index().pair(i);
        out.append(cards::Town{p.town, p.code});
    }
    return out;
}

QList<cards::Town> CitiesTownDirectory::townsOfCode(const QString& code) const {
    return towns(index().withCode(code));
}

QList<cards::Town> CitiesTownDirectory::townsMatching(const QString& typed, int limit) const {
    return towns(index().matching(typed, limit));
}

} // namespace vorandel
