// The backup replaces the previous set only once the three new copies are complete.

#include "app/main_window.h"
#include "card_fixture.h"
#include "cardtable/card_table.h"
#include "file_size_limit.h"
#include "test_files.h"

#include <QAction>
#include <QDir>
#include <QFile>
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

} // namespace

class BackupTest : public QObject {
    Q_OBJECT
private slots:
    void copiesTheFilesTheTableOpened();
    void failureKeepsThePreviousSet_data();
    void failureKeepsThePreviousSet();
};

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

VORANDEL_TEST_MAIN(BackupTest)
#include "test_backup.moc"
