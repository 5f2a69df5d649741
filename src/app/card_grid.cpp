#include "app/card_grid.h"

#include "app/card_list_model.h"
#include "cardtable/card_table.h"
#include "cardtable/error_sink.h"

#include <QHeaderView>

#include <optional>

namespace vorandel {

namespace {

// The headers' size hints depend only on the font and the column titles, never on the rows:
// measured once, not again for every change of the row indicator or of the list.
class SteadyHeader : public QHeaderView {
public:
    using QHeaderView::QHeaderView;
    QSize sizeHint() const override {
        if (!hint_.isValid() && count() > 0)
            hint_ = QHeaderView::sizeHint();
        return hint_.isValid() ? hint_ : QHeaderView::sizeHint();
    }

protected:
    void changeEvent(QEvent* event) override {
        hint_ = QSize(); // font or style
        QHeaderView::changeEvent(event);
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

void CardGrid::paintEvent(QPaintEvent* event) {
    std::optional<CardTable::ReadScope> scope;
    // A failure here comes again, and is told, at the first cell read.
    if (const auto* list = qobject_cast<const CardListModel*>(model()))
        reportingLater([&] { scope.emplace(list->table()); });
    QTableView::paintEvent(event);
}

} // namespace vorandel
