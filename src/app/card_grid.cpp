#include "app/card_grid.h"

#include "app/card_list_model.h"

#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>

namespace vorandel {

namespace {

// The headers' size hints depend only on the font and the column titles, never on the rows:
// measured once, not again for every change of the row indicator.
class SteadyHeader : public QHeaderView {
public:
    using QHeaderView::QHeaderView;
    QSize sizeHint() const override {
        if (!hint_.isValid() && count() > 0)
            hint_ = QHeaderView::sizeHint();
        return hint_.isValid() ? hint_ : QHeaderView::sizeHint();
    }

private:
    mutable QSize hint_;
};

} // namespace

CardGrid::CardGrid(QWidget* parent) : QTableView(parent) {
    setVerticalScrollMode(ScrollPerItem);
    // As the view's own headers are set up.
    for (Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
        auto* header = new SteadyHeader(o, this);
        header->setSectionsClickable(true);
        header->setHighlightSections(true);
        if (o == Qt::Horizontal)
            setHorizontalHeader(header);
        else
            setVerticalHeader(header);
    }
}

void CardGrid::setModel(QAbstractItemModel* model) {
    if (cards_)
        disconnect(cards_, nullptr, this, nullptr);
    cards_ = qobject_cast<CardListModel*>(model);
    QTableView::setModel(model);
    if (!cards_)
        return;
    connect(cards_, &CardListModel::windowMoved, this, &CardGrid::showWindowOnBar);
    tellRoom();
    showWindowOnBar();
}

int CardGrid::listRow(const QModelIndex& index) const {
    if (!index.isValid())
        return -1;
    return cards_ ? cards_->listRow(index.row()) : index.row();
}

void CardGrid::tellRoom() {
    const int rowHeight = std::max(1, verticalHeader()->defaultSectionSize());
    const int height = viewport()->height();
    if (cards_ && height > 0)
        cards_->setRoom(height / rowHeight, height % rowHeight != 0);
}

void CardGrid::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    tellRoom();
}

// The view sets the bar for the rows it holds; the bar stands for the whole list instead.
void CardGrid::updateGeometries() {
    settingBar_ = true;
    QTableView::updateGeometries();
    settingBar_ = false;
    showWindowOnBar();
}

void CardGrid::showWindowOnBar() {
    if (!cards_)
        return;
    keepRowsInPlace();
    settingBar_ = true;
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, cards_->lastTop());
    bar->setPageStep(cards_->fullRows());
    bar->setSingleStep(1);
    bar->setValue(cards_->top());
    settingBar_ = false;
}

// The rows never scroll inside the view: the window shows other cards instead. The view would
// otherwise offset its rows by the bar's value once in a while (when it lays itself out).
void CardGrid::keepRowsInPlace() {
    if (verticalHeader()->offset() != 0) {
        verticalHeader()->setOffset(0);
        viewport()->update();
    }
}

void CardGrid::scrollContentsBy(int dx, int dy) {
    if (!cards_) {
        QTableView::scrollContentsBy(dx, dy);
        return;
    }
    // The rows stay where they are; the window shows other cards in them.
    QTableView::scrollContentsBy(dx, 0);
    if (dy != 0 && !settingBar_)
        cards_->setTop(verticalScrollBar()->value());
    keepRowsInPlace();
}

void CardGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!cards_) {
        QTableView::scrollTo(index, hint);
        return;
    }
    // Every column fits: only the window has to follow.
    if (index.isValid())
        cards_->ensureVisible(cards_->listRow(index.row()));
}

QModelIndex CardGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    if (!cards_ || cards_->listCount() == 0)
        return QTableView::moveCursor(action, modifiers);
    const QModelIndex current = currentIndex();
    const int column = current.isValid() ? current.column() : 0;
    const int from = current.isValid() ? cards_->listRow(current.row()) : cards_->top();
    const int page = cards_->fullRows();
    const bool control = modifiers & Qt::ControlModifier;
    int to = from;
    switch (action) {
    case MoveUp:
        to = from - 1;
        break;
    case MoveDown:
        to = from + 1;
        break;
    case MovePageUp:
        to = from - page;
        break;
    case MovePageDown:
        to = from + page;
        break;
    case MoveHome:
        if (!control)
            return QTableView::moveCursor(action, modifiers);
        to = 0;
        break;
    case MoveEnd:
        if (!control)
            return QTableView::moveCursor(action, modifiers);
        to = cards_->listCount() - 1;
        break;
    default:
        return QTableView::moveCursor(action, modifiers);
    }
    to = std::clamp(to, 0, cards_->listCount() - 1);
    cards_->ensureVisible(to);
    return cards_->index(cards_->modelRow(to), column);
}

} // namespace vorandel
