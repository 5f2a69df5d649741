#pragma once

// Small Paradox tables written with pxlib for the tests, and the delivered table's TSV source.

#include "dbase/error.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace testing {

// The text of the vorandel::Error f throws, or "<no error>".
inline QString errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const vorandel::Error& e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("<no error>");
}

// Writes a table of alpha fields of 40 bytes, except names starting with '#', which are long
// integers (the '#' dropped). Values are UTF-8.
void writeParadox(const QString& path, const QStringList& fields, const QList<QStringList>& rows);

// The committed TSV: header line, then one list of values per record.
struct Tsv {
    QStringList header;
    QList<QStringList> rows;
};
const Tsv& citiesTsv();

QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);

} // namespace testing
