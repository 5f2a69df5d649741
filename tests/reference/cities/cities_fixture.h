#pragma once

// Small Paradox tables written with pxlib for the tests, and the delivered table's TSV source.

#include "base/error.h"
#include "test_files.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace testing {

// Writes a table of alpha fields of 40 bytes, except names starting with '#', which are long
// integers (the '#' dropped). Values are UTF-8.
void writeParadox(const QString& path, const QStringList& fields, const QList<QStringList>& rows);

// The committed TSV: header line, then one list of values per record.
struct Tsv {
    QStringList header;
    QList<QStringList> rows;
};
const Tsv& citiesTsv();

} // namespace testing
