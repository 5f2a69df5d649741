#pragma once

// A category grid: a table view over its tab's card list, one row per card of the list.

#include <QTableView>

namespace vorandel {

class CardGrid : public QTableView {
    Q_OBJECT
public:
    explicit CardGrid(QWidget* parent = nullptr);

protected:
    // One look at the table files' sizes for the whole screen of cells, not one per cell.
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vorandel
