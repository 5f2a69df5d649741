#pragma once

// The visible list of the card table with the five grid columns. Rows are read from the engine
// only when a view asks for them, so a tab of 100 000 cards costs what is on screen.

#include <QAbstractTableModel>

namespace vorandel {

class CardTable;

class CardListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CardListModel(CardTable& table, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void reset();
    void currentMoved();
    void fieldEdited();

    CardTable& table_;
    int rows_ = 0;
    mutable bool failed_ = false; // an error of this list was already reported
    int indicatorRow_ = -1;
};

} // namespace vorandel
