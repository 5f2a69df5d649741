#pragma once

// The visible list of the card table with the five grid columns, row for row: its row count is
// the list's length and any row's cells are read on request, so a view, the keyboard and the
// accessibility bus see the whole list. The rows are the record numbers of the list, held by
// the model, so every row it announces can be read whatever the table does meanwhile.
//
// Only the model of the grid on screen follows the table. The others keep the list they last
// showed (their tab's category, with the values the file holds now) and read the table's list
// again when their grid is shown: a tab switch that finds the same list changes no row.

#include <QAbstractTableModel>

#include <cstdint>
#include <vector>

namespace vorandel {

class CardTable;

class CardListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CardListModel(CardTable& table, QObject* parent = nullptr);
    const CardTable& table() const { return table_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The keyboard search's look-up (the start of a value, any letter case) reads the list in
    // blocks from the table: a miss on a million cards would otherwise read them one by one.
    QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits,
                          Qt::MatchFlags flags) const override;

    // Following, the model is the table's visible list at every change; starting to follow
    // reads that list now.
    void setFollowing(bool on);
    bool following() const { return following_; }
    // The row of the current card; -1 when none or when not following.
    int currentRow() const { return following_ ? currentRow_ : -1; }
    // While the rows change: what a view does then (a selection moved off removed rows) is no
    // choice of the user's.
    bool changing() const { return changing_; }

private:
    struct ChangeScope {
        explicit ChangeScope(CardListModel& m) : model(m) { model.changing_ = true; }
        ~ChangeScope();
        CardListModel& model;
    };
    void readList();
    void currentMoved();
    // The row indicator repainted on the old row (if still a row) and on the current one.
    void markIndicatorMoved(int oldRow);
    void currentEdited();
    void allEdited();
    void dropVanished();
    QString cell(int row, int column) const;
    int firstStartingWith(int column, const QString& text, int from, int to) const;

    CardTable& table_;
    std::vector<std::uint32_t> records_; // the rows, as record numbers
    std::uint32_t highestRecord_ = 0;
    int currentRow_ = -1;
    bool following_ = true;
    bool changing_ = false;
    bool rereadOwed_ = false;
    mutable bool failed_ = false; // an error of this list was already reported
};

} // namespace vorandel
