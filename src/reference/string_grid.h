#pragma once

// A grid of text cells addressed by column and row, both from 0. Row 0 is the fixed header row
// (it stays in place while the rows below scroll); the rows below are read-only text selected
// whole, by a click or a drag. Cells are set by the program only.

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QTableView>

namespace vorandel::reference {

class StringGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Grid rows, header included; at least one row (the header) always exists.
    int gridRows() const { return int(cells_.size()); }
    int gridColumns() const { return columns_; }
    void resize(int columns, int rows);
    QString cell(int column, int row) const;
    void setCell(int column, int row, const QString& text);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QList<QStringList> cells_{QStringList()}; // [row][column]
    int columns_ = 0;
};

class StringGrid : public QTableView {
    Q_OBJECT
public:
    explicit StringGrid(QWidget* parent = nullptr);

    int ColCount() const { return model_->gridColumns(); }
    int RowCount() const { return model_->gridRows(); }
    void setSize(int columns, int rows) { model_->resize(columns, rows); }
    QString Cells(int column, int row) const { return model_->cell(column, row); }
    void setCell(int column, int row, const QString& text) { model_->setCell(column, row, text); }
    void setColWidths(const QList<int>& widths);
    void setDefaultRowHeight(int pixels);
    // The grid row (1 and up) of the current row; 0 when there is none.
    int currentGridRow() const;

    StringGridModel* gridModel() const { return model_; }

private:
    StringGridModel* model_;
};

} // namespace vorandel::reference
