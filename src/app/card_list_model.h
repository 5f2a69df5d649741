#pragma once

// The visible list of the card table with the five grid columns, seen through a window: the
// model holds only the rows a grid can show, from `top()` on, as a data-aware grid keeps a
// buffer of the records on screen. A view therefore lays out the same few rows whether the
// list has ten cards or a million; `CardGrid` maps its scroll bar and keys onto the window.

#include <QAbstractTableModel>

namespace vorandel {

class CardTable;

class CardListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CardListModel(CardTable& table, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The list as a whole, and where the window lies in it.
    int listCount() const { return listCount_; }
    int top() const { return top_; }
    int fullRows() const { return fullRows_; } // rows wholly on screen
    int lastTop() const;                       // the top that shows the end of the list
    int listRow(int modelRow) const { return top_ + modelRow; }
    int modelRow(int listRow) const; // -1 when outside the window

    // The rows the grid showing the list has room for: `full` whole ones, one more when a
    // part of a row shows below them.
    void setRoom(int full, bool partRow);
    void setTop(int top); // clamped to the list
    // Asleep, the model follows no change of the table (its grid is hidden); woken, it reads
    // the list again if it changed meanwhile.
    void setAwake(bool awake);
    void ensureVisible(int listRow); // moves the window as little as needed

signals:
    // The window shows other cards (scrolled, or a new list).
    void windowMoved();

private:
    void reset();
    void currentMoved();
    void fieldEdited();
    int windowRows(int top) const; // rows of a window from that top
    void resetWindow(int top);
    void refill(int newTop);

    CardTable& table_;
    int listCount_ = 0;
    int top_ = 0;
    int fullRows_ = 32;
    bool partRow_ = false;
    int rows_ = 0;                // rows of the window
    mutable bool failed_ = false; // an error of this list was already reported
    int indicatorRow_ = -1;       // list row of the current card
    bool awake_ = true;
    bool stale_ = false; // a change came while asleep
};

} // namespace vorandel
