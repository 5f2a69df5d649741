#pragma once

// The card table as the rows of a report. The only place where the reports meet the card table.

#include "output/report/row_source.h"

#include "cardtable/card_table.h"

#include <utility>

namespace vorandel::output {

// A card field the design names; empty for a name that is no card field.
inline QString cardValue(const CardTable& table, const QString& field) {
    const auto f = cardFieldNamed(field.toStdString());
    return f ? table.fieldValue(*f) : QString();
}

// The walk of a list report: the first card of the list, one detail band per card, the next
// card after each band, until past the last card. The walk moves the current card and leaves
// it on the last card; listeners hear of it once, when the pass ends.
class CardTableWalk : public report::RowSource {
public:
    explicit CardTableWalk(CardTable& table) : table_(table), batch_(table) {}
    bool next() override;
    QString value(const QString& field) const override { return cardValue(table_, field); }

private:
    CardTable& table_;
    CardTable::Batch batch_;
    bool started_ = false;
};

// The visible list read by row, for the preview: any page's cards without the ones before
// them, and the current card does not move.
class CardListRows : public report::RowSource {
public:
    explicit CardListRows(const CardTable& table) : table_(table) {}
    bool next() override { return ++row_ < table_.count(); }
    QString value(const QString& field) const override;
    qint64 rowCount() const override { return table_.count(); }
    void seek(qint64 row) override { row_ = int(row) - 1; }

private:
    const CardTable& table_;
    int row_ = -1;
};

// One detail band showing the current card, which does not move.
class CurrentCard : public report::RowSource {
public:
    explicit CurrentCard(CardTable& table) : table_(table) {}
    bool next() override { return !std::exchange(done_, true); }
    QString value(const QString& field) const override { return cardValue(table_, field); }
    qint64 rowCount() const override { return 1; }
    void seek(qint64 row) override { done_ = row > 0; }

private:
    CardTable& table_;
    bool done_ = false;
};

} // namespace vorandel::output
