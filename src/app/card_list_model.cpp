#include "app/card_list_model.h"

#include "cardtable/card_columns.h"
#include "cardtable/card_table.h"
#include "cardtable/error_sink.h"

#include <QColor>

namespace vorandel {

CardListModel::CardListModel(CardTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table) {
    connect(&table_, &CardTable::listChanged, this, &CardListModel::reset);
    connect(&table_, &CardTable::currentChanged, this, &CardListModel::currentMoved);
    connect(&table_, &CardTable::fieldChanged, this, &CardListModel::fieldEdited);
    connect(&table_, &CardTable::recordChanged, this, &CardListModel::fieldEdited);
    reset();
}

void CardListModel::reset() {
    // Everything is read before the reset starts: nothing may fail between its two halves.
    int rows = 0;
    int indicator = -1;
    reportingLater([&] {
        rows = table_.count();
        indicator = table_.currentRow();
    });
    beginResetModel();
    rows_ = rows;
    indicatorRow_ = indicator;
    failed_ = false;
    endResetModel();
}

void CardListModel::currentMoved() {
    // A post or a filter change may have changed the list without a listChanged of its own
    // reaching us yet (batched): never show rows the table no longer has.
    if (table_.count() != rows_) {
        reset();
        return;
    }
    const int old = indicatorRow_;
    indicatorRow_ = table_.currentRow();
    if (old >= 0 && old < rows_)
        emit headerDataChanged(Qt::Vertical, old, old);
    if (indicatorRow_ >= 0 && indicatorRow_ != old)
        emit headerDataChanged(Qt::Vertical, indicatorRow_, indicatorRow_);
}

void CardListModel::fieldEdited() {
    const int row = table_.currentRow();
    if (row >= 0 && row < rows_)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int CardListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int CardListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(std::size(cardColumns));
}

QVariant CardListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_ || !table_.isOpen())
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        // Painting must not throw; one error box per list, not one per cell.
        QVariant value;
        if (!failed_ && !reportingLater([&] {
                value = table_.valueAt(index.row(), cardColumns[index.column()].field);
            }))
            failed_ = true;
        return value;
    }
    case Qt::BackgroundRole:
        if (index.column() == 3)
            return QColor(198, 226, 255);
        return {};
    default:
        return {};
    }
}

QVariant CardListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole && section >= 0 && section < columnCount())
            return QString::fromUtf8(cardColumns[section].title);
        return {};
    }
    // The row indicator: a marker on the current card's row.
    if (role == Qt::DisplayRole)
        return section == indicatorRow_ ? QStringLiteral("\u25B6") : QString();
    return {};
}

Qt::ItemFlags CardListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace vorandel
