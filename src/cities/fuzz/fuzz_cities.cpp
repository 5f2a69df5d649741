/*
 * Writes the input bytes to a file in a temporary folder, opens it as a ParadoxTable and drives
 * the readers over it: cell texts, field look-ups by name, then a CitiesIndex with two queries.
 * Each run overwrites the same file, so runs within one process must not overlap.
 */
#include "fuzz_cities.h"

#include "cities/cities_index.h"
#include "cities/paradox_table.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <algorithm>
#include <random>

namespace vorandel::reference::fuzz {

namespace {

// One folder per process, removed at exit.
struct WorkDir {
    QString path;
    WorkDir() {
        std::random_device rd;
        path = QDir::temp().filePath(QStringLiteral("vorandel-cities-fuzz-%1").arg(rd()));
        QDir().mkpath(path);
    }
    ~WorkDir() { QDir(path).removeRecursively(); }
};

// Each cell has its own try, so a field that throws Error does not keep the following ones from
// being read.
void readRow(const ParadoxTable& table, int row) {
    for (int f = 0; f < table.fieldCount(); ++f) {
        try {
            (void)table.text(row, f);
        } catch (const Error&) {
        }
    }
}

} // namespace

void runOne(const std::uint8_t* data, std::size_t size) {
    static const WorkDir work;
    const QString path = QDir(work.path).filePath(QStringLiteral("vorandel.db"));
    {
        // The inner scope closes the file, which flushes the bytes before ParadoxTable opens the
        // same path.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    try {
        const ParadoxTable table(path);
        // What the grid shows first and last, then the card dialogs' index over every record.
        const int rows = table.recordCount();
        // With 100 records this reads rows 0 to 63, then row 99 below; with 64 or fewer the last
        // row is read twice.
        for (int r = 0; r < std::min(rows, 64); ++r)
            readRow(table, r);
        if (rows > 0)
            readRow(table, rows - 1);
        for (int f = 0; f < table.fieldCount(); ++f)
            (void)table.fieldIndex(table.fieldName(f));
        const CitiesIndex index = CitiesIndex::read(table);
        (void)index.withCode(QStringLiteral("75001"));
        (void)index.matching(QStringLiteral("sa"), 20);
    } catch (const Error&) {
    }
}

} // namespace vorandel::reference::fuzz
