// kill -9 at random moments of backup, restore and purge: afterwards the data folder opens as
// the program opens it, with every card of the old state or of the new one, `check` passes, and
// the backup folders hold only whole, verified backups.

#include "backup_fixture.h"
#include "cardtable/card_schema.h"
#include "dbase/table_hold.h"
#include "dbase/table_replace.h"
#include "table_files.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>
#include <thread>

#include <unistd.h>

namespace dbase = vorandel::dbase;
namespace demo = vorandel::demo;
using namespace vorandel::testing;

namespace {

constexpr std::uint64_t kCards = 1500;
constexpr int kKills = 10;

std::uint32_t physicalRecords(const QString& dataDir) {
    return dbfLayout(readAll(tableIn(dataDir))).records;
}

} // namespace

class BackupCrashTest : public QObject {
    Q_OBJECT
private slots:
    void killedAtAnyMomentLeavesOneWholeState_data();
    void killedAtAnyMomentLeavesOneWholeState();
    void cutReplacementIsFinishedOrDropped_data();
    void cutReplacementIsFinishedOrDropped();
    void openingDuringAReplacementFindsNoStaleTable_data();
    void openingDuringAReplacementFindsNoStaleTable();
};

void BackupCrashTest::killedAtAnyMomentLeavesOneWholeState_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("backup") << "backup";
    QTest::newRow("restore") << "restore";
    QTest::newRow("purge") << "purge";
}

void BackupCrashTest::killedAtAnyMomentLeavesOneWholeState() {
    QFETCH(QString, command);
    QTemporaryDir tmp;
    const QString master = makeDemoFolder(tmp.filePath("master"), kCards);
    const QString other = makeDemoFolder(tmp.filePath("other"), kCards / 2);
    const QString bk = tmp.filePath("bk");
    QCOMPARE(admin({"backup", other, bk}).exitCode, 0);
    const QString backupB = QDir(bk).filePath(backupNames(bk)[0]);
    const QString data = tmp.filePath("data");
    const QString dest = tmp.filePath("dest");
    const QByteArray dumpA = dumpOf(master);
    const QByteArray dumpB = command == "restore" ? dumpOf(other) : dumpA;
    const std::uint32_t recordsA = physicalRecords(master);

    auto reset = [&] {
        QDir(data).removeRecursively();
        QDir(dest).removeRecursively();
        return copyFolder(master, data) && admin({"backup", data, dest}).exitCode == 0;
    };
    QStringList args{command};
    if (command == "backup")
        args << "--keep"
             << "2" << data << dest;
    else if (command == "restore")
        args << backupB << data;
    else
        args << data;

    // How long the command runs uncut, to spread the kills over it.
    QVERIFY(reset());
    QElapsedTimer clock;
    clock.start();
    const RunResult whole = admin(args);
    QVERIFY2(whole.exitCode == 0, qPrintable(whole.describe()));
    const int span = int(clock.elapsed() * 11 / 10) + 1;

    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    int oldSeen = 0;
    int newSeen = 0;
    for (int round = 0; round < kKills; ++round) {
        QVERIFY(reset());
        const QStringList earlier = backupNames(dest);
        QProcess p;
        p.start(adminProgram(), args);
        QVERIFY(p.waitForStarted(10000));
        QTest::qSleep(int(random.bounded(quint32(span))));
        p.kill();
        QVERIFY(p.waitForFinished(10000));
        const QString where =
            QStringLiteral("%1, seed %2, round %3: ").arg(command).arg(seed).arg(round);

        // As the program opens it: for writing.
        try {
            dbase::Table t;
            t.open(tableIn(data).toStdString(), vorandel::cardIndexTag);
        } catch (const std::exception& e) {
            QFAIL(qPrintable(where + "the table does not open: " + QString::fromUtf8(e.what())));
        }
        const RunResult check = admin({"check", data});
        QVERIFY2(check.exitCode == 0, qPrintable(where + check.describe()));
        const QByteArray cards = dumpOf(data);
        QVERIFY2(cards == dumpA || cards == dumpB, qPrintable(where + "cards of neither state"));
        // A backup leaves the table as it was: its new state is a new backup folder.
        const bool isNew = command == "purge"     ? physicalRecords(data) != recordsA
                           : command == "restore" ? cards == dumpB
                                                  : backupNames(dest).size() > earlier.size();
        (isNew ? newSeen : oldSeen) += 1;

        const QString kept = QDir(data).filePath("Sauvegardes");
        for (const QString& folder : {dest, kept}) {
            const QString bad = unsoundBackup(folder);
            QVERIFY2(bad.isEmpty(), qPrintable(where + bad));
        }
        for (const QString& name : earlier)
            QVERIFY2(backupNames(dest).contains(name), qPrintable(where + name + " was removed"));
    }
    qInfo("%s: %d kills (seed %u), old state %d, new state %d, no card lost", qPrintable(command),
          kKills, seed, oldSeen, newSeen);
}

void BackupCrashTest::cutReplacementIsFinishedOrDropped_data() {
    QTest::addColumn<bool>("committed"); // the journal is in the staging folder
    QTest::addColumn<int>("moved");      // files already renamed into place
    QTest::newRow("staged, not committed") << false << 0;
    QTest::newRow("committed, nothing moved") << true << 0;
    QTest::newRow("committed, memo file moved") << true << 1;
    QTest::newRow("committed, memo file and index moved") << true << 2;
    QTest::newRow("committed, all moved, journal left") << true << 3;
}

// Every moment a kill can leave a replacement in, built by hand: the next opening for writing
// finishes a committed one, and a reading open refuses to read the mixed set meanwhile.
void BackupCrashTest::cutReplacementIsFinishedOrDropped() {
    QFETCH(bool, committed);
    QFETCH(int, moved);
    QTemporaryDir tmp;
    const QString data = makeDemoFolder(tmp.filePath("data"), 300);
    const QString other = makeDemoFolder(tmp.filePath("other"), 120);
    const QByteArray oldCards = dumpOf(data);
    const QByteArray newCards = dumpOf(other);
    const QString staging =
        QString::fromStdString(dbase::prepareStaging(tableIn(data).toStdString()));
    const QStringList order{"vorandel.dbt", "vorandel.mdx", "vorandel.dbf"};
    for (const QString& name : order)
        QVERIFY(QFile::copy(QDir(other).filePath(name), QDir(staging).filePath(name)));
    if (committed)
        QVERIFY(writeAll(QDir(staging).filePath("journal"),
                         "deplacer\tvorandel.dbt\ndeplacer\tvorandel.mdx\n"
                         "deplacer\tvorandel.dbf\nfin\n"));
    for (int i = 0; i < moved; ++i) {
        QFile::remove(QDir(data).filePath(order[i]));
        QVERIFY(QFile::rename(QDir(staging).filePath(order[i]), QDir(data).filePath(order[i])));
    }

    if (committed) {
        dbase::Table reader;
        QVERIFY_THROWS_EXCEPTION(vorandel::Error,
                                 reader.open(tableIn(data).toStdString(), vorandel::cardIndexTag,
                                             dbase::Access::ReadOnly));
    }
    {
        dbase::Table t;
        t.open(tableIn(data).toStdString(), vorandel::cardIndexTag);
    }
    QCOMPARE(dumpOf(data), committed ? newCards : oldCards);
    const RunResult check = admin({"check", data});
    QVERIFY2(check.exitCode == 0, qPrintable(check.describe()));
    QCOMPARE(QFileInfo::exists(staging), !committed); // an unfinished staging stays until
                                                      // the next replacement clears it
}

void BackupCrashTest::openingDuringAReplacementFindsNoStaleTable_data() {
    QTest::addColumn<bool>("linked"); // the table file has a hard link elsewhere (a snapshot)
    QTest::newRow("the only name of the file, a late opener waiting") << false;
    QTest::newRow("a snapshot's hard link: left whole") << true;
}

// The program started while a purge or a restore holds the table: it opened the old file and
// waits for the lock. Once the set is replaced it must not go on writing into that old file,
// which the folder no longer shows (its cards would be lost).
void BackupCrashTest::openingDuringAReplacementFindsNoStaleTable() {
    QFETCH(bool, linked);
    QTemporaryDir tmp;
    const QString data = makeDemoFolder(tmp.filePath("data"), 200);
    const QString other = makeDemoFolder(tmp.filePath("other"), 80);
    const QString snapshot = tmp.filePath("instantane.dbf");
    if (linked)
        QVERIFY(::link(QFile::encodeName(tableIn(data)).constData(),
                       QFile::encodeName(snapshot).constData()) == 0);
    const QByteArray oldDbf = readAll(tableIn(data));
    const std::string dbf = tableIn(data).toStdString();
    std::optional<dbase::TableHold> hold(std::in_place, dbf, dbase::TableHold::Kind::Exclusive);

    std::string lateError;
    std::optional<std::thread> late;
    if (!linked)
        late.emplace([&] {
            try {
                dbase::Table t;
                t.open(dbf, vorandel::cardIndexTag);
                demo::appendDemoCards(t, 7000, 1);
            } catch (const std::exception& e) {
                lateError = e.what();
            }
        });
    QTest::qSleep(300); // the late opener is now waiting for the write lock
    const QString staging = QString::fromStdString(dbase::prepareStaging(dbf));
    const std::vector<std::string> names{"vorandel.dbf", "vorandel.dbt", "vorandel.mdx"};
    for (const std::string& name : names)
        QVERIFY(QFile::copy(QDir(other).filePath(QString::fromStdString(name)),
                            QDir(staging).filePath(QString::fromStdString(name))));
    dbase::replaceTableFiles(dbf, names);
    hold->retire();
    hold.reset();
    if (late)
        late->join();

    if (linked)
        QCOMPARE(readAll(snapshot), oldDbf); // not ours to empty
    else
        QVERIFY2(!lateError.empty(), "the late opener wrote into a file the folder no longer has");
    QCOMPARE(dumpOf(data), dumpOf(other));
    QCOMPARE(admin({"check", data}).exitCode, 0);
}

QTEST_GUILESS_MAIN(BackupCrashTest)
#include "test_backup_crash.moc"
