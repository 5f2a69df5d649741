// The look-ups of cards by surname through the index, and by surname, first name and birth date
// through the card table's own look-up, against a plain scan of the same table: case and accents
// ignored, deleted cards left out, whatever the filter, in both code pages, and still right after
// this program's writes and, once refreshed, another program's.

#include "base/text_fold.h"
#include "cardtable/card_field_defs.h"
#include "cardtable/card_table.h"
#include "dbase/table.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace vorandel;

namespace {

// Surnames from a few syllables, each letter in a random case or accented form, so that many
// cards share a name under folding while their bytes differ.
QString variant(const QString& base, QRandomGenerator& random) {
    // The keys are the plain capitals used in `bases`. Each value starts with the letter itself in
    // both cases, so a drawn form may also be the unaccented one.
    static const QHash<QChar, QString> forms = {
        {'A', "AaÀàÂâÄä"}, {'E', "EeÉéÈèÊêËë"}, {'I', "IiÎîÏï"}, {'O', "OoÔôÖö"},
        {'U', "UuÙùÛûÜü"}, {'C', "CcÇç"},       {'N', "NnÑñ"},
    };
    QString out;
    for (QChar c : base) {
        // A character without an entry falls back to itself and its lower case: 'D' gives "Dd",
        // and a blank gives two blanks, so "DE LA FONTAINE" keeps its spacing whatever is drawn.
        const QString f = forms.value(c, QString(c) + c.toLower());
        out += f[int(random.bounded(int(f.size())))];
    }
    return out;
}

// The order counts: fill draws from the first five names, compareAll from the first six, so NOEL
// is asked for there but not filled in. DUPONT and DUPONTEL, or CANE and CANES, are prefixes of
// one another, which shows up a look-up that matches only the beginning of a name.
const QStringList bases = {"DUPONT", "DURAND", "LEGER", "MULLER",   "FRANCOIS",
                           "NOEL",   "CANE",   "CANES", "DUPONTEL", "DE LA FONTAINE",
                           "OBRIEN", "A",      "ZOE"};

// Blanks round " jean " must not matter, "Jeanne" must not be taken for "Jean", and the empty and
// blank values must never match, not even each other.
const QStringList firstNames = {"Jean", "JEAN", " jean ", "Jeanne", "Hélène", "HELENE",
                                "Noël", "Zoé",  "Cœur",   "COEUR",  "",       "  "};
// The first four and "012/3/1950" all read as 12, 3, 1950, while "3/12/1950" has the same numbers
// in another order and must differ. The last two exceed an int, so toInt gives 0 for both and they
// count as the same date.
const QStringList births = {"12/03/1950", "12.3.1950",  "12-03-1950", " 12/3/1950", "12/03/1951",
                            "3/12/1950",  "1950",       "inconnu",    "INCONNU",    "",
                            "012/3/1950", "9999999999", "8888888888"};

QString pick(const QStringList& list, QRandomGenerator& random) {
    return list[int(random.bounded(int(list.size())))];
}

// The numbers of a birth date, in order, whatever stands between them.
QList<int> birthNumbers(const QString& text) {
    // "12.3.1950" and " 12/3/1950" both give {12, 3, 1950}. A text without digits, such as
    // "inconnu", gives an empty list, which callers must tell apart from a blank date themselves.
    QList<int> numbers;
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    for (const auto& m : digits.globalMatch(foldForMatching(text.trimmed())))
        numbers << m.captured().toInt();
    return numbers;
}

// Drops blanks at the end only. Blanks in front of a surname stay significant, unlike those of a
// first name, which scanNames trims on both sides.
QString trimmedEnd(QString s) {
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

// What recordsWithNames must find, from every live card's values.
std::vector<std::uint32_t> scanNames(const CardTable& table, const QString& name,
                                     const QString& first, const QString& birth) {
    std::vector<std::uint32_t> found;
    const QString n = foldForMatching(trimmedEnd(name)), f = foldForMatching(first.trimmed());
    // A query with any blank part finds nothing, although fill does store cards whose first name
    // or birth date is blank.
    if (n.isEmpty() || f.isEmpty() || birth.trimmed().isEmpty())
        return found;
    // visibleRecords follows the filter, so the caller must have lifted it beforehand, or the scan
    // would miss cards the look-up is bound to find.
    for (std::uint32_t r : table.visibleRecords()) {
        const QString born = table.valueOfRecord(r, CardField::AGEADRESS);
        // The blank test on the stored date is needed besides the comparison of numbers: a card
        // without a date and the query "inconnu" both yield an empty list and would otherwise
        // match.
        if (foldForMatching(table.valueOfRecord(r, CardField::NOMADRESS)) == n &&
            foldForMatching(table.valueOfRecord(r, CardField::PRENADRESS).trimmed()) == f &&
            !born.trimmed().isEmpty() && birthNumbers(born) == birthNumbers(birth))
            found.push_back(r);
    }
    // Ascending record numbers are the order the look-up must return too, since compareAll
    // compares the two vectors element by element.
    std::sort(found.begin(), found.end());
    return found;
}

// Appends to an already open table and leaves it open. It draws from the caller's generator, so a
// second call in the same test goes on with other values.
void fill(dbase::Table& t, int cards, QRandomGenerator& random) {
    for (int i = 0; i < cards; ++i) {
        t.insert();
        t.setValue("NOMADRESS",
                   variant(bases[int(random.bounded(5))], random).toStdString()); // few names
        const std::string first = pick(firstNames, random).toStdString();
        t.setValue("PRENADRESS", t.canEncode(first) ? first : "COEUR"); // DOS 850 has no œ
        t.setValue("AGEADRESS", pick(births, random).toStdString());
        // Cards 0, 3, 6 and so on are "Médecins", the type the tests filter on: 267 cards out of
        // 800.
        t.setValue("TYPEADRESS", i % 3 ? "Patients" : "Médecins");
        t.post();
    }
}

} // namespace

class TestCardLookup : public QObject {
    Q_OBJECT
private slots:
    void sameAsAScan_data();
    void sameAsAScan();
    void namesSameAsAScan_data();
    void namesSameAsAScan();
};

void TestCardLookup::sameAsAScan_data() {
    QTest::addColumn<int>("languageDriver");
    QTest::newRow("Windows-1252") << 0x58;
    QTest::newRow("DOS 850") << 0x02;
}

void TestCardLookup::sameAsAScan() {
    QFETCH(int, languageDriver);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vorandel.dbf"));
    // A fixed seed gives the same cards on each run, so a failure can be reproduced.
    QRandomGenerator random(19);
    {
        dbase::Table t;
        dbase::Table::create(path.toStdString(), cardFieldDefs(), cardIndexTag,
                             std::uint8_t(languageDriver));
        t.open(path.toStdString(), vorandel::cardIndexTag);
        for (int i = 0; i < 3000; ++i) {
            t.insert();
            const QString base = bases[int(random.bounded(int(bases.size())))];
            t.setValue("NOMADRESS", variant(base, random).toStdString());
            // The first name holds the card's running number, a unique identity by which the scan
            // and the look-up are compared and deleted cards recognised.
            t.setValue("PRENADRESS", std::to_string(i));
            t.setValue("TYPEADRESS", i % 3 ? "Patients" : "Médecins");
            t.post();
        }
        t.close();
    }
    CardTable table;
    table.open(path);
    // A few cards deleted, a filter in force: neither changes what the look-up sees.
    table.applyFieldFilter(CardField::TYPEADRESS, QStringLiteral("Médecins"));
    QSet<QString> deleted;
    for (int i = 0; i < 20; ++i) {
        // The row is drawn afresh from the current count, which shrinks with each deletion. The
        // identity has to be read before deleteCurrent, as the current card changes with it.
        table.moveToRow(int(random.bounded(table.count())));
        deleted << table.fieldValue(CardField::PRENADRESS);
        table.deleteCurrent();
    }
    // The scan below goes by visible rows, so the filter must be off for it to cover the cards of
    // both types.
    table.setFiltered(false);

    // Besides the stored names come other spellings of them, and "DUPON" and "DUPONTE", which are
    // mere beginnings of stored names and must find nothing.
    QStringList queries = bases;
    queries << "dupont"
            << "Dupônt"
            << "DUPON"
            << "DUPONTE"
            << "LÉGER"
            << "müller"
            << "françois"
            << "NOËL"
            << "ABSENT"
            << "de la fontaine"
            << "";
    for (const QString& query : queries) {
        QStringList expected;
        const QString wanted = foldForMatching(query);
        // An empty query expects an empty result, hence the test on `wanted` before the
        // comparison.
        for (int row = 0; row < table.count(); ++row)
            if (!wanted.isEmpty() &&
                foldForMatching(table.valueAt(row, CardField::NOMADRESS)) == wanted)
                expected << table.valueAt(row, CardField::PRENADRESS);
        QStringList found;
        for (std::uint32_t r : table.recordsWithSurname(query)) {
            QCOMPARE(foldForMatching(table.valueOfRecord(r, CardField::NOMADRESS)), wanted);
            found << table.valueOfRecord(r, CardField::PRENADRESS);
        }
        for (const QString& id : found)
            QVERIFY2(!deleted.contains(id), qPrintable(id));
        // The scan yields cards in row order and the look-up in its own, so both lists are sorted
        // before they are compared. They sort as text ("10" before "2"), which does no harm as
        // both do.
        std::sort(expected.begin(), expected.end());
        std::sort(found.begin(), found.end());
        QCOMPARE(found, expected);
        // Guards against two empty lists agreeing. With 13 names for 3000 cards, each name has
        // about 230, well above 50 even after the deletions.
        if (!wanted.isEmpty() && bases.contains(wanted))
            QVERIFY2(found.size() > 50, qPrintable(query));
    }
}

void TestCardLookup::namesSameAsAScan_data() {
    sameAsAScan_data();
}

void TestCardLookup::namesSameAsAScan() {
    QFETCH(int, languageDriver);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vorandel.dbf"));
    QRandomGenerator random(23);
    {
        dbase::Table t;
        dbase::Table::create(path.toStdString(), cardFieldDefs(), cardIndexTag,
                             std::uint8_t(languageDriver));
        t.open(path.toStdString(), vorandel::cardIndexTag);
        fill(t, 800, random);
        t.close();
    }
    CardTable table;
    table.open(path);
    table.applyFieldFilter(CardField::TYPEADRESS, QStringLiteral("Médecins"));

    // Queries typed another way than stored, and some no card has; looked up under the filter,
    // scanned without it.
    const auto compareAll = [&](const char* when) {
        // Keeps each result beside its query, so that the look-ups can be finished under the
        // filter before the scans start without it.
        struct Query {
            QString name, first, birth;
            std::vector<std::uint32_t> found;
        };
        // Seeded anew at each call: the same 200 queries are put to the table at each stage, and
        // only the cards differ.
        QRandomGenerator typing(29);
        std::vector<Query> queries;
        for (int q = 0; q < 200; ++q) {
            // Queries 0, 7, 14 up to 196, 29 in all, ask for OEUVRE, a name no card bears until
            // the writes further down.
            Query query{q % 7 ? variant(bases[int(typing.bounded(6))], typing)
                              : QStringLiteral("OEUVRE"),
                        pick(firstNames, typing),
                        pick(births, typing),
                        {}};
            query.found = table.recordsWithNames(query.name, query.first, query.birth);
            queries.push_back(query);
        }
        // Must come after the last look-up and before the first scan; it also makes count() below
        // cover the whole table.
        table.setFiltered(false);
        int finding = 0;
        for (const Query& q : queries)
            finding += !q.found.empty();
        QVERIFY2(table.count() == 0 || finding > 10, when); // the queries do meet cards
        for (const Query& q : queries)
            QVERIFY2(
                q.found == scanNames(table, q.name, q.first, q.birth),
                qPrintable(QStringLiteral("%1: %2 / %3 / %4").arg(when, q.name, q.first, q.birth)));
        // The filter is put back because the next stage's random moves and look-ups are meant to
        // run under it.
        table.setFiltered(true);
    };
    compareAll("opened");

    // DOS 850 cannot hold "Œuvre", so the folded text is stored there instead. Matching is done on
    // folded text, so the queries meet the card either way.
    const auto storable = [&](const QString& text) {
        return table.canEncode(text) ? text : foldForMatching(text);
    };
    // This program's writes: deleted, modified (names and deletion through a move that posts),
    // added.
    for (int i = 0; i < 40; ++i) {
        // Forty rounds give each of the four kinds of change ten turns, on cards drawn among those
        // the filter shows.
        table.moveToRow(int(random.bounded(table.count())));
        switch (i % 4) {
        case 0:
            table.deleteCurrent();
            break;
        case 1:
            table.edit();
            table.setFieldValue(CardField::PRENADRESS, storable(pick(firstNames, random)));
            table.setFieldValue(CardField::AGEADRESS, pick(births, random));
            table.post();
            break;
        case 2:
            table.edit();
            table.setFieldValue(CardField::NOMADRESS, storable(QStringLiteral("Œuvre")));
            table.next(); // posts the pending card
            break;
        default:
            table.edit();
            table.setFieldValue(CardField::NOMADRESS, QStringLiteral("Dupont"));
            table.setFiltered(false); // so does a change of filter
            table.setFiltered(true);
            break;
        }
    }
    for (int i = 0; i < 10; ++i) {
        table.insert();
        table.setFieldValue(CardField::NOMADRESS, variant(bases[0], random));
        table.setFieldValue(CardField::PRENADRESS, storable(pick(firstNames, random)));
        table.setFieldValue(CardField::AGEADRESS, pick(births, random));
        table.post();
    }
    compareAll("after this program's writes");

    // Another program adds cards and changes some in place: seen once refreshed.
    {
        // A second Table on the same file stands for the other program while `table` stays open on
        // it.
        dbase::Table other;
        other.open(path.toStdString(), vorandel::cardIndexTag);
        fill(other, 40, random);
        for (int i = 0; i < 20; ++i) {
            other.moveToRow(std::size_t(random.bounded(int(other.visibleCount()))));
            other.edit();
            other.setValue("NOMADRESS", i % 2 ? "OEUVRE" : "Dupont");
            const std::string first = pick(firstNames, random).toStdString();
            other.setValue("PRENADRESS", other.canEncode(first) ? first : "COEUR");
            other.post();
        }
        other.close();
    }
    table.refresh();
    compareAll("after another program's writes");
    // With no card left, each query must find nothing, and the count of zero is what lets the
    // check on `finding` pass.
    table.emptyTable();
    compareAll("emptied");
}

QTEST_GUILESS_MAIN(TestCardLookup)
#include "test_card_lookup.moc"
