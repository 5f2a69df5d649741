// kill -9 in the middle of posting: a helper posts cards in a loop and is killed at random
// moments; after every kill the table must open, be consistent, and hold every card whose post
// had returned.

#include "cardtable/card_field_defs.h"
#include "dbase/table.h"
#include "demo_cards.h"
#include "tool_runner.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <map>

using namespace vorandel;
using namespace vorandel::testing;

namespace {

struct Expected {
    std::uint64_t card = 0;
    bool edited = false;
};

constexpr int kRounds = 15;

} // namespace

class CrashTest : public QObject {
    Q_OBJECT
private slots:
    void killedWhilePostingLosesNoReturnedPost();
};

void CrashTest::killedWhilePostingLosesNoReturnedPost() {
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("vorandel.dbf")).toStdString();
    dbase::Table::create(path, vorandel::cardFieldDefs(), vorandel::cardIndexTag);

    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    qInfo("kill moments drawn with seed %u", seed);

    std::map<std::uint32_t, Expected> expected; // recno -> what its last returned post wrote
    std::uint32_t lastRecno = 0;                // the record a kill may have caught mid-edit
    int killedWithOutput = 0;
    for (int round = 0; round < kRounds; ++round) {
        QProcess poster;
        poster.start(
            QStringLiteral(VORANDEL_CRASH_POSTER),
            {QString::fromStdString(path), QString::number(std::uint64_t(round) * 1000000)});
        QVERIFY2(poster.waitForStarted(10000), qPrintable(poster.errorString()));
        // Wait for the first post, then kill at a random moment up to 250 ms later.
        QElapsedTimer t;
        t.start();
        while (!poster.canReadLine() && t.elapsed() < 20000 && poster.state() == QProcess::Running)
            poster.waitForReadyRead(100);
        QVERIFY2(poster.state() == QProcess::Running,
                 qPrintable(QString::fromUtf8(poster.readAllStandardError())));
        QTest::qSleep(int(random.bounded(250u)));
        poster.kill(); // SIGKILL
        QVERIFY(poster.waitForFinished(10000));

        const QByteArray out = poster.readAllStandardOutput();
        const QList<QByteArray> lines = out.split('\n');
        // The last piece has no line end: its post returned but the line is incomplete.
        for (qsizetype k = 0; k + 1 < lines.size(); ++k) {
            const QList<QByteArray> f = lines[k].split(' ');
            QVERIFY2(f.size() == 3, lines[k].constData());
            const std::uint32_t recno = f[1].toUInt();
            expected[recno] = {f[2].toULongLong(), f[0] == "E"};
            lastRecno = recno;
            ++killedWithOutput;
        }

        dbase::Table table;
        try {
            table.open(path, vorandel::cardIndexTag);
        } catch (const std::exception& e) {
            QFAIL(qPrintable(QStringLiteral("round %1: the table does not open after the kill: %2")
                                 .arg(round)
                                 .arg(QString::fromUtf8(e.what()))));
        }
        table.setFiltered(false);
        std::map<std::uint32_t, std::size_t> rowOf;
        for (std::size_t row = 0; row < table.visibleCount(); ++row)
            rowOf[table.recordAt(row)] = row;
        for (auto& [recno, want] : expected) {
            const auto it = rowOf.find(recno);
            QVERIFY2(it != rowOf.end(),
                     qPrintable(QStringLiteral("round %1: record %2 lost").arg(round).arg(recno)));
            const demo::DemoCard card = demo::makeCard(want.card);
            const std::string surname = table.valueAt(it->second, table.fieldIndex("NOMADRESS"));
            const std::string edited = card.value("NOMADRESS") + " MODIFIÉ";
            const bool editInFlight = recno == lastRecno && !want.edited;
            if (!(surname == (want.edited ? edited : card.value("NOMADRESS")) ||
                  (editInFlight && surname == edited)))
                QFAIL(qPrintable(QStringLiteral("round %1: record %2 has the surname %3")
                                     .arg(round)
                                     .arg(recno)
                                     .arg(QString::fromStdString(surname))));
            // An edit whose post was cut off may have landed: later rounds expect what is there.
            want.edited = surname == edited;
            for (const char* field : {"PRENADRESS", "VILLADRESS", "REMADRESS", "CONSULTS"})
                QCOMPARE(table.valueAt(it->second, table.fieldIndex(field)), card.value(field));
        }
        table.close();

        const RunResult check = admin({QStringLiteral("check"), dir.path()});
        QVERIFY2(check.exitCode == 0,
                 qPrintable(QStringLiteral("round %1: ").arg(round) + check.describe()));
    }
    QVERIFY2(killedWithOutput > kRounds, "the helper posted almost nothing before the kills");
}

QTEST_GUILESS_MAIN(CrashTest)
#include "test_crash.moc"
