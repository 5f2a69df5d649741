// vorandel-admin backup, restore and purge: consistent copies of a table in use, what a damaged
// table, a full disk or a table open elsewhere leave, the rotation, and the purged table as
// independent dBase readers see it.

#include "backup_fixture.h"
#include "cardtable/card_schema.h"
#include "table_files.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <signal.h>
#include <sys/resource.h>

namespace dbase = vorandel::dbase;
namespace demo = vorandel::demo;
using namespace vorandel::testing;

namespace {

// Physical records in the demo table, deleted ones included: the concurrent-writer test expects
// exactly kCards + 300 records after 300 appends.
constexpr std::uint64_t kCards = 400;

// Lowercase hex, the form in which the manifest writes its sums. The tests search for this text in
// the manifest and also replace it there, so the case matters.
QString sha256(const QString& path) {
    return QString::fromLatin1(
        QCryptographicHash::hash(readAll(path), QCryptographicHash::Sha256).toHex());
}

// Snapshot of one folder by file name and content; two snapshots are equal only if no file was
// added, removed or altered. QDir::Files leaves out subfolders and hidden names, so a backup
// folder such as Sauvegardes inside the data folder is not part of the comparison.
QMap<QString, QByteArray> filesOf(const QString& dir) {
    QMap<QString, QByteArray> m;
    for (const QFileInfo& f : QDir(dir).entryInfoList(QDir::Files))
        m[f.fileName()] = readAll(f.filePath());
    return m;
}

// vorandel-admin with a ceiling on the size of any file it writes: a full disk, as the copy
// meets it (a write refused part-way).
RunResult adminWithFileLimit(const QStringList& args, qint64 limit) {
    QProcess p;
    // The modifier runs in the child between fork and exec, so the limit binds vorandel-admin and
    // not the test process. Both the limit and the ignored signal survive exec. Without SIG_IGN
    // the kernel would kill the program with SIGXFSZ at the limit; with it, the write fails with
    // an error the program has to handle.
    p.setChildProcessModifier([limit] {
        struct rlimit r {};
        r.rlim_cur = r.rlim_max = static_cast<rlim_t>(limit);
        ::setrlimit(RLIMIT_FSIZE, &r);
        ::signal(SIGXFSZ, SIG_IGN);
    });
    p.start(adminProgram(), args);
    RunResult r;
    // A program that does not start or finish in time yields the RunResult as constructed, with no
    // output in it.
    if (!p.waitForStarted(10000) || !p.waitForFinished(120000))
        return r;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    // A crash becomes -1, so a test that expects exit code 1 tells an orderly refusal from a
    // program that died.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}

// Count taken from the table's layout, where records marked deleted still count until a purge
// removes them. It is therefore at least the number of live cards.
std::uint32_t physicalRecords(const QString& dataDir) {
    return dbfLayout(readAll(tableIn(dataDir))).records;
}

} // namespace

// Each test works in a temporary folder of its own, so none depends on the order of the slots.
// Most run vorandel-admin as a separate process and judge it by its exit code, its French messages
// and the files it leaves. A slot ending in _data supplies the rows for the test of the same name,
// which then runs once per row.
class BackupTest : public QObject {
    Q_OBJECT
private slots:
    void backupIsWholeAndNamed();
    void backupOfATableInUseIsConsistent_data();
    void backupOfATableInUseIsConsistent();
    void damagedTableIsNotBackedUp_data();
    void damagedTableIsNotBackedUp();
    void fullDiskLeavesNothingHalfWritten_data();
    void fullDiskLeavesNothingHalfWritten();
    void keepRemovesOnlyOurOldestBackups_data();
    void keepRemovesOnlyOurOldestBackups();
    void restorePutsTheBackupBackAndKeepsTheOldTable();
    void restoreRefusesABadBackup_data();
    void restoreRefusesABadBackup();
    void restoreAndPurgeRefuseATableOpenElsewhere_data();
    void restoreAndPurgeRefuseATableOpenElsewhere();
    void listShowsDatesAndCards();
    void purgeKeepsEveryLiveCardByteForByte();
    void purgeWithNothingDeletedChangesNothing();
    void peersReadThePurgedTable();
    void systemdUnitsVerify();
};

// Makes one backup and compares it with its source: folder name, three data files, manifest, and
// the program's own check on the result.
void BackupTest::backupIsWholeAndNamed() {
    QTemporaryDir tmp;
    const QString data = makeDemoFolder(tmp.filePath("data"), kCards);
    const QString dest = tmp.filePath("dest");
    const RunResult r = admin({"backup", data, dest});
    QVERIFY2(r.exitCode == 0, qPrintable(r.describe()));
    const QStringList names = backupNames(dest);
    QCOMPARE(names.size(), 1);
    QVERIFY2(QRegularExpression("^Vorandel-\\d{8}-\\d{6}$").match(names[0]).hasMatch(),
             qPrintable(names[0]));
    const QString folder = QDir(dest).filePath(names[0]);
    // The names of the program's own backup, byte for byte the source files.
    QCOMPARE(readAll(QDir(folder).filePath("Vorandel.dbf")), readAll(tableIn(data)));
    // The source files have lowercase names while the backup capitalises them, so on a
    // case-sensitive file system each side must be read under its own spelling.
    QCOMPARE(readAll(QDir(folder).filePath("Vorandel.dbt")),
             readAll(QDir(data).filePath("vorandel.dbt")));
    QCOMPARE(readAll(QDir(folder).filePath("Vorandel.mdx")),
             readAll(QDir(data).filePath("vorandel.mdx")));
    const QString manifest = QString::fromUtf8(readAll(QDir(folder).filePath("manifeste.txt")));
    // A manifest line is the word fichier, the name inside the backup, the size in bytes and the
    // SHA-256, separated by single spaces. Size and sum are computed here from the source table,
    // not from the copy.
    QVERIFY2(manifest.contains("fichier Vorandel.dbf " +
                               QString::number(QFileInfo(tableIn(data)).size()) + " " +
                               sha256(tableIn(data))),
             qPrintable(manifest));
    // The dump has one line per live card, so counting newlines gives the number the manifest must
    // state. Deleted records are not part of it.
    const int live = dumpOf(data).count('\n');
    QVERIFY2(manifest.contains(QStringLiteral("fiches %1\n").arg(live)), qPrintable(manifest));
    QVERIFY(manifest.contains("version " VORANDEL_VERSION "\n"));
    QVERIFY(partialFolders(dest).isEmpty());
    QCOMPARE(admin({"check", folder}).exitCode, 0);
}

void BackupTest::backupOfATableInUseIsConsistent_data() {
    QTest::addColumn<QString>("writer");
    QTest::newRow("another instance of the engine posts") << "engine";
    QTest::newRow("the dBase component appends") << "tdbf";
}

// Takes four backups while one process holds the table open and another writes to it, then
// requires every copy to pass the check by itself. The copies may differ in length, but none may
// mix two states of the table.
void BackupTest::backupOfATableInUseIsConsistent() {
    QFETCH(QString, writer);
    const QString tdbfPeer = QStringLiteral(VORANDEL_TDBF_PEER);
    // An empty path means the peer was not built; only the row that needs it is skipped.
    if (writer == "tdbf" && tdbfPeer.isEmpty())
        QSKIP("the TDbf peer was not built (fp-compiler, fp-units-db)");
    QTemporaryDir tmp;
    const QString data = makeDemoFolder(tmp.filePath("data"), kCards);
    const QString dest = tmp.filePath("dest");
    // The program has the table open, and another process writes into it all along.
    dbase::Table program;
    program.open(tableIn(data).toStdString(), vorandel::cardIndexTag);
    QProcess poster;
    // The engine writer is given a count far too large to finish during the test and is killed
    // later. The component's writer has 300 appends and must end by itself, which lets the final
    // count be checked exactly.
    if (writer == "engine")
        poster.start(QStringLiteral(VORANDEL_CRASH_POSTER), {tableIn(data), "1000000"});
    else
        poster.start(tdbfPeer, {"appendmany", tableIn(data), "Sauvegarde", "300"});
    QVERIFY(poster.waitForStarted(10000));
    QTest::qSleep(100);
    for (int i = 0; i < 4; ++i) {
        // Keeping 10 is more than the four backups made, so the rotation removes none and all four
        // can be examined below.
        const RunResult r = admin({"backup", "--keep", "10", data, dest});
        QVERIFY2(r.exitCode == 0, qPrintable(r.describe()));
        // The pause is shorter than the one-second step of the folder names, yet four separate
        // folders are expected at the end.
        QTest::qSleep(50);
    }
    if (writer == "engine") {
        poster.kill();
        QVERIFY(poster.waitForFinished(10000));
    } else {
        QVERIFY(poster.waitForFinished(60000));
        QVERIFY2(poster.exitCode() == 0, poster.readAllStandardError().constData());
        // 400 + 300 = 700 records: no append was lost or refused for good while the backups were
        // reading.
        QCOMPARE(physicalRecords(data), std::uint32_t(kCards + 300));
    }
    // The first handle is released before the table is opened again, so the repair does not run
    // beside an older open instance.
    program.close();
    {
        // A kill mid-post leaves what the next writable open repairs, as the program opens.
        dbase::Table t;
        t.open(tableIn(data).toStdString(), vorandel::cardIndexTag);
    }
    QCOMPARE(admin({"check", data}).exitCode, 0);
    const QStringList names = backupNames(dest);
    QCOMPARE(names.size(), 4);
    // Names carry the time, so they come in order of creation. The writers only append, hence the
    // physical count may stay equal or grow from one backup to the next, but not shrink.
    std::uint64_t lastCards = 0;
    for (const QString& name : names) {
        const QString folder = QDir(dest).filePath(name);
        const RunResult check = admin({"check", folder});
        QVERIFY2(check.exitCode == 0, qPrintable(name + ": " + check.describe()));
        const std::uint64_t cards =
            dbfLayout(readAll(QDir(folder).filePath("Vorandel.dbf"))).records;
        QVERIFY2(cards >= lastCards, "a later backup holds fewer cards");
        lastCards = cards;
    }
    // Guards the test itself: had the writer added nothing before the last backup, the copies
    // would prove nothing about concurrent use.
    QVERIFY2(lastCards > kCards, "nothing was written while the backups ran");
    QVERIFY(unsoundBackup(dest).isEmpty());
}

void BackupTest::damagedTableIsNotBackedUp_data() {
    QTest::addColumn<QString>("damage");
    QTest::newRow("record count past the file") << "count";
    QTest::newRow("memo pointer past the memo file") << "memo";
    QTest::newRow("index key changed") << "index";
}

// A backup of a damaged table must fail and leave the earlier good backup untouched, even though
// the rotation is asked to keep only one.
void BackupTest::damagedTableIsNotBackedUp() {
    QFETCH(QString, damage);
    QTemporaryDir tmp;
    const QString data = makeDemoFolder(tmp.filePath("data"), kCards);
    const QString dest = tmp.filePath("dest");
    QCOMPARE(admin({"backup", data, dest}).exitCode, 0);
    const QStringList before = backupNames(dest);
    const QMap<QString, QByteArray> older = filesOf(QDir(dest).filePath(before[0]));
    QTest::qSleep(1100); // a new backup would take another name

    const QString dbfPath = tableIn(data);
    if (damage == "index") {
        const QString mdxPath = QDir(data).filePath("vorandel.mdx");
        QByteArray mdx = readAll(mdxPath);
        const qsizetype leaf = firstLeafOffset(mdx);
        mdx[leaf + 12 + 8] = 'Z'; // a key byte of the first entry
        QVERIFY(writeAll(mdxPath, mdx));
    } else {
        QByteArray dbf = readAll(dbfPath);
        const DbfLayout l = dbfLayout(dbf);
        if (damage == "count") {
            // The record count is the little-endian number at bytes 4 to 7 of the header. With 400
            // records it now claims 450, so the last 50 would lie past the end of the file.
            putLe32(dbf, 4, l.records + 50);
        } else {
            int len = 0;
            // fieldOffset() gives the position inside a record and stores the field's width in
            // len; adding recordStart(1) turns it into a position in the file. The new text is a
            // right-aligned block number far beyond the memo file.
            const int at = l.fieldOffset(dbf, "CONSULTS", &len);
            dbf.replace(l.recordStart(1) + at, len, "  99999999");
        }
        QVERIFY(writeAll(dbfPath, dbf));
    }
    // Confirms that the damage is visible to the check before the backup is tried; otherwise a
    // refusal could have another cause.
    QVERIFY(admin({"check", data}).exitCode != 0);
    // With --keep 1, a rotation that ran despite the failure would have this single good backup as
    // its candidate. The name list and file contents compared below show that it did not.
    const RunResult r = admin({"backup", "--keep", "1", data, dest});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(QString::fromUtf8(r.err).contains("endommagée"), qPrintable(r.describe()));
    QCOMPARE(backupNames(dest), before);
    QCOMPARE(filesOf(QDir(dest).filePath(before[0])), older);
    QVERIFY(partialFolders(dest).isEmpty());
}

void BackupTest::fullDiskLeavesNothingHalfWritten_data() {
    QTest::addColumn<double>("fraction"); // of the table file's size
    QTest::newRow("at the first bytes") << 0.0;
    QTest::newRow("in the middle of the table") << 0.5;
    QTest::newRow("near the end of the table") << 0.97;
}

// The limit is always below the table's size, so the copy of the table cannot complete in any row.
// The failed run must leave neither a partial folder nor a shortened backup, and must not rotate
// the earlier one away.
void BackupTest::fullDiskLeavesNothingHalfWritten() {
    QFETCH(double, fraction);
    QTemporaryDir tmp;
    const QString data = makeDemoFolder(tmp.filePath("data"), kCards);
    const QString dest = tmp.filePath("dest");
    QCOMPARE(admin({"backup", data, dest}).exitCode, 0);
    const QStringList before = backupNames(dest);
    QTest::qSleep(1100);
    // The limit is a share of the table's size: for a table of 100000 bytes, 0.5 gives 50000 and
    // 0.97 gives 97000. The fraction 0.0 is raised to 1 byte.
    const qint64 limit = std::max<qint64>(1, qint64(QFileInfo(tableIn(data)).size() * fraction));
    const RunResult r = adminWithFileLimit({"backup", "--keep", "1", data, dest}, limit);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(QString::fromUtf8(r.err).contains("Impossible d'écrire") ||
                 QString::fromUtf8(r.err).contains("taille de fichier maximale"),
             qPrintable(r.describe()));
    QCOMPARE(backupNames(dest), before);
    QVERIFY(partialFolders(dest).isEmpty());
    QVERIFY(unsoundBackup(dest).isEmpty());
}

void BackupTest::keepRemovesOnlyOurOldestBackups_data() {
    QTest::addColumn<int>("older"); // backups of ours already there
    QTest::addColumn<int>("keep");
    QTest::addColumn<int>("left"); // of ours, the new one included
    QTest::newRow("fewer than kept") << 2 << 30 << 3;
    QTest::newRow("exactly kept") << 2 << 3 << 3;
    // Four older backups and the new one make five; keeping three removes the two oldest.
    QTest::newRow("two too many") << 4 << 3 << 3;
    QTest::newRow("keep one: the new one") << 3 << 1 << 1;
}

// Fills the destination with dated copies of a real backup plus folders the rotation must not
// touch, then runs one backup with --keep and compares the exact names that remain.
void BackupTest::keepRemovesOnlyOurOldestBackups() {
    QFETCH(int, older);
    QFETCH(int, keep);
    QFETCH(int, left);
    QTemporaryDir tmp;
    const QString data = makeDemoFolder(tmp.filePath("data"), 50);
    const QString dest = tmp.filePath("dest");
    // The seed is made in a separate folder, so that the destination holds only the names chosen
    // below until the backup under test runs.
    QCOMPARE(admin({"backup", data, tmp.filePath("seed")}).exitCode, 0);
    const QString seed = QDir(tmp.filePath("seed")).filePath(backupNames(tmp.filePath("seed"))[0]);
    QStringList ours;
    for (int i = 0; i < older; ++i) {
        // Gives 20200101, 20200102 and so on: valid names, all earlier than the new backup. The
        // single digit keeps the date at eight figures as long as older is at most 9.
        const QString name = QStringLiteral("Vorandel-2020010%1-120000").arg(i + 1);
        QVERIFY(copyFolder(seed, QDir(dest).filePath(name)));
        ours << name;
    }
    // Not ours: no manifest; a name of another form; a file of the user's inside one of ours.
    QVERIFY(QDir().mkpath(QDir(dest).filePath("Vorandel-20000101-000000")));
    QVERIFY(writeAll(QDir(dest).filePath("Vorandel-20000101-000000/Vorandel.dbf"), "mine"));
    QVERIFY(copyFolder(seed, QDir(dest).filePath("Vorandel-ancienne")));
    // The user's file goes into the oldest of our backups, the first one the rotation would
    // remove.
    QVERIFY(writeAll(QDir(dest).filePath(ours[0] + "/notes.txt"), "à garder"));

    const RunResult r = admin({"backup", "--keep", QString::number(keep), data, dest});
    QVERIFY2(r.exitCode == 0, qPrintable(r.describe()));
    QStringList now = backupNames(dest);
    // removeOne() returns false if the name is absent, so these two lines both prove that the
    // foreign folders survived and take them out of the count.
    QVERIFY(now.removeOne("Vorandel-20000101-000000"));
    QVERIFY(now.removeOne("Vorandel-ancienne"));
    QCOMPARE(readAll(QDir(dest).filePath("Vorandel-20000101-000000/Vorandel.dbf")),
             QByteArray("mine"));
    QCOMPARE(readAll(QDir(dest).filePath(ours[0] + "/notes.txt")), QByteArray("à garder"));
    // A rotated folder that still holds notes.txt stays on disk without its manifest and must not
    // count as a backup. When nothing is rotated, the manifest is still there and the folder
    // counts.
    if (now.contains(ours[0]) &&
        !QFileInfo::exists(QDir(dest).filePath(ours[0] + "/manifeste.txt")))
        now.removeOne(ours[0]); // emptied of our files, kept for the user's
    QCOMPARE(now.size(), left);
    // The newest ones stay, the new backup first of all.
    QStringList expected = ours;
    for (const QString& name : backupNames(dest))
        if (name.startsWith("Vorandel-2026") || name.startsWith("Vorandel-20"))
            if (!ours.contains(name) && name != "Vorandel-20000101-000000")
                expected << name; // the new one
    // The list runs from oldest to newest with the new backup last, so its last entries are those
    // to keep. With 4 older and 3 kept, it has five names and mid(2) leaves the third, the fourth
    // and the new one.
    QCOMPARE(now, expected.mid(expected.size() - left));
}

// Restores state A over a later state C, then checks both sides: the live table dumps as A again,
// and the replaced table can be found as a sound backup that dumps as C.
void BackupTest::restorePutsTheBackupBackAndKeepsTheOldTable() {
    QTemporaryDir tmp;
    const QString data = makeDemoFolder(tmp.filePath("data"), kCards);
    const QString dest = tmp.filePath("dest");
    const QByteArray stateA = dumpOf(data);
    QCOMPARE(admin({"backup", data, dest}).exitCode, 0);
    const QString backup = QDir(dest).filePath(backupNames(dest)[0]);
    {
        // Adds cards and deletes one, so the restore has to undo both kinds of change. The block
        // closes the table before the restore, which refuses a table open elsewhere.
        dbase::Table t;
        t.open(tableIn(data).toStdString(), vorandel::cardIndexTag);
        demo::appendDemoCards(t, 5000, 30);
        t.first();
        t.deleteCurrent();
    }
    const QByteArray stateC = dumpOf(data);
    QVERIFY(stateC != stateA);
    const RunResult r = admin({"restore", backup, data});
    QVERIFY2(r.exitCode == 0, qPrintable(r.describe()));
    QCOMPARE(dumpOf(data), stateA);
    QCOMPARE(admin({"check", data}).exitCode, 0);
    // The name of the intermediate item starts with a dot, so filesOf() would not show it; it has
    // to be looked for by name.
    QVERIFY(!QFileInfo::exists(QDir(data).filePath(".vorandel-remplacement")));
    // The replaced table is a backup of its own.
    const QString kept = QDir(data).filePath("Sauvegardes");
    QCOMPARE(backupNames(kept).size(), 1);
    QVERIFY(unsoundBackup(kept).isEmpty());
    QCOMPARE(dumpOf(QDir(kept).filePath(backupNames(kept)[0])), stateC);
}

void BackupTest::restoreRefusesABadBackup_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("a byte changed") << "byte"
                                    << "altérée";
    QTest::newRow("the index missing") << "missing"
                                       << "incomplète";
    QTest::newRow("no manifest") << "manifest"
                                 << "n'est pas une sauvegarde";
    QTest::newRow("damaged, manifest made to match") << "damaged"
                                                     << "incohérente";
}

// Spoils a good backup in one of four ways and expects a refusal with the message for that fault,
// with the files in the data folder unchanged.
void BackupTest::restoreRefusesABadBackup() {
    QFETCH(QString, fault);
    QFETCH(QString, message);
    QTemporaryDir tmp;
    const QString data = makeDemoFolder(tmp.filePath("data"), kCards);
    const QString dest = tmp.filePath("dest");
    QCOMPARE(admin({"backup", data, dest}).exitCode, 0);
    const QString backup = QDir(dest).filePath(backupNames(dest)[0]);
    const QString dbf = QDir(backup).filePath("Vorandel.dbf");
    const QString manifest = QDir(backup).filePath("manifeste.txt");
    if (fault == "byte" || fault == "damaged") {
        QByteArray b = readAll(dbf);
        const DbfLayout l = dbfLayout(b);
        // Raises the header's record count by 7 without changing the file's size, so the size in
        // the manifest still matches and the checksum is what gives the change away.
        putLe32(b, 4, l.records + 7);
        // The old sum must be taken before the file is overwritten, since it is the text to find
        // in the manifest.
        const QString oldSum = sha256(dbf);
        QVERIFY(writeAll(dbf, b));
        // With the new sum put in the manifest, the copy passes the checksum comparison. The
        // refusal must then come from examining the table itself, hence a different message from
        // the "byte" row.
        if (fault == "damaged") {
            QByteArray m = readAll(manifest);
            m.replace(oldSum.toLatin1(), sha256(dbf).toLatin1());
            QVERIFY(writeAll(manifest, m));
        }
    } else if (fault == "missing") {
        QVERIFY(QFile::remove(QDir(backup).filePath("Vorandel.mdx")));
    } else {
        QVERIFY(QFile::remove(manifest));
    }
    const QMap<QString, QByteArray> before = filesOf(data);
    const RunResult r = admin({"restore", backup, data});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(QString::fromUtf8(r.err).contains(message), qPrintable(r.describe()));
    QCOMPARE(filesOf(data), before);
}

void BackupTest::restoreAndPurgeRefuseATableOpenElsewhere_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("restore") << "restore";
    QTest::newRow("purge") << "purge";
}

// The table is held open in the test process while vorandel-admin runs in another, so the refusal
// has to work between processes.
void BackupTest::restoreAndPurgeRefuseATableOpenElsewhere() {
    QFETCH(QString, command);
    QTemporaryDir tmp;
    const QString data = makeDemoFolder(tmp.filePath("data"), kCards);
    const QString dest = tmp.filePath("dest");
    QCOMPARE(admin({"backup", data, dest}).exitCode, 0);
    const QString backup = QDir(dest).filePath(backupNames(dest)[0]);
    const QMap<QString, QByteArray> before = filesOf(data);
    {
        dbase::Table program;
        program.open(tableIn(data).toStdString(), vorandel::cardIndexTag);
        const RunResult r =
            command == "restore" ? admin({"restore", backup, data}) : admin({"purge", data});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(QString::fromUtf8(r.err).contains("ouverte par un autre programme"),
                 qPrintable(r.describe()));
        // The snapshot dates from before the table was opened, so this also requires that merely
        // opening it leaves its files as they were.
        QCOMPARE(filesOf(data), before);
    }
    // Closed, the same command goes through.
    const RunResult r =
        command == "restore" ? admin({"restore", backup, data}) : admin({"purge", data});
    QVERIFY2(r.exitCode == 0, qPrintable(r.describe()));
}

void BackupTest::listShowsDatesAndCards() {
    QTemporaryDir tmp;
    const QString data = makeDemoFolder(tmp.filePath("data"), 30);
    const QString dest = tmp.filePath("dest");
    QCOMPARE(admin({"backup", data, dest}).exitCode, 0);
    const int firstCards = dumpOf(data).count('\n');
    {
        dbase::Table t;
        t.open(tableIn(data).toStdString(), vorandel::cardIndexTag);
        // Some demo cards are marked deleted, so the number of live cards is counted again from
        // the dump and not assumed to rise by 5.
        demo::appendDemoCards(t, 100, 5);
    }
    const int secondCards = dumpOf(data).count('\n');
    QVERIFY(secondCards > firstCards);
    // Names have a resolution of one second; waiting longer than that gives the second backup a
    // later name and a definite place in the list.
    QTest::qSleep(1100);
    QCOMPARE(admin({"backup", data, dest}).exitCode, 0);
    const RunResult r = admin({"restore", "--list", dest});
    QVERIFY2(r.exitCode == 0, qPrintable(r.describe()));
    const QStringList l = QString::fromUtf8(r.out).trimmed().split('\n');
    QCOMPARE(l.size(), 2);
    const QStringList names = backupNames(dest);
    // Captures the folder name and the card count; date and time are checked for their form only.
    const QRegularExpression line("^(Vorandel-\\S+)  \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d  "
                                  "(\\d+) fiches$");
    const auto newest = line.match(l[0]);
    const auto oldest = line.match(l[1]);
    QVERIFY2(newest.hasMatch() && oldest.hasMatch(), qPrintable(r.out));
    // The list prints the newest backup first while backupNames() gives the oldest first, so the
    // first line must match names[1]. The two counts differ, so lines in the wrong order would be
    // noticed.
    QCOMPARE(newest.captured(1), names[1]);
    QCOMPARE(newest.captured(2).toInt(), secondCards);
    QCOMPARE(oldest.captured(2).toInt(), firstCards);
}

// Compares the table before and after a purge at the byte level, then checks the backup of the old
// set and that the engine can still write to the result.
void BackupTest::purgeKeepsEveryLiveCardByteForByte() {
    QTemporaryDir tmp;
    const QString data = makeDemoFolder(tmp.filePath("data"), kCards);
    {
        // More deleted cards, some with memos, and a memo edited in place.
        dbase::Table t;
        t.open(tableIn(data).toStdString(), vorandel::cardIndexTag);
        t.setFiltered(false);
        for (int i = 0; i < 40; ++i) {
            // Steps through rows 0, 3, 6 and so on, which spreads the deletions among cards that
            // stay. The remainder keeps the row within visibleCount() as the loop goes on.
            t.moveToRow(std::size_t(i) * 3 % t.visibleCount());
            t.deleteCurrent();
        }
    }
    const QByteArray dbfBefore = readAll(tableIn(data));
    const QByteArray dbtBefore = readAll(QDir(data).filePath("vorandel.dbt"));
    const DbfLayout l = dbfLayout(dbfBefore);
    std::uint32_t deleted = 0;
    // Records are numbered from 1, and the first byte of each is its deletion mark: an asterisk
    // for deleted. The comparison adds 1 or 0.
    for (std::uint32_t r = 1; r <= l.records; ++r)
        deleted += dbfBefore[l.recordStart(r)] == '*';
    // At least 40 and not exactly 40, because the demo table comes with deleted cards of its own.
    QVERIFY(deleted >= 40);
    const QByteArray cards = dumpOf(data);
    const QMap<QString, QByteArray> oldSet = filesOf(data);

    const RunResult r = admin({"purge", data});
    QVERIFY2(r.exitCode == 0, qPrintable(r.describe()));
    QVERIFY2(QString::fromUtf8(r.out).contains(
                 QStringLiteral("%1 fiches supprimées retirées").arg(deleted)),
             qPrintable(r.out));
    QCOMPARE(admin({"check", data}).exitCode, 0);
    QCOMPARE(dumpOf(data), cards);

    const QByteArray dbfAfter = readAll(tableIn(data));
    const DbfLayout after = dbfLayout(dbfAfter);
    QCOMPARE(after.records, l.records - deleted);
    // The header as it was but for the count; the code page byte with it.
    QCOMPARE(dbfAfter.left(4), dbfBefore.left(4));
    // Together with the line above, this leaves only bytes 4 to 7, the record count, free to
    // differ. The field descriptions are thus identical, which is why offsets measured in the old
    // table also serve for the new one.
    QCOMPARE(dbfAfter.mid(8, l.headerLength - 8), dbfBefore.mid(8, l.headerLength - 8));
    // Every live record, in its order, the same bytes outside its memo pointers.
    QList<QPair<int, int>> memoFields;
    // Memo pointers may change because the memo file is written anew and its blocks move. Their
    // positions and widths are collected so that they can be masked in both copies.
    for (const char* f : {"PHOTADRESS", "REMADRESS", "CONSULTS"}) {
        int len = 0;
        memoFields.append({l.fieldOffset(dbfBefore, f, &len), len});
    }
    // Position in the purged table; it advances only when a live record is matched. If record 2 is
    // deleted, old records 1 and 3 are compared with new records 1 and 2.
    std::uint32_t out = 1;
    for (std::uint32_t rec = 1; rec <= l.records; ++rec) {
        QByteArray a = dbfBefore.mid(l.recordStart(rec), l.recordLength);
        if (a[0] == '*')
            continue;
        QByteArray b = dbfAfter.mid(after.recordStart(out++), after.recordLength);
        // Overwrites each pointer with the same filler on both sides, so any remaining difference
        // lies in the card's own data or its deletion mark. mid() returned copies, so the buffers
        // read from disk stay intact.
        for (const auto& [at, len] : memoFields) {
            a.replace(at, len, QByteArray(len, '#'));
            b.replace(at, len, QByteArray(len, '#'));
        }
        QVERIFY2(a == b, qPrintable(QStringLiteral("record %1").arg(rec)));
    }
    // Memo space that no live card refers to must be gone, so the file has to shrink and not
    // merely be copied.
    QVERIFY(readAll(QDir(data).filePath("vorandel.dbt")).size() < dbtBefore.size());
    // The old set is a verified backup, byte for byte.
    const QString kept = QDir(data).filePath("Sauvegardes");
    QCOMPARE(backupNames(kept).size(), 1);
    QVERIFY(unsoundBackup(kept).isEmpty());
    const QString folder = QDir(kept).filePath(backupNames(kept)[0]);
    QCOMPARE(readAll(QDir(folder).filePath("Vorandel.dbf")), oldSet["vorandel.dbf"]);
    QCOMPARE(readAll(QDir(folder).filePath("Vorandel.dbt")), oldSet["vorandel.dbt"]);
    // The engine opens it for writing and keeps on posting.
    dbase::Table t;
    t.open(tableIn(data).toStdString(), vorandel::cardIndexTag);
    demo::appendDemoCards(t, 9000, 3);
    t.close();
    QCOMPARE(admin({"check", data}).exitCode, 0);
}

// The first purge clears the deleted demo cards; the second then has nothing to remove and must
// leave the files byte for byte the same, not rewrite them with equal content.
void BackupTest::purgeWithNothingDeletedChangesNothing() {
    QTemporaryDir tmp;
    const QString data = tmp.filePath("data");
    QCOMPARE(admin({"create", data}).exitCode, 0);
    {
        dbase::Table t;
        t.open(tableIn(data).toStdString(), vorandel::cardIndexTag);
        demo::appendDemoCards(t, 1, 20);
    }
    QCOMPARE(admin({"purge", data}).exitCode, 0); // the demo's own deleted cards
    const QMap<QString, QByteArray> before = filesOf(data);
    const RunResult r = admin({"purge", data});
    QVERIFY2(r.exitCode == 0, qPrintable(r.describe()));
    QVERIFY(QString::fromUtf8(r.out).contains("Aucune fiche supprimée"));
    QCOMPARE(filesOf(data), before);
}

// Has independent readers dump the table before and after the purge. Each must see the same live
// cards in the same order, so the result does not rest on the engine's own reading alone.
void BackupTest::peersReadThePurgedTable() {
    QTemporaryDir tmp;
    const QString data = makeDemoFolder(tmp.filePath("data"), kCards);
    const QString peers = QStringLiteral(VORANDEL_PEERS_DIR);
    const QString tdbfPeer = QStringLiteral(VORANDEL_TDBF_PEER);
    auto dumps = [&] {
        QMap<QString, QStringList> out;
        // Each peer's lines of the live cards, without the record number they start with.
        auto live = [](const QByteArray& text, int markColumn) {
            QStringList l;
            for (const QString& line : QString::fromUtf8(text).split('\n', Qt::SkipEmptyParts)) {
                QStringList f = line.split('\t');
                if (f.value(markColumn) == "*")
                    continue;
                l << f.mid(markColumn + 1).join('\t');
            }
            return l;
        };
        const RunResult perl =
            run("/usr/bin/perl", {peers + "/xbase_peer.pl", "dump", tableIn(data)});
        // A peer that fails contributes its error description in place of its cards; for this one
        // the size check after the first round then fails.
        out["perl"] = perl.exitCode == 0 ? live(perl.out, 1) : QStringList{perl.describe()};
        const RunResult py = run("/usr/bin/python3", {peers + "/dbfread_peer.py", tableIn(data)});
        QByteArray pyOut = py.out;
        // Skips the first line. If there is no newline, indexOf() returns -1 and the whole text is
        // kept.
        pyOut = pyOut.mid(pyOut.indexOf('\n') + 1); // the field list
        out["dbfread"] = py.exitCode == 0 ? live(pyOut, 0) : QStringList{py.describe()};
        if (!tdbfPeer.isEmpty()) {
            const RunResult t = run(tdbfPeer, {"dump", tableIn(data)});
            out["tdbf"] = t.exitCode == 0 ? live(t.out, 1) : QStringList{t.describe()};
        }
        return out;
    };
    const QMap<QString, QStringList> before = dumps();
    QVERIFY(before["perl"].size() > 100);
    // Without a deleted card in the table the purge would have nothing to do, and equal dumps
    // would mean nothing.
    QVERIFY2(physicalRecords(data) > std::uint32_t(before["perl"].size()),
             "the demo table has no deleted card");
    QCOMPARE(admin({"purge", data}).exitCode, 0);
    // The physical count must now equal the live count an outside reader found before the purge.
    QCOMPARE(physicalRecords(data), std::uint32_t(before["perl"].size()));
    const QMap<QString, QStringList> after = dumps();
    for (auto it = before.begin(); it != before.end(); ++it)
        QVERIFY2(after[it.key()] == it.value(), qPrintable(it.key()));
    // The skip comes last, so the other two readers have already been compared; it only reports
    // that the third was absent.
    if (tdbfPeer.isEmpty())
        QSKIP("the TDbf peer was not built (fp-compiler, fp-units-db)");
}

// Fills in the service template, has systemd itself check both units, then repeats the check on a
// broken timer.
void BackupTest::systemdUnitsVerify() {
    const QString analyze = QStandardPaths::findExecutable("systemd-analyze");
    if (analyze.isEmpty())
        QSKIP("systemd-analyze is not installed (Debian package systemd)");
    QTemporaryDir tmp;
    const QString units = QStringLiteral(VORANDEL_SYSTEMD_DIR);
    QByteArray service = readAll(units + "/vorandel-backup.service.in");
    const QByteArray timer = readAll(units + "/vorandel-backup.timer");
    // %h is systemd's specifier for the user's home directory. It stays in the unit for systemd to
    // expand, unlike the @ placeholder, which is replaced below.
    QVERIFY(service.contains("ExecStart=@VORANDEL_ADMIN_PATH@ backup --keep 30 "
                             "%h/Vorandel/Sauvegardes\n"));
    // Persistent=true makes systemd catch up on a run missed while the machine was off.
    QVERIFY(timer.contains("OnCalendar=daily\n") && timer.contains("Persistent=true\n"));
    // The command must exist for the check: the one just built stands for the installed one.
    service.replace("@VORANDEL_ADMIN_PATH@", adminProgram().toUtf8());
    QVERIFY(writeAll(tmp.filePath("vorandel-backup.service"), service));
    QVERIFY(writeAll(tmp.filePath("vorandel-backup.timer"), timer));
    QDir().mkpath(tmp.filePath("run"));
    auto verify = [&](const QStringList& files) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The user mode of systemd-analyze needs a runtime directory; a private one lets the check
        // run without a login session.
        env.insert("XDG_RUNTIME_DIR", tmp.filePath("run"));
        p.setProcessEnvironment(env);
        p.start(analyze, QStringList{"--user", "verify", "--man=no"} + files);
        p.waitForFinished(60000);
        return std::make_pair(p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                              p.readAllStandardError());
    };
    const auto [code, err] =
        verify({tmp.filePath("vorandel-backup.service"), tmp.filePath("vorandel-backup.timer")});
    // Warnings can be printed with a successful exit code, so the error output must be empty as
    // well.
    QVERIFY2(code == 0 && err.trimmed().isEmpty(), err.constData());
    // The check does catch a fault.
    QByteArray broken = timer;
    // The replacement is not a calendar expression systemd understands. The broken timer
    // overwrites the valid one under the same name, so this must come after the first check.
    broken.replace("OnCalendar=daily", "OnCalendar=chaque jour");
    QVERIFY(writeAll(tmp.filePath("vorandel-backup.timer"), broken));
    QVERIFY(verify({tmp.filePath("vorandel-backup.timer")}).first != 0);
}

// Runs the slots under a QCoreApplication, with no display needed. The moc output is included
// below because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(BackupTest)
#include "test_backup.moc"
