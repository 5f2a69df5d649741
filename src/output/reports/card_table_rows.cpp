/*
 * Steps the card table for a list report: first card, then onward until eof.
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

} // namespace vorandel::output
