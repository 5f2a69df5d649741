// The date of the table and index headers: one byte of years since 1900, kept at the nearer end
// outside 1900-2155 (a byte wrapping round would date a table of 2156 from 1900).

#include "dbase/file_io.h"

#include <QtTest>

#include <ctime>

using namespace vorandel::dbase;

class TestHeaderDate : public QObject {
    Q_OBJECT
private slots:
    void yearLimits_data();
    void yearLimits();
};

void TestHeaderDate::yearLimits_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<QByteArray>("bytes"); // years since 1900, month, day
    QTest::newRow("1899") << 1899 << 12 << 31 << QByteArray("\x00\x01\x01", 3);
    QTest::newRow("1900") << 1900 << 1 << 1 << QByteArray("\x00\x01\x01", 3);
    QTest::newRow("2026") << 2026 << 12 << 29 << QByteArray("\x7e\x0c\x1d", 3);
    QTest::newRow("2155") << 2155 << 6 << 15 << QByteArray("\xff\x06\x0f", 3);
    QTest::newRow("2156") << 2156 << 1 << 1 << QByteArray("\xff\x0c\x1f", 3);
}

void TestHeaderDate::yearLimits() {
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(QByteArray, bytes);
    std::tm date{};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    unsigned char out[3] = {};
    headerDateBytes(date, out);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(out), 3), bytes);
}

QTEST_GUILESS_MAIN(TestHeaderDate)
#include "test_header_date.moc"
