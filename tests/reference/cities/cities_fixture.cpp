/*
 * Turns Qt string lists into Paradox tables on disk and loads the committed TSV as the expected
 * data for the tests.
 */
#include "cities_fixture.h"

#include "paradox_writer.h"

#include <QFile>

#include <string>
#include <vector>

namespace testing {

void writeParadox(const QString& path, const QStringList& fields, const QList<QStringList>& rows) {
    using vorandel::cities::ParadoxFieldSpec;
    std::vector<ParadoxFieldSpec> specs;
    for (const QString& f : fields) {
        // For example "#habitants" becomes a 4-byte Long named habitants, while "ville" becomes a
        // 40-byte Alpha.
        if (f.startsWith(QLatin1Char('#')))
            specs.push_back({f.mid(1).toStdString(), ParadoxFieldSpec::Type::Long, 4});
        else
            specs.push_back({f.toStdString(), ParadoxFieldSpec::Type::Alpha, 40});
    }
    vorandel::cities::ParadoxWriter writer(path.toStdString(), specs);
    for (const QStringList& row : rows) {
        std::vector<std::string> utf8;
        for (const QString& v : row)
            utf8.push_back(v.toStdString());
        // The views point into utf8, so they are made only after it is complete: a growing vector
        // may move its strings.
        writer.addRecord(std::vector<std::string_view>(utf8.begin(), utf8.end()));
    }
    writer.finish();
}

const Tsv& citiesTsv() {
    // Read on the first call only; later calls share the same object.
    static const Tsv tsv = [] {
        Tsv t;
        const QString text = QString::fromUtf8(readFile(QStringLiteral(VORANDEL_CITIES_TSV)));
        QStringList lines = text.split(QLatin1Char('\n'));
        // A final newline makes split return an empty last piece, which would otherwise count as a
        // record.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        if (lines.isEmpty())
            return t;
        t.header = lines.takeFirst().split(QLatin1Char('\t'));
        for (const QString& line : lines)
            t.rows.append(line.split(QLatin1Char('\t')));
        return t;
    }();
    return tsv;
}

} // namespace testing
