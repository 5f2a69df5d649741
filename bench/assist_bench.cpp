// The card dialogs' look-ups, each against a plain scan of the same data in the same run:
// the communes offered per key press in "Ville" and per postal code (35 684 pairs of
// vorandel.db), and the duplicate check of the new card dialog on an N-card demo table, then on
// the same cards with surnames and first names spread as in a French practice.
//
//   vorandel-assist-bench [--table vorandel.db] [--cards N] [--runs R]

#include "app/cities_town_directory.h"
#include "base/text_fold.h"
#include "cards/duplicate_hint.h"
#include "cardtable/card_table.h"
#include "cities/cities_index.h"
#include "cities/paradox_table.h"
#include "dbase/codepage.h"
#include "demo_cards.h"
#include "platform/application.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

using namespace vorandel;

namespace {

// Sorts its own copy, so the caller's order stays. With an even count it takes the upper of the
// two middle values: 1, 2, 3, 4 gives 3. Needs at least one value.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Microseconds per call of f, median of the runs; each run repeats f until 20 ms have passed.
double microseconds(int runs, const std::function<void()>& f) {
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        // The body runs before the clock is tested, so a call longer than 20 ms still counts as
        // one.
        QElapsedTimer t;
        t.start();
        long n = 0;
        do {
            f();
            ++n;
        } while (t.nsecsElapsed() < 20'000'000);
        // The time is read again here and shared among the n calls: 20.2 ms over 400 calls gives
        // 50.5 us.
        times.push_back(double(t.nsecsElapsed()) / 1e3 / double(n));
    }
    return median(times);
}

void row(const char* what, double us, double floorUs) {
    const double ratio = floorUs / us;
    std::printf("%-52s %11.2f us %11.2f us %9.0fx  %s\n", what, us, floorUs, ratio,
                ratio >= 100 ? "met" : "MISSED");
}

// The text typed in "Ville", one key at a time from the second character.
QStringList keyPresses() {
    QStringList presses;
    // Held as QString, so left(n) counts characters and never cuts the two UTF-8 bytes of an
    // accented letter. "Loudun" gives five presses, from "Lo" to "Loudun".
    for (const QString word : {"Sainte-Colombe", "Vitry-le-François", "Saint-Pierre", "Ajaccio",
                               "Châtellerault", "Loudun", "Mtsamboro", "La Roche"})
        for (int n = 2; n <= word.size(); ++n)
            presses << word.left(n);
    return presses;
}

// The scan a dialog would run at each key press without an index: every pair's name in its
// search form (made once, beforehand), the whole name or a later word starting as typed.
std::size_t scanTyped(const std::vector<QString>& keys, const QString& typed) {
    // The typed text must go through the same searchKey as the keys, or the comparison below would
    // miss names.
    const QString prefix = reference::CitiesIndex::searchKey(typed);
    std::size_t found = 0;
    for (const QString& key : keys) {
        // The blank before the prefix ties the second test to the start of a later word; a hit
        // inside a word does not count. A name that passes both tests is counted once.
        if (key.startsWith(prefix) || key.contains(QLatin1Char(' ') + prefix))
            ++found;
    }
    return found;
}

// The card file mapped, with the place of the fields the duplicate check reads.
struct MappedCards {
    QFile file;
    uchar* base = nullptr;
    std::uint32_t records = 0;
    std::size_t header = 0, length = 0;
    struct Field {
        int at = 0, length = 0;
    };
    Field name, first, birth;

    explicit MappedCards(const QString& path) : file(path) {
        if (!file.open(QIODevice::ReadWrite) || !(base = file.map(0, file.size())))
            std::exit(1);
        std::memcpy(&records, base + 4, 4);
        header = std::size_t(base[8] | base[9] << 8);
        length = std::size_t(base[10] | base[11] << 8);
        int offset = 1;
        for (std::size_t at = 32; at + 32 <= header && base[at] != 0x0D; at += 32) {
            const char* fieldName = reinterpret_cast<const char*>(base + at);
            for (auto [wanted, field] :
                 {std::pair{"NOMADRESS", &name}, std::pair{"PRENADRESS", &first},
                  std::pair{"AGEADRESS", &birth}})
                if (std::strcmp(fieldName, wanted) == 0)
                    *field = {offset, base[at + 16]};
            offset += base[at + 16];
        }
    }
    uchar* record(std::uint32_t i) const { return base + header + std::size_t(i) * length; }
};

// Each Windows-1252 byte folded: one or two characters (a ligature spelt out), 0 for none.
using ByteFold = std::array<std::array<char, 2>, 256>;

ByteFold cp1252Fold() {
    ByteFold fold{};
    for (int b = 0; b < 256; ++b) {
        const char raw = char(b);
        const QString c = QString::fromStdString(
            dbase::decode(dbase::CodePage::Cp1252, std::string_view(&raw, 1)));
        const QString f = foldForMatching(c);
        fold[std::size_t(b)] = {raw, 0};
        if (f.size() <= 2 &&
            std::all_of(f.begin(), f.end(), [](QChar x) { return x.unicode() < 256; }))
            for (qsizetype k = 0; k < f.size(); ++k)
                fold[std::size_t(b)][std::size_t(k)] = char(f[k].unicode());
    }
    return fold;
}

// What one check looks for: the names folded, the birth date padded to its field's width.
struct Wanted {
    std::string name, first, birth;
};

// The field's bytes folded are the text wanted, then blanks.
bool sameFolded(const uchar* field, int length, const ByteFold& fold, const std::string& wanted) {
    std::size_t j = 0;
    for (int k = 0; k < length; ++k) {
        const std::array<char, 2>& f = fold[field[k]];
        if (j == wanted.size()) {
            if (field[k] != ' ')
                return false;
            continue;
        }
        if (f[0] != wanted[j++])
            return false;
        if (f[1] && (j == wanted.size() || f[1] != wanted[j++]))
            return false;
    }
    return j == wanted.size();
}

// The plain scan of the card file: every live record's surname folded byte by byte and
// compared, then the first name and birth date of those that match.
std::size_t scanCards(const MappedCards& m, const ByteFold& fold, const Wanted& w) {
    std::size_t found = 0;
    for (std::uint32_t i = 0; i < m.records; ++i) {
        const uchar* r = m.record(i);
        if (r[0] == '*' || !sameFolded(r + m.name.at, m.name.length, fold, w.name))
            continue;
        found += sameFolded(r + m.first.at, m.first.length, fold, w.first) &&
                 std::memcmp(r + m.birth.at, w.birth.data(), std::size_t(m.birth.length)) == 0;
    }
    return found;
}

// A generated surname per rank, distinct: "BAROLIN", "ROBALIN", ...
std::string surnameOfRank(std::uint32_t k) {
    static const char* const first[] = {"BA", "RO", "LI", "MA", "TE", "NU", "CO", "PI",
                                        "SA", "VE", "DO", "GA", "FI", "LU", "ZO", "KE"};
    static const char* const middle[] = {"R",  "L",  "N",  "S",  "T", "V", "D",  "M",
                                         "CH", "GR", "BL", "TR", "P", "G", "FR", "BR"};
    static const char* const last[] = {"IN", "AND", "ET", "OT", "EAU", "IER", "ARD", "ON",
                                       "EL", "AUD", "ER", "IS", "OUX", "Y",   "AT",  "EC"};
    return std::string(first[k % 16]) + middle[k / 16 % 16] + last[k / 256 % 16];
}

// Ranks drawn with probability proportional to 1 / (rank + shift), as French surnames and
// first names are spread: a few common ones, a long tail.
class Zipf {
public:
    Zipf(std::uint32_t size, double shift) {
        double total = 0;
        for (std::uint32_t k = 1; k <= size; ++k)
            cumulative_.push_back(total += 1.0 / (double(k) + shift));
        for (double& c : cumulative_)
            c /= total;
    }
    std::uint32_t rank(std::uint64_t random) const {
        const double u = double(random >> 11) / double(1ull << 53);
        return std::uint32_t(std::lower_bound(cumulative_.begin(), cumulative_.end(), u) -
                             cumulative_.begin());
    }
    double share(std::uint32_t rank) const {
        return cumulative_[rank] - (rank ? cumulative_[rank - 1] : 0.0);
    }

private:
    std::vector<double> cumulative_;
};

std::uint64_t mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

void putField(uchar* record, const MappedCards::Field& f, const std::string& text) {
    std::memset(record + f.at, ' ', std::size_t(f.length));
    std::memcpy(record + f.at, text.data(), std::min(text.size(), std::size_t(f.length)));
}

// Gives the cards surnames and first names spread as in a French practice, in the file itself
// (4 000 surnames, the commonest 0.9 % of the cards; 60 first names, the commonest 5 %), then
// rebuilds the index.
void frenchFrequencies(const QString& dbf) {
    static const char* const firstNames[] = {
        "Marie",     "Jean",    "Pierre",  "Michel",  "André",     "Philippe",  "Nathalie",
        "Isabelle",  "Alain",   "Jacques", "Sylvie",  "Catherine", "Bernard",   "Christine",
        "Françoise", "Monique", "Daniel",  "Nicolas", "Patrick",   "Christian", "Martine",
        "Valérie",   "René",    "Sophie",  "Louis",   "Anne",      "Julien",    "Sandrine",
        "Stéphane",  "Jeanne",  "Claude",  "Thomas",  "Céline",    "Frédéric",  "Paul",
        "Nicole",    "Éric",    "Laurent", "Olivier", "Camille",   "Chantal",   "Brigitte",
        "Gérard",    "Hélène",  "Léa",     "Emma",    "Hugo",      "Lucas",     "Chloé",
        "Manon",     "Jules",   "Inès",    "Théo",    "Zoé",       "Gabriel",   "Louise",
        "Raphaël",   "Alice",   "Arthur",  "Noël"};
    constexpr std::uint32_t firstCount = sizeof firstNames / sizeof firstNames[0];
    const Zipf surnames(4000, 20.0), firsts(firstCount, 8.0);
    {
        MappedCards m(dbf);
        for (std::uint32_t i = 0; i < m.records; ++i) {
            uchar* r = m.record(i);
            putField(r, m.name, surnameOfRank(surnames.rank(mix(2 * std::uint64_t(i)))));
            const bool hasFirst = r[m.first.at] != ' ';
            if (hasFirst)
                putField(r, m.first,
                         *dbase::encode(dbase::CodePage::Cp1252,
                                        firstNames[firsts.rank(mix(2 * std::uint64_t(i) + 1))]));
        }
    }
    dbase::Table::reindex(dbf.toStdString(), vorandel::cardIndexTag);
    std::printf("French frequencies: commonest surname %.2f %%, tenth %.2f %%, hundredth %.3f %% "
                "of the cards; commonest first name %.1f %%\n",
                100 * surnames.share(0), 100 * surnames.share(9), 100 * surnames.share(99),
                100 * firsts.share(0));
}

void duplicateChecks(const QString& dbf, int cards, int runs, bool french) {
    CardTable table;
    table.open(dbf);
    struct Query {
        QString name, first, birth;
    };
    // Cards with a first name and a birth date, spread along the index order (so common
    // surnames come up as often as they are common): half typed as stored (a duplicate), half
    // with a birth date no card has (a new patient, the usual case).
    std::vector<Query> queries;
    for (int i = 0; i < 64; ++i) {
        int row = int(std::int64_t(i) * table.count() / 64);
        while (row + 1 < table.count() && (table.valueAt(row, CardField::AGEADRESS).isEmpty() ||
                                           table.valueAt(row, CardField::PRENADRESS).isEmpty()))
            ++row;
        QString birth = table.valueAt(row, CardField::AGEADRESS);
        if (i % 2)
            birth = birth.left(6) + QStringLiteral("2031");
        queries.push_back({table.valueAt(row, CardField::NOMADRESS).toLower(),
                           table.valueAt(row, CardField::PRENADRESS).toUpper(), birth});
    }
    // The first check after the open pays for whatever the look-up builds.
    QElapsedTimer firstCheck;
    firstCheck.start();
    cards::similarCards(table, queries[0].name, queries[0].first, queries[0].birth);
    const double firstMs = double(firstCheck.nsecsElapsed()) / 1e6;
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
    const ByteFold fold = cp1252Fold();
    const auto encoded = [](const QString& text) {
        return dbase::encode(dbase::CodePage::Cp1252, text.toStdString()).value_or(std::string());
    };
    const auto padded = [&](const QString& text, int length) {
        std::string s = encoded(text);
        s.resize(std::size_t(length), ' ');
        return s;
    };
    std::vector<Wanted> wanted;
    for (const Query& q : queries)
        wanted.push_back({encoded(foldForMatching(q.name)), encoded(foldForMatching(q.first)),
                          padded(q.birth, mapped.birth.length)});
    std::size_t scanHits = 0;
    for (const Wanted& w : wanted)
        scanHits += scanCards(mapped, fold, w);
    if (scanHits != hits) {
        std::printf("duplicate check: %zu cards found, the scan finds %zu\n", hits, scanHits);
        std::exit(1);
    }
    const double dupScanUs = microseconds(runs,
                                          [&] {
                                              for (const Wanted& w : wanted)
                                                  sink = sink + scanCards(mapped, fold, w);
                                          }) /
                             double(queries.size());
    char what[96];
    std::snprintf(what, sizeof what, "duplicate check, %d cards, %s", cards,
                  french ? "French frequencies" : "demo surnames");
    row(what, dupUs, dupScanUs);
    std::printf("    (%zu cards found by 64 checks, as by the scan; %.0f cards of the same "
                "surname on average; the first check after the open %.1f ms)\n",
                hits, double(examined) / 64.0, firstMs);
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
    std::printf("%-52s %14s %14s %10s\n", "measurement", "look-up", "plain scan", "ratio");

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
    // cards), then the same cards with surnames and first names spread as in a French practice.
    QTemporaryDir dir;
    for (const bool french : {false, true}) {
        const QString dbf = dir.filePath(french ? "french.dbf" : "vorandel.dbf");
        demo::createDemoTable(dbf.toStdString(), std::uint64_t(cards));
        if (french)
            frenchFrequencies(dbf);
        duplicateChecks(dbf, cards, runs, french);
    }
    return 0;
}
