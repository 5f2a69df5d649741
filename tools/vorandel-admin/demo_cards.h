#pragma once

// Realistic French demo cards, deterministic: card i depends only on i, so the same count always
// gives the same table (apart from the header dates).

#include "dbase/table.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorandel::demo {

struct DemoCard {
    std::vector<std::pair<std::string_view, std::string>> values; // field name, UTF-8 value
    bool deleted = false;                            // marked deleted right after it is posted
    std::string value(std::string_view field) const; // empty when the card leaves it empty
};

// Card number i (0-based). The first twelve cards take the twelve categories in order, so every
// demo table of at least twelve cards shows every tab.
DemoCard makeCard(std::uint64_t i);

// Posts cards first .. first+count-1 into an open table (in browse mode).
void appendDemoCards(dbase::Table& table, std::uint64_t first, std::uint64_t count);

// Creates the card table at dbfPath (which must not exist) and fills it with n cards, written
// in bulk (the same cards appendDemoCards would post, each card's memos in card order).
void createDemoTable(const std::string& dbfPath, std::uint64_t n);

} // namespace vorandel::demo
