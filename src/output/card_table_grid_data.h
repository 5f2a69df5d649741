#pragma once

// The card table seen as a grid data set, and the five columns of the category grids.

#include "output/grid_data_set.h"

#include <QList>

namespace vorandel {
class CardTable;
}

namespace vorandel::output {

class CardTableGridData : public GridDataSet {
public:
    explicit CardTableGridData(CardTable& table) : table_(table) {}

    bool isActive() const override;
    int fieldCount() const override;
    QString fieldName(int field) const override;
    int fieldIndex(const QString& name) const override;
    int rowCount() const override;
    void appendCell(int row, int field, std::string& out) const override;
    void appendCells(int firstRow, int rows, const std::vector<int>& fields, std::string& out,
                     std::vector<std::size_t>& ends) const override;
    void moveToRow(int row) override;

private:
    CardTable& table_;
};

// "Nom", "Prénom", "Adresse", "Code", "Ville" over NOMADRESS, PRENADRESS, RUEADRESS, CODEADRESS,
// VILLADRESS.
QList<GridColumn> cardGridColumns();

} // namespace vorandel::output
