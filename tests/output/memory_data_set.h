/*
 * Answers the grid calls from plain lists that a test fills directly, with public switches to make
 * the set inactive or one row unreadable.
 */
#pragma once

// A grid data set held in memory: the writers over a table that is not the card table.

#include "base/error.h"
#include "output/cp1252_text.h"
#include "output/grid_data_set.h"

#include <QList>
#include <QStringList>

namespace testing {

class MemoryDataSet : public vorandel::output::GridDataSet {
public:
    QStringList fields;
    // Each row needs a cell for every field read: at() does not accept an index past the end.
    QList<QStringList> rows;
    bool active = true;
    // Rows count from 0, so -1 matches none and no read throws.
    int failAtRow = -1;
    int current = 0;

    bool isActive() const override { return active; }
    int fieldCount() const override { return int(fields.size()); }
    QString fieldName(int field) const override { return fields.at(field); }
    int fieldIndex(const QString& name) const override {
        for (qsizetype i = 0; i < fields.size(); ++i)
            if (fields[i].compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    }
    int rowCount() const override { return int(rows.size()); }
    void appendCell(int row, int field, std::string& out) const override {
        if (row == failAtRow)
            throw vorandel::Error("lecture impossible");
        vorandel::output::appendCp1252(out, rows.at(row).at(field));
    }
    void moveToRow(int row) override { current = row; }
};

} // namespace testing
