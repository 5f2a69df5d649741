/*
 * Turns separate column lists, whose lengths may differ, into the rectangular rows a grid needs.
 */
#include "reference/builtin_tables.h"

#include <algorithm>

namespace vorandel::reference {

BuiltInTable BuiltInTable::fromColumns(std::initializer_list<Column> columns) {
    BuiltInTable table;
    std::size_t depth = 0;
    for (const Column& c : columns) {
        table.headers << QString::fromUtf8(c.header);
        // The longest column sets the row count: lists of 3 and 5 entries give 5 rows, the last
        // two empty in the first column.
        depth = std::max(depth, c.entries.size());
    }
    for (std::size_t row = 0; row < depth; ++row) {
        QStringList r;
        for (const Column& c : columns)
            r << (row < c.entries.size() ? QString::fromUtf8(c.entries[row]) : QString());
        table.rows << r;
    }
    return table;
}

} // namespace vorandel::reference
