// Our table files as independent dBase programs see them: TDbf (our Free Pascal peer over
// Debian's TDbf unit), Perl's XBase and XBase::Index, and Python's dbfread.

#include "cardtable/card_field_defs.h"
#include "dbase/codepage.h"
#include "dbase/collation.h"
#include "dbase/mdx_index.h"
#include "dbase/table.h"
#include "table_files.h"
#include "tool_runner.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <QProcess>

#include <algorithm>
#include <chrono>
#include <map>
#include <numeric>
#include <random>

using namespace vorandel;
using namespace vorandel::testing;

namespace {

// One card of the peer table. Text is UTF-8 as typed here and turns into Windows-1252 on its way
// to the file, so lengths in this struct are not file lengths; the photo bytes go to the file as
// they are. The std::string members hold what a literal cannot: repeated text and bytes that
// include NUL.
struct PeerCard {
    const char* surname;
    const char* first;
    const char* street;
    const char* town;
    std::string living;   // REMADRESS
    std::string consults; // CONSULTS
    std::string photo;    // PHOTADRESS, raw bytes
    // The card is inserted and posted like the others, then marked deleted, so it still takes a
    // record number and still counts in the index.
    bool deleted;
};

// The length is counted in units, not bytes: repeat("é", 504) is 1008 bytes of UTF-8 here but 504
// bytes once encoded for the memo.
std::string repeat(const std::string& unit, int times) {
    std::string s;
    for (int k = 0; k < times; ++k)
        s += unit;
    return s;
}

// Opens with two 0x1A bytes, which older dBase memos use as their end mark, then NUL and 0xFF, so
// a reader that stops at a terminator returns too short a photo. For n below 4 the result is still
// these four bytes.
std::string binaryPhoto(std::size_t n) {
    // The explicit length 4 keeps the NUL; built from the bare literal, the string would end after
    // two bytes.
    std::string s("\x1A\x1A\x00\xFF", 4);
    // Since 37 is odd, the low byte runs through 256 different values before it repeats. The first
    // one, at i = 4, is 4 * 37 + 11 = 159.
    for (std::size_t i = 4; i < n; ++i)
        s += char((i * 37 + 11) & 0xFF);
    return s;
}

// The byte values 0 to 255 in order, twice over. With the 8-byte header that makes 520 bytes, so
// this photo spills into a second 512-byte block.
std::string allBytes() {
    std::string s;
    for (int k = 0; k < 512; ++k)
        s += char(k & 0xFF);
    return s;
}

// The cards of the peer table, in record order. Memo sizes around the 512-byte block: 504 bytes
// of text fill one block exactly with the 8-byte memo header, 505 need two.
const std::vector<PeerCard>& peerCards() {
    // Position decides the record number: cards[0] is record 1, and records 6 and 7 are the
    // deleted ones. Tests name records by number, so add new cards at the end and recheck those
    // numbers. Several surnames differ in case or accent alone (Lefèvre, LEFEVRE, lefèvre; Boël,
    // Boel), which makes the order depend on the finer rules of the collation.
    static const std::vector<PeerCard> cards = {
        {"D'ARTAGNAN", "Charles", "3, rue de l'Église", "Lupiac",
         "Vit seul.\r\nMousquetaire à la retraite.", "", binaryPhoto(300), false},
        {"L'HERMITE", "Élodie", "12 bis, avenue du Général-de-Gaulle", "L'ISLE-JOURDAIN", "",
         repeat("consultation : tension élevée ; œdème des chevilles.\r\n", 30), "", false},
        {"Lefèvre", "Zoé", "place de la Mairie", "Châtellerault", repeat("é", 504), "", "", false},
        {"LEFEVRE", "Jérôme", "chemin des Vignes", "POITIERS", repeat("ab", 252) + "a", "", "",
         false},
        {"lefèvre", "Agnès", "", "LOUDUN", "", "", allBytes(), false},
        {"Œuvrard", "Anaïs", "impasse Saint-Éloi", "Neuville-de-Poitou", "supprimée", "", "", true},
        {"MARTIN", "Pierre", "", "", "", "12/03/2024 : RAS", "", true},
        {"Àlvarez", "Inès", "", "Nîmes", "", "", "", false},
        {"Alvarez", "Noël", "", "Sète", "", "", "", false},
        {"ZOLA", "Émile", "rue de Médan", "Paris", "",
         "12/03/2024 : tension 13/8\r\n02/05/2024 : RAS", "", false},
        {"d'Ornano", "Marie-Hélène", "", "Ajaccio", "", "", "", false},
        {"Boël", "Gaëlle", "", "", "", "", std::string("\x00", 1), false},
        {"Boel", "Loïc", "", "", "", "", "", false},
        {"N'DIAYE", "Aïssa", "", "Saint-Maixent-l'École", "", "", "", false},
        {"Çelik", "Ümit", "", "", "", "", "", false},
        {"€URO", "Test", "", "", "", "", "", false},
        {"ABADIE", "Jean", "", "", repeat("ligne\r\n", 300), "", binaryPhoto(1025), false}};
    return cards;
}

// Cycles through the four names by card position: card 0 gets "Patients", card 5 gets 5 % 4 = 1,
// "Médecins".
const char* category(std::size_t i) {
    static const char* const names[] = {"Patients", "Médecins", "Infirmières", "Délégués"};
    return names[i % 4];
}

// The text must consist of characters that Windows-1252 has, since the encoder's result is
// dereferenced directly. "é" goes in as two bytes and comes out as one, "€" as three and comes out
// as one.
std::string cp1252(const std::string& utf8) {
    return *dbase::encodeCp1252(utf8);
}

// The key as the index stores it: encoded first, then filled with spaces to the 100 bytes of
// NOMADRESS. The order matters: "Boël" is 5 bytes in UTF-8 but 4 encoded, so it needs 96 spaces;
// padding before encoding would leave the key one byte short.
std::string paddedKey(const std::string& utf8) {
    std::string k = cp1252(utf8);
    k.resize(100, ' ');
    return k;
}

// Stands in for memo and photo contents in a dump, whose records are split on newlines and tabs;
// raw contents would break that layout. The length comes first so that a truncated memo shows at
// once in a failed comparison. The byte count is passed on explicitly, so NUL bytes are hashed
// too.
QString md5Text(const std::string& bytes) {
    return QStringLiteral("len=%1 md5=%2")
        .arg(bytes.size())
        .arg(QString::fromLatin1(
            QCryptographicHash::hash(QByteArray(bytes.data(), qsizetype(bytes.size())),
                                     QCryptographicHash::Md5)
                .toHex()));
}

// Field values of one card by field name (UTF-8); memos and the photo as their file bytes.
std::map<std::string, std::string> valuesOf(const PeerCard& c, std::size_t i) {
    // Fields left out here are never set by writePeerTable, and looking them up in this map yields
    // an empty string, so the expected dumps show them blank.
    std::map<std::string, std::string> v;
    v["NOMADRESS"] = c.surname;
    v["PRENADRESS"] = c.first;
    v["RUEADRESS"] = c.street;
    v["VILLADRESS"] = c.town;
    v["TYPEADRESS"] = category(i);
    v["CIVILDRESS"] = i % 2 ? "Madame" : "Monsieur";
    v["ASSURANCE"] = "Régime 100 %";
    v["SITUATION"] = "Veuf(ve)";
    v["PHONADRESS"] = "05.49.98.12.34";
    v["REMADRESS"] = c.living;
    v["CONSULTS"] = c.consults;
    v["PHOTADRESS"] = c.photo;
    return v;
}

// Builds the table through our own engine, one insert and post per card, so that record numbers
// follow the order of peerCards(). The table is closed on return, before a peer process opens the
// files.
void writePeerTable(const std::string& path) {
    dbase::Table::create(path, vorandel::cardFieldDefs(), vorandel::cardIndexTag);
    dbase::Table t;
    t.open(path, vorandel::cardIndexTag);
    t.setFiltered(false);
    const auto& cards = peerCards();
    for (std::size_t i = 0; i < cards.size(); ++i) {
        t.insert();
        for (const auto& [field, value] : valuesOf(cards[i], i)) {
            // An empty value is not written at all, so the peers also get to read memo fields that
            // were never assigned.
            if (value.empty())
                continue;
            // The photo is not text: it goes in through setBytes, while setValue takes UTF-8 and
            // would have to convert it.
            if (field == "PHOTADRESS")
                t.setBytes(t.fieldIndex(field), value);
            else
                t.setValue(field, value);
        }
        // The post has to come before the delete: deleteCurrent marks the record that was just
        // posted and is still current.
        t.post();
        if (cards[i].deleted)
            t.deleteCurrent();
    }
    t.close();
}

// What a peer's dump must print for record i: recno, mark, then every field in declared order.
QString expectedDumpLine(std::size_t i) {
    // Here i counts from 0 and the printed record number from 1, so card 2 is printed as record 3.
    const PeerCard& c = peerCards()[i];
    auto values = valuesOf(c, i);
    QStringList f{QString::number(i + 1), c.deleted ? QStringLiteral("*") : QStringLiteral(" ")};
    for (const auto& def : vorandel::cardFieldDefs()) {
        // The map is not const on purpose: operator[] adds an empty value for a field that
        // valuesOf does not set, and the dump must then show that field empty.
        const std::string& v = values[def.name];
        // Memos are hashed in the encoding they have in the file, photos untouched. For record 3
        // the living memo gives len=504, where its UTF-8 form would give 1008.
        if (def.type == dbase::FieldType::Memo)
            f << md5Text(cp1252(v));
        else if (def.type == dbase::FieldType::Binary)
            f << md5Text(v);
        else
            f << QString::fromStdString(v);
    }
    return f.join(QLatin1Char('\t'));
}

// Drops the one empty string that split leaves after the final newline. Empty output therefore
// gives an empty list, not a list with one blank line, and blank lines in the middle still count.
QStringList outputLines(const QByteArray& out) {
    QStringList l = QString::fromUtf8(out).split(QLatin1Char('\n'));
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

// Every record (deleted ones included) in the order of our collation, equal keys by recno.
std::vector<std::uint32_t> collationOrder(const std::vector<std::string>& surnames) {
    std::vector<std::uint32_t> order(surnames.size());
    // Record numbers start at 1, hence r - 1 wherever one is used to look up a surname.
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = std::uint32_t(i + 1);
    // The numbers go in ascending, and a stable sort leaves equal keys in that order; std::sort
    // would be free to swap them. 0x58 is the language id that TDbf reports for our table.
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return dbase::compareKeys(0x58, paddedKey(surnames[a - 1]), paddedKey(surnames[b - 1])) < 0;
    });
    return order;
}

// Entry i belongs to record i + 1. Deleted cards are included, because the peers' index walks list
// them too.
std::vector<std::string> peerSurnames() {
    std::vector<std::string> s;
    for (const auto& c : peerCards())
        s.push_back(c.surname);
    return s;
}

// The record numbers of a walk or index listing ("recno<TAB>key" lines).
std::vector<std::uint32_t> recnos(const QByteArray& out) {
    // The order of the lines is kept, as it is what the callers compare. A first column that is
    // not a number becomes 0, which is no valid record number and so makes the comparison fail.
    std::vector<std::uint32_t> r;
    for (const QString& line : outputLines(out))
        r.push_back(line.section(QLatin1Char('\t'), 0, 0).toUInt());
    return r;
}

// The path is compiled in through the macro; initTestCase rejects an empty path or one where no
// file exists.
QString tdbfPeer() {
    return QStringLiteral(VORANDEL_TDBF_PEER);
}
QString peerScript(const char* name) {
    return QStringLiteral(VORANDEL_PEERS_DIR) + QLatin1Char('/') + QLatin1String(name);
}

// The first argument is the peer's command (info, dump, walk or append), the second the path of
// the .dbf file.
RunResult tdbf(const QStringList& args) {
    return run(tdbfPeer(), args, 20000);
}
// The script path has to precede the arguments, so that perl hands the command (dump or index) and
// the table path on to the script.
RunResult perl(const QStringList& args) {
    return run(QStringLiteral("/usr/bin/perl"), QStringList{peerScript("xbase_peer.pl")} + args);
}

// Orders are compared as text so that a failed QCOMPARE prints both sequences of record numbers.
// An empty order gives an empty string.
QString describeOrder(const std::vector<std::uint32_t>& v) {
    QStringList s;
    for (auto r : v)
        s << QString::number(r);
    return s.join(QLatin1Char(' '));
}

} // namespace

// Qt Test calls initTestCase first and skips the tests if it fails. A slot ending in _data
// supplies the rows for the test of the same name, which then runs once per row. Each test fills
// its own temporary directory, so none relies on files left by another.
class PeersTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void tdbfOpensOurTable();
    void dumpsShowWhatWeWrote_data();
    void dumpsShowWhatWeWrote();
    void dbfreadSeesFieldsAndDeletion();
    void peersWalkOurIndexInOurOrder();
    void tdbfAppendsIntoOurIndex_data();
    void tdbfAppendsIntoOurIndex();
    void afterEditsTheFilesStayConsistent();
    void tdbfReadsADeepDemoTable();
    void tdbfAndWeWriteAtTheSameTime();
    void peersReadOurIndexAfterManyRenames();
    void peersReadATreeThatKeptItsLevels();

private:
    // The files disappear with dir, so the caller must keep it alive as long as it uses the
    // returned path.
    QString makeTable(const QTemporaryDir& dir) {
        const QString path = dir.filePath(QStringLiteral("vorandel.dbf"));
        writePeerTable(path.toStdString());
        return path;
    }
};

void PeersTest::initTestCase() {
    QVERIFY2(!tdbfPeer().isEmpty() && QFile::exists(tdbfPeer()),
             "the TDbf peer was not built: install fp-compiler and fp-units-db (scripts/setup)");
    // Loading both modules around the empty program "1" gives exit code 0 only if perl finds them.
    QVERIFY2(
        run(QStringLiteral("/usr/bin/perl"), {"-MXBase", "-MXBase::Index", "-e", "1"}).exitCode ==
            0,
        "Perl XBase is missing: install libdbd-xbase-perl (scripts/setup)");
    QVERIFY2(run(QStringLiteral("/usr/bin/python3"), {"-c", "import dbfread"}).exitCode == 0,
             "dbfread is missing: install python3-dbfread (scripts/setup)");
}

void PeersTest::tdbfOpensOurTable() {
    QTemporaryDir dir;
    const QString path = makeTable(dir);
    const RunResult r = tdbf({QStringLiteral("info"), path});
    QVERIFY2(r.exitCode == 0, qPrintable(r.describe()));
    const QStringList l = outputLines(r.out);
    // value(0) yields an empty string when there is no output, so the comparison fails cleanly
    // where indexing would go out of range. The physical count includes the deleted cards: 17
    // here.
    QCOMPARE(l.value(0), QStringLiteral("TableLevel=4 LanguageID=$58 CodePage=1252 "
                                        "PhysicalRecordCount=%1")
                             .arg(peerCards().size()));
    QVERIFY2(l.contains(QStringLiteral("tag NOMADRESS")), qPrintable(r.describe()));
    // This width of 100 is the one that paddedKey and the direct index tests rely on.
    QVERIFY(l.contains(QStringLiteral("field NOMADRESS String 100")));
}

void PeersTest::dumpsShowWhatWeWrote_data() {
    QTest::addColumn<QString>("peer");
    QTest::newRow("TDbf") << "tdbf";
    QTest::newRow("Perl XBase") << "perl";
}

void PeersTest::dumpsShowWhatWeWrote() {
    QFETCH(QString, peer);
    QTemporaryDir dir;
    const QString path = makeTable(dir);
    // Both peers must print the same line layout, so a single expectedDumpLine serves for the two
    // of them.
    const RunResult r = peer == "tdbf" ? tdbf({QStringLiteral("dump"), path})
                                       : perl({QStringLiteral("dump"), path});
    QVERIFY2(r.exitCode == 0, qPrintable(r.describe()));
    const QStringList got = outputLines(r.out);
    // Checked before the loop, which indexes got by card number and would run past the end of a
    // short dump.
    QCOMPARE(got.size(), qsizetype(peerCards().size()));
    for (std::size_t i = 0; i < peerCards().size(); ++i)
        QCOMPARE(got[qsizetype(i)], expectedDumpLine(i));
}

void PeersTest::dbfreadSeesFieldsAndDeletion() {
    QTemporaryDir dir;
    const QString path = makeTable(dir);
    const RunResult r =
        run(QStringLiteral("/usr/bin/python3"), {peerScript("dbfread_peer.py"), path});
    QVERIFY2(r.exitCode == 0, qPrintable(r.describe()));
    QStringList got = outputLines(r.out);
    // The type letters a dBase header carries: M for memo, B for binary, C for character. A
    // further field type would need its own letter here.
    QStringList declared;
    for (const auto& def : vorandel::cardFieldDefs())
        declared << QString::fromStdString(def.name) + ':' +
                        QLatin1Char(def.type == dbase::FieldType::Memo     ? 'M'
                                    : def.type == dbase::FieldType::Binary ? 'B'
                                                                           : 'C');
    // takeFirst also removes the header line, leaving just the records for the comparison below.
    QCOMPARE(got.takeFirst(), QStringLiteral("fields\t") + declared.join(QLatin1Char('\t')));
    QStringList want;
    for (std::size_t i = 0; i < peerCards().size(); ++i) {
        auto values = valuesOf(peerCards()[i], i);
        // This script prints no record number: a line starts with the deletion mark, and character
        // fields follow, without memos or photos.
        QStringList f{peerCards()[i].deleted ? QStringLiteral("*") : QStringLiteral(" ")};
        for (const auto& def : vorandel::cardFieldDefs())
            if (def.type == dbase::FieldType::Character)
                f << QString::fromStdString(values[def.name]);
        want << f.join(QLatin1Char('\t'));
    }
    // dbfread lists live records before deleted ones.
    std::stable_sort(want.begin(), want.end(),
                     [](const QString& a, const QString& b) { return a[0] < b[0]; });
    QCOMPARE(got, want);
}

void PeersTest::peersWalkOurIndexInOurOrder() {
    QTemporaryDir dir;
    const QString path = makeTable(dir);
    std::vector<std::uint32_t> ours;
    {
        dbase::Table t;
        t.open(path.toStdString(), vorandel::cardIndexTag);
        // The comparison is with the complete list of live cards, so no filter may hide some of
        // them.
        t.setFiltered(false);
        for (std::size_t row = 0; row < t.visibleCount(); ++row)
            ours.push_back(t.recordAt(row));
    }
    // The index holds 17 entries, deleted cards included, while our table shows the 15 live ones.
    // Hence two expected orders: the peers are held to the full one, our rows to the shortened
    // one.
    const std::vector<std::uint32_t> all = collationOrder(peerSurnames());
    std::vector<std::uint32_t> live;
    for (auto r : all)
        if (!peerCards()[r - 1].deleted)
            live.push_back(r);
    QCOMPARE(describeOrder(ours), describeOrder(live));

    const RunResult walk = tdbf({QStringLiteral("walk"), path, QStringLiteral("NOMADRESS")});
    QVERIFY2(walk.exitCode == 0, qPrintable(walk.describe()));
    QCOMPARE(describeOrder(recnos(walk.out)), describeOrder(all));
    const RunResult index = perl({QStringLiteral("index"), path, QStringLiteral("NOMADRESS")});
    QVERIFY2(index.exitCode == 0, qPrintable(index.describe()));
    QCOMPARE(describeOrder(recnos(index.out)), describeOrder(all));
    // The keys as TDbf reads them are our surnames.
    for (const QString& line : outputLines(walk.out))
        QCOMPARE(line.section(QLatin1Char('\t'), 1),
                 QString::fromUtf8(
                     peerCards()[line.section(QLatin1Char('\t'), 0, 0).toUInt() - 1].surname));
}

// The row names are mere labels: where a key must land is worked out by collationOrder, so a new
// row needs nothing but its key.
void PeersTest::tdbfAppendsIntoOurIndex_data() {
    QTest::addColumn<QString>("key");
    QTest::newRow("middle") << "Lefebvre";
    QTest::newRow("first") << "AAAA";
    QTest::newRow("last") << "€€€";
    QTest::newRow("accent among its letter") << "Ébène";
    QTest::newRow("apostrophe") << "L'ESTRANGE";
}

void PeersTest::tdbfAppendsIntoOurIndex() {
    QFETCH(QString, key);
    QTemporaryDir dir;
    const QString path = makeTable(dir);
    const RunResult app = tdbf({QStringLiteral("append"), path, key});
    QVERIFY2(app.exitCode == 0, qPrintable(app.describe()));
    // With 17 cards in the table, the appended one is record 18.
    const std::uint32_t added = std::uint32_t(peerCards().size() + 1);
    QCOMPARE(outputLines(app.out).value(0), QStringLiteral("appended recno %1").arg(added));

    std::vector<std::string> surnames = peerSurnames();
    // Appended at the end of the list, the key takes position 17 and so stands for record 18 in
    // collationOrder.
    surnames.push_back(key.toStdString());
    const std::vector<std::uint32_t> all = collationOrder(surnames);
    const RunResult walk = tdbf({QStringLiteral("walk"), path, QStringLiteral("NOMADRESS")});
    QVERIFY2(walk.exitCode == 0, qPrintable(walk.describe()));
    QCOMPARE(describeOrder(recnos(walk.out)), describeOrder(all));

    // Our engine reads TDbf's record, its memo and TDbf's index as they are.
    const QString mdx = dir.filePath(QStringLiteral("vorandel.mdx"));
    // Taken before our engine opens the table, so that a rewrite of the index on opening would
    // show as a difference.
    const QByteArray indexBefore = readAll(mdx);
    {
        dbase::Table t;
        t.open(path.toStdString(), vorandel::cardIndexTag);
        t.setFiltered(false);
        std::vector<std::uint32_t> ours, live;
        std::size_t addedRow = 0;
        for (std::size_t row = 0; row < t.visibleCount(); ++row) {
            ours.push_back(t.recordAt(row));
            // Rows follow the index order, so the row of the new record depends on its key and has
            // to be searched for.
            if (t.recordAt(row) == added)
                addedRow = row;
        }
        // The test for the added record must come first: peerCards() has no entry for record 18,
        // and the short circuit keeps the lookup in range.
        for (auto r : all)
            if (r == added || !peerCards()[r - 1].deleted)
                live.push_back(r);
        QCOMPARE(describeOrder(ours), describeOrder(live));
        QCOMPARE(QString::fromStdString(t.valueAt(addedRow, t.fieldIndex("NOMADRESS"))), key);
        QCOMPARE(QString::fromStdString(t.valueAt(addedRow, t.fieldIndex("REMADRESS"))),
                 QStringLiteral("mémo ajouté par TDbf"));
        // Closed before the index is read again, so that whatever our engine writes while the
        // table is open or on closing is part of the comparison.
        t.close();
    }
    QVERIFY2(readAll(mdx) == indexBefore, "our engine rebuilt the index TDbf had updated");
    const RunResult check = admin({QStringLiteral("check"), dir.path()});
    QVERIFY2(check.exitCode == 0, qPrintable(check.describe()));
}

void PeersTest::afterEditsTheFilesStayConsistent() {
    QTemporaryDir dir;
    const QString path = makeTable(dir);
    // surnames and deleted mirror what the table should hold, entry i for record i + 1. Each
    // change below is made in the table and in these lists alike, and the peers' output is
    // compared with them at the end.
    std::vector<std::string> surnames = peerSurnames();
    std::vector<bool> deleted;
    for (const auto& c : peerCards())
        deleted.push_back(c.deleted);
    {
        dbase::Table t;
        t.open(path.toStdString(), vorandel::cardIndexTag);
        t.setFiltered(false);
        // Inserts enough to split leaves, then surname changes that move cards across the
        // tree, then deletes.
        for (int k = 0; k < 40; ++k) {
            t.insert();
            // Numbers go down from 100 to 61 and one name in three is in capitals, so inserts land
            // between existing keys and not just at the end. Case must not separate the two
            // spellings in a way the peers disagree on.
            const std::string name = (k % 3 ? "Dupont " : "DUPONT ") + std::to_string(100 - k);
            t.setValue("NOMADRESS", name);
            t.setValue("CONSULTS", "consultation n° " + std::to_string(k));
            t.post();
            surnames.push_back(name);
            deleted.push_back(false);
        }
        // Records 1, 3 and 17 are original cards; 20 and 45 come from the inserts above, where
        // pass k created record 18 + k.
        const std::pair<std::uint32_t, const char*> edits[] = {
            {1, "Zébulon"}, {3, "AAAA"}, {20, "Lefèvre"}, {45, "d'Artagnan"}, {17, "Œuvre"}};
        for (const auto& [recno, name] : edits) {
            // The row is looked up afresh for each edit, because a changed surname moves its card
            // in the index and shifts the rows in between.
            for (std::size_t row = 0; row < t.visibleCount(); ++row)
                if (t.recordAt(row) == recno)
                    t.moveToRow(row);
            // Proves that the search found the record. Deleted cards have no row here, so a number
            // such as 6 in the list would fail at this point and not edit some other card.
            QCOMPARE(t.currentRecord(), recno);
            t.edit();
            t.setValue("NOMADRESS", name);
            t.post();
            surnames[recno - 1] = name;
        }
        // One original card and two inserted ones, the last being record 57 = 17 + 40, the end of
        // the table.
        for (std::uint32_t recno : {2u, 30u, 57u}) {
            for (std::size_t row = 0; row < t.visibleCount(); ++row)
                if (t.recordAt(row) == recno)
                    t.moveToRow(row);
            QCOMPARE(t.currentRecord(), recno);
            t.deleteCurrent();
            deleted[recno - 1] = true;
        }
        t.close();
    }
    const RunResult check = admin({QStringLiteral("check"), dir.path()});
    QVERIFY2(check.exitCode == 0, qPrintable(check.describe()));

    // Deleted records stay in the expected order, since the index keeps their keys.
    const std::vector<std::uint32_t> all = collationOrder(surnames);
    const RunResult walk = tdbf({QStringLiteral("walk"), path, QStringLiteral("NOMADRESS")});
    QVERIFY2(walk.exitCode == 0, qPrintable(walk.describe()));
    QCOMPARE(describeOrder(recnos(walk.out)), describeOrder(all));
    const RunResult index = perl({QStringLiteral("index"), path, QStringLiteral("NOMADRESS")});
    QCOMPARE(describeOrder(recnos(index.out)), describeOrder(all));

    const RunResult dump = tdbf({QStringLiteral("dump"), path});
    QVERIFY2(dump.exitCode == 0, qPrintable(dump.describe()));
    const QStringList lines = outputLines(dump.out);
    QCOMPARE(lines.size(), qsizetype(surnames.size()));
    for (std::size_t i = 0; i < surnames.size(); ++i) {
        // Columns are record number, mark, then the fields, which puts the first field at f[2].
        const QStringList f = lines[qsizetype(i)].split(QLatin1Char('\t'));
        QCOMPARE(f[1], deleted[i] ? QStringLiteral("*") : QStringLiteral(" "));
        QCOMPARE(f[3], QString::fromStdString(surnames[i])); // NOMADRESS, after ADCLEUNIK
    }
}

// A demo table of a few thousand cards: a tree of several levels built in one go.
void PeersTest::tdbfReadsADeepDemoTable() {
    QTemporaryDir dir;
    const RunResult made = admin({QStringLiteral("demo"), dir.path(), QStringLiteral("3000")});
    QVERIFY2(made.exitCode == 0, qPrintable(made.describe()));
    const QString path = dir.filePath(QStringLiteral("vorandel.dbf"));

    const RunResult walk = tdbf({QStringLiteral("walk"), path, QStringLiteral("NOMADRESS")});
    QVERIFY2(walk.exitCode == 0, qPrintable(walk.describe()));
    const QStringList walked = outputLines(walk.out);
    QCOMPARE(walked.size(), 3000);
    const RunResult index = perl({QStringLiteral("index"), path, QStringLiteral("NOMADRESS")});
    // Two independent readers must agree on the order, equal keys included; the loop below then
    // checks that this order also follows our collation.
    QCOMPARE(describeOrder(recnos(index.out)), describeOrder(recnos(walk.out)));
    std::string previous;
    for (const QString& line : walked) {
        const std::string key = paddedKey(line.section(QLatin1Char('\t'), 1).toStdString());
        // previous is empty on the first pass alone, as padded keys are 100 bytes long. Equal
        // neighbours are allowed, because different cards may share a surname.
        QVERIFY2(previous.empty() || dbase::compareKeys(0x58, previous, key) <= 0,
                 qPrintable(line));
        previous = key;
    }

    // TDbf's dump and ours agree card by card (our dump is in index order, without deleted
    // cards; TDbf's is in record order).
    const RunResult theirs = tdbf({QStringLiteral("dump"), path});
    QVERIFY2(theirs.exitCode == 0, qPrintable(theirs.describe()));
    const QStringList records = outputLines(theirs.out);
    QCOMPARE(records.size(), 3000);
    const QStringList ours = outputLines(admin({QStringLiteral("dump"), dir.path()}).out);
    qsizetype row = 0;
    // The walk gives the index order of our dump, and each record number leads to the matching
    // line of TDbf's dump in record order: record 1 is records[0].
    for (const std::uint32_t recno : recnos(walk.out)) {
        const QStringList t = records[qsizetype(recno) - 1].split(QLatin1Char('\t'));
        // Our dump leaves deleted cards out, so row must not advance for them, or the later pairs
        // would be out of step.
        if (t[1] == QStringLiteral("*"))
            continue;
        QVERIFY(row < ours.size());
        const QStringList o = ours[row++].split(QLatin1Char('\t'));
        const auto& defs = vorandel::cardFieldDefs();
        // TDbf's line has two columns, number and mark, before the fields, and ours has none:
        // field f is t[f + 2] there and o[f] here. Binary fields are not compared.
        for (std::size_t f = 0; f < defs.size(); ++f) {
            const qsizetype k = qsizetype(f);
            if (defs[f].type == dbase::FieldType::Character) {
                QCOMPARE(t[k + 2], o[k]);
            } else if (defs[f].type == dbase::FieldType::Memo) {
                // Demo memos break lines with CR LF, which our dump writes as \n.
                const QString text =
                    QString(o[k]).replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));
                // TDbf prints a hash where our dump prints text, so ours is taken back to its file
                // bytes first: a, backslash, n, b becomes a CR LF b, which gives len=4.
                QCOMPARE(t[k + 2], md5Text(cp1252(text.toStdString())));
            }
        }
    }
    // Our dump must be used up as well; lines left over would be cards that TDbf does not have.
    QCOMPARE(row, ours.size());

    const RunResult app = tdbf({QStringLiteral("append"), path, QStringLiteral("MARTIN")});
    QVERIFY2(app.exitCode == 0, qPrintable(app.describe()));
    const RunResult check = admin({QStringLiteral("check"), dir.path()});
    QVERIFY2(check.exitCode == 0, qPrintable(check.describe()));
}

// Two instances of ours and TDbf on one table: ours stay open while the others rename, insert
// and split the index under them. Each change starts from the index as the file has it, so the
// index stays whole for all (TDbf walks every card, the check finds nothing).
void PeersTest::tdbfAndWeWriteAtTheSameTime() {
    QTemporaryDir dir;
    const RunResult demo = admin({QStringLiteral("demo"), dir.path(), QStringLiteral("120")});
    QVERIFY2(demo.exitCode == 0, qPrintable(demo.describe()));
    const QString path = dir.filePath(QStringLiteral("vorandel.dbf"));
    dbase::Table ours, other;
    ours.open(path.toStdString(), vorandel::cardIndexTag);
    other.open(path.toStdString(), vorandel::cardIndexTag);
    ours.setFiltered(false);
    other.setFiltered(false);
    // The fixed seed and the plain modulo repeat the same choices on each run, since the standard
    // defines the output of mt19937 exactly.
    std::mt19937 rng(11);
    const auto rename = [&](dbase::Table& t) {
        // The row is chosen from what this instance currently shows, which may have been changed
        // by the other instance or by TDbf since its last turn.
        t.moveToRow(rng() % t.visibleCount());
        std::string key = "Renomme ";
        for (int k = 0; k < 4; ++k)
            key += char('A' + rng() % 26);
        t.edit();
        t.setValue("NOMADRESS", key);
        t.post();
    };
    // Counts what the table must hold at the end: 120 demo cards, 40 rounds of 3 from TDbf, and 10
    // inserts of our own (rounds 0, 4, up to 36), 250 together.
    std::uint32_t records = 120;
    for (int round = 0; round < 40; ++round) {
        // TDbf's process runs while both of ours have the table open.
        QProcess peer;
        peer.start(tdbfPeer(), {QStringLiteral("appendmany"), path,
                                QStringLiteral("Pair%1").arg(round), QStringLiteral("3")});
        // waitForFinished returns false if the process did not start or takes more than 20
        // seconds; the exit code is meaningful only after it succeeds.
        QVERIFY(peer.waitForFinished(20000));
        QVERIFY2(peer.exitCode() == 0, peer.readAllStandardError().constData());
        records += 3;
        // Renames change no record count: each side must find the other's splits by itself.
        for (int turn = 0; turn < 3; ++turn) {
            // Turns 0 and 2 go to ours, turn 1 to other, so the writer changes twice within each
            // round.
            dbase::Table& t = turn % 2 ? other : ours;
            for (int k = 0; k < 8; ++k)
                rename(t);
        }
        if (round % 4 == 0) {
            other.insert();
            other.setValue("NOMADRESS", "Nouveau " + std::to_string(round));
            other.post();
            ++records;
        }
    }
    ours.close();
    other.close();

    const RunResult check = admin({QStringLiteral("check"), dir.path()});
    QVERIFY2(check.exitCode == 0, qPrintable(check.describe()));
    const RunResult walk = tdbf({QStringLiteral("walk"), path, QStringLiteral("NOMADRESS")});
    QVERIFY2(walk.exitCode == 0, qPrintable(walk.describe()));
    std::vector<std::uint32_t> seen = recnos(walk.out);
    // The random names leave no fixed order to compare with, so the test is for completeness:
    // sorted, the numbers must be exactly 1 to 250. A lost entry or a doubled one breaks the
    // sequence.
    std::sort(seen.begin(), seen.end());
    std::vector<std::uint32_t> all(records);
    std::iota(all.begin(), all.end(), 1u);
    QCOMPARE(describeOrder(seen), describeOrder(all));
}

// Renames by posts, then changes of the index alone that reuse freed pages at once: the index
// stays small, and every peer still reads the table whole and in index order.
void PeersTest::peersReadOurIndexAfterManyRenames() {
    QTemporaryDir dir;
    const RunResult demo = admin({QStringLiteral("demo"), dir.path(), QStringLiteral("300")});
    QVERIFY2(demo.exitCode == 0, qPrintable(demo.describe()));
    const QString path = dir.filePath(QStringLiteral("vorandel.dbf"));
    const QString mdx = dir.filePath(QStringLiteral("vorandel.mdx"));
    // The last surname given to each record. With 600 picks among 300 records some come up more
    // than once, and a later name replaces the earlier one.
    std::map<std::uint32_t, std::string> renamed;
    std::mt19937 rng(3);
    {
        dbase::Table t;
        t.open(path.toStdString(), vorandel::cardIndexTag);
        t.setFiltered(false);
        for (int k = 0; k < 600; ++k) {
            t.moveToRow(rng() % t.visibleCount());
            std::string key = "Renommé ";
            for (int c = 0; c < 5; ++c)
                key += char('A' + rng() % 26);
            t.edit();
            t.setValue("NOMADRESS", key);
            t.post();
            // After the post the card may sit in another row, but it is still the current record,
            // so its number is the right key here.
            renamed[t.currentRecord()] = key;
        }
    }
    // Measured after the scope above has destroyed the table, as the baseline for the growth limit
    // further down.
    const qint64 afterTable = QFileInfo(mdx).size();
    // Then cards to the end of the order and back, with freed pages reused at once (a post
    // waits seconds before it takes one): the index matches the table again afterwards.
    {
        // One slot more than there are cards, so that record numbers index it directly; slot 0
        // stays unused.
        std::vector<std::string> keys(301); // by record number
        {
            dbase::Table t;
            t.open(path.toStdString(), vorandel::cardIndexTag);
            // The index takes encoded bytes, not UTF-8, so the surnames are converted before they
            // are used as keys.
            for (std::uint32_t r = 1; r <= 300; ++r)
                keys[r] = cp1252(t.valueOfRecord(r, t.fieldIndex("NOMADRESS")));
        }
        dbase::MdxIndex idx;
        idx.open(mdx.toStdString(), 0x58, "NOMADRESS", 100);
        idx.setReuseDelay(std::chrono::milliseconds(0));
        for (int k = 0; k < 600; ++k) {
            const std::uint32_t r = 1 + rng() % 300;
            // Cutting to 99 bytes leaves room for the 0xFF in front, so the key never exceeds the
            // index's 100 bytes.
            const std::string elsewhere = "\xFF" + keys[r].substr(0, 99);
            // Each pass removes and inserts in pairs, so the record has one entry again after
            // every pair, and after the fourth call its original one. That is why the index agrees
            // with the table at the end although the table is not touched.
            idx.remove(keys[r], r);
            idx.insert(elsewhere, r);
            idx.remove(elsewhere, r);
            idx.insert(keys[r], r);
        }
    }
    // The 600 passes make 2400 changes to the index, yet it may grow by less than 65536 bytes,
    // which holds only if freed pages are used again.
    QVERIFY2(
        QFileInfo(mdx).size() < afterTable + 64 * 1024,
        qPrintable(QStringLiteral("%1 then %2 bytes").arg(afterTable).arg(QFileInfo(mdx).size())));
    {
        dbase::MdxIndex idx;
        idx.open(mdx.toStdString(), 0x58, "NOMADRESS", 100);
        QVERIFY(!idx.oversized());
    }
    const RunResult check = admin({QStringLiteral("check"), dir.path()});
    QVERIFY2(check.exitCode == 0, qPrintable(check.describe()));

    const RunResult walk = tdbf({QStringLiteral("walk"), path, QStringLiteral("NOMADRESS")});
    QVERIFY2(walk.exitCode == 0, qPrintable(walk.describe()));
    const RunResult index = perl({QStringLiteral("index"), path, QStringLiteral("NOMADRESS")});
    QVERIFY2(index.exitCode == 0, qPrintable(index.describe()));
    QCOMPARE(describeOrder(recnos(index.out)), describeOrder(recnos(walk.out)));
    std::vector<std::uint32_t> seen = recnos(walk.out);
    std::sort(seen.begin(), seen.end());
    std::vector<std::uint32_t> all(300);
    std::iota(all.begin(), all.end(), 1u);
    QCOMPARE(describeOrder(seen), describeOrder(all));
    std::string previous;
    for (const QString& line : outputLines(walk.out)) {
        const std::uint32_t recno = line.section(QLatin1Char('\t'), 0, 0).toUInt();
        const QString key = line.section(QLatin1Char('\t'), 1);
        // Cards that were never picked keep their demo surname, which is not known here, so just
        // the renamed ones are compared.
        if (renamed.count(recno))
            QCOMPARE(key, QString::fromStdString(renamed[recno]));
        const std::string padded = paddedKey(key.toStdString());
        QVERIFY2(previous.empty() || dbase::compareKeys(0x58, previous, padded) <= 0,
                 qPrintable(line));
        previous = padded;
    }
    // dbfread: every record, with the surname of its last rename (NOMADRESS after ADCLEUNIK).
    const RunResult rows =
        run(QStringLiteral("/usr/bin/python3"), {peerScript("dbfread_peer.py"), path});
    QVERIFY2(rows.exitCode == 0, qPrintable(rows.describe()));
    QStringList surnames = outputLines(rows.out);
    // The first line lists the fields and is no record.
    surnames.removeFirst();
    QCOMPARE(surnames.size(), qsizetype(300));
    // These lines carry no record number, so names are counted instead: each final name must be
    // found once. Two records ending with the same name would be counted four times, but five
    // random letters give 26^5 = 11881376 names, and the seed is fixed.
    int matched = 0;
    for (const QString& line : surnames)
        for (const auto& [recno, key] : renamed)
            if (line.section(QLatin1Char('\t'), 2, 2) == QString::fromStdString(key))
                ++matched;
    QCOMPARE(matched, int(renamed.size()));

    // TDbf still inserts into the index whose pages were reused.
    const RunResult app = tdbf({QStringLiteral("append"), path, QStringLiteral("Lefebvre")});
    QVERIFY2(app.exitCode == 0, qPrintable(app.describe()));
    const RunResult again = admin({QStringLiteral("check"), dir.path()});
    QVERIFY2(again.exitCode == 0, qPrintable(again.describe()));
}

// Emptied leaves leave their parent, but the tree keeps its levels: a root with a single child,
// then a chain of single children down to an empty leaf, as TDbf leaves them itself. Keys are
// taken out of the index alone here, so the walks list fewer records than the table holds.
void PeersTest::peersReadATreeThatKeptItsLevels() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vorandel.dbf"));
    dbase::Table::create(path.toStdString(), vorandel::cardFieldDefs(), vorandel::cardIndexTag);
    {
        dbase::Table t;
        t.open(path.toStdString(), vorandel::cardIndexTag);
        for (int k = 1; k <= 10; ++k) { // the tenth splits the leaf: five and five
            t.insert();
            // Adding 10 keeps the numbers at two digits, "Nom 11" to "Nom 20", so that text order
            // equals record order. With bare numbers "Nom 10" would sort before "Nom 2".
            t.setValue("NOMADRESS", "Nom " + std::to_string(k + 10));
            t.post();
        }
    }
    const std::string mdx = dir.filePath(QStringLiteral("vorandel.mdx")).toStdString();
    // Returns the order both peers agree on, or a message. The QVERIFY macros return without a
    // value and so cannot be used in a lambda that returns one; problems travel in the string and
    // surface in the caller's QCOMPARE.
    const auto walkBoth = [&] {
        const RunResult walk = tdbf({QStringLiteral("walk"), path, QStringLiteral("NOMADRESS")});
        const RunResult index = perl({QStringLiteral("index"), path, QStringLiteral("NOMADRESS")});
        if (walk.exitCode != 0 || index.exitCode != 0)
            return QStringLiteral("failed: ") + walk.describe() + index.describe();
        const QString order = describeOrder(recnos(walk.out));
        return order == describeOrder(recnos(index.out)) ? order : QStringLiteral("orders differ");
    };
    {
        dbase::MdxIndex idx;
        idx.open(mdx, 0x58, "NOMADRESS", 100);
        QCOMPARE(idx.depth(), 2);
        // Records 6 to 10 are the whole upper leaf after the split, so removing them empties it
        // while the lower leaf stays full.
        for (std::uint32_t r = 6; r <= 10; ++r)
            idx.remove("Nom " + std::to_string(r + 10), r);
        // Depth 2 must remain with one leaf left: the root is not replaced by its single child.
        QCOMPARE(idx.depth(), 2);
    }
    QCOMPARE(walkBoth(), QStringLiteral("1 2 3 4 5"));
    {
        dbase::MdxIndex idx;
        idx.open(mdx, 0x58, "NOMADRESS", 100);
        // Now the last leaf is emptied too, and the tree still has to report two levels.
        for (std::uint32_t r = 1; r <= 5; ++r)
            idx.remove("Nom " + std::to_string(r + 10), r);
        QCOMPARE(idx.depth(), 2);
    }
    // An empty string means that both peers succeeded and listed nothing; a failed run would have
    // returned text beginning with "failed: ".
    QCOMPARE(walkBoth(), QString());
    const RunResult app = tdbf({QStringLiteral("append"), path, QStringLiteral("Martin")});
    QVERIFY2(app.exitCode == 0, qPrintable(app.describe()));
    // The table still holds its ten records, so the new one is number 11, and it is the only key
    // in the index.
    QCOMPARE(walkBoth(), QStringLiteral("11"));
    dbase::MdxIndex idx;
    idx.open(mdx, 0x58, "NOMADRESS", 100);
    // Our own reader must see the same single entry in the tree that TDbf has just written to.
    QCOMPARE(idx.walk(), std::vector<std::uint32_t>{11});
}

QTEST_GUILESS_MAIN(PeersTest)
#include "test_peers.moc"
