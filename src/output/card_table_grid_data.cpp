#include "output/card_table_grid_data.h"

#include "cardtable/card_columns.h"
#include "cardtable/card_table.h"
#include "output/cp1252_text.h"

namespace vorandel::output {

bool CardTableGridData::isActive() const {
    return table_.isOpen();
}

int CardTableGridData::fieldCount() const {
    return table_.columnCount();
}

QString CardTableGridData::fieldName(int field) const {
    return table_.columnName(field);
}

int CardTableGridData::fieldIndex(const QString& name) const {
    return table_.columnIndex(name);
}

int CardTableGridData::rowCount() const {
    return table_.count();
}

void CardTableGridData::appendCell(int row, int field, std::string& out) const {
    // Straight from the engine: its UTF-8 goes to Windows-1252 without a QString in between, and
    // the binary field keeps its bytes.
    const std::string value = table_.rawValueAt(row, field);
    if (table_.isBinaryColumn(field))
        out.append(value);
    else
        appendCp1252(out, value);
}

void CardTableGridData::appendCells(int firstRow, int rows, const std::vector<int>& fields,
                                    std::string& out, std::vector<std::size_t>& ends) const {
    // The engine's own bytes, converted once: no UTF-8 in between, one check of the table
    // file for the block.
    table_.appendCellsCp1252(firstRow, rows, fields, out, ends);
}

void CardTableGridData::moveToRow(int row) {
    table_.moveToRow(row);
}

QList<GridColumn> cardGridColumns() {
    QList<GridColumn> columns;
    for (const CardColumn& c : cardColumns)
        columns.append({QString::fromUtf8(c.title), QString::fromLatin1(fieldName(c.field))});
    return columns;
}

} // namespace vorandel::output
