// The two code pages: every byte round-trips, characters outside them are refused.

#include "dbase/codepage.h"

#include <QtTest>

using namespace vorandel::dbase;

// Checks the conversion between one-byte code page text and UTF-8 in both directions, for code
// pages 1252 and 850. Qt Test calls a _data slot to fill a table, then runs the slot of the same
// base name once per row, where QFETCH reads the columns by name, so names and types must agree
// between the two. The full byte range is checked for loss, a few fixed characters pin the mapping
// itself, and the refusal rows check that the encoding functions agree on what they reject. The
// last pair maps language driver numbers to a page.
class TestCodePage : public QObject {
    Q_OBJECT
private slots:
    void everyByteRoundTrips_data();
    void everyByteRoundTrips();
    void knownCharacters_data();
    void knownCharacters();
    void refusals_data();
    void refusals();
    void languageDrivers_data();
    void languageDrivers();
};

void TestCodePage::everyByteRoundTrips_data() {
    QTest::addColumn<int>("cp");
    QTest::newRow("1252") << int(CodePage::Cp1252);
    QTest::newRow("850") << int(CodePage::Cp850);
}

void TestCodePage::everyByteRoundTrips() {
    QFETCH(int, cp);
    const auto page = static_cast<CodePage>(cp);
    std::string all;
    // Byte 0 is included, so the string holds a NUL and both conversions must go by length, not
    // stop at a terminator.
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const std::string utf8 = decode(page, all);
    // size() counts UTF-16 units, so a byte that vanished or became a surrogate pair would shift
    // the total away from 256.
    QVERIFY(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).size() == 256); // 1 char a byte
    QVERIFY(canEncode(page, utf8));
    QCOMPARE(encode(page, utf8), std::optional<std::string>(all));
    // And each byte alone decodes to a distinct character.
    QSet<QString> seen;
    // The set drops duplicates: two bytes sharing one character would leave 255 entries.
    for (int b = 0; b < 256; ++b)
        seen.insert(QString::fromStdString(decode(page, std::string(1, char(b)))));
    QCOMPARE(seen.size(), 256);
}

void TestCodePage::knownCharacters_data() {
    QTest::addColumn<int>("cp");
    QTest::addColumn<int>("byte");
    QTest::addColumn<QString>("text");
    QTest::newRow("1252 euro") << int(CodePage::Cp1252) << 0x80 << QString("€");
    QTest::newRow("1252 oe") << int(CodePage::Cp1252) << 0x9C << QString("œ");
    // A byte with no assigned character maps to the control character of the same number, here
    // U+0081, so it can still be written back.
    QTest::newRow("1252 undefined 81") << int(CodePage::Cp1252) << 0x81 << QString(QChar(0x81));
    QTest::newRow("1252 undefined 9D") << int(CodePage::Cp1252) << 0x9D << QString(QChar(0x9D));
    QTest::newRow("1252 e acute") << int(CodePage::Cp1252) << 0xE9 << QString("é");
    QTest::newRow("850 e acute") << int(CodePage::Cp850) << 0x82 << QString("é");
    QTest::newRow("850 C cedilla") << int(CodePage::Cp850) << 0x80 << QString("Ç");
    QTest::newRow("850 box") << int(CodePage::Cp850) << 0xC9 << QString("╔");
    QTest::newRow("850 nbsp") << int(CodePage::Cp850) << 0xFF << QString(QChar(0xA0));
}

void TestCodePage::knownCharacters() {
    QFETCH(int, cp);
    QFETCH(int, byte);
    QFETCH(QString, text);
    const auto page = static_cast<CodePage>(cp);
    QCOMPARE(QString::fromStdString(decode(page, std::string(1, char(byte)))), text);
    QCOMPARE(encode(page, text.toStdString()),
             std::optional<std::string>(std::string(1, char(byte))));
}

void TestCodePage::refusals_data() {
    QTest::addColumn<int>("cp");
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<QByteArray>("first");
    // The ź cannot be encoded either, but only the first refused character is reported.
    QTest::newRow("L stroke in 1252")
        << int(CodePage::Cp1252) << QByteArray("Łódź") << QByteArray("Ł");
    QTest::newRow("euro in 850") << int(CodePage::Cp850) << QByteArray("12 €") << QByteArray("€");
    QTest::newRow("oe in 850") << int(CodePage::Cp850) << QByteArray("œuvre") << QByteArray("œ");
    QTest::newRow("emoji") << int(CodePage::Cp1252) << QByteArray("a\xF0\x9F\x98\x80")
                           << QByteArray("\xF0\x9F\x98\x80");
    // 0xC3 announces a two-byte sequence that never completes; the stray byte itself is what gets
    // reported.
    QTest::newRow("bad UTF-8") << int(CodePage::Cp1252) << QByteArray("a\xC3")
                               << QByteArray("\xC3");
    // Decoded loosely, C1 81 would give 0x41, the letter A. The longer form is refused, and both
    // bytes are reported together.
    QTest::newRow("overlong") << int(CodePage::Cp1252) << QByteArray("\xC1\x81")
                              << QByteArray("\xC1\x81");
}

void TestCodePage::refusals() {
    QFETCH(int, cp);
    QFETCH(QByteArray, utf8);
    QFETCH(QByteArray, first);
    const auto page = static_cast<CodePage>(cp);
    QVERIFY(!canEncode(page, utf8.toStdString()));
    QVERIFY(!encode(page, utf8.toStdString()));
    QCOMPARE(QByteArray::fromStdString(firstUnencodable(page, utf8.toStdString())), first);
    // The helper for a single page must give the same refusal as the general function.
    if (page == CodePage::Cp1252)
        QVERIFY(!canEncodeCp1252(utf8.toStdString()));
    else
        QVERIFY(!canEncodeCp850(utf8.toStdString()));
}

void TestCodePage::languageDrivers_data() {
    QTest::addColumn<int>("ldid");
    QTest::addColumn<int>("cp");
    for (int l : {0x00, 0x03, 0x57, 0x58, 0x59})
        QTest::addRow("0x%02X", l) << l << int(CodePage::Cp1252);
    for (int l : {0x02, 0x0E, 0x37})
        QTest::addRow("0x%02X", l) << l << int(CodePage::Cp850);
}

void TestCodePage::languageDrivers() {
    QFETCH(int, ldid);
    QFETCH(int, cp);
    QCOMPARE(int(codePageOf(std::uint8_t(ldid))), cp);
}

QTEST_GUILESS_MAIN(TestCodePage)
#include "test_codepage.moc"
