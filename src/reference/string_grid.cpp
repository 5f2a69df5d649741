/*
 * Stores a table of strings and shows it in a read-only view. Grid row 0 reaches the view through
 * headerData() and grid row n as model row n - 1, so crossing between the two numberings adds or
 * subtracts one. The view creates the model as its own child and forwards size and cell access to
 * it. The grid starts with no columns, so resize() has to run before setCell() can succeed.
 */
#include "reference/string_grid.h"

#include <QHeaderView>

#include <stdexcept>

namespace vorandel::reference {

void StringGridModel::resize(int columns, int rows) {
    if (columns < 0 || rows < 1)
        throw std::invalid_argument("a string grid has at least its header row");
    // The reset makes an attached view drop its current index and selection, so currentGridRow()
    // is 0 afterwards.
    beginResetModel();
    columns_ = columns;
    cells_.resize(rows);
    for (QStringList& row : cells_) {
        // Short rows are padded here and long ones cut by the resize after the loop. Each row then
        // holds exactly columns cells, which lets cell() and setCell() check against columns_
        // alone. Texts inside the new bounds survive.
        while (row.size() < columns)
            row << QString();
        row.resize(columns);
    }
    endResetModel();
}

QString StringGridModel::cell(int column, int row) const {
    // Reading outside the grid gives an empty string, whereas setCell() throws for the same
    // position.
    if (row < 0 || row >= gridRows() || column < 0 || column >= columns_)
        return QString();
    return cells_[row][column];
}

void StringGridModel::setCell(int column, int row, const QString& text) {
    if (row < 0 || row >= gridRows() || column < 0 || column >= columns_)
        throw std::out_of_range("string grid cell outside the grid");
    cells_[row][column] = text;
    // The header is no model row and needs its own signal. A change in grid row 3 is announced as
    // model row 2.
    if (row == 0)
        emit headerDataChanged(Qt::Horizontal, column, column);
    else
        emit dataChanged(index(row - 1, column), index(row - 1, column), {Qt::DisplayRole});
}

int StringGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : gridRows() - 1;
}

int StringGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_;
}

QVariant StringGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    return cell(index.column(), index.row() + 1);
}

QVariant StringGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return cell(section, 0);
}

Qt::ItemFlags StringGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

StringGrid::StringGrid(QWidget* parent) : QTableView(parent), model_(new StringGridModel(this)) {
    setModel(model_);
    verticalHeader()->hide(); // no fixed column
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setHighlightSections(false);
    // Fixed stops the user from dragging the column borders; setColWidths() still works.
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setStretchLastSection(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false); // Tab leaves the grid for the buttons
    setWordWrap(false);
    setShowGrid(true);
    setCornerButtonEnabled(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::white);
    setPalette(p);
    setDefaultRowHeight(17);
}

void StringGrid::setColWidths(const QList<int>& widths) {
    for (int c = 0; c < widths.size(); ++c)
        setColumnWidth(c, widths[c]);
}

void StringGrid::setDefaultRowHeight(int pixels) {
    // A header does not make its sections smaller than its minimum, so the minimum is lowered
    // before the size is set. With a minimum of 20, the constructor's 17 would otherwise have no
    // effect. qMin keeps a minimum that is already smaller.
    for (QHeaderView* h : {verticalHeader(), horizontalHeader()})
        h->setMinimumSectionSize(qMin(h->minimumSectionSize(), pixels));
    verticalHeader()->setDefaultSectionSize(pixels);
    horizontalHeader()->setFixedHeight(pixels);
}

int StringGrid::currentGridRow() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
}

} // namespace vorandel::reference
