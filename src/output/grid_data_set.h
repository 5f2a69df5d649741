#pragma once

// What the grid text writer and the HTML writer read: a list of rows with named fields, read by
// row number without moving the data set's current row. The card table has an adapter
// (card_table_grid_data.h); the cities window can bring its own.

#include <QString>

#include <string>
#include <vector>

namespace vorandel::output {

class GridDataSet {
public:
    virtual ~GridDataSet() = default;

    virtual bool isActive() const = 0;
    virtual int fieldCount() const = 0;
    virtual QString fieldName(int field) const = 0;        // declared order
    virtual int fieldIndex(const QString& name) const = 0; // any letter case; -1 when none
    virtual int rowCount() const = 0;
    // Appends the cell's text as Windows-1252 bytes: text as the data set returns it (trailing
    // blanks of character fields removed), binary fields as their bytes.
    virtual void appendCell(int row, int field, std::string& out) const = 0;
    // The same for the fields of rows [firstRow, firstRow + rows), row after row, the end of
    // each cell in out pushed onto ends. A data set that can read a block at once does so.
    virtual void appendCells(int firstRow, int rows, const std::vector<int>& fields,
                             std::string& out, std::vector<std::size_t>& ends) const {
        for (int row = firstRow; row < firstRow + rows; ++row)
            for (const int field : fields) {
                appendCell(row, field, out);
                ends.push_back(out.size());
            }
    }
    virtual void moveToRow(int row) = 0; // makes the row the current one
};

// The link between a grid and its data set; a grid may have none, or one without a data set.
struct GridDataSource {
    GridDataSet* dataSet = nullptr;
};

struct GridColumn {
    QString title;
    QString field;
};

} // namespace vorandel::output
