#pragma once

// The six tables built into the program. Each data file holds its cells as constant arrays;
// these functions give them in grid order: the header row, then the entry rows, a missing cell
// empty. Nothing is sorted or computed.

#include <QList>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <initializer_list>
#include <span>

namespace vorandel::reference {

struct BuiltInTable {
    QStringList headers;
    QList<QStringList> rows; // entry rows, every one as wide as the header

    // One entry per row of cells.
    template <std::size_t Columns, std::size_t Rows>
    static BuiltInTable fromRows(const char* const (&headers)[Columns],
                                 const char* const (&cells)[Rows][Columns]) {
        BuiltInTable table;
        for (const char* h : headers)
            table.headers << QString::fromUtf8(h);
        for (const auto& row : cells) {
            QStringList r;
            for (const char* cell : row)
                r << QString::fromUtf8(cell);
            table.rows << r;
        }
        return table;
    }

    // Independent lists side by side, each written from the first entry row down.
    struct Column {
        const char* header;
        std::span<const char* const> entries;
    };
    static BuiltInTable fromColumns(std::initializer_list<Column> columns);
};

BuiltInTable departementsTable();
BuiltInTable regionsTable();
BuiltInTable paysTable();
BuiltInTable telephonesTable();
BuiltInTable scolairesTable();
BuiltInTable fuseauxTable();

} // namespace vorandel::reference
