#pragma once

// The card dialogs' town directory over the cities table of the "Villes" window. The index is
// built at the first look-up (one pass over the table), not at start-up, so the program starts
// as fast as before; a table that fails to read is reported once and offers nothing after.

#include "cards/town_directory.h"
#include "cities/cities_index.h"

#include <optional>

namespace vorandel {

class CitiesTownDirectory : public cards::TownDirectory {
public:
    explicit CitiesTownDirectory(const reference::ParadoxTable& table) : table_(&table) {}
    // An index given ready (tests, benchmark).
    explicit CitiesTownDirectory(reference::CitiesIndex index) : index_(std::move(index)) {}

    QList<cards::Town> townsOfCode(const QString& code) const override;
    QList<cards::Town> townsMatching(const QString& typed, int limit) const override;

    const reference::CitiesIndex& index() const;

private:
    QList<cards::Town> towns(const std::vector<int>& pairs) const;

    const reference::ParadoxTable* table_ = nullptr;
    mutable std::optional<reference::CitiesIndex> index_;
};

} // namespace vorandel
