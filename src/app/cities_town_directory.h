#pragma once

// The card dialogs' town directory over the cities table the "Villes" window shows. The index is
// built at the first look-up (one pass over the table, opened then if the window has not yet),
// never at start-up. A table that fails to open or to read is said once, by that look-up
// throwing; the directory offers nothing after it.

#include "cards/town_directory.h"
#include "cities/cities_index.h"

#include <optional>

namespace vorandel {

namespace reference {
class DeferredCitiesTable;
}

class CitiesTownDirectory : public cards::TownDirectory {
public:
    explicit CitiesTownDirectory(reference::DeferredCitiesTable& cities) : cities_(&cities) {}
    // An index given ready (tests, benchmark).
    explicit CitiesTownDirectory(reference::CitiesIndex index) : index_(std::move(index)) {}

    QList<cards::Town> townsOfCode(const QString& code) const override;
    QList<cards::Town> townsMatching(const QString& typed, int limit) const override;

    const reference::CitiesIndex& index() const;

private:
    QList<cards::Town> towns(const std::vector<int>& pairs) const;

    reference::DeferredCitiesTable* cities_ = nullptr;
    mutable std::optional<reference::CitiesIndex> index_;
};

} // namespace vorandel
