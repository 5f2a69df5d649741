#pragma once

// Rows of the need-data kind for the engine's tests: each call sets the label "Ligne" to
// "ligneN" and counts itself; after the last row it answers no more, ready for a new pass.

#include "output/report/report.h"

#include <QString>

namespace testing {

struct Feed {
    vorandel::report::Report& report;
    int rows;
    int next = 1;
    int calls = 0;
    bool operator()() {
        ++calls;
        if (next > rows) {
            next = 1;
            return false;
        }
        report.setText(QStringLiteral("Ligne"), QStringLiteral("ligne%1").arg(next++));
        return true;
    }
};

} // namespace testing
