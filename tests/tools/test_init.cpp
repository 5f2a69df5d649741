// vorandel-admin init removes the staging folders that killed inits left beside the data
// folder, and only those: never one a running init holds, never anything else.

#include "dbase/os_file.h"
#include "init_command.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <sstream>

#include <unistd.h>

using namespace vorandel;
namespace os = vorandel::dbase::os;

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(bytes);
}

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A staging folder as an init leaves it: its lock file (held when `lock` is given) and the
// files it had written.
void makeStaging(const QString& path, bool withLockFile, const QStringList& files,
                 std::unique_ptr<os::Device>* lock = nullptr) {
    QVERIFY(QDir().mkpath(path));
    if (withLockFile) {
        const QString lockPath = path + "/" + admin::stagingLockName;
        writeFile(lockPath, "0123456789abcdef0123456789abcdef");
        if (lock) {
            os::EntryKind kind{};
            QCOMPARE(os::openDevice(lockPath.toStdString(), os::OpenMode::ReadWrite, *lock, kind),
                     0);
            QVERIFY((*lock)->lock(os::LockKind::Exclusive, 0, 1, false));
        }
    }
    for (const QString& name : files)
        writeFile(path + "/" + name, "partiel");
}

int init(const QString& folder, std::string& out) {
    std::ostringstream text;
    try {
        const int code = admin::initCommand(folder.toStdString(),
                                            VORANDEL_SOURCE_DIR "/data/Vorandel.html", text);
        out = text.str();
        return code;
    } catch (const std::exception& e) {
        out = e.what();
        return -1;
    }
}

} // namespace

class InitTest : public QObject {
    Q_OBJECT
private slots:
    void removesOnlyStaleStagingFolders_data();
    void removesOnlyStaleStagingFolders();
    void runningInitKeepsItsFolder();
    void readOnlyFolderIsSaid();
};

void InitTest::removesOnlyStaleStagingFolders_data() {
    QTest::addColumn<bool>("dataFolderExists");
    QTest::newRow("first start") << false;
    QTest::newRow("later start") << true;
}

void InitTest::removesOnlyStaleStagingFolders() {
    QFETCH(bool, dataFolderExists);
    QTemporaryDir home;
    const QString target = home.filePath("Vorandel");
    if (dataFolderExists)
        QVERIFY(QDir().mkdir(target));
    const QStringList initFiles{"vorandel.dbf", "vorandel.dbt", "Vorandel.html"};
    // Killed inits: with the lock file nobody holds, without one (before it went in, or an
    // earlier version's), empty.
    makeStaging(home.filePath(".Vorandel.init-1"), true, initFiles);
    makeStaging(home.filePath(".Vorandel.init-2"), false, initFiles);
    makeStaging(home.filePath(".Vorandel.init-3"), false, {});
    makeStaging(home.filePath(".Vorandel.init-4"), true, {});
    // Not ours: another folder's staging, another name, a folder holding someone's file, a link
    // to a folder elsewhere, a file of a staging name.
    makeStaging(home.filePath(".Autre.init-1"), true, initFiles);
    makeStaging(home.filePath(".Vorandel.init-x"), true, initFiles);
    makeStaging(home.filePath(".Vorandel.init-5"), false, {"vorandel.dbf", "notes.txt"});
    makeStaging(home.filePath("ailleurs"), true, initFiles);
    QVERIFY(QFile::link(home.filePath("ailleurs"), home.filePath(".Vorandel.init-6")));
    writeFile(home.filePath(".Vorandel.init-7"), "un fichier");

    std::string out;
    QVERIFY2(init(target, out) == 0, out.c_str());
    QStringList expected{".Autre.init-1",    ".Vorandel.init-5", ".Vorandel.init-6",
                         ".Vorandel.init-7", ".Vorandel.init-x", "Vorandel",
                         "ailleurs"};
    QCOMPARE(entries(home.path()), expected);
    QCOMPARE(entries(home.filePath("ailleurs")),
             (QStringList{".init-verrou", "Vorandel.html", "vorandel.dbf", "vorandel.dbt"}));
    QCOMPARE(entries(home.filePath(".Vorandel.init-5")),
             (QStringList{"notes.txt", "vorandel.dbf"}));
    QVERIFY2(QString::fromStdString(out).contains("Dossier de travail abandonné supprimé : " +
                                                  home.filePath(".Vorandel.init-1")),
             out.c_str());
    // The new folder: its table and help page, no lock file left in it.
    QCOMPARE(entries(target), dataFolderExists ? QStringList{}
                                               : (QStringList{"Vorandel.html", "vorandel.dbf",
                                                              "vorandel.dbt", "vorandel.mdx"}));
}

void InitTest::runningInitKeepsItsFolder() {
    QTemporaryDir home;
    const QString target = home.filePath("Vorandel");
    std::unique_ptr<os::Device> running;
    makeStaging(home.filePath(".Vorandel.init-1"), true, {"vorandel.dbf"}, &running);
    const QStringList before = entries(home.filePath(".Vorandel.init-1"));
    // The next number is taken by a file: the one after.
    writeFile(home.filePath(".Vorandel.init-2"), "un fichier");

    std::string out;
    QVERIFY2(init(target, out) == 0, out.c_str());
    QCOMPARE(entries(home.filePath(".Vorandel.init-1")), before);
    QCOMPARE(entries(home.path()),
             (QStringList{".Vorandel.init-1", ".Vorandel.init-2", "Vorandel"}));
    QVERIFY(QFile::exists(target + "/vorandel.dbf"));

    // Once that init is gone, the next one takes its folder away.
    running.reset();
    QVERIFY2(init(target, out) == 0, out.c_str());
    QCOMPARE(entries(home.path()), (QStringList{".Vorandel.init-2", "Vorandel"}));
}

// A home folder the user cannot write: the message says why, in French.
void InitTest::readOnlyFolderIsSaid() {
    if (::geteuid() == 0)
        QSKIP("root writes into any folder");
    QTemporaryDir home;
    QVERIFY(QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::ExeOwner));
    std::string out;
    const int code = init(home.path() + "/Vorandel", out);
    QVERIFY(
        QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QCOMPARE(code, -1);
    QVERIFY2(QString::fromStdString(out).contains(QStringLiteral("lecture seule")), out.c_str());
}

QTEST_GUILESS_MAIN(InitTest)
#include "test_init.moc"
