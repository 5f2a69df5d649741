// The Paradox reader over small tables written with pxlib: field names in any case, extra
// fields, Windows-1252 text, the open failures and where vorandel.db is looked for.

#include "cities/cities_table_file.h"
#include "cities/paradox_table.h"

#include "cities_fixture.h"
#include "test_main.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace vorandel::reference;
using testing::errorOf;

class TestParadoxTable : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    QString smallTable() {
        const QString path = dir_.filePath(QStringLiteral("small.db"));
        testing::writeParadox(path,
                              {QStringLiteral("numero"), QStringLiteral("ville"),
                               QStringLiteral("#habitants"), QStringLiteral("codePostal")},
                              {{"1", "Saint-Étienne", "171000", "42000"},
                               {"2", "Bœurs-en-Othe", "", "89770"},
                               {"3", "Ajaccio  ", "-5", "20000"},
                               {"4", "", "0", ""}});
        return path;
    }

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    // Written with pxlib, read back through our reader: names as stored, matched in any case;
    // text decoded from Windows-1252; trailing blanks dropped; numbers as decimal text.
    void roundTrip() {
        const ParadoxTable table(smallTable());
        QCOMPARE(table.recordCount(), 4);
        QCOMPARE(table.fieldCount(), 4);
        QCOMPARE(table.codePage(), 1252);
        QCOMPARE(table.fieldName(1), QStringLiteral("ville"));
        QCOMPARE(table.fieldIndex(QStringLiteral("VILLE")), 1);
        QCOMPARE(table.fieldIndex(QStringLiteral("CODEPOSTAL")), 3);
        QCOMPARE(table.fieldIndex(QStringLiteral("CODE")), -1);

        QCOMPARE(table.text(0, 1), QStringLiteral("Saint-Étienne"));
        QCOMPARE(table.text(1, 1), QStringLiteral("Bœurs-en-Othe"));
        QCOMPARE(table.text(2, 1), QStringLiteral("Ajaccio"));
        QCOMPARE(table.text(2, 3), QStringLiteral("20000"));
        QCOMPARE(table.text(3, 1), QString());
        QCOMPARE(table.text(0, 2), QStringLiteral("171000"));
        QCOMPARE(table.text(1, 2), QString()); // no value
        QCOMPARE(table.text(2, 2), QStringLiteral("-5"));
        QCOMPARE(table.text(3, 2), QStringLiteral("0"));

        // The writers get the stored bytes: "œ" is 0x9C, "É" 0xC9.
        std::string bytes;
        table.appendCp1252(1, 1, bytes);
        table.appendCp1252(0, 1, bytes);
        QCOMPARE(QByteArray::fromStdString(bytes), QByteArray("B\x9C"
                                                              "urs-en-OtheSaint-\xC9tienne"));
    }

    // Opening reads the header only; a record is read when asked for, once for all its fields.
    void recordsReadOnDemand() {
        const ParadoxTable table(smallTable());
        QCOMPARE(table.recordReads(), 0);
        table.text(2, 1);
        table.text(2, 3);
        QCOMPARE(table.recordReads(), 1);
        table.text(0, 1);
        QCOMPARE(table.recordReads(), 2);
    }

    void recordOutOfRange() {
        const ParadoxTable table(smallTable());
        QVERIFY(errorOf([&] { table.text(4, 1); }).startsWith("Enregistrement illisible"));
        QVERIFY(errorOf([&] { table.text(-1, 1); }).startsWith("Enregistrement illisible"));
    }

    void openFailures_data() {
        QTest::addColumn<QByteArray>("content"); // "<none>": no file; "<dir>": a folder
        QTest::addColumn<QString>("error");
        QByteArray dbase(512, '\0');
        dbase[0] = 0x03; // a dBase III table header
        dbase[8] = char(0x41);
        QByteArray index(0x800, '\0'); // a Paradox primary index (.px), not a table
        index[0] = 11;
        index[2] = 0x00;
        index[3] = 0x08;
        index[4] = 1;
        index[5] = 2;
        index[0x21] = 1;
        index[0x39] = 12;
        QTest::newRow("missing") << QByteArray("<none>") << "Cannot open file";
        QTest::newRow("folder") << QByteArray("<dir>") << "Cannot open file";
        QTest::newRow("empty file") << QByteArray() << "Unsupported file format";
        QTest::newRow("text") << QByteArray(300, 'x') << "Unsupported file format";
        QTest::newRow("dBase table") << dbase << "Unsupported file format";
        QTest::newRow("Paradox index") << index << "Unsupported file format";
    }
    void openFailures() {
        QFETCH(QByteArray, content);
        QFETCH(QString, error);
        const QString path =
            dir_.filePath(QStringLiteral("bad-%1.db").arg(QTest::currentDataTag()));
        if (content == "<dir>")
            QVERIFY(QDir().mkpath(path));
        else if (content != "<none>")
            testing::writeFile(path, content);
        QCOMPARE(errorOf([&] { ParadoxTable table(path); }), error);
    }

    // A table cut short: its lost records are not handed out as data.
    void truncatedTable() {
        QList<QStringList> rows;
        for (int i = 0; i < 200; ++i)
            rows.append({QString::number(i), QStringLiteral("Ville %1").arg(i), "", "10000"});
        const QString path = dir_.filePath(QStringLiteral("cut.db"));
        testing::writeParadox(path, {"numero", "ville", "#habitants", "codepostal"}, rows);
        const QByteArray whole = testing::readFile(path);
        for (const qsizetype size : {qsizetype(0x800), whole.size() - 100}) {
            testing::writeFile(path, whole.left(size));
            QCOMPARE(errorOf([&] { ParadoxTable table(path); }),
                     QStringLiteral("Unsupported file format"));
        }
    }

    void candidatesInOrder() {
        const QStringList places =
            citiesTableCandidates(QStringLiteral("/data"), QStringLiteral("/opt/vorandel/bin"),
                                  QStringLiteral("/opt/vorandel/share/vorandel/"));
        QCOMPARE(places, QStringList({QStringLiteral("/data/vorandel.db"),
                                      QStringLiteral("/opt/vorandel/bin/vorandel.db"),
                                      QStringLiteral("/opt/vorandel/share/vorandel/vorandel.db")}));
        QCOMPARE(citiesTableCandidates(QStringLiteral("/a"), QStringLiteral("/a"),
                                       QStringLiteral("/share/vorandel/"))
                     .size(),
                 2);
    }

    // The current directory's table first; a missing one falls back to the delivered copy; a
    // broken one is reported rather than passed over; none at all: "Cannot open file".
    void lookup() {
        const QString good = smallTable();
        const QString missing = dir_.filePath(QStringLiteral("nowhere/vorandel.db"));
        const QString broken = dir_.filePath(QStringLiteral("broken.db"));
        testing::writeFile(broken, QByteArray(300, 'x'));

        QCOMPARE(openCitiesTable({missing, good})->path(), good);
        QCOMPARE(openCitiesTable({good, missing})->path(), good);
        QCOMPARE(errorOf([&] {
                     openCitiesTable({broken, good});
                 }),
                 QStringLiteral("Unsupported file format"));
        QCOMPARE(errorOf([&] {
                     openCitiesTable({missing, missing + "2"});
                 }),
                 QStringLiteral("Cannot open file"));
        QCOMPARE(errorOf([&] { openCitiesTable({}); }), QStringLiteral("Cannot open file"));
    }

    // Nothing writes: a write-protected table opens and reads.
    void readOnlyFileOpens() {
        const QString path = dir_.filePath(QStringLiteral("readonly.db"));
        QFile::copy(smallTable(), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        const QByteArray before = testing::readFile(path);
        {
            const ParadoxTable table(path);
            QCOMPARE(table.text(0, 1), QStringLiteral("Saint-Étienne"));
            QCOMPARE(table.text(3, 3), QString());
        }
        QCOMPARE(testing::readFile(path), before);
    }
};

VORANDEL_TEST_MAIN(TestParadoxTable)

#include "test_paradox_table.moc"
