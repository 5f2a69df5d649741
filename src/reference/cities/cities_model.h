#pragma once

// The "Villes" grid's model over the open cities table, or over none (no rows) until the window
// is given its table at its first show. Lazy: a row is read from the file the first time the
// view asks for it, a page of rows at a time, and only a few pages are kept, so opening the
// window reads no record and scrolling through 35 000 rows stays light.
//
// A record that cannot be read shows as empty cells; the first such failure is shown once in the
// error box, with its reason, right after the paint (the copy, save and print commands raise
// their own errors).
//
// The same table is a grid data set for the grid writers (gridData()); the writers read rows
// by number and leave the view's selection alone.

#include "cities/paradox_table.h"
#include "output/grid_data_set.h"

#include <QAbstractTableModel>
#include <QCache>
#include <QList>

#include <array>
#include <vector>

namespace vorandel::reference {

class CitiesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CitiesModel(QObject* parent = nullptr); // no table yet
    explicit CitiesModel(const ParadoxTable& table, QObject* parent = nullptr);

    // The table from now on, the model reset; not owned.
    void setTable(const ParadoxTable* table);
    const ParadoxTable* table() const { return table_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The table for SaveGridToFile and CopyGridToClipboard, with the grid's columns.
    output::GridDataSet& gridData() { return gridData_; }
    const output::GridDataSource* dataSource() const { return &source_; }
    static QList<output::GridColumn> gridColumns();

signals:
    // A writer made this row the current one (moveToRow); the window selects it.
    void currentRowRequested(int row);

private:
    // Without a table the data set is inactive: the writers say so, as of a closed table.
    class GridData : public output::GridDataSet {
    public:
        explicit GridData(CitiesModel& model) : model_(model) {}
        bool isActive() const override { return model_.table_ != nullptr; }
        int fieldCount() const override { return table() ? table()->fieldCount() : 0; }
        QString fieldName(int field) const override {
            return table() ? table()->fieldName(field) : QString();
        }
        int fieldIndex(const QString& name) const override {
            return table() ? table()->fieldIndex(name) : -1;
        }
        int rowCount() const override { return table() ? table()->recordCount() : 0; }
        void appendCell(int row, int field, std::string& out) const override {
            table()->appendCp1252(row, field, out);
        }
        void moveToRow(int row) override { emit model_.currentRowRequested(row); }

    private:
        const ParadoxTable* table() const { return model_.table_; }
        CitiesModel& model_;
    };

    using Page = std::vector<std::array<QString, 2>>;
    static constexpr int pageRows = 128;
    const Page& page(int number) const;

    const ParadoxTable* table_ = nullptr;
    std::array<int, 2> fields_{-1, -1}; // table field of each column, -1 when the file lacks it
    GridData gridData_;
    output::GridDataSource source_;
    mutable QCache<int, Page> pages_;
    mutable bool readErrorShown_ = false;
};

} // namespace vorandel::reference
