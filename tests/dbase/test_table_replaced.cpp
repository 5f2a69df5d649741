// Files replaced or removed by another program while the table is open: nothing is written
// into the old files, and a refresh opens the ones that now stand in the folder.

#include "dbase/table.h"
#include "test_support.h"

#include <cstdio>
#include <map>

#include <unistd.h>

using namespace vorandel::dbase;
using namespace testsupport;

namespace {

const char* const kExtensions[] = {".dbf", ".dbt", ".mdx"};
const std::string kFilter = "TYPEADRESS ='Patients'";

std::string inDir(const QTemporaryDir& dir, const std::string& name) {
    return dir.filePath(QString::fromStdString(name)).toStdString();
}

// A second table, made in its own folder: Xavier (Patients, with a memo) and Yves (Divers).
void makeReplacement(const QTemporaryDir& dir, std::vector<FieldDef> fields = smallFields()) {
    const std::string path = tablePath(dir);
    Table::create(path, fields, "NOMADRESS");
    Table t;
    t.open(path, "NOMADRESS");
    addCard(t, "Yves", "Divers");
    addCard(t, "Xavier", "Patients", "texte neuf");
}

// Another name for each file of the open table, so that its bytes can be read once the
// folder's name leads elsewhere.
std::map<std::string, std::string> keepOldFiles(const QTemporaryDir& dir,
                                                const QTemporaryDir& keep) {
    std::map<std::string, std::string> kept;
    for (const char* ext : kExtensions) {
        const std::string to = inDir(keep, std::string("old") + ext);
        if (::link(inDir(dir, std::string("vorandel") + ext).c_str(), to.c_str()) != 0)
            qFatal("cannot link %s", to.c_str());
        kept[ext] = to;
    }
    return kept;
}

std::map<std::string, QByteArray> contents(const std::map<std::string, std::string>& files) {
    std::map<std::string, QByteArray> out;
    for (const auto& [key, path] : files)
        out[key] = readAll(path);
    return out;
}

std::map<std::string, std::string> folderFiles(const QTemporaryDir& dir) {
    std::map<std::string, std::string> out;
    for (const char* ext : kExtensions)
        out[ext] = inDir(dir, std::string("vorandel") + ext);
    return out;
}

void expectRefused(const std::function<void()>& write, const QString& fragment) {
    try {
        write();
        QFAIL("written into files no longer in the folder");
    } catch (const vorandel::Error& e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(fragment), e.what());
    }
}

} // namespace

class TestTableReplaced : public QObject {
    Q_OBJECT
private slots:
    void replacedByRename_data();
    void replacedByRename();
    void deletedUnderOpenTable();
    void pendingCardKeptWhenReplaced();
    void replacementOfAnotherStructureRefused();
};

void TestTableReplaced::replacedByRename_data() {
    QTest::addColumn<QStringList>("replaced");
    QTest::newRow("the three files") << QStringList{".dbf", ".dbt", ".mdx"};
    QTest::newRow("the table file") << QStringList{".dbf"};
    QTest::newRow("the memo file") << QStringList{".dbt"};
    QTest::newRow("the index") << QStringList{".mdx"};
}

// As `cp` to a temporary name and `mv`, or a restore, does.
void TestTableReplaced::replacedByRename() {
    QFETCH(QStringList, replaced);
    QTemporaryDir dir, other, keep;
    const std::string path = tablePath(dir);
    Table t;
    openFilled(dir, t, "PPPPPP");
    t.setFilter(kFilter);
    t.setFiltered(true);
    makeReplacement(other);
    const auto old = keepOldFiles(dir, keep);
    for (const QString& ext : replaced) {
        const std::string name = "vorandel" + ext.toStdString();
        QCOMPARE(std::rename(inDir(other, name).c_str(), inDir(dir, name).c_str()), 0);
    }
    const auto oldBytes = contents(old);
    const auto folderBytes = contents(folderFiles(dir));

    const QString firstReplaced =
        QString::fromStdString(inDir(dir, "vorandel" + replaced.front().toStdString()));
    expectRefused([&] { addCard(t, "Perdu", "Patients", "jamais écrit"); }, firstReplaced);
    QCOMPARE(t.state(), TableState::Insert); // the card is still there to be cancelled
    t.cancel();
    expectRefused([&] { t.deleteCurrent(); }, QStringLiteral("Rafraîchissez la table"));
    expectRefused([&] { t.emptyTable(); }, QStringLiteral("remplacé ou supprimé"));
    QVERIFY(contents(old) == oldBytes);
    QVERIFY(contents(folderFiles(dir)) == folderBytes);

    t.refresh();
    QCOMPARE(t.filter(), kFilter);
    if (replaced.size() == 3) {
        QCOMPARE(visibleNames(t), (std::vector<std::string>{"Xavier"}));
        QCOMPARE(t.value("NOTES"), std::string("texte neuf"));
    }
    addCard(t, "Zoé", "Patients", "après");
    QCOMPARE(t.value("NOMADRESS"), std::string("Zoé"));
    for (const QString& ext : replaced) // the files still in the folder took the card
        QCOMPARE(readAll(old.at(ext.toStdString())), oldBytes.at(ext.toStdString()));

    Table u; // the card is in the folder's files
    u.open(path, "NOMADRESS");
    moveToName(u, "Zoé");
    QCOMPARE(u.value("NOTES"), std::string("après"));
    QCOMPARE(u.physicalRecordCount(), replaced.contains(".dbf") ? 3u : 7u);
}

void TestTableReplaced::deletedUnderOpenTable() {
    QTemporaryDir dir, keep;
    const std::string path = tablePath(dir);
    Table t;
    openFilled(dir, t, "PPPPPP");
    const auto old = keepOldFiles(dir, keep);
    for (const auto& [ext, file] : folderFiles(dir))
        QVERIFY(QFile::remove(QString::fromStdString(file)));
    const auto oldBytes = contents(old);

    expectRefused([&] { addCard(t, "Perdu", "Patients"); },
                  QString::fromStdString(path) + QStringLiteral(" » a été remplacé ou supprimé"));
    t.cancel();
    expectRefused([&] { t.deleteCurrent(); }, QStringLiteral("Rafraîchissez la table"));
    expectRefused([&] { t.refresh(); }, QStringLiteral("supprimée ou renommée"));
    // The cards on screen stay readable, and nothing appeared in the folder.
    QVERIFY(t.isOpen());
    QCOMPARE(visibleNames(t), (std::vector<std::string>{"Aubert", "Bernard", "Colin", "Dupont",
                                                        "Etienne", "Fabre"}));
    QVERIFY(contents(old) == oldBytes);
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// The card being typed is neither written into the old files nor dropped by a refresh.
void TestTableReplaced::pendingCardKeptWhenReplaced() {
    QTemporaryDir dir, other;
    Table t;
    openFilled(dir, t, "PPPPPP");
    makeReplacement(other);
    t.insert();
    t.setValue("NOMADRESS", "En cours");
    for (const char* ext : kExtensions) {
        const std::string name = std::string("vorandel") + ext;
        QCOMPARE(std::rename(inDir(other, name).c_str(), inDir(dir, name).c_str()), 0);
    }
    expectRefused([&] { t.refresh(); }, QStringLiteral("Annulez-la"));
    QCOMPARE(t.state(), TableState::Insert);
    QCOMPARE(t.value("NOMADRESS"), std::string("En cours"));
    t.cancel();
    t.refresh();
    QCOMPARE(visibleNames(t), (std::vector<std::string>{"Xavier", "Yves"}));
}

// Field numbers held above the engine would point at other fields: the old table stays.
void TestTableReplaced::replacementOfAnotherStructureRefused() {
    QTemporaryDir dir, other;
    Table t;
    openFilled(dir, t, "PPPPPP");
    std::vector<FieldDef> fields = smallFields();
    fields[1].length = 30;
    makeReplacement(other, fields);
    for (const char* ext : kExtensions) {
        const std::string name = std::string("vorandel") + ext;
        QCOMPARE(std::rename(inDir(other, name).c_str(), inDir(dir, name).c_str()), 0);
    }
    expectRefused([&] { t.refresh(); }, QStringLiteral("autre structure"));
    QCOMPARE(t.visibleCount(), std::size_t(6));
    expectRefused([&] { addCard(t, "Perdu", "Patients"); }, QStringLiteral("Rafraîchissez"));
}

QTEST_GUILESS_MAIN(TestTableReplaced)
#include "test_table_replaced.moc"
