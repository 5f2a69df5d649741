// Symbolic links in place of the memo file or the index: never written through out of the
// table's folder, nor onto a file that is not this table's; followed inside the folder.

#include "dbase/file_io.h"
#include "dbase/mdx_index.h"
#include "dbase/os_file.h"
#include "dbase/table.h"
#include "test_support.h"

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

using namespace vorandel::dbase;
using namespace testsupport;

namespace {

std::string inDir(const QTemporaryDir& dir, const QString& name) {
    return dir.filePath(name).toStdString();
}

// Any file already at `link` is deleted first, because symlink() fails on a name that is taken. A
// test that still needs that file must copy or rename it beforehand.
void symlinkOrDie(const std::string& target, const std::string& link) {
    QFile::remove(QString::fromStdString(link));
    if (::symlink(target.c_str(), link.c_str()) != 0)
        qFatal("cannot link %s", link.c_str());
}

bool isLink(const std::string& path) {
    struct stat st {};
    // lstat looks at the link itself. stat would follow it and would fail on a link that loops or
    // leads nowhere.
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// A table named `base` in dir with two cards, one with a memo.
std::string makeTable(const QTemporaryDir& dir, const QString& base) {
    // The table is closed when `t` goes out of scope, so the caller gets finished files that it
    // may link to.
    const std::string path = inDir(dir, base + ".dbf");
    Table::create(path, smallFields(), "NOMADRESS");
    Table t;
    t.open(path, "NOMADRESS");
    addCard(t, "Autre", "Divers", "mémo d'une autre table");
    addCard(t, "Encore", "Divers");
    return path;
}

// Gives the same 8890 bytes at each call, so a test may compare a file with a fresh call instead
// of keeping a copy.
QByteArray someText() {
    QByteArray text;
    for (int i = 0; i < 300; ++i)
        text += "Notes personnelles, ligne " + QByteArray::number(i) + "\n";
    return text;
}

// An empty result means that nothing was thrown. Exceptions of other types pass through and fail
// the test.
QString errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const vorandel::Error& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

} // namespace

class TestCompanionLinks : public QObject {
    Q_OBJECT
private slots:
    void linkNotWrittenThrough_data();
    void linkNotWrittenThrough();
    void linkInsideFolderFollowed_data();
    void linkInsideFolderFollowed();
    void hardLinkedIndexReplacedNotOverwritten();
    void plainIndexRebuiltInPlace();
    void memoLinkLoopNamed();
    void systemErrorTexts_data();
    void systemErrorTexts();
    void creationFailureTexts();
    void readOnlyFolderNamed();
};

void TestCompanionLinks::linkNotWrittenThrough_data() {
    QTest::addColumn<QString>("companion"); // dbt or mdx
    QTest::addColumn<QString>("target");    // what the link leads to
    QTest::addColumn<bool>("outside");      // in another folder
    QTest::addColumn<QString>("note");      // in the open's note and the rebuild's refusal
    const QString out = QStringLiteral("hors du dossier de la table");
    const QString notIndex = QStringLiteral("n'est pas un index de la table « vorandel »");
    const QString notMemo = QStringLiteral("n'est pas un fichier mémo de la table « vorandel »");
    QTest::newRow("index to a text file outside") << "mdx"
                                                  << "text" << true << out;
    QTest::newRow("index to another table's index outside") << "mdx"
                                                            << "other" << true << out;
    // Even a byte-for-byte copy of the right index is refused when it lies outside: there the
    // place decides, not the content.
    QTest::newRow("index to a copy of this index outside") << "mdx"
                                                           << "copy" << true << out;
    // Inside the folder the content decides, so the expected note changes from the place to the
    // fact that the file does not belong to this table.
    QTest::newRow("index to a text file inside") << "mdx"
                                                 << "text" << false << notIndex;
    QTest::newRow("index to another table's index inside") << "mdx"
                                                           << "other" << false << notIndex;
    QTest::newRow("index to itself")
        << "mdx"
        << "loop" << false << QStringLiteral("boucle de liens symboliques");
    QTest::newRow("index to nothing")
        << "mdx"
        << "missing" << false << QStringLiteral("lien symbolique inutilisable");
    // A memo link that leads to itself is left to memoLinkLoopNamed, because there the open itself
    // throws instead of falling back to reading only.
    QTest::newRow("memo to a text file outside") << "dbt"
                                                 << "text" << true << out;
    QTest::newRow("memo to another table's memo outside") << "dbt"
                                                          << "other" << true << out;
    QTest::newRow("memo to a text file inside") << "dbt"
                                                << "text" << false << notMemo;
    QTest::newRow("memo to another table's memo inside") << "dbt"
                                                         << "other" << false << notMemo;
}

void TestCompanionLinks::linkNotWrittenThrough() {
    QFETCH(QString, companion);
    QFETCH(QString, target);
    QFETCH(bool, outside);
    QFETCH(QString, note);
    QTemporaryDir dir, elsewhere;
    const std::string path = tablePath(dir);
    {
        // The inner block closes the table before its companion is swapped for a link.
        Table t;
        openFilled(dir, t, "PPPPPP");
    }
    const std::string link = inDir(dir, "vorandel." + companion);
    const QTemporaryDir& where = outside ? elsewhere : dir;
    std::string to;
    // The target is made while `link` still names the real companion: the "copy" case reads it,
    // and symlinkOrDie deletes it afterwards.
    if (target == "text") {
        to = inDir(where, "notes.txt");
        writeAll(to, someText());
    } else if (target == "other") {
        makeTable(where, "autre");
        to = inDir(where, "autre." + companion);
    } else if (target == "copy") {
        to = inDir(where, "vorandel." + companion);
        QVERIFY(QFile::copy(QString::fromStdString(link), QString::fromStdString(to)));
    } else if (target == "loop") {
        to = link;
    } else {
        to = inDir(where, "gone." + companion);
    }
    symlinkOrDie(to, link);
    const QByteArray before = readAll(to);

    Table t;
    t.open(path, "NOMADRESS");
    // The open succeeds, but for reading only, and openNote must give the reason in plain words
    // rather than as a bare system error.
    QVERIFY(t.isReadOnly());
    QVERIFY2(QString::fromStdString(t.openNote()).contains(note), t.openNote().c_str());
    QVERIFY2(QString::fromStdString(t.openNote()).contains("lecture seule"), t.openNote().c_str());
    QVERIFY(!QString::fromStdString(t.openNote()).contains("erreur système"));
    // The cards are still listed in name order, even when the index is the file that cannot be
    // used.
    QCOMPARE(visibleNames(t), (std::vector<std::string>{"Aubert", "Bernard", "Colin", "Dupont",
                                                        "Etienne", "Fabre"}));
    // The card carries a memo, so that a write let through would reach the memo link as well as
    // the index.
    QVERIFY(!errorOf([&] { addCard(t, "Perdu", "Patients", "mémo perdu"); }).isEmpty());
    // Drops whatever the refused addCard left pending, so that close has nothing to post.
    t.cancel();
    t.close();
    // A rebuild concerns the index alone. It must refuse with the same reason as the open, and
    // without changing the table file.
    if (companion == "mdx") {
        const QByteArray table = readAll(path);
        const QString refusal = errorOf([&] { Table::reindex(path, "NOMADRESS"); });
        QVERIFY2(refusal.contains(note) && refusal.contains("l'index n'est pas reconstruit"),
                 qPrintable(refusal));
        QCOMPARE(readAll(path), table); // not even marked for a rebuild
    }
    // Checked last, so that it covers the open, the refused card, the close and the refused
    // rebuild together.
    QCOMPARE(readAll(to), before);
    // Replacing the link by a new ordinary file would also spare the target, but is not allowed
    // either.
    QVERIFY(isLink(link));
}

void TestCompanionLinks::linkInsideFolderFollowed_data() {
    QTest::addColumn<QString>("companion");
    QTest::addColumn<QString>("subfolder"); // where the real file lies, inside the table's folder
    QTest::newRow("index beside the table") << "mdx"
                                            << "";
    QTest::newRow("index in a subfolder") << "mdx"
                                          << "index";
    QTest::newRow("memo beside the table") << "dbt"
                                           << "";
    QTest::newRow("memo in a subfolder") << "dbt"
                                         << "memos";
}

// A link that stays in the folder leads to the table's own file: written through, and kept.
void TestCompanionLinks::linkInsideFolderFollowed() {
    QFETCH(QString, companion);
    QFETCH(QString, subfolder);
    QTemporaryDir dir;
    const std::string path = tablePath(dir);
    {
        Table t;
        openFilled(dir, t, "PPPPPP");
    }
    const std::string link = inDir(dir, "vorandel." + companion);
    if (!subfolder.isEmpty())
        QVERIFY(QDir(dir.path()).mkdir(subfolder));
    // With the subfolder "index" this gives "index/réel.mdx", a path relative to the table's
    // folder.
    const QString realName =
        (subfolder.isEmpty() ? QString() : subfolder + "/") + "réel." + companion;
    const std::string real = inDir(dir, realName);
    // The table's own file is moved, not copied, so the link is the only way from the expected
    // name to it.
    QCOMPARE(std::rename(link.c_str(), real.c_str()), 0);
    // The system resolves a relative target from the folder that holds the link, not from the
    // current directory.
    symlinkOrDie(realName.toStdString(), link); // relative, as `ln -s` is mostly used

    Table t;
    t.open(path, "NOMADRESS");
    QVERIFY2(!t.isReadOnly(), t.openNote().c_str());
    // This one card goes into both companions: its name into the index and its text into the memo
    // file.
    addCard(t, "Abel", "Patients", "par le lien");
    t.close();
    Table::reindex(path, "NOMADRESS");
    // The rebuild must have written to the file behind the link rather than put a new file in the
    // link's place.
    QVERIFY(isLink(link));
    t.open(path, "NOMADRESS");
    QCOMPARE(visibleNames(t), (std::vector<std::string>{"Abel", "Aubert", "Bernard", "Colin",
                                                        "Dupont", "Etienne", "Fabre"}));
    // "Abel" sorts before the six older names, so the first card is the one whose memo went
    // through the link.
    t.first();
    QCOMPARE(t.value("NOTES"), std::string("par le lien"));
    if (companion == "mdx") {
        MdxIndex mdx;
        // Opened by its real name, without the link, to show that the new entry landed there: six
        // cards plus "Abel" make 7.
        mdx.open(real, 0x58, "NOMADRESS", 20);
        QCOMPARE(mdx.quickCheck(7), std::string());
    }
}

// A plain index file that is not this table's (here the same file as someone's notes, by a
// hard link) is rebuilt under a new file: the notes keep their bytes.
void TestCompanionLinks::hardLinkedIndexReplacedNotOverwritten() {
    QTemporaryDir dir, elsewhere;
    const std::string path = tablePath(dir);
    {
        Table t;
        openFilled(dir, t, "PPPPPP");
    }
    const std::string mdx = inDir(dir, "vorandel.mdx");
    const std::string notes = inDir(elsewhere, "notes.txt");
    writeAll(notes, someText());
    // The name must be free, as link() does not replace an existing file. Both folders must also
    // lie on one file system, which a hard link requires.
    QVERIFY(QFile::remove(QString::fromStdString(mdx)));
    QCOMPARE(::link(notes.c_str(), mdx.c_str()), 0);

    Table t;
    t.open(path, "NOMADRESS");
    // Unlike a symbolic link to a foreign file, this case leaves the table writable: the index
    // gets a new file under the same name, and the shared one is let go.
    QVERIFY(!t.isReadOnly());
    QCOMPARE(t.indexPath(), mdx);
    addCard(t, "Abel", "Patients");
    t.close();
    Table::reindex(path, "NOMADRESS");
    // Covers both ways of writing, the open with its added card and the explicit rebuild.
    QCOMPARE(readAll(notes), someText());
    MdxIndex index;
    index.open(mdx, 0x58, "NOMADRESS", 20);
    QCOMPARE(index.quickCheck(7), std::string());
}

// Under the table's name and with its tag, the index is written in place (another program
// that has it open sees the new one), even when its header names the table it was made for.
void TestCompanionLinks::plainIndexRebuiltInPlace() {
    QTemporaryDir dir;
    const std::string path = tablePath(dir);
    {
        Table t;
        openFilled(dir, t, "PPPPPP");
    }
    const std::string mdx = inDir(dir, "vorandel.mdx");
    QByteArray bytes = readAll(mdx);
    // Overwrites the table name at byte 4 of the header. "CLIENTS" and its NUL fill the same 8
    // bytes as "vorandel", so nothing behind them shifts.
    bytes.replace(4, 8, QByteArray("CLIENTS\0", 8));
    writeAll(mdx, bytes);
    os::FileId before, after;
    QCOMPARE(os::identityOf(mdx, before), 0);
    Table::reindex(path, "NOMADRESS");
    QCOMPARE(os::identityOf(mdx, after), 0);
    // The same identity means the existing file was rewritten. A new file renamed over it would
    // have another one.
    QVERIFY(before == after);
    MdxIndex index;
    index.open(mdx, 0x58, "NOMADRESS", 20);
    QCOMPARE(index.quickCheck(6), std::string());
}

void TestCompanionLinks::memoLinkLoopNamed() {
    QTemporaryDir dir;
    const std::string path = tablePath(dir);
    {
        Table t;
        openFilled(dir, t, "PPPPPP");
    }
    const std::string memo = inDir(dir, "vorandel.dbt");
    // The link's target is its own path, so opening it fails with ELOOP.
    symlinkOrDie(memo, memo);
    Table t;
    const QString error = errorOf([&] { t.open(path, "NOMADRESS"); });
    QVERIFY2(error.contains(QString::fromStdString(memo)) &&
                 error.contains("boucle de liens symboliques"),
             qPrintable(error));
    // A table whose memo link loops does not open at all, whereas with a looping index link it
    // opens for reading only.
    QVERIFY(!t.isOpen());
}

void TestCompanionLinks::systemErrorTexts_data() {
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("text");
    QTest::newRow("loop of links") << ELOOP << QStringLiteral("boucle de liens symboliques");
    QTest::newRow("read-only medium") << EROFS << QStringLiteral("support en lecture seule");
}

void TestCompanionLinks::systemErrorTexts() {
    QFETCH(int, error);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(os::errorText(error)), text);
}

void TestCompanionLinks::creationFailureTexts() {
    // The error code is passed in, so the folder need not exist. The text names the folder for a
    // read-only medium, but not for a full disk.
    QCOMPARE(QString::fromStdString(creationFailure("/nulle/part", EROFS)),
             QStringLiteral("le dossier « /nulle/part » est sur un support en lecture seule"));
    QCOMPARE(QString::fromStdString(creationFailure("/nulle/part", ENOSPC)),
             QStringLiteral("disque plein"));
}

// A table cannot be made in a folder that cannot be written (a read-only home folder).
void TestCompanionLinks::readOnlyFolderNamed() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("fermé"));
    const QString closed = dir.filePath("fermé");
    // Reading and entering stay allowed; without the write permission no file can be created
    // inside.
    QFile::setPermissions(closed, QFile::ReadOwner | QFile::ExeOwner);
    // Gives the write permission back on each way out, including the returns hidden in QSKIP and
    // QVERIFY2. It is declared after `dir`, so it is destroyed first, before the temporary folder
    // is removed.
    struct Reopen {
        QString p;
        ~Reopen() {
            QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    } reopen{closed};
    // Root is not held back by permission bits, so for root the creation would succeed and there
    // would be nothing to check.
    if (::access(closed.toLocal8Bit().constData(), W_OK) == 0)
        QSKIP("permissions do not bind this user (root)");
    const std::string path = (closed + "/vorandel.dbf").toStdString();
    const QString error = errorOf([&] { Table::create(path, smallFields(), "NOMADRESS"); });
    QVERIFY2(error.contains("Impossible de créer le fichier") &&
                 error.contains("« " + closed + " » est en lecture seule"),
             qPrintable(error));
}

QTEST_GUILESS_MAIN(TestCompanionLinks)
#include "test_companion_links.moc"
