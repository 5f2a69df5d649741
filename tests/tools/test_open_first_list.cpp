// An open that names the first list's field reads that field while it checks the index, on two
// threads: every list and the index it leaves must be those of an open that names none, whatever
// state the index is in (sound, missing, damaged, behind a cut-off post, the table read-only).

#include "cardtable/card_columns.h"
#include "cardtable/card_schema.h"
#include "dbase/filter_expression.h"
#include "dbase/table.h"
#include "demo_cards.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <string>
#include <vector>

using namespace vorandel;
namespace fs = std::filesystem;

namespace {

// Large enough for the open to run its two threads (a table of several megabytes).
constexpr std::uint64_t kCards = 2500;

std::vector<std::vector<std::uint32_t>> everyList(dbase::Table& t) {
    std::vector<std::vector<std::uint32_t>> lists;
    for (const char* category : categories) {
        t.setFilter(dbase::filterExpression("TYPEADRESS", category));
        t.setFiltered(true);
        t.first();
        const auto records = t.visibleRecords();
        lists.emplace_back(records.begin(), records.end());
    }
    t.setFiltered(false);
    const auto all = t.visibleRecords();
    lists.emplace_back(all.begin(), all.end());
    return lists;
}

void patch(const std::string& path, qint64 offset, const QByteArray& bytes) {
    QFile f(QString::fromStdString(path));
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.seek(offset));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

class OpenFirstListTest : public QObject {
    Q_OBJECT
private slots:
    void listsAsWithoutTheField_data();
    void listsAsWithoutTheField();
};

void OpenFirstListTest::listsAsWithoutTheField_data() {
    QTest::addColumn<QString>("state");
    QTest::newRow("sound index") << "sound";
    QTest::newRow("index missing: rebuilt") << "missing";
    QTest::newRow("index damaged: rebuilt") << "damaged";
    QTest::newRow("a post cut off: every key compared") << "transaction";
    QTest::newRow("read-only: sorted in memory") << "readonly";
}

void OpenFirstListTest::listsAsWithoutTheField() {
    QFETCH(QString, state);
    QTemporaryDir dir;
    const fs::path plain = fs::path(dir.path().toStdString()) / "plain";
    const fs::path named = fs::path(dir.path().toStdString()) / "named";
    fs::create_directories(plain);
    demo::createDemoTable((plain / "vorandel.dbf").string(), kCards);
    fs::copy(plain, named, fs::copy_options::recursive);
    QVERIFY(fs::file_size(named / "vorandel.dbf") > (std::uintmax_t(4) << 20));
    for (const fs::path& folder : {plain, named}) {
        const std::string mdx = (folder / "vorandel.mdx").string();
        if (state == "missing")
            fs::remove(mdx);
        else if (state == "damaged")
            patch(mdx, 3072 + 12, QByteArray(100, 'Z')); // a key of the first leaf
        else if (state == "transaction")
            patch((folder / "vorandel.dbf").string(), 14, QByteArray(1, 1));
        else if (state == "readonly")
            fs::remove(mdx);
    }
    const auto access = state == "readonly" ? dbase::Access::ReadOnly : dbase::Access::ReadWrite;
    dbase::Table a, b;
    a.open((plain / "vorandel.dbf").string(), cardIndexTag, access);
    b.open((named / "vorandel.dbf").string(), cardIndexTag, access, "TYPEADRESS");
    QCOMPARE(b.physicalRecordCount(), std::uint32_t(kCards));
    QCOMPARE(b.isReadOnly(), a.isReadOnly());
    const auto expected = everyList(a);
    QVERIFY(expected.back().size() > kCards / 2); // the live cards
    QVERIFY(everyList(b) == expected);
    a.close();
    b.close();
    // What the open left on disk serves the next one as the plain open's does.
    if (state != "readonly") {
        dbase::Table again;
        again.open((named / "vorandel.dbf").string(), cardIndexTag);
        QVERIFY(everyList(again) == expected);
        QCOMPARE(QFile(QString::fromStdString((named / "vorandel.mdx").string())).size(),
                 QFile(QString::fromStdString((plain / "vorandel.mdx").string())).size());
    }
}

QTEST_GUILESS_MAIN(OpenFirstListTest)
#include "test_open_first_list.moc"
