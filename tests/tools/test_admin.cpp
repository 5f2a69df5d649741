// vorandel-admin end to end: the tables it makes, what it dumps, and every fault check must name.

#include "cardtable/card_field_defs.h"
#include "dbase/codepage.h"
#include "dbase/collation.h"
#include "dbase/table.h"
#include "demo_cards.h"
#include "demo_words.h"
#include "table_files.h"
#include "tool_runner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <map>

using namespace vorandel;
using namespace vorandel::testing;

namespace {

// The output ends its last line with a newline, so the split leaves one empty piece at the end:
// "a\nb\n" gives "a", "b", "". Only that piece is dropped; an empty line further up stays and
// counts. Empty output gives an empty list, not one blank line.
QStringList lines(const QByteArray& out) {
    QStringList l = QString::fromUtf8(out).split(QLatin1Char('\n'));
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

// The dump writes a card's fields in the order of cardFieldDefs(), so the position found here is
// also the index into a dumped line split at its tabs. The tests index with the result directly,
// so the name must be one of the card's fields; an unknown one gives -1.
int column(const char* name) {
    const auto& f = vorandel::cardFieldDefs();
    for (std::size_t i = 0; i < f.size(); ++i)
        if (f[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// The length goes along with the pointer because a string_view need not end in a NUL.
QSet<QString> asSet(std::span<const std::string_view> words) {
    QSet<QString> s;
    for (auto w : words)
        s.insert(QString::fromUtf8(w.data(), qsizetype(w.size())));
    return s;
}

QString tablePath(const QTemporaryDir& dir) {
    return dir.filePath(QStringLiteral("vorandel.dbf"));
}

// Makes a demo table in dir (failing the test if that fails).
bool makeDemo(const QTemporaryDir& dir, int n) {
    // A failure is printed and returned as false. It is the caller's QVERIFY around this call that
    // ends the test.
    const RunResult r = admin({QStringLiteral("demo"), dir.path(), QString::number(n)});
    if (r.exitCode != 0)
        qWarning().noquote() << r.describe();
    return r.exitCode == 0;
}

} // namespace

// Runs the command-line tool through admin() on tables in temporary folders and judges its exit
// code and what it writes. The damage tests start from a demo table, patch raw bytes at the
// offsets table_files.h works out, then run the tool again. Where the program itself has to agree,
// the same files are also opened with dbase::Table. A slot ending in _data supplies the rows for
// the slot of the same name without that ending.
class AdminTest : public QObject {
    Q_OBJECT
private slots:
    void usageErrors_data();
    void usageErrors();
    void createMakesAnEmptyConsistentTable();
    void createRefusesAnExistingTable();
    void demoHoldsRealisticCards();
    void demoIsDeterministic();
    void demoInBulkEqualsPostingEachCard();
    void dumpIsInIndexOrderAndEscaped();
    void checkNamesEachFault_data();
    void checkNamesEachFault();
    void checkOfTheIndexBeside_data();
    void checkOfTheIndexBeside();
    void reindexRepairsADamagedIndex();
    void checkRefusesWhatTheProgramRefuses_data();
    void checkRefusesWhatTheProgramRefuses();
    void specialFilesNeitherHangNorPass_data();
    void specialFilesNeitherHangNorPass();
    void dumpGoesOnPastAnUnreadableMemo();
    void readingCommandsChangeNoByte();
    void sharedFixturesPassCheck_data();
    void sharedFixturesPassCheck();
};

// A command line the tool can't accept gives exit code 2. The last row is well formed but names a
// folder that does not exist, which gives 1.
void AdminTest::usageErrors_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing") << QStringList{} << 2 << "Utilisation : vorandel-admin";
    QTest::newRow("no folder") << QStringList{"check"} << 2 << "dossier manquant";
    QTest::newRow("unknown") << QStringList{"pack", "x"} << 2 << "commande inconnue : « pack »";
    QTest::newRow("count missing") << QStringList{"demo", "x"} << 2 << "un nombre de fiches";
    // The count must be a number as a whole: "12a" is refused, not read as 12.
    QTest::newRow("bad count") << QStringList{"demo", "x", "12a"} << 2
                               << "nombre de fiches invalide : « 12a »";
    QTest::newRow("negative count")
        << QStringList{"demo", "x", "-5"} << 2 << "nombre de fiches invalide";
    QTest::newRow("extra argument") << QStringList{"dump", "x", "y"} << 2 << "trop d'arguments";
    QTest::newRow("missing folder")
        << QStringList{"check", "/nonexistent/vorandel"} << 1 << "n'existe pas";
}

void AdminTest::usageErrors() {
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const RunResult r = admin(args);
    QCOMPARE(r.exitCode, exitCode);
    // The expected message need only occur somewhere in stderr, so the rows hold just the part
    // that tells one error from another.
    QVERIFY2(QString::fromUtf8(r.err).contains(message), qPrintable(r.describe()));
    // Errors go to stderr alone, so whoever reads the standard output never takes an error text
    // for data.
    QVERIFY(r.out.isEmpty());
}

void AdminTest::createMakesAnEmptyConsistentTable() {
    QTemporaryDir dir;
    // Neither "nouveau" nor "dossier" exists yet, so create has to make the whole path.
    const QString folder = dir.filePath(QStringLiteral("nouveau/dossier"));
    const RunResult c = admin({QStringLiteral("create"), folder});
    QVERIFY2(c.exitCode == 0, qPrintable(c.describe()));
    for (const char* ext : {"dbf", "dbt", "mdx"})
        QVERIFY2(QFile::exists(folder + "/vorandel." + ext), ext);
    const RunResult check = admin({QStringLiteral("check"), folder});
    QVERIFY2(check.exitCode == 0, qPrintable(check.describe()));
    // The text stops at "dans", so what follows the key count is left open. The figures are in the
    // singular because French treats zero as singular.
    QVERIFY(QString::fromUtf8(check.out).contains(
        QStringLiteral("Table cohérente : 0 fiche dont 0 supprimée, 0 clé dans")));
    const RunResult dump = admin({QStringLiteral("dump"), folder});
    QCOMPARE(dump.exitCode, 0);
    QVERIFY(dump.out.isEmpty());

    // The engine opens the new table too: what the tool made must suit the program, not just the
    // tool's own check.
    dbase::Table t;
    t.open((folder + "/vorandel.dbf").toStdString(), vorandel::cardIndexTag);
    QCOMPARE(t.fields().size(), vorandel::cardFieldDefs().size());
    // Names are compared position by position, since column() relies on the table and
    // cardFieldDefs() having the same order.
    for (std::size_t i = 0; i < t.fields().size(); ++i)
        QCOMPARE(t.fields()[i].name, vorandel::cardFieldDefs()[i].name);
    // 0x58 is 88, the table's language driver. The key comparison in the dump test and the index
    // driver fault below use the same value.
    QCOMPARE(int(t.languageDriver()), 0x58);
}

void AdminTest::createRefusesAnExistingTable() {
    QTemporaryDir dir;
    QVERIFY(makeDemo(dir, 20));
    // The bytes are kept to show that the refusal comes before anything is written to the table;
    // an exit code of 1 alone would not prove that.
    const QByteArray before = readAll(tablePath(dir));
    const RunResult c = admin({QStringLiteral("create"), dir.path()});
    QCOMPARE(c.exitCode, 1);
    QVERIFY2(c.err.startsWith("vorandel-admin : "), qPrintable(c.describe()));
    QCOMPARE(readAll(tablePath(dir)), before);
    // demo creates a table as well, so it must refuse an existing one in the same way.
    const RunResult d = admin({QStringLiteral("demo"), dir.path(), QStringLiteral("5")});
    QCOMPARE(d.exitCode, 1);
    QCOMPARE(readAll(tablePath(dir)), before);
}

void AdminTest::demoHoldsRealisticCards() {
    QTemporaryDir dir;
    const int n = 400;
    QVERIFY(makeDemo(dir, n));
    const RunResult check = admin({QStringLiteral("check"), dir.path()});
    QVERIFY2(check.exitCode == 0, qPrintable(check.describe()));
    // check counts the records in the file, deleted ones included, so it reports all 400. The dump
    // below leaves deleted cards out and is shorter.
    QVERIFY(QString::fromUtf8(check.out).contains(
        QStringLiteral("Table cohérente : %1 fiches").arg(n)));

    const RunResult dump = admin({QStringLiteral("dump"), dir.path()});
    QCOMPARE(dump.exitCode, 0);
    const QStringList cards = lines(dump.out);
    // With 400 cards, the dump must have more than 360 and fewer than 400 lines: some cards are
    // deleted, but under a tenth.
    QVERIFY2(cards.size() < n && cards.size() > n * 9 / 10, "a few cards are deleted");

    const QSet<QString> categories = asSet(demo::categories());
    const QSet<QString> civil = asSet(demo::civilStates());
    QSet<QString> situations = asSet(demo::situations());
    QSet<QString> insurances = asSet(demo::insurances());
    // These two fields may be blank on a card, so the empty text counts as a valid value. Category
    // and civil state may not be blank.
    situations.insert(QString());
    insurances.insert(QString());
    std::map<QString, int> perCategory;
    bool apostrophe = false, accent = false, multiLineMemo = false;
    // Either empty or five pairs of digits joined by dots, such as 01.23.45.67.89; the second
    // digit can't be 0.
    const QRegularExpression phone(QStringLiteral("^(0[1-9](\\.\\d\\d){4})?$"));
    const QRegularExpression postal(QStringLiteral("^\\d{5}$"));
    for (const QString& line : cards) {
        const QStringList f = line.split(QLatin1Char('\t'));
        // A tab or line break left unescaped in a value would change the number of columns, so
        // this also guards the lookups by column() that follow.
        QCOMPARE(f.size(), qsizetype(vorandel::cardFieldDefs().size()));
        const QString surname = f[column("NOMADRESS")];
        QVERIFY(!surname.isEmpty());
        QVERIFY2(categories.contains(f[column("TYPEADRESS")]), qPrintable(line));
        QVERIFY2(civil.contains(f[column("CIVILDRESS")]), qPrintable(line));
        QVERIFY2(situations.contains(f[column("SITUATION")]), qPrintable(line));
        QVERIFY2(insurances.contains(f[column("ASSURANCE")]), qPrintable(line));
        for (const char* p : {"PHONADRESS", "PORTADRESS", "FAXADRESS"})
            QVERIFY2(phone.match(f[column(p)]).hasMatch(), qPrintable(f[column(p)]));
        QVERIFY2(postal.match(f[column("CODEADRESS")]).hasMatch(), qPrintable(line));
        ++perCategory[f[column("TYPEADRESS")]];
        apostrophe = apostrophe || surname.contains(QLatin1Char('\''));
        // The two encodings give the same bytes only for plain ASCII. "é" is one byte in Latin-1
        // and two in UTF-8, so a difference means the surname has a character outside ASCII.
        accent = accent || surname.toLatin1() != surname.toUtf8();
        // This looks for a backslash followed by the letter n, which is how the dump writes a line
        // break inside a memo.
        multiLineMemo = multiLineMemo || f[column("CONSULTS")].contains(QStringLiteral("\\n"));
    }
    QCOMPARE(perCategory.size(), std::size_t(12));
    // "Patients" must be strictly the largest category; a tie fails too.
    for (const auto& [name, count] : perCategory)
        if (name != QStringLiteral("Patients"))
            QVERIFY2(count < perCategory[QStringLiteral("Patients")], qPrintable(name));
    QVERIFY(apostrophe);
    QVERIFY(accent);
    QVERIFY(multiLineMemo);

    // Deleted cards stay in the file.
    const DbfLayout layout = dbfLayout(readAll(tablePath(dir)));
    // The header still counts all 400 records, though the dump showed fewer: deleting marks a card
    // and does not remove it.
    QCOMPARE(layout.records, std::uint32_t(n));
}

void AdminTest::demoIsDeterministic() {
    QTemporaryDir a, b;
    QVERIFY(makeDemo(a, 150));
    QVERIFY(makeDemo(b, 150));
    for (const char* ext : {"dbf", "dbt", "mdx"}) {
        QByteArray x = readAll(a.filePath(QStringLiteral("vorandel.") + ext));
        QByteArray y = readAll(b.filePath(QStringLiteral("vorandel.") + ext));
        QVERIFY(!x.isEmpty());
        QCOMPARE(x.size(), y.size());
        // Dates: DBF bytes 1-3; MDX creation (1-3) and update (44-46) dates.
        for (int i : {1, 2, 3}) {
            // The dates are zeroed in both copies, otherwise two runs on either side of midnight
            // would differ. For the index, 43 + i covers bytes 44 to 46.
            x[i] = y[i] = 0;
            if (QByteArray(ext) == "mdx")
                x[43 + i] = y[43 + i] = 0;
        }
        QVERIFY2(x == y, ext);
    }
}

// Builds the same 120 cards in two ways, through the tool's demo command and through
// appendDemoCards on an open table, then compares dumps and raw files.
void AdminTest::demoInBulkEqualsPostingEachCard() {
    QTemporaryDir bulk, posted;
    QVERIFY(makeDemo(bulk, 120));
    const std::string path = tablePath(posted).toStdString();
    dbase::Table::create(path, vorandel::cardFieldDefs(), vorandel::cardIndexTag);
    {
        dbase::Table t;
        t.open(path, vorandel::cardIndexTag);
        t.setFiltered(false);
        demo::appendDemoCards(t, 0, 120);
        // Closed before the tool is run on the same files.
        t.close();
    }
    const RunResult a = admin({QStringLiteral("dump"), bulk.path()});
    const RunResult b = admin({QStringLiteral("dump"), posted.path()});
    QCOMPARE(a.exitCode, 0);
    // The dump follows the index, so equal lines mean equal order as well as equal values. The
    // index files themselves are not compared byte for byte.
    QCOMPARE(lines(a.out), lines(b.out));
    QCOMPARE(admin({QStringLiteral("check"), posted.path()}).exitCode, 0);
    // Same record and memo bytes: the bulk writer stores what the engine's post stores.
    QByteArray x = readAll(tablePath(bulk)), y = readAll(tablePath(posted));
    // Bytes 1 to 3 hold the date of the last update. They are taken out of the comparison in both
    // copies, as they depend on the day.
    x.replace(1, 3, "\0\0\0");
    y.replace(1, 3, "\0\0\0");
    QVERIFY(x == y);
    QVERIFY(readAll(bulk.filePath(QStringLiteral("vorandel.dbt"))) ==
            readAll(posted.filePath(QStringLiteral("vorandel.dbt"))));
}

void AdminTest::dumpIsInIndexOrderAndEscaped() {
    QTemporaryDir dir;
    const std::string path = tablePath(dir).toStdString();
    dbase::Table::create(path, vorandel::cardFieldDefs(), vorandel::cardIndexTag);
    {
        dbase::Table t;
        t.open(path, vorandel::cardIndexTag);
        t.setFiltered(false);
        // The names come in groups that differ only by case or accent, such as Alvarez and
        // Àlvarez, because that is where a plain byte order and the language driver's order part
        // ways.
        const char* names[] = {"Lefèvre", "LEFEVRE", "lefèvre",  "D'ARTAGNAN", "Œuvrard", "Àlvarez",
                               "Alvarez", "ZOLA",    "d'Ornano", "Boël",       "Boel"};
        for (const char* name : names) {
            t.insert();
            t.setValue("NOMADRESS", name);
            // Holds what the dump must escape: a CR LF pair, a tab, a backslash and a bare LF.
            // Both kinds of line break are expected to come out as the same \n.
            t.setValue("REMADRESS", "ligne 1\r\nligne\t2\\fin\nsuite");
            // The length 3 is given because the value has a NUL in the middle; without it the
            // string would end after the first byte. The dump shows these bytes in hexadecimal, as
            // 1a00ff.
            t.setBytes(t.fieldIndex("PHOTADRESS"), std::string("\x1A\x00\xFF", 3));
            t.post();
        }
        t.close();
    }
    const RunResult dump = admin({QStringLiteral("dump"), dir.path()});
    QCOMPARE(dump.exitCode, 0);
    const QStringList cards = lines(dump.out);
    QCOMPARE(cards.size(), 11);
    std::string previous;
    for (const QString& line : cards) {
        const QStringList f = line.split(QLatin1Char('\t'));
        QCOMPARE(f[column("REMADRESS")], QStringLiteral("ligne 1\\nligne\\t2\\\\fin\\nsuite"));
        QCOMPARE(f[column("PHOTADRESS")], QStringLiteral("1a00ff"));
        // Rebuilds the index key from the dumped surname: CP1252 bytes padded with spaces to 100,
        // so "ZOLA" gets 96 spaces. Comparing neighbours with the engine's own compareKeys then
        // proves the order without a fixed list of expected lines.
        std::string key = *dbase::encodeCp1252(f[column("NOMADRESS")].toStdString());
        key.resize(100, ' ');
        // A padded key is never empty, so this is false only for the first line, which has no
        // predecessor.
        if (!previous.empty())
            QVERIFY2(dbase::compareKeys(0x58, previous, key) <= 0, qPrintable(line));
        previous = key;
    }
    // Lower case before upper case of a letter, accented forms after the bare letter.
    auto rowOf = [&](const char* surname) {
        // The pattern begins with a tab because the field before the surname was left blank. The
        // trailing .* is needed since a string list matches the pattern against the whole line.
        return cards.indexOf(QRegularExpression(QStringLiteral("^\\t%1\\t.*").arg(surname)));
    };
    // A surname that isn't found gives -1, which would pass as "before" the other; hence the test
    // for at least 0 ahead of the comparison.
    QVERIFY(rowOf("Alvarez") >= 0);
    QVERIFY(rowOf("Alvarez") < rowOf("Àlvarez"));
    QVERIFY(rowOf("lefèvre") >= 0);
    QVERIFY(rowOf("lefèvre") < rowOf("Lefèvre"));
}

void AdminTest::checkNamesEachFault_data() {
    using Damage = std::function<bool(const QTemporaryDir&)>;
    // A row carries the damage as a function, so the test can first prove the fresh table
    // consistent and only then apply it.
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<QString>("message");

    // Reads the table, works out its layout before any damage, lets f change the bytes and writes
    // them back. The result tells only whether the write worked. A patch that changed nothing
    // shows up later, when check still returns 0.
    auto patchDbf = [](std::function<void(QByteArray&, const DbfLayout&)> f) -> Damage {
        return [f](const QTemporaryDir& dir) {
            QByteArray b = readAll(tablePath(dir));
            f(b, dbfLayout(b));
            return writeAll(tablePath(dir), b);
        };
    };
    // Here f can report that it found nothing to damage. The file is then left alone and the test
    // fails at its QVERIFY on the damage.
    auto patchFile = [](const char* ext, std::function<bool(QByteArray&)> f) -> Damage {
        return [ext, f](const QTemporaryDir& dir) {
            const QString p = dir.filePath(QStringLiteral("vorandel.") + ext);
            QByteArray b = readAll(p);
            return f(b) && writeAll(p, b);
        };
    };
    // The record of the first card with a living-conditions memo, and that memo's reference.
    auto memoRef = [](const QByteArray& b, const DbfLayout& l, std::uint32_t skip, qsizetype* at) {
        // A memo reference is ten characters in the record holding a block number in decimal,
        // right-aligned with spaces. The offset includes the deletion mark, so it adds directly to
        // the start of the record.
        const int off = l.fieldOffset(b, "REMADRESS");
        for (std::uint32_t r = 1; r <= l.records; ++r) {
            const qsizetype p = l.recordStart(r) + off;
            // The && order matters: skip is counted down only at records that do have a memo. With
            // skip 0 the first such record is returned, with skip 1 the second.
            if (!b.mid(p, 10).trimmed().isEmpty() && b.mid(p, 10).trimmed().toLongLong() > 0 &&
                skip-- == 0) {
                *at = p;
                return true;
            }
        }
        return false;
    };

    // The count is the 32-bit number at byte 4 of the header. It goes from 60 to 61 while the file
    // keeps its 60 records.
    QTest::newRow("header count too high")
        << patchDbf([](QByteArray& b, const DbfLayout& l) { putLe32(b, 4, l.records + 1); })
        << "l'en-tête annonce 61 fiches mais le fichier n'en contient que 60";
    QTest::newRow("torn append") << patchDbf([](QByteArray& b, const DbfLayout& l) {
        // The last byte, the end-of-file mark, goes first so that the new bytes start on a record
        // boundary. A record's length plus 100 spaces then reads as one complete record, its mark
        // a space for "not deleted", and 100 bytes left over.
        b.chop(1);
        b.append(QByteArray(l.recordLength + 100, ' '));
    }) << "61 fiches complètes et 100 octets de plus, mais l'en-tête en annonce 60";
    // The first byte of a record is its deletion mark, a space or an asterisk.
    QTest::newRow("bad deletion mark")
        << patchDbf([](QByteArray& b, const DbfLayout& l) { b[l.recordStart(7)] = 'X'; })
        << "fiche 7 : marque de suppression invalide";
    QTest::newRow("memo past the end") << patchDbf([&](QByteArray& b, const DbfLayout& l) {
        qsizetype at = 0;
        // The replacement is ten characters long like the field, so the records after it do not
        // shift.
        if (memoRef(b, l, 0, &at))
            b.replace(at, 10, "    999999");
    }) << "champ REMADRESS : le bloc 999999 est au-delà de la fin du fichier mémo";
    QTest::newRow("shared memo blocks") << patchDbf([&](QByteArray& b, const DbfLayout& l) {
        qsizetype first = 0, second = 0;
        // The second memo's card now refers to the first memo's block, so two cards claim the same
        // blocks.
        if (memoRef(b, l, 0, &first) && memoRef(b, l, 1, &second))
            b.replace(second, 10, b.mid(first, 10));
    }) << "occupent les mêmes blocs";
    QTest::newRow("not a memo block") << Damage([&](const QTemporaryDir& dir) {
        const QByteArray dbf = readAll(tablePath(dir));
        qsizetype at = 0;
        if (!memoRef(dbf, dbfLayout(dbf), 0, &at))
            return false;
        const QString dbtPath = dir.filePath(QStringLiteral("vorandel.dbt"));
        QByteArray dbt = readAll(dbtPath);
        // Memo blocks are 512 bytes, so block 3 would start at byte 1536. Overwriting the first
        // four bytes destroys the header of the memo and leaves its text in place.
        dbt.replace(dbf.mid(at, 10).trimmed().toLongLong() * 512, 4, "XXXX");
        return writeAll(dbtPath, dbt);
    }) << "ne commence pas par un en-tête de mémo";
    QTest::newRow("memo next free block too low") << patchFile("dbt", [](QByteArray& b) {
        // The memo file starts with the number of the next free block. Set to 2, it lies below
        // blocks that the demo memos already use.
        putLe32(b, 0, 2);
        return true;
    }) << "déborde le prochain bloc libre";
    QTest::newRow("index entry of another record") << patchFile("mdx", [](QByteArray& b) {
        int len = 0;
        const qsizetype leaf = firstLeafOffset(b, &len);
        // A leaf has an 8-byte head, then entries of len bytes that start with a record number
        // followed by the key. Copying the second entry's number over the first leaves one record
        // listed twice and another not at all.
        putLe32(b, leaf + 8, le32(b, leaf + 8 + len));
        return leaf > 0;
    }) << "fois dans l'index";
    QTest::newRow("index key changed") << patchFile("mdx", [](QByteArray& b) {
        const qsizetype leaf = firstLeafOffset(b);
        // 12 is the 8-byte head of the leaf plus the 4-byte record number, so this changes the
        // first four letters of the first key.
        b.replace(leaf + 12, 4, "AAAA");
        return leaf > 0;
    }) << "de l'index ne correspond pas au nom";
    QTest::newRow("index out of order") << patchFile("mdx", [](QByteArray& b) {
        int len = 0;
        const qsizetype leaf = firstLeafOffset(b, &len);
        const std::uint32_t n = le32(b, leaf);
        // Swap the first two entries of different keys (record numbers go with their keys).
        for (std::uint32_t k = 0; k + 1 < n; ++k) {
            const qsizetype e = leaf + 8 + k * len;
            // Swapping entries with the same key would leave the keys in order and show no fault,
            // so the search goes on to the first pair that differs. If there is none, the damage
            // reports false.
            if (b.mid(e + 4, 100) != b.mid(e + len + 4, 100)) {
                const QByteArray first = b.mid(e, len);
                b.replace(e, len, b.mid(e + len, len));
                b.replace(e + len, len, first);
                return true;
            }
        }
        return false;
    }) << "alors qu'il devrait le précéder";
    QTest::newRow("index language driver") << patchFile("mdx", [](QByteArray& b) {
        // Byte 31 of the index file holds its language driver. 0x57 is 87, while the table has 88.
        b[31] = 0x57;
        return true;
    }) << "le pilote de langue de l'index (87) n'est pas celui de la table (88)";
    QTest::newRow("index loops") << patchFile("mdx", [](QByteArray& b) {
        // The number at byte 544 gives the block of the tag's header; times 512 it is a byte
        // offset. That header starts with the block number of the root and holds the entry length
        // at byte 18.
        const qsizetype tagHeader = qsizetype(le32(b, 544)) * 512;
        const std::uint32_t root = le32(b, tagHeader);
        const qsizetype node = qsizetype(root) * 512;
        const std::uint32_t n = le32(b, node);
        // In an inner node the last child pointer follows the n entries. Pointing it back at the
        // root makes a cycle, which check must notice instead of walking round it. This needs a
        // root that is not a leaf, hence the two index levels of the 60-card table.
        putLe32(b, node + 8 + n * le16(b, tagHeader + 18), root); // rightmost child = root
        return true;
    }) << "atteint deux fois";
    QTest::newRow("post cut off before its index update")
        << patchDbf([](QByteArray& b, const DbfLayout&) { b[14] = 1; }) << "interrompue";
    // The table's header still announces an index here, which makes its absence a fault. With the
    // announcement cleared it is only a remark, as the test of the index beside the table shows.
    QTest::newRow("index missing") << Damage([](const QTemporaryDir& dir) {
        return QFile::remove(dir.filePath(QStringLiteral("vorandel.mdx")));
    }) << "le fichier index manque";
}

void AdminTest::checkNamesEachFault() {
    using Damage = std::function<bool(const QTemporaryDir&)>;
    QFETCH(Damage, damage);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(makeDemo(dir, 60)); // two index levels, several memos
    // The fresh table must pass first, so that a fault named afterwards can only come from the
    // damage.
    const RunResult sound = admin({QStringLiteral("check"), dir.path()});
    QVERIFY2(sound.exitCode == 0, qPrintable(sound.describe()));
    QVERIFY(damage(dir));
    const RunResult r = admin({QStringLiteral("check"), dir.path()});
    QCOMPARE(r.exitCode, 1);
    // The faults are read from stdout: they are the result of check, not an error in running it.
    const QString out = QString::fromUtf8(r.out);
    QVERIFY2(out.contains(QStringLiteral("Table incohérente")), qPrintable(r.describe()));
    QVERIFY2(out.contains(message), qPrintable(r.describe()));
}

void AdminTest::checkOfTheIndexBeside_data() {
    using Change = std::function<void(QByteArray & dbf, const QTemporaryDir&)>;
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("line");
    // Bit 0 of header byte 28 announces the index. Only that bit is cleared, the others are kept.
    const auto unannounced = [](QByteArray& dbf) { dbf[28] = char(dbf[28] & ~1); };
    QTest::newRow("no index, none announced")
        << Change([=](QByteArray& dbf, const QTemporaryDir& dir) {
               unannounced(dbf);
               QFile::remove(dir.filePath(QStringLiteral("vorandel.mdx")));
           })
        << 0 << "Remarque : la table n'a pas d'index.";
    QTest::newRow("index not announced")
        << Change([=](QByteArray& dbf, const QTemporaryDir&) { unannounced(dbf); }) << 0
        << "Remarque : l'en-tête de la table n'annonce pas l'index présent.";
    QTest::newRow("no field of the tag") << Change([](QByteArray& dbf, const QTemporaryDir&) {
        // The first match in the file is the name in the field list, which comes before the
        // records. The new name is also nine letters, so no offset moves. The tag in the index
        // keeps the old name and no longer has a field to match.
        dbf.replace(dbf.indexOf("NOMADRESS"), 9, "NOMXDRESS");
    }) << 1 << "  - la table n'a pas de champ NOMADRESS.";
}

// What the check says of the index when the table's header does not go with it.
void AdminTest::checkOfTheIndexBeside() {
    using Change = std::function<void(QByteArray & dbf, const QTemporaryDir&)>;
    QFETCH(Change, change);
    QFETCH(int, exitCode);
    QFETCH(QString, line);
    QTemporaryDir dir;
    QVERIFY(makeDemo(dir, 5));
    QByteArray dbf = readAll(tablePath(dir));
    // The change works on the bytes in memory and may also remove files in the folder. The table
    // itself is written back only afterwards.
    change(dbf, dir);
    QVERIFY(writeAll(tablePath(dir), dbf));
    const RunResult r = admin({QStringLiteral("check"), dir.path()});
    QCOMPARE(r.exitCode, exitCode);
    // A whole line must be equal, unlike the substring tests elsewhere, so the two leading spaces
    // and the dash of a fault count as well.
    QVERIFY2(lines(r.out).contains(line), qPrintable(r.describe()));
}

void AdminTest::reindexRepairsADamagedIndex() {
    QTemporaryDir dir;
    QVERIFY(makeDemo(dir, 60));
    const QByteArray dumpBefore = admin({QStringLiteral("dump"), dir.path()}).out;
    const QString mdx = dir.filePath(QStringLiteral("vorandel.mdx"));
    QByteArray b = readAll(mdx);
    const qsizetype leaf = firstLeafOffset(b);
    b.replace(leaf + 12, 4, "ZZZZ");
    QVERIFY(writeAll(mdx, b));
    // Shows that the damage took hold; without this, a reindex that did nothing could pass.
    QCOMPARE(admin({QStringLiteral("check"), dir.path()}).exitCode, 1);

    const RunResult r = admin({QStringLiteral("reindex"), dir.path()});
    QVERIFY2(r.exitCode == 0, qPrintable(r.describe()));
    QVERIFY(QString::fromUtf8(r.out).contains(QStringLiteral("Index reconstruit")));
    QCOMPARE(admin({QStringLiteral("check"), dir.path()}).exitCode, 0);
    // The same lines in the same order mean that the rebuilt index sorts as the first one did and
    // that no card was lost.
    QCOMPARE(admin({QStringLiteral("dump"), dir.path()}).out, dumpBefore);
    // No old index may remain under the .ancien name once the new one is in place.
    QVERIFY(!QFile::exists(mdx + ".ancien"));

    QVERIFY(QFile::remove(mdx));
    // This time the index is gone altogether, and the argument is the table file instead of its
    // folder: both forms are accepted.
    QCOMPARE(admin({QStringLiteral("reindex"), tablePath(dir)}).exitCode, 0);
    QCOMPARE(admin({QStringLiteral("check"), dir.path()}).exitCode, 0);
}

void AdminTest::checkRefusesWhatTheProgramRefuses_data() {
    QTest::addColumn<int>("offset"); // in the table file
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message"); // the program's own refusal
    // The header takes 32 bytes and the descriptors of the 25 fields 32 bytes each, so the byte
    // ending the list is at 832. Adding or removing a card field changes this number.
    const int terminator = 32 + 25 * 32;
    QTest::newRow("end of the field list missing")
        << terminator << QByteArray(1, ' ') << "la liste des champs n'est pas terminée";
    // Byte 32 is the first of the first descriptor, where the field's name starts. The replacement
    // is a QByteArray with its own length, so the NUL really is written.
    QTest::newRow("NUL field name") << 32 << QByteArray(1, '\0') << "nom de champ incorrect";
    QTest::newRow("control byte in a field name")
        << 35 << QByteArray(1, '\x07') << "nom de champ incorrect dans le descripteur 1";
    QTest::newRow("encrypted") << 15 << QByteArray(1, '\x01') << "est une table chiffrée";
}

// check fails, with the program's own words, on every table the program refuses to open.
void AdminTest::checkRefusesWhatTheProgramRefuses() {
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(makeDemo(dir, 5));
    QByteArray b = readAll(tablePath(dir));
    b.replace(offset, bytes.size(), bytes);
    QVERIFY(writeAll(tablePath(dir), b));
    // The engine is tried first on the damaged table. Its refusal must contain the message that
    // check is then held to, so the two can't drift apart unnoticed.
    dbase::Table t;
    try {
        t.open(tablePath(dir).toStdString(), vorandel::cardIndexTag);
        QFAIL("the program opened it");
    } catch (const Error& e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(message), e.what());
    }
    const RunResult r = admin({QStringLiteral("check"), dir.path()});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(QString::fromUtf8(r.out).contains(message), qPrintable(r.describe()));
}

void AdminTest::specialFilesNeitherHangNorPass_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("file");    // replaced by a FIFO or a folder
    QTest::addColumn<QString>("kind");    // "fifo" or "folder"
    QTest::addColumn<QString>("message"); // on stdout (check) or stderr (dump)
    for (const char* command : {"check", "dump"}) {
        for (const char* file : {"vorandel.dbf", "vorandel.dbt", "vorandel.mdx"}) {
            // Skipped for dump, which can do without the index.
            if (QByteArray(command) == "dump" && QByteArray(file) == "vorandel.mdx")
                continue; // dump goes on in memory order without an index
            QTest::addRow("%s, %s is a FIFO", command, file) << command << file << "fifo"
                                                             << "ce n'est pas un fichier ordinaire";
            QTest::addRow("%s, %s is a folder", command, file) << command << file << "folder"
                                                               << "c'est un dossier";
        }
    }
}

void AdminTest::specialFilesNeitherHangNorPass() {
    QFETCH(QString, command);
    QFETCH(QString, file);
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(makeDemo(dir, 5));
    const QString path = dir.filePath(file);
    // The regular file has to go first, as neither mkdir nor mkfifo replaces an existing name.
    QVERIFY(QFile::remove(path));
    if (kind == "folder")
        QVERIFY(QDir(dir.path()).mkdir(file));
    else
        QCOMPARE(run(QStringLiteral("mkfifo"), {path}).exitCode, 0);
    // Opening a FIFO to read waits until someone writes to it, and here nobody does. The time
    // limit turns such a wait into a failed test instead of a stuck run.
    const RunResult r = admin({command, dir.path()}, 20000);
    QVERIFY2(!r.timedOut, "hung on the special file");
    QCOMPARE(r.exitCode, 1);
    // check reports on stdout and dump on stderr, so the two are joined and one set of tests
    // serves both commands.
    const QString said = QString::fromUtf8(r.out + r.err);
    QVERIFY2(said.contains(message), qPrintable(r.describe()));
    QVERIFY2(said.contains(path), qPrintable(r.describe()));
    // The standard library's own exception text starts with "filesystem error"; the user must get
    // the tool's French message instead.
    QVERIFY2(!said.contains("filesystem"), qPrintable(r.describe()));
}

// A damaged memo is reported on its card; every other card and value is still written.
void AdminTest::dumpGoesOnPastAnUnreadableMemo() {
    QTemporaryDir dir;
    QVERIFY(makeDemo(dir, 30));
    const RunResult sound = admin({QStringLiteral("dump"), dir.path()});
    QCOMPARE(sound.exitCode, 0);
    QByteArray b = readAll(tablePath(dir));
    const DbfLayout l = dbfLayout(b);
    const int off = l.fieldOffset(b, "REMADRESS");
    std::uint32_t damaged = 0;
    // Record numbers start at 1, so 0 can stand for "none found yet" and also ends the loop at the
    // first hit. A blank reference converts to 0 and is passed over.
    for (std::uint32_t r = 1; r <= l.records && !damaged; ++r)
        if (b.mid(l.recordStart(r) + off, 10).trimmed().toLongLong() > 0)
            damaged = r;
    QVERIFY(damaged > 0);
    b.replace(l.recordStart(damaged) + off, 10, "    999999");
    QVERIFY(writeAll(tablePath(dir), b));

    const RunResult r = admin({QStringLiteral("dump"), dir.path()});
    QCOMPARE(r.exitCode, 1);
    const QStringList before = lines(sound.out);
    const QStringList after = lines(r.out);
    // The card with the bad memo is still written, so the number of lines stays the same.
    QCOMPARE(after.size(), before.size());
    int changed = 0;
    for (int i = 0; i < after.size(); ++i) {
        if (after[i] == before[i])
            continue;
        ++changed;
        QStringList expected = before[i].split(QLatin1Char('\t'));
        // The expected line is the old one with this single column replaced, so a change to
        // another value on the card fails as well.
        expected[column("REMADRESS")] = QStringLiteral("[illisible]");
        QCOMPARE(after[i].split(QLatin1Char('\t')), expected);
    }
    // Exactly one line may differ. This relies on the damaged card being a live one, since a
    // deleted card is not dumped.
    QCOMPARE(changed, 1);
    const QString err = QString::fromUtf8(r.err);
    QVERIFY2(err.contains(QStringLiteral("fiche %1, champ REMADRESS").arg(damaged)),
             qPrintable(r.describe()));
    QVERIFY2(err.contains(QStringLiteral("le bloc 999999 est au-delà de la fin du fichier")),
             qPrintable(r.describe()));
}

// dump and check open the files read-only: a table that a writable open would repair keeps
// every byte; repair then makes the repairs.
void AdminTest::readingCommandsChangeNoByte() {
    QTemporaryDir dir;
    QVERIFY(makeDemo(dir, 40));
    const QByteArray soundDump = admin({QStringLiteral("dump"), dir.path()}).out;
    QByteArray dbf = readAll(tablePath(dir));
    // The layout is taken before the damage, so l.records stays 40 when the header is set to 37.
    const DbfLayout l = dbfLayout(dbf);
    dbf[14] = 1;                                     // a post cut off before its index update
    putLe32(dbf, 4, l.records - 3);                  // a count written late
    dbf.chop(1);                                     // the end-of-file mark
    // Half a record can't be counted as a complete one, so the file size still gives 40 cards.
    dbf.append(QByteArray(l.recordLength / 2, 'x')); // and a torn append
    QVERIFY(writeAll(tablePath(dir), dbf));
    const QString dbtPath = dir.filePath(QStringLiteral("vorandel.dbt"));
    QVERIFY(writeAll(dbtPath, readAll(dbtPath) + QByteArray(700, 'y'))); // memo past next-free
    // Maps file names to contents, so a file added to or removed from the folder shows up as well
    // as a changed byte.
    const auto snapshot = [&] {
        std::map<QString, QByteArray> files;
        for (const QString& n : QDir(dir.path()).entryList(QDir::Files))
            files[n] = readAll(dir.filePath(n));
        return files;
    };
    const auto before = snapshot();
    const RunResult dump = admin({QStringLiteral("dump"), dir.path()});
    QCOMPARE(dump.exitCode, 0);
    QCOMPARE(dump.out, soundDump); // all of them, by the file size
    const RunResult check = admin({QStringLiteral("check"), dir.path()});
    // check must report the damage and still leave it as it is.
    QCOMPARE(check.exitCode, 1);
    QVERIFY(snapshot() == before);

    const RunResult repair = admin({QStringLiteral("repair"), dir.path()});
    QVERIFY2(repair.exitCode == 0, qPrintable(repair.describe()));
    QVERIFY(QString::fromUtf8(repair.out).contains(QStringLiteral("Table cohérente")));
    // The repair may drop only the torn ends: the cards dumped are those from before the damage.
    QCOMPARE(admin({QStringLiteral("dump"), dir.path()}).out, soundDump);
}

// The folder comes from a macro that must expand to a string literal, as QStringLiteral requires.
QString tdbfFixtures() {
    return QStringLiteral(VORANDEL_SHARED_FIXTURES) + "/tdbf-fpc/";
}

void AdminTest::sharedFixturesPassCheck_data() {
    QTest::addColumn<QString>("name");
    // Every dBase IV table with a production index that TDbf wrote.
    const QStringList indexes =
        QDir(tdbfFixtures()).entryList({QStringLiteral("*.mdx")}, QDir::Files, QDir::Name);
    for (const QString& mdx : indexes)
        QTest::newRow(qPrintable(mdx)) << QFileInfo(mdx).completeBaseName();
    // The row with an empty name gives the test function something to run, so it can skip with a
    // reason.
    if (indexes.isEmpty())
        QTest::newRow("no fixtures") << QString();
}

void AdminTest::sharedFixturesPassCheck() {
    QFETCH(QString, name);
    if (name.isEmpty())
        QSKIP("the shared dBase fixtures are not here");
    QTemporaryDir dir;
    // The three files are needed together; a fixture without its memo file fails at the copy.
    for (const char* ext : {".dbf", ".dbt", ".mdx"}) {
        const QString copy = dir.filePath(name + ext);
        QVERIFY(QFile::copy(tdbfFixtures() + name + ext, copy));
        // A copy takes over the permissions of its source, so a read-only fixture would otherwise
        // give a read-only table.
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    }
    const std::uint32_t records = dbfLayout(readAll(dir.filePath(name + ".dbf"))).records;
    QVERIFY(records > 0);
    // The path of the table is passed, not the folder, because a fixture is not called
    // vorandel.dbf.
    const RunResult r = admin({QStringLiteral("check"), dir.filePath(name + ".dbf")});
    QVERIFY2(r.exitCode == 0, qPrintable(r.describe()));
    QVERIFY2(QString::fromUtf8(r.out).contains(
                 QStringLiteral("Table cohérente : %1 fiches").arg(records)),
             qPrintable(r.describe()));
}

// Runs without a GUI application object, so no display is needed. The .moc include below it is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(AdminTest)
#include "test_admin.moc"
