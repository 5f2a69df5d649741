/*
 * Serves the cities table to a view through a small cache of pages, and the same table to the grid
 * writers through gridData_. data() finds its row with page(), which reads the table only when the
 * page is not cached. Cached pages and field numbers belong to one table, so setTable() renews
 * both inside a model reset.
 */
#include "reference/cities/cities_model.h"

#include "cardtable/error_sink.h"
#include "cities/cities_columns.h"

namespace vorandel::reference {

// source_ points at a member of this same object, so it is good only as long as the model lives.
// 16 pages of 128 rows keep at most 2048 rows.
CitiesModel::CitiesModel(QObject* parent)
    : QAbstractTableModel(parent), gridData_(*this), pages_(16) {
    source_.dataSet = &gridData_;
}

CitiesModel::CitiesModel(const ParadoxTable& table, QObject* parent) : CitiesModel(parent) {
    setTable(&table);
}

void CitiesModel::setTable(const ParadoxTable* table) {
    beginResetModel();
    table_ = table;
    pages_.clear();
    readErrorShown_ = false;
    for (int c = 0; c < citiesColumnCount; ++c)
        fields_[std::size_t(c)] =
            table ? table->fieldIndex(QString::fromUtf8(citiesColumns[c].field)) : -1;
    endResetModel();
}

int CitiesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !table_ ? 0 : table_->recordCount();
}

int CitiesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : citiesColumnCount;
}

// Row 300 is in page 2, which starts at row 256. With 35 000 rows the last page, 273, holds only
// rows 34944 to 34999, hence the min. If a read throws, nothing is cached and a later call tries
// again.
const CitiesModel::Page& CitiesModel::page(int number) const {
    if (const Page* cached = pages_.object(number))
        return *cached;
    auto fresh = std::make_unique<Page>();
    const int first = number * pageRows;
    const int last = std::min(first + pageRows, table_->recordCount());
    fresh->resize(std::size_t(last - first));
    for (int row = first; row < last; ++row)
        for (std::size_t c = 0; c < fields_.size(); ++c)
            if (fields_[c] >= 0)
                (*fresh)[std::size_t(row - first)][c] = table_->text(row, fields_[c]);
    // The cache takes ownership and may drop an older page, so the returned reference holds only
    // until the cache next changes.
    const Page* kept = fresh.get();
    pages_.insert(number, fresh.release());
    return *kept;
}

QVariant CitiesModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !table_ || !index.isValid() ||
        index.column() >= citiesColumnCount)
        return {};
    // A view callback: a record the file cannot give shows as empty cells, and the reason
    // goes to the error box once, not once per painted cell.
    try {
        const Page& p = page(index.row() / pageRows);
        return p.at(std::size_t(index.row() % pageRows))[std::size_t(index.column())];
    } catch (const std::exception& e) {
        // Stays set until setTable(), so later failures only leave cells empty.
        if (!readErrorShown_) {
            readErrorShown_ = true;
            raiseAfterEvent(Error(e.what()));
        }
    }
    return QString();
}

QVariant CitiesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < citiesColumnCount)
        return QString::fromUtf8(citiesColumns[section].title);
    return {};
}

Qt::ItemFlags CitiesModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QList<output::GridColumn> CitiesModel::gridColumns() {
    QList<output::GridColumn> columns;
    for (const CitiesColumn& c : citiesColumns)
        columns.append({QString::fromUtf8(c.title), QString::fromUtf8(c.field)});
    return columns;
}

} // namespace vorandel::reference
