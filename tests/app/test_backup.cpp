// The backup replaces the previous set as a whole: a failure or a crash at any of its file
// operations leaves one whole set in the folder, old or new, and the next backup tidies what a
// killed one left.

#include "app/main_window.h"
#include "app/table_backup.h"
#include "card_fixture.h"
#include "cardtable/card_schema.h"
#include "cardtable/card_table.h"
#include "dbase/table.h"
#include "file_size_limit.h"
#include "output/whole_file_writer.h"
#include "test_files.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <sys/resource.h>

#include <csignal>
#include <memory>

using namespace vorandel;
using testing::Card;

namespace {

// The menu caption in full, padding included; a difference of one space finds no action and fails
// the check in backup.
const char* const backupCaption = " Sauvegarder le fichier             ";
// The names a backup set carries whatever the source files are called. The order, table, memo,
// index, is matched by position with the list of sources in the first test.
const QStringList copyNames{"Vorandel.dbf", "Vorandel.dbt", "Vorandel.mdx"};

// Each card brings a memo of 6000 characters, so 40 cards make 240000 characters of memo text.
QList<Card> cardsWithMemos(int n) {
    QList<Card> cards;
    for (int i = 0; i < n; ++i) {
        Card c = testing::card(QStringLiteral("NOM%1").arg(i), QStringLiteral("Paul"));
        c[CardField::REMADRESS] =
            QString(6000, QLatin1Char('m')); // the memo file outgrows the table
        cards << c;
    }
    return cards;
}

// An older backup set of recognisable content.
void writeOldSet(const QString& folder) {
    for (const QString& name : copyNames) {
        QFile f(folder + QLatin1Char('/') + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old " + name.toLatin1());
    }
}

// Compares the content and then counts the files. Hidden ones are listed too, so a leftover whose
// name begins with a dot would also raise the count above 3.
void checkOldSetIntact(const QString& folder) {
    for (const QString& name : copyNames)
        QCOMPARE(testing::readFile(folder + QLatin1Char('/') + name), "old " + name.toLatin1());
    // No temporary file is left behind.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), copyNames.size());
}

// Builds the main window over the fixture's table; the card files must already be in the folder,
// as the tests expect the table to be open right afterwards.
struct Window {
    explicit Window(testing::Fixture& f) : window(std::make_unique<TForm3>(f.table, f.seams)) {
        window->FormCreate();
    }
    void backup(testing::Fixture& f, const QString& folder) {
        // The folder the user would have chosen in the dialog.
        f.folders.answer = folder;
        QAction* a = window->action(QString::fromUtf8(backupCaption));
        QVERIFY(a);
        // Through the event loop, whose handler shows the command's error.
        QMetaObject::invokeMethod(a, &QAction::trigger, Qt::QueuedConnection);
        // Delivers the queued command now, since the tests read the errors and the copies straight
        // after this call.
        QCoreApplication::processEvents();
    }
    std::unique_ptr<TForm3> window;
};

// Two card tables whose backups must never mix: the same record numbers, memos of other
// lengths and texts, so that a table beside the other set's memo file shows wrong memos.
QString remark(const QString& set, int i) {
    return QStringLiteral("%1 remarque %2 ")
        .arg(set)
        .arg(i)
        .repeated(set == "NOUVEAU" ? 500 : 40)
        .trimmed();
}
QString consultation(const QString& set, int i) {
    return QStringLiteral("%1 consultation %2").arg(set).arg(i);
}

QStringList makeSourceTable(const QString& folder, const QString& set, int n) {
    QList<Card> cards;
    for (int i = 0; i < n; ++i) {
        Card c = testing::card(QStringLiteral("%1%2").arg(set).arg(i, 4, 10, QLatin1Char('0')),
                               QStringLiteral("Paul"));
        c[CardField::REMADRESS] = remark(set, i);
        c[CardField::CONSULTS] = consultation(set, i);
        cards << c;
    }
    const QString table = testing::makeCardTable(folder, cards);
    return {table, folder + "/vorandel.dbt", folder + "/vorandel.mdx"};
}

using Files = QMap<QString, QByteArray>; // name -> bytes

Files filesIn(const QString& folder) {
    Files files;
    for (const QString& name :
         QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        files[name] = testing::readFile(folder + QLatin1Char('/') + name);
    return files;
}

void putFiles(const QString& folder, const Files& files) {
    for (auto it = files.begin(); it != files.end(); ++it)
        testing::writeFile(folder + QLatin1Char('/') + it.key(), it.value());
}

QList<QByteArray> visibleSet(const QString& folder) {
    QList<QByteArray> set;
    for (const QString& name : copyNames)
        set << testing::readFile(folder + QLatin1Char('/') + name);
    return set;
}

QList<QByteArray> sourceSet(const QStringList& sources) {
    QList<QByteArray> set;
    for (const QString& s : sources)
        set << testing::readFile(s);
    return set;
}

struct Sets {
    QStringList oldSources, newSources;
    QList<QByteArray> oldSet, newSet;
    // The one the three names hold: "old", "new", or "mixed".
    QString heldIn(const QString& folder) const {
        const QList<QByteArray> v = visibleSet(folder);
        return v == oldSet ? "old" : v == newSet ? "new" : "mixed";
    }
};

// What a reader may rely on at any moment: the table in the folder means a whole set.
void checkReaderRule(const Sets& sets, const QString& folder, const QString& when) {
    if (QFile::exists(folder + "/Vorandel.dbf"))
        QVERIFY2(sets.heldIn(folder) != "mixed", qPrintable(when + ": a mixed set is visible"));
}

// After the tidying: the three files and nothing else, one whole set, each card with its memos.
void checkWholeSet(const Sets& sets, const QString& folder, const QString& when, QString& held) {
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
             copyNames);
    held = sets.heldIn(folder);
    QVERIFY2(held != "mixed", qPrintable(when + ": the folder holds a mixed set"));
    dbase::Table t;
    t.open((folder + "/Vorandel.dbf").toStdString(), cardIndexTag, dbase::Access::ReadOnly);
    const QString set = held == "new" ? "NOUVEAU" : "ANCIEN";
    QCOMPARE(t.visibleCount(), std::size_t(held == "new" ? 120 : 90));
    for (std::size_t row = 0; row < t.visibleCount(); ++row) {
        const QString name = QString::fromStdString(t.valueAt(row, t.fieldIndex("NOMADRESS")));
        QVERIFY2(name.startsWith(set), qPrintable(when + ": " + name));
        const int i = name.mid(set.size()).toInt();
        QCOMPARE(QString::fromStdString(t.valueAt(row, t.fieldIndex("REMADRESS"))), remark(set, i));
        QCOMPARE(QString::fromStdString(t.valueAt(row, t.fieldIndex("CONSULTS"))),
                 consultation(set, i));
    }
}

struct ChildRun {
    bool killed = false;
    long steps = -1;
    QString errors;
};

ChildRun runCrasher(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(VORANDEL_BACKUP_CRASHER), args);
    ChildRun run;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        run.errors = "the helper hung";
        return run;
    }
    run.killed = p.exitStatus() == QProcess::CrashExit;
    run.errors = QString::fromUtf8(p.readAllStandardError());
    const QByteArray out = p.readAllStandardOutput().trimmed();
    if (out.startsWith("steps "))
        run.steps = out.mid(6).toLong();
    return run;
}

} // namespace

class BackupTest : public QObject {
    Q_OBJECT
private slots:
    void copiesTheFilesTheTableOpened();
    void failureKeepsThePreviousSet_data();
    void failureKeepsThePreviousSet();
    void killedAtEveryStepLeavesOneWholeSet();
    void failingAtEveryStepLeavesOneWholeSet();
    void nextBackupRemovesStaleTemporaryFiles();
    void runningBackupIsLeftAlone();

private:
    void makeSets();
    QTemporaryDir sources_;
    QTemporaryDir pristine_; // the older backup set
    Sets sets_;
};

void BackupTest::makeSets() {
    if (!sets_.oldSet.isEmpty())
        return;
    QVERIFY(QDir(sources_.path()).mkpath("old") && QDir(sources_.path()).mkpath("new"));
    sets_.oldSources = makeSourceTable(sources_.filePath("old"), "ANCIEN", 90);
    sets_.newSources = makeSourceTable(sources_.filePath("new"), "NOUVEAU", 120);
    sets_.oldSet = sourceSet(sets_.oldSources);
    sets_.newSet = sourceSet(sets_.newSources);
    // More than one block of memos: the copy writes it in several steps.
    QVERIFY(sets_.newSet[1].size() > qsizetype(output::WholeFileWriter::blockSize));
    QCOMPARE(backupCardTable(sets_.oldSources, pristine_.path()), BackupResult::Done);
    QCOMPARE(visibleSet(pristine_.path()), sets_.oldSet);
}

// An older set already lies in the target, so the test also shows that a successful backup
// replaces it and leaves exactly three files.
void BackupTest::copiesTheFilesTheTableOpened() {
    testing::Fixture f;
    testing::makeCardTable(f.dir.path(), cardsWithMemos(3));
    // Companions with extensions in capitals, as other programs write them.
    QVERIFY(QFile::rename(f.dir.filePath("vorandel.dbt"), f.dir.filePath("vorandel.DBT")));
    // Renamed before the window opens the table, so the backup has to use the names really found;
    // where letter case counts, a path built with .mdx would find nothing.
    QVERIFY(QFile::rename(f.dir.filePath("vorandel.mdx"), f.dir.filePath("vorandel.MDX")));
    Window w(f);
    QVERIFY2(f.table.isOpen(), qPrintable(f.errors().join('\n')));
    QTemporaryDir target;
    writeOldSet(target.path());
    w.backup(f, target.path());
    QVERIFY2(f.errors().isEmpty(), qPrintable(f.errors().join('\n')));
    const QStringList sources{"vorandel.dbf", "vorandel.DBT", "vorandel.MDX"};
    for (int i = 0; i < 3; ++i)
        QCOMPARE(testing::readFile(target.filePath(copyNames[i])),
                 testing::readFile(f.dir.filePath(sources[i])));
    QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

// Each row names a failure and the start of its message. The message stops at "dans " because a
// temporary folder, different at each run, follows.
void BackupTest::failureKeepsThePreviousSet_data() {
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("message");
    QTest::newRow("full disk") << "disk"
                               << "La copie de vorandel.dbt dans ";
    QTest::newRow("read-only older index") << "read-only"
                                           << "La copie de vorandel.mdx dans ";
    QTest::newRow("memo file gone") << "no memo"
                                    << "La copie de vorandel.dbt dans ";
}

// The copies fail at different points: the memo file is the second of the set and the index the
// third. In the read-only case the table and memo copies could both succeed, yet the old ones must
// stay.
void BackupTest::failureKeepsThePreviousSet() {
    QFETCH(QString, failure);
    QFETCH(QString, message);
    testing::Fixture f;
    testing::makeCardTable(f.dir.path(), cardsWithMemos(40));
    Window w(f);
    QVERIFY(f.table.isOpen());
    QTemporaryDir target;
    writeOldSet(target.path());
    const QString oldIndex = target.filePath("Vorandel.mdx");
    if (failure == "read-only")
        QVERIFY(QFile::setPermissions(oldIndex, QFile::ReadOwner | QFile::ReadGroup));
    // Removed once the table is open, so it is the backup that meets the gap and not the opening.
    if (failure == "no memo")
        QVERIFY(QFile::remove(f.dir.filePath("vorandel.dbt")));
    {
        // Room for the table copy, not for the memo file's.
        std::unique_ptr<testing::FileSizeLimit> limit;
        if (failure == "disk")
            limit = std::make_unique<testing::FileSizeLimit>(QFileInfo(f.tablePath()).size() + 100);
        w.backup(f, target.path());
    }
    QFile::setPermissions(oldIndex, QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(f.errors().size(), 1);
    QVERIFY2(f.errors().first().startsWith(message), qPrintable(f.errors().first()));
    // A failed backup must not also announce success.
    QVERIFY(f.prompts.texts(platform::ScriptedPrompts::Kind::Inform).isEmpty());
    checkOldSetIntact(target.path());
}

// A child process runs the backup over the older set and is killed just before each of its file
// operations in turn; then the next backup's tidying, itself killed at each of its operations.
void BackupTest::killedAtEveryStepLeavesOneWholeSet() {
    makeSets();
    const Files older = filesIn(pristine_.path());
    auto backupRun = [&](const QString& folder, long killAt) {
        return runCrasher(QStringList{"backup", folder, QString::number(killAt)} +
                          sets_.newSources);
    };
    long steps = 0;
    {
        QTemporaryDir folder;
        putFiles(folder.path(), older);
        const ChildRun whole = backupRun(folder.path(), -1);
        QVERIFY2(!whole.killed && whole.steps > 0, qPrintable(whole.errors));
        steps = whole.steps;
        QString held;
        checkWholeSet(sets_, folder.path(), "uncut", held);
        QCOMPARE(held, QString("new"));
    }
    QStringList outcomes;
    int tidyKills = 0;
    for (long k = 0; k < steps; ++k) {
        const QString when = QStringLiteral("killed before step %1 of %2").arg(k).arg(steps);
        QTemporaryDir folder;
        putFiles(folder.path(), older);
        const ChildRun cut = backupRun(folder.path(), k);
        QVERIFY2(cut.killed, qPrintable(when + ": " + cut.errors));
        checkReaderRule(sets_, folder.path(), when);
        const Files crashed = filesIn(folder.path());

        // The next backup's tidying, cut at each of its own steps, then run whole.
        QString outcome;
        for (long j = 0;; ++j) {
            const QString when2 = when + QStringLiteral(", tidying killed before step %1").arg(j);
            QTemporaryDir again;
            putFiles(again.path(), crashed);
            const ChildRun tidy = runCrasher({"tidy", again.path(), QString::number(j)});
            QVERIFY2(tidy.killed || tidy.steps == j, qPrintable(when2 + ": " + tidy.errors));
            checkReaderRule(sets_, again.path(), when2);
            backup::finishInterruptedBackup(again.path());
            QString held;
            checkWholeSet(sets_, again.path(), when2, held);
            if (QTest::currentTestFailed())
                return;
            // Finishing a cut tidying ends where an uncut one does.
            if (outcome.isEmpty())
                outcome = held;
            QCOMPARE(held, outcome);
            if (!tidy.killed)
                break;
            ++tidyKills;
        }
        outcomes << outcome;
    }
    qInfo("killed at %ld points of the backup, then at %d points of the tidying after them", steps,
          tidyKills);
    // The older set up to the journal, the new one from it on.
    const qsizetype firstNew = outcomes.indexOf("new");
    QVERIFY2(firstNew > 0, qPrintable(outcomes.join(' ')));
    for (qsizetype k = 0; k < outcomes.size(); ++k)
        QCOMPARE(outcomes[k], QString(k < firstNew ? "old" : "new"));
}

// A failure at any file operation (here a thrown error) ends the command with that error and
// leaves one whole set; before the journal, it leaves the older set as it was, without a stray
// file.
void BackupTest::failingAtEveryStepLeavesOneWholeSet() {
    makeSets();
    const Files older = filesIn(pristine_.path());
    for (long k = 0;; ++k) {
        const QString when = QStringLiteral("failing at step %1").arg(k);
        QTemporaryDir folder;
        putFiles(folder.path(), older);
        long step = 0;
        const QString error = testing::errorOf([&] {
            backupCardTable(sets_.newSources, folder.path(), [&] {
                if (step++ == k)
                    throw Error("panne simulée");
            });
        });
        if (error == "<no error>") {
            QVERIFY(k > 0);
            break;
        }
        QCOMPARE(error, QString("panne simulée"));
        checkReaderRule(sets_, folder.path(), when);
        QVERIFY2(!QFile::exists(folder.filePath("Vorandel.verrou")), qPrintable(when));
        if (!QFile::exists(folder.filePath("Vorandel.sauvegarde-en-cours"))) {
            const Files now = filesIn(folder.path());
            QCOMPARE(now.keys(), older.keys());
            QVERIFY2(now == older, qPrintable(when));
        }
        backup::finishInterruptedBackup(folder.path());
        QString held;
        checkWholeSet(sets_, folder.path(), when, held);
        if (QTest::currentTestFailed())
            return;
    }
}

void BackupTest::nextBackupRemovesStaleTemporaryFiles() {
    testing::Fixture f;
    testing::makeCardTable(f.dir.path(), cardsWithMemos(3));
    Window w(f);
    QVERIFY(f.table.isOpen());
    QTemporaryDir target;
    writeOldSet(target.path());
    // What killed backups leave where the system gives temporary files a name: a copy of an
    // earlier version, new copies before and after their rename, the journal's temporary file.
    // (The lock of a killed backup: the crash test.)
    const QStringList stale{"Vorandel.dbt.Ab12Cd", "Vorandel.mdx.nouveau.Zz09yY",
                            "Vorandel.dbf.nouveau", "Vorandel.sauvegarde-en-cours.q1W2e3"};
    for (const QString& name : stale)
        testing::writeFile(target.filePath(name), "partiel");
    // Not ours: other names, or not a temporary file's name.
    const QStringList foreign{"Vorandel.dbt.copie", "Autre.dbt.Ab12Cd", "vorandel.dbf.Ab12Cd",
                              "Vorandel.dbt.Ab12Cd.txt", "Notes.txt"};
    for (const QString& name : foreign)
        testing::writeFile(target.filePath(name), "à garder");
    w.backup(f, target.path());
    QVERIFY2(f.errors().isEmpty(), qPrintable(f.errors().join('\n')));
    QStringList expected = copyNames + foreign;
    expected.sort();
    QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    for (const QString& name : foreign)
        QCOMPARE(testing::readFile(target.filePath(name)), QByteArray("à garder"));
    QCOMPARE(testing::readFile(target.filePath("Vorandel.dbt")),
             testing::readFile(f.dir.filePath("vorandel.dbt")));
}

// Another backup holds the folder: its files are not touched, and the user is told.
void BackupTest::runningBackupIsLeftAlone() {
    testing::Fixture f;
    testing::makeCardTable(f.dir.path(), cardsWithMemos(3));
    Window w(f);
    QVERIFY(f.table.isOpen());
    QTemporaryDir target;
    writeOldSet(target.path());
    testing::writeFile(target.filePath("Vorandel.dbt.nouveau.Ab12Cd"), "en cours");
    const Files before = filesIn(target.path());
    {
        const backup::FolderLock running(target.path());
        QVERIFY(running.state() == backup::FolderLock::State::Held);
        w.backup(f, target.path());
        QCOMPARE(f.errors(),
                 QStringList{"Une autre sauvegarde est en cours dans " + target.path() + "."});
        Files now = filesIn(target.path());
        now.remove("Vorandel.verrou");
        QCOMPARE(now, before);
    }
    QVERIFY(f.prompts.texts(platform::ScriptedPrompts::Kind::Inform).isEmpty());
}

VORANDEL_TEST_MAIN(BackupTest)
#include "test_backup.moc"
