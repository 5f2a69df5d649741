#include "output/card_table_grid_data.h"

#include "app/card_columns.h"
#include "app/card_table.h"
#include "output/cp1252_text.h"

namespace vorandel::output {

bool CardTableGridData::isActive() const {
    return table_.isOpen();
}

int CardTableGridData::fieldCount() const {
    return int(table_.engine().fields().size());
}

QString CardTableGridData::fieldName(int field) const {
    return QString::fromStdString(table_.engine().fields().at(std::size_t(field)).name);
}

int CardTableGridData::fieldIndex(const QString& name) const {
    return table_.engine().fieldIndex(name.toStdString());
}

int CardTableGridData::rowCount() const {
    return table_.count();
}

void CardTableGridData::appendCell(int row, int field, std::string& out) const {
    // Straight from the engine: its UTF-8 goes to Windows-1252 without a QString in between, and
    // the binary field keeps its bytes.
    const dbase::Table& engine = table_.engine();
    const std::string value = engine.valueAt(std::size_t(row), field);
    const dbase::FieldType type = engine.fields().at(std::size_t(field)).type;
    if (type == dbase::FieldType::Binary || type == dbase::FieldType::General)
        out.append(value);
    else
        appendCp1252(out, value);
}

void CardTableGridData::moveToRow(int row) {
    table_.moveToRow(row);
}

QList<GridColumn> cardGridColumns() {
    QList<GridColumn> columns;
    for (const CardColumn& c : cardColumns)
        columns.append({QString::fromUtf8(c.title), QString::fromUtf8(c.field)});
    return columns;
}

} // namespace vorandel::output
