#include "app/card_grid.h"

#include <QHeaderView>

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

} // namespace vorandel
