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

// One detail band showing the current card, which does not move.
class CurrentCard : public report::RowSource {
public:
    explicit CurrentCard(CardTable& table) : table_(table) {}
    bool next() override { return !std::exchange(done_, true); }
    QString value(const QString& field) const override { return cardValue(table_, field); }

private:
    CardTable& table_;
    bool done_ = false;
};

} // namespace vorandel::output
