#pragma once

// A category grid over the windowed card list: its vertical scroll bar ranges over the whole
// list and moves the model's window, and the keys that move between rows move through the
// list, not just through the rows on screen.

#include <QTableView>

namespace vorandel {

class CardListModel;

class CardGrid : public QTableView {
    Q_OBJECT
public:
    explicit CardGrid(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

    // Lays the rows out now rather than from a timer after the next paint, which would paint
    // the grid a second time.
    void layOutNow() { executeDelayedItemsLayout(); }

    // The list row a model index of this grid stands for (-1 for none).
    int listRow(const QModelIndex& index) const;

protected:
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    void tellRoom();
    void showWindowOnBar();
    void keepRowsInPlace();

    CardListModel* cards_ = nullptr;
    bool settingBar_ = false; // the bar moved by us, not by the user
};

} // namespace vorandel
