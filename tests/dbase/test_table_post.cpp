// A post while another program changes the table: every check comes before any write, and an
// append of the dBase component in progress is waited out and followed.

#include "dbase/file_io.h"
#include "dbase/mdx_index.h"
#include "dbase/table.h"
#include "test_support.h"

#include <chrono>
#include <thread>

using namespace vorandel::dbase;
using namespace testsupport;

namespace {

constexpr int kHeader = 32 + 4 * 32 + 1; // smallFields()
constexpr int kRecordLength = 1 + 20 + 12 + 10 + 10;

std::string recordOf(const std::string& name) {
    return " " + QByteArray::fromStdString(name).leftJustified(20, ' ').toStdString() +
           QByteArray("Patients").leftJustified(12, ' ').toStdString() + std::string(20, ' ');
}

std::string le32(std::uint32_t v) {
    return {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
}

} // namespace

class TestTablePost : public QObject {
    Q_OBJECT
private slots:
    void editOfACardCutOffWritesNothing();
    void appendOfTheComponentWaitedOut();
};

// An older copy written over the table (truncate, then write) drops the card being edited: the
// post is refused before its memo or its record is written.
void TestTablePost::editOfACardCutOffWritesNothing() {
    QTemporaryDir dir;
    const std::string path = tablePath(dir);
    const std::string dbtPath = dir.filePath("vorandel.dbt").toStdString();
    Table::create(path, smallFields(), "NOMADRESS");
    Table t;
    t.open(path, "NOMADRESS");
    addCard(t, "Aubert", "Patients");
    addCard(t, "Bernard", "Patients");
    const QByteArray older = readAll(path);
    addCard(t, "Colin", "Patients", "ancienne note");
    moveToName(t, "Colin");
    t.edit();
    t.setValue("NOMADRESS", "Colin renommé");
    t.setValue("NOTES", std::string(2000, 'n')); // a new memo block, were it written
    writeAll(path, older);
    const QByteArray dbt = readAll(dbtPath);

    std::string error;
    try {
        t.post();
    } catch (const vorandel::Error& e) {
        error = e.what();
    }
    QCOMPARE(error,
             "La fiche en cours de modification n'existe plus dans la table « " + path + " »");
    QCOMPARE(readAll(path), older);
    QCOMPARE(readAll(dbtPath), dbt);
    QCOMPARE(t.state(), TableState::Edit); // the card is still there to be cancelled
    t.cancel();
    QCOMPARE(t.physicalRecordCount(), 2u);
}

// The component holds the lock byte of record n + 1 while it appends it: our new card waits,
// then goes after the component's once that one is counted, and the index has both.
void TestTablePost::appendOfTheComponentWaitedOut() {
    QTemporaryDir dir;
    const std::string path = tablePath(dir);
    Table::create(path, smallFields(), "NOMADRESS");
    Table t;
    t.open(path, "NOMADRESS");
    addCard(t, "Martin", "Patients");
    addCard(t, "Bernard", "Patients");

    File component(path, File::Mode::ReadWrite);
    component.lockPeerRecord(3);
    std::thread append([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        component.write(kHeader + 2 * kRecordLength, recordOf("Dubois") + "\x1A");
        component.write(4, le32(3));
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        component.unlockPeerRecord(3);
    });
    t.insert();
    t.setValue("NOMADRESS", "Aubry");
    t.setValue("TYPEADRESS", "Patients");
    try {
        t.post();
    } catch (...) {
        append.join();
        throw;
    }
    append.join();
    component.close();

    QCOMPARE(t.physicalRecordCount(), 4u);
    QCOMPARE(t.value("NOMADRESS"), std::string("Aubry"));
    QCOMPARE(visibleNames(t), (std::vector<std::string>{"Aubry", "Bernard", "Dubois", "Martin"}));
    t.close();
    const QByteArray dbf = readAll(path);
    QCOMPARE(dbf.size(), qsizetype(kHeader + 4 * kRecordLength + 1));
    QCOMPARE(dbf.mid(kHeader + 2 * kRecordLength, kRecordLength),
             QByteArray::fromStdString(recordOf("Dubois")));
    QCOMPARE(dbf.mid(kHeader + 3 * kRecordLength, kRecordLength),
             QByteArray::fromStdString(recordOf("Aubry")));
    QCOMPARE(dbf[14], '\0');
    MdxIndex mdx;
    mdx.open(dir.filePath("vorandel.mdx").toStdString(), 0x58, "NOMADRESS", 20);
    QCOMPARE(mdx.walk(), (std::vector<std::uint32_t>{4, 2, 3, 1}));
}

QTEST_GUILESS_MAIN(TestTablePost)
#include "test_table_post.moc"
