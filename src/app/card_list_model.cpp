#include "app/card_list_model.h"

#include "cardtable/card_columns.h"
#include "cardtable/card_schema.h"
#include "cardtable/card_table.h"
#include "cardtable/error_sink.h"

#include <QColor>

#include <algorithm>
#include <span>
#include <string>
#include <utility>

namespace vorandel {

CardListModel::CardListModel(CardTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table) {
    const auto whenFollowing = [this](void (CardListModel::*react)()) {
        return [this, react] {
            if (following_)
                (this->*react)();
            else
                dropVanished();
        };
    };
    table_.listen(&CardTable::listChanged, this, whenFollowing(&CardListModel::readList));
    table_.listen(&CardTable::currentChanged, this, whenFollowing(&CardListModel::currentMoved));
    table_.listen(&CardTable::fieldChanged, this, whenFollowing(&CardListModel::currentEdited));
    table_.listen(&CardTable::recordChanged, this, whenFollowing(&CardListModel::allEdited));
    readList();
}

CardListModel::ChangeScope::~ChangeScope() {
    model.changing_ = false;
    if (std::exchange(model.rereadOwed_, false))
        model.readList();
}

void CardListModel::setFollowing(bool on) {
    if (on == following_)
        return;
    following_ = on;
    if (following_) {
        readList();
    } else if (currentRow_ >= 0) {
        const int old = std::exchange(currentRow_, -1);
        emit headerDataChanged(Qt::Vertical, old, old);
    }
}

// The rows that changed are announced as such: one card in or out keeps the view's place,
// selection and accessible rows; any other change resets the list.
void CardListModel::readList() {
    // A view told of the change may move the current card, which asks for the list again.
    if (changing_) {
        rereadOwed_ = true;
        return;
    }
    const ChangeScope scope(*this);
    std::span<const std::uint32_t> now;
    int current = -1;
    reportingLater([&] {
        if (table_.isOpen()) {
            now = table_.visibleRecords();
            current = table_.currentRow();
        }
    });
    const std::size_t had = records_.size();
    const auto [oldAt, newAt] =
        std::mismatch(records_.begin(), records_.end(), now.begin(), now.end());
    const std::size_t prefix = std::size_t(oldAt - records_.begin());
    std::size_t suffix = 0;
    while (suffix < had - prefix && suffix < now.size() - prefix &&
           records_[had - 1 - suffix] == now[now.size() - 1 - suffix])
        ++suffix;
    const std::size_t gone = had - prefix - suffix;
    const std::size_t added = now.size() - prefix - suffix;
    const int oldCurrent = currentRow_;
    if (gone == 0 && added == 0) {
        currentRow_ = current;
        // The same cards; their values may have changed (a post, a refresh).
        if (!records_.empty())
            emit dataChanged(index(0, 0), index(int(had) - 1, columnCount() - 1));
        if (oldCurrent != currentRow_)
            markIndicatorMoved(oldCurrent);
        return;
    }
    const auto from = std::ptrdiff_t(prefix);
    if (gone == 0) {
        beginInsertRows({}, int(prefix), int(prefix + added) - 1);
        records_.insert(records_.begin() + from, now.begin() + from,
                        now.begin() + from + std::ptrdiff_t(added));
        currentRow_ = current;
        endInsertRows();
    } else if (added == 0) {
        beginRemoveRows({}, int(prefix), int(prefix + gone) - 1);
        records_.erase(records_.begin() + from, records_.begin() + from + std::ptrdiff_t(gone));
        currentRow_ = current;
        endRemoveRows();
    } else {
        beginResetModel();
        records_.assign(now.begin(), now.end());
        currentRow_ = current;
        failed_ = false;
        endResetModel();
    }
    highestRecord_ = records_.empty() ? 0 : *std::max_element(records_.begin(), records_.end());
    if (gone == 0 || added == 0)
        markIndicatorMoved(oldCurrent); // it may have moved with the rows around it
}

void CardListModel::markIndicatorMoved(int oldRow) {
    if (oldRow >= 0 && oldRow < rowCount())
        emit headerDataChanged(Qt::Vertical, oldRow, oldRow);
    if (currentRow_ >= 0)
        emit headerDataChanged(Qt::Vertical, currentRow_, currentRow_);
}

void CardListModel::currentMoved() {
    int row = -1;
    std::uint32_t record = 0;
    bool sameCount = false;
    reportingLater([&] {
        row = table_.currentRow();
        record = table_.currentRecord();
        sameCount = std::size_t(table_.count()) == records_.size();
    });
    // A change of the list whose own signal has not reached us yet (a batch): read it now.
    if (!sameCount || (row >= 0 && (std::size_t(row) >= records_.size() ||
                                    (record != 0 && records_[std::size_t(row)] != record)))) {
        readList();
        return;
    }
    const int old = std::exchange(currentRow_, row);
    if (old != row)
        markIndicatorMoved(old);
}

void CardListModel::currentEdited() {
    if (currentRow_ >= 0 && currentRow_ < rowCount())
        emit dataChanged(index(currentRow_, 0), index(currentRow_, columnCount() - 1));
}

void CardListModel::allEdited() {
    if (!records_.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// A model at rest keeps its rows, but never rows the file no longer has (emptied, or read again
// shorter): those would be read past the table's end.
void CardListModel::dropVanished() {
    bool vanished = !table_.isOpen();
    if (!vanished && highestRecord_ != 0)
        reportingLater([&] { vanished = highestRecord_ > table_.physicalRecordCount(); });
    if (!vanished || records_.empty() || changing_)
        return;
    const ChangeScope scope(*this);
    beginResetModel();
    records_.clear();
    highestRecord_ = 0;
    currentRow_ = -1;
    failed_ = false;
    endResetModel();
}

int CardListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(records_.size());
}

int CardListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(std::size(cardColumns));
}

QString CardListModel::cell(int row, int column) const {
    const std::uint32_t record = records_[std::size_t(row)];
    const CardField field = cardColumns[column].field;
    // The card being modified shows what the dialog has typed so far.
    if (table_.state() == CardTable::State::Edit && record == table_.currentRecord())
        return table_.fieldValue(field);
    if (record > table_.physicalRecordCount())
        return {};
    return table_.valueOfRecord(record, field);
}

QVariant CardListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount() ||
        !table_.isOpen())
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        // Painting must not throw; one error box per list, not one per cell.
        QVariant value;
        if (!failed_ && !reportingLater([&] { value = cell(index.row(), index.column()); }))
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
        return section == currentRow() ? QStringLiteral("\u25B6") : QString();
    return {};
}

QModelIndexList CardListModel::match(const QModelIndex& start, int role, const QVariant& value,
                                     int hits, Qt::MatchFlags flags) const {
    const Qt::MatchFlags plain = Qt::MatchStartsWith | Qt::MatchWrap;
    const QString text = value.toString();
    // A block read stands for the rows only while they are the table's list.
    if (role != Qt::DisplayRole || hits != 1 || (flags & ~Qt::MatchWrap) != Qt::MatchStartsWith ||
        !following_ || !start.isValid() || text.isEmpty() || !table_.isOpen() ||
        table_.state() != CardTable::State::Browse ||
        std::size_t(table_.count()) != records_.size())
        return QAbstractTableModel::match(start, role, value, hits, flags);
    const int rows = rowCount();
    int found = -1;
    reportingLater([&] {
        found = firstStartingWith(start.column(), text, start.row(), rows);
        if (found < 0 && (flags & plain) == plain)
            found = firstStartingWith(start.column(), text, 0, start.row());
    });
    if (found < 0)
        return {};
    return {index(found, start.column())};
}

// Rows [from, to) read a block at a time as the table's bytes: a cell is a candidate when its
// bytes start with the text's ASCII letters in any case (any byte where the text has another
// character); a candidate is then compared as text.
int CardListModel::firstStartingWith(int column, const QString& text, int from, int to) const {
    const int field = table_.columnIndex(QLatin1String(fieldName(cardColumns[column].field)));
    const std::vector<int> fields{field};
    const auto fold = [](unsigned char c) {
        return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : char(c);
    };
    constexpr int blockRows = 4096;
    std::string bytes;
    std::vector<std::size_t> ends;
    for (int first = from; first < to; first += blockRows) {
        const int n = std::min(blockRows, to - first);
        bytes.clear();
        ends.clear();
        table_.appendCellsCp1252(first, n, fields, bytes, ends);
        std::size_t begin = 0;
        for (int i = 0; i < n; ++i) {
            const std::size_t end = ends[std::size_t(i)];
            bool candidate = end - begin >= std::size_t(text.size());
            for (qsizetype k = 0; candidate && k < text.size(); ++k) {
                const QChar want = text[k];
                if (want.unicode() < 0x80)
                    candidate = fold(static_cast<unsigned char>(bytes[begin + std::size_t(k)])) ==
                                fold(static_cast<unsigned char>(want.unicode()));
            }
            if (candidate && cell(first + i, column).startsWith(text, Qt::CaseInsensitive))
                return first + i;
            begin = end;
        }
    }
    return -1;
}

Qt::ItemFlags CardListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

} // namespace vorandel
