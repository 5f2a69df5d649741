/*
 * Steps the card table through a list one card at a time, and reads fields by row number without
 * moving the current card.
 */
#include "output/reports/card_table_rows.h"

namespace vorandel::output {

bool CardTableWalk::next() {
    if (!started_) {
        started_ = true;
        table_.first();
    } else {
        table_.next();
    }
    return !table_.eof();
}

QString CardListRows::value(const QString& field) const {
    if (row_ < 0 || row_ >= table_.count())
        return {};
    const auto f = cardFieldNamed(field.toStdString());
    return f ? table_.valueAt(row_, *f) : QString();
}

} // namespace vorandel::output
