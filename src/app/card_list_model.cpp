/*
 * Shows a window of the table's list to a view: rows_ model rows starting at list row top_, so the
 * view never handles more rows than fit on screen. The view gives its height through setRoom and
 * moves the window with setTop or ensureVisible; windowMoved tells it to follow. Signals from the
 * table reset the window, move the row marker or repaint one row. While the model is asleep they
 * only mark it stale.
 */
#include "app/card_list_model.h"

#include "cardtable/card_columns.h"
#include "cardtable/card_table.h"
#include "cardtable/error_sink.h"

#include <QColor>

#include <algorithm>

namespace vorandel {

CardListModel::CardListModel(CardTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table) {
    // Wraps a reaction so that it runs only while awake. Asleep, any number of signals leave one
    // flag, which setAwake settles with a single reset.
    const auto whenAwake = [this](void (CardListModel::*react)()) {
        return [this, react] {
            if (awake_)
                (this->*react)();
            else
                stale_ = true;
        };
    };
    connect(&table_, &CardTable::listChanged, this, whenAwake(&CardListModel::reset));
    connect(&table_, &CardTable::currentChanged, this, whenAwake(&CardListModel::currentMoved));
    connect(&table_, &CardTable::fieldChanged, this, whenAwake(&CardListModel::fieldEdited));
    connect(&table_, &CardTable::recordChanged, this, whenAwake(&CardListModel::fieldEdited));
    reset();
}

void CardListModel::setAwake(bool awake) {
    if (awake == awake_)
        return;
    awake_ = awake;
    if (awake_ && stale_) {
        stale_ = false;
        reset();
    }
}

void CardListModel::reset() {
    // Everything is read before the reset starts: nothing may fail between its two halves.
    int count = 0;
    int indicator = -1;
    reportingLater([&] {
        count = table_.count();
        indicator = table_.currentRow();
    });
    beginResetModel();
    // The order matters: lastTop() needs the new count, and windowRows() needs the clamped top.
    // Clearing failed_ lets the cells be read again after an error.
    listCount_ = count;
    indicatorRow_ = indicator;
    top_ = std::clamp(top_, 0, lastTop());
    rows_ = windowRows(top_);
    failed_ = false;
    endResetModel();
    emit windowMoved();
}

int CardListModel::lastTop() const {
    // The last page is full whenever the list allows it: 100 cards with 20 full rows give 80, and
    // 5 cards give 0.
    return std::max(0, listCount_ - fullRows_);
}

int CardListModel::windowRows(int top) const {
    // With 100 cards, 20 full rows and a partly visible one, top 0 gives 21 rows but top 80 only
    // 20, as the list ends there.
    return std::clamp(listCount_ - top, 0, fullRows_ + (partRow_ ? 1 : 0));
}

void CardListModel::resetWindow(int top) {
    beginResetModel();
    top_ = top;
    rows_ = windowRows(top);
    endResetModel();
}

// Turns a list row into a row of the window, or -1 when it lies outside.
int CardListModel::modelRow(int listRow) const {
    const int row = listRow - top_;
    return row >= 0 && row < rows_ ? row : -1;
}

void CardListModel::setRoom(int full, bool partRow) {
    // At least one full row, so that ensureVisible can always place a card, even in a very low
    // view.
    full = std::max(1, full);
    if (full == fullRows_ && partRow == partRow_)
        return;
    fullRows_ = full;
    partRow_ = partRow;
    resetWindow(std::clamp(top_, 0, lastTop()));
    emit windowMoved();
}

void CardListModel::setTop(int top) {
    refill(std::clamp(top, 0, lastTop()));
}

void CardListModel::ensureVisible(int listRow) {
    if (listRow < 0 || listRow >= listCount_)
        return;
    int top = top_;
    // Moves as little as possible. With top 10 and 20 full rows, row 35 gives top 16, whose last
    // full row is 35. A row only partly visible counts as outside.
    if (listRow < top)
        top = listRow;
    else if (listRow >= top + fullRows_)
        top = listRow - fullRows_ + 1;
    setTop(top);
}

// The same rows showing other cards are only repainted; a window of another height is reset.
void CardListModel::refill(int newTop) {
    if (newTop == top_)
        return;
    if (rows_ > 0 && windowRows(newTop) == rows_) {
        top_ = newTop;
        emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
        emit headerDataChanged(Qt::Vertical, 0, rows_ - 1);
    } else {
        resetWindow(newTop);
    }
    emit windowMoved();
}

void CardListModel::currentMoved() {
    // A post or a filter change may have changed the list without a listChanged of its own
    // reaching us yet (batched): never show rows the table no longer has.
    if (table_.count() != listCount_) {
        reset();
        return;
    }
    // The old row is worked out before indicatorRow_ changes, because both its marker and the new
    // one need repainting.
    const int old = modelRow(indicatorRow_);
    indicatorRow_ = table_.currentRow();
    const int now = modelRow(indicatorRow_);
    if (old >= 0)
        emit headerDataChanged(Qt::Vertical, old, old);
    if (now >= 0 && now != old)
        emit headerDataChanged(Qt::Vertical, now, now);
}

void CardListModel::fieldEdited() {
    const int row = modelRow(table_.currentRow());
    if (row >= 0)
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
        // After a failed read every cell stays empty, without touching the table, until the next
        // reset.
        if (!failed_ && !reportingLater([&] {
                value = table_.valueAt(listRow(index.row()), cardColumns[index.column()].field);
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
        return listRow(section) == indicatorRow_ ? QStringLiteral("\u25B6") : QString();
    return {};
}

Qt::ItemFlags CardListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace vorandel
