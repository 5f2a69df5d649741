// The card dialogs' look-ups, each against a plain scan of the same data in the same run:
// the communes offered per key press in "Ville" and per postal code (35 684 pairs of
// vorandel.db), and the duplicate check of the new card dialog on an N-card demo table.
//
//   vorandel-assist-bench [--table vorandel.db] [--cards N] [--runs R]

#include "app/cities_town_directory.h"
#include "base/text_fold.h"
#include "cards/duplicate_hint.h"
#include "cardtable/card_table.h"
#include "dbase/codepage.h"
#include "demo_cards.h"
#include "platform/application.h"
#include "cities/cities_index.h"
#include "cities/paradox_table.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

using namespace vorandel;

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Microseconds per call of f, median of the runs; each run repeats f until 20 ms have passed.
double microseconds(int runs, const std::function<void()>& f) {
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        long n = 0;
        do {
            f();
            ++n;
        } while (t.nsecsElapsed() < 20'000'000);
        times.push_back(double(t.nsecsElapsed()) / 1e3 / double(n));
    }
    return median(times);
}

void row(const char* what, double us, double floorUs) {
    const double ratio = floorUs / us;
    std::printf("%-44s %11.2f us %11.2f us %9.0fx  %s\n", what, us, floorUs, ratio,
                ratio >= 100 ? "met" : "MISSED");
}

// The text typed in "Ville", one key at a time from the second character.
QStringList keyPresses() {
    QStringList presses;
    for (const QString word : {"Sainte-Colombe", "Vitry-le-François", "Saint-Pierre", "Ajaccio",
                               "Châtellerault", "Loudun", "Mtsamboro", "La Roche"})
        for (int n = 2; n <= word.size(); ++n)
            presses << word.left(n);
    return presses;
}

// The scan a dialog would run at each key press without an index: every pair's name in its
// search form (made once, beforehand), the whole name or a later word starting as typed.
std::size_t scanTyped(const std::vector<QString>& keys, const QString& typed) {
    const QString prefix = reference::CitiesIndex::searchKey(typed);
    std::size_t found = 0;
    for (const QString& key : keys) {
        if (key.startsWith(prefix) || key.contains(QLatin1Char(' ') + prefix))
            ++found;
    }
    return found;
}

// The plain scan of the card file: every live record's surname folded byte by byte and
// compared, then the first name and birth date of those that match.
struct MappedCards {
    QFile file;
    const uchar* base = nullptr;
    std::uint32_t records = 0;
    std::size_t header = 0, length = 0;
    int nameAt = 0, nameLength = 0;

    explicit MappedCards(const QString& path) : file(path) {
        if (!file.open(QIODevice::ReadOnly) || !(base = file.map(0, file.size())))
            std::exit(1);
        std::memcpy(&records, base + 4, 4);
        header = std::size_t(base[8] | base[9] << 8);
        length = std::size_t(base[10] | base[11] << 8);
        int offset = 1;
        for (std::size_t at = 32; at + 32 <= header && base[at] != 0x0D; at += 32) {
            if (std::strcmp(reinterpret_cast<const char*>(base + at), "NOMADRESS") == 0) {
                nameAt = offset;
                nameLength = base[at + 16];
            }
            offset += base[at + 16];
        }
    }
};

std::array<char, 256> cp1252Fold() {
    std::array<char, 256> fold{};
    for (int b = 0; b < 256; ++b) {
        const char raw = char(b);
        const QString c = QString::fromStdString(
            dbase::decode(dbase::CodePage::Cp1252, std::string_view(&raw, 1)));
        const QString f = foldForMatching(c);
        fold[std::size_t(b)] = f.size() == 1 && f[0].unicode() < 256 ? char(f[0].unicode()) : raw;
    }
    return fold;
}

std::size_t scanCards(const MappedCards& m, const std::array<char, 256>& fold,
                      const std::string& wanted) {
    std::size_t found = 0;
    for (std::uint32_t i = 0; i < m.records; ++i) {
        const uchar* r = m.base + m.header + std::size_t(i) * m.length;
        if (r[0] == '*')
            continue;
        const uchar* name = r + m.nameAt;
        bool same = true;
        for (int k = 0; k < m.nameLength && same; ++k)
            same = fold[name[k]] == wanted[std::size_t(k)];
        found += same;
    }
    return found;
}

// Gives every card's surname a second word, in the file itself, then rebuilds the index.
void varySurnames(const QString& dbf) {
    {
        MappedCards m(dbf);
        QFile out(dbf);
        if (!out.open(QIODevice::ReadWrite))
            std::exit(1);
        uchar* base = out.map(0, out.size());
        static const char* const syllables[] = {"BA", "RO", "LI", "MA", "TE", "NU", "CO", "PI",
                                                "SA", "VE", "DO", "GA", "FI", "LU", "ZO", "KE"};
        for (std::uint32_t i = 0; i < m.records; ++i) {
            char* name = reinterpret_cast<char*>(base + m.header + std::size_t(i) * m.length +
                                                 std::size_t(m.nameAt));
            std::size_t n = std::size_t(m.nameLength);
            while (n > 0 && name[n - 1] == ' ')
                --n;
            const std::uint32_t w = (i * 2654435761u) >> 24;
            const std::string word = std::string(" ") + syllables[w & 15] + syllables[w >> 4];
            if (n + word.size() <= std::size_t(m.nameLength))
                std::memcpy(name + n, word.data(), word.size());
        }
    }
    dbase::Table::reindex(dbf.toStdString(), vorandel::cardIndexTag);
}

void duplicateChecks(const QString& dbf, int cards, int runs, bool varied) {
    CardTable table;
    table.open(dbf);
    struct Query {
        QString name, first, birth;
    };
    std::vector<Query> queries;
    for (int i = 0; i < 64; ++i) {
        const int row = int(std::int64_t(i) * table.count() / 64);
        queries.push_back({table.valueAt(row, CardField::NOMADRESS).toLower(),
                           table.valueAt(row, CardField::PRENADRESS),
                           table.valueAt(row, CardField::AGEADRESS)});
    }
    std::size_t hits = 0, examined = 0;
    for (const Query& q : queries) {
        hits += std::size_t(cards::similarCards(table, q.name, q.first, q.birth).size());
        examined += table.recordsWithSurname(q.name).size();
    }
    volatile std::size_t sink = 0;
    const double dupUs =
        microseconds(
            runs,
            [&] {
                for (const Query& q : queries)
                    sink = sink +
                           std::size_t(cards::similarCards(table, q.name, q.first, q.birth).size());
            }) /
        double(queries.size());

    MappedCards mapped(dbf);
    const std::array<char, 256> fold = cp1252Fold();
    std::vector<std::string> wanted;
    for (const Query& q : queries) {
        std::string w =
            dbase::encode(dbase::CodePage::Cp1252, foldForMatching(q.name).toStdString())
                .value_or(std::string());
        w.resize(std::size_t(mapped.nameLength), ' ');
        wanted.push_back(w);
    }
    const double dupScanUs = microseconds(runs,
                                          [&] {
                                              for (const std::string& w : wanted)
                                                  sink = sink + scanCards(mapped, fold, w);
                                          }) /
                             double(queries.size());
    char what[96];
    std::snprintf(what, sizeof what, "duplicate check, %d cards, %s", cards,
                  varied ? "varied surnames" : "demo surnames");
    row(what, dupUs, dupScanUs);
    std::printf("    (%zu hits for 64 checks; %.0f cards per surname examined on average)\n", hits,
                double(examined) / 64.0);
}

} // namespace

int main(int argc, char** argv) {
    // The program's own handler: an error a listener raises ends its phase, not the benchmark.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    vorandel::platform::Application app(argc, argv);
    int cards = 100000;
    int runs = 7;
    QString tablePath = QCoreApplication::applicationDirPath() + "/../src/app/vorandel.db";
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--cards")
            cards = args[i + 1].toInt();
        else if (args[i] == "--runs")
            runs = args[i + 1].toInt();
        else if (args[i] == "--table")
            tablePath = args[i + 1];
    }

    // Towns.
    reference::ParadoxTable cities(tablePath);
    std::vector<double> builds;
    for (int r = 0; r < std::max(3, runs / 2); ++r) {
        QElapsedTimer t;
        t.start();
        const reference::CitiesIndex index = reference::CitiesIndex::read(cities);
        builds.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const reference::CitiesIndex index = reference::CitiesIndex::read(cities);
    std::vector<QString> keys;
    for (int i = 0; i < index.size(); ++i)
        keys.push_back(reference::CitiesIndex::searchKey(index.pair(i).town));
    const QStringList presses = keyPresses();
    std::printf(
        "cities table: %d pairs, index built once in %.1f ms (median); %lld key presses\n\n",
        index.size(), median(builds), qlonglong(presses.size()));
    std::printf("%-44s %14s %14s %10s\n", "measurement", "look-up", "plain scan", "ratio");

    volatile std::size_t sink = 0;
    const double typedUs = microseconds(runs,
                                        [&] {
                                            for (const QString& p : presses)
                                                sink = sink + index.matching(p, 40).size();
                                        }) /
                           double(presses.size());
    const double typedScanUs = microseconds(runs,
                                            [&] {
                                                for (const QString& p : presses)
                                                    sink = sink + scanTyped(keys, p);
                                            }) /
                               double(presses.size());
    row("communes as typed, per key press", typedUs, typedScanUs);

    const QStringList codes = {"51300", "06260", "20000", "97630", "86200", "75001", "13005"};
    const double codeUs = microseconds(runs,
                                       [&] {
                                           for (const QString& c : codes)
                                               sink = sink + index.withCode(c).size();
                                       }) /
                          double(codes.size());
    const double codeScanUs = microseconds(runs,
                                           [&] {
                                               for (const QString& c : codes) {
                                                   std::size_t n = 0;
                                                   for (int i = 0; i < index.size(); ++i)
                                                       n += index.pair(i).code == c;
                                                   sink = sink + n;
                                               }
                                           }) /
                              double(codes.size());
    row("communes of a postal code", codeUs, codeScanUs);

    // Duplicates: the demo table as made (160 surnames, some 550 cards share each at 100 000
    // cards), then the same cards with surnames as varied as a practice's (each demo surname
    // followed by one of 256 words, about 40 000 surnames).
    QTemporaryDir dir;
    for (const bool varied : {false, true}) {
        const QString dbf = dir.filePath(varied ? "varied.dbf" : "vorandel.dbf");
        demo::createDemoTable(dbf.toStdString(), std::uint64_t(cards));
        if (varied)
            varySurnames(dbf);
        duplicateChecks(dbf, cards, runs, varied);
    }
    return 0;
}
