// The key order of the language drivers, against what TDbf was measured to do.

#include "dbase/collation.h"
#include "test_mdx_support.h"

#include <QtTest>

using namespace vorandel::dbase;

// Checks how index keys are ordered under different language drivers, from single byte weights up
// to whole key comparisons. Drivers with a weight table are held against measured fixture files
// and checked for duplicate weights; those without one must fall back to plain byte order. The
// ordering rows then show the effect on real names through compareKeys and Collation, which have
// to agree. The measured comparison is skipped when the shared fixtures are absent, while the
// other tests carry their own data.
class TestCollation : public QObject {
    Q_OBJECT

private slots:
    void tablesMatchMeasuredOrder_data();
    void tablesMatchMeasuredOrder();
    void weightsArePermutations_data();
    void weightsArePermutations();
    void orderings_data();
    void orderings();
    void byteOrderDrivers();
    void lengthsAndEquality();
};

void TestCollation::tablesMatchMeasuredOrder_data() {
    QTest::addColumn<std::uint8_t>("ldid");
    for (std::uint8_t l : {0x02, 0x03, 0x0D, 0x0E, 0x57, 0x58, 0x59})
        QTest::newRow(QByteArray::number(l, 16).rightJustified(2, '0').toUpper()) << l;
}

// collation_XX.tsv lists, rank by rank, the byte(s) of that rank (byte 0 not measured).
void TestCollation::tablesMatchMeasuredOrder() {
    QFETCH(std::uint8_t, ldid);
    // Two upper-case hex digits are part of the file name: driver 0x0D reads collation_0D.tsv, and
    // a driver below 0x10 needs the leading zero.
    const QString name = QStringLiteral("tdbf-fpc/collation/collation_%1.tsv")
                             .arg(QString::number(ldid, 16).rightJustified(2, '0').toUpper());
    if (!mdxtest::haveShared("tdbf-fpc/collation"))
        QSKIP("shared fixtures not present");
    const QByteArray text = mdxtest::readAll(mdxtest::sharedFixtures() + "/" + name);
    QVERIFY(!text.isEmpty());
    int rows = 0;
    for (const QByteArray& line : text.split('\n')) {
        // Splitting on the newline leaves an empty last piece when the text ends with one, so
        // empty lines are skipped along with comments.
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> cols = line.split('\t');
        QCOMPARE(cols.size(), 2);
        const int rank = cols[0].toInt();
        for (const QByteArray& hex : cols[1].split(' ')) {
            bool ok = false;
            const auto byte = std::uint8_t(hex.toUInt(&ok, 16));
            // toUInt gives 0 for text that is not hexadecimal, which would otherwise pass as byte
            // 0.
            QVERIFY(ok);
            // Ranks in the file are one below the weights: rank 0 must have weight 1, because
            // weight 0 is kept for byte 0, checked after the loop.
            QCOMPARE(int(collationWeight(ldid, byte)), rank + 1);
        }
        ++rows;
    }
    // The count catches a truncated file, which would otherwise pass by checking fewer bytes.
    QCOMPARE(rows, 255);
    QCOMPARE(int(collationWeight(ldid, 0)), 0);
}

void TestCollation::weightsArePermutations_data() {
    QTest::addColumn<std::uint8_t>("ldid");
    // Only drivers that have a weight table belong here; a byte-order driver such as 0x57 returns
    // a null table and would fail the first check.
    for (std::uint8_t l : {0x0D, 0x0E, 0x58, 0x59})
        QTest::newRow(QByteArray::number(l, 16).toUpper()) << l;
}

// No two bytes share a weight, so equal keys are equal bytes (and removal finds its entry).
void TestCollation::weightsArePermutations() {
    QFETCH(std::uint8_t, ldid);
    const std::uint8_t* w = collationWeights(ldid);
    QVERIFY(w != nullptr);
    std::vector<bool> seen(256, false);
    for (int b = 0; b < 256; ++b) {
        // With 256 bytes and 256 possible weights, no repeat also means no gap: the values 0 to
        // 255 are each used once.
        QVERIFY(!seen[w[b]]);
        seen[w[b]] = true;
    }
    QCOMPARE(int(w[0]), 0);
}

void TestCollation::orderings_data() {
    // cp1252 / cp850 bytes; each row: lower sorts strictly before higher.
    QTest::addColumn<std::uint8_t>("ldid");
    QTest::addColumn<QByteArray>("lower");
    QTest::addColumn<QByteArray>("higher");
    QTest::newRow("WE: bare before accented")
        << std::uint8_t(0x58) << QByteArray("Alvarez") << QByteArray("\xC0lvarez");
    QTest::newRow("WE: accented before next letter")
        << std::uint8_t(0x58) << QByteArray("\xC0lvarez") << QByteArray("Boel");
    QTest::newRow("WE: Boel before Boel with diaeresis")
        << std::uint8_t(0x58) << QByteArray("Boel") << QByteArray("Bo\xEBl");
    // Case decides at the first byte: l weighs less than L, so the rest of the two names is not
    // reached.
    QTest::newRow("WE: lower case first")
        << std::uint8_t(0x58) << QByteArray("leblanc") << QByteArray("Le Goff");
    QTest::newRow("WE: Le Goff before Lefebvre")
        << std::uint8_t(0x58) << QByteArray("Le Goff") << QByteArray("Lefebvre");
    // The literal is split because a hex escape takes in as many hex digits as follow; joined, the
    // e of elik would become part of the escape.
    QTest::newRow("WE: cedilla among the c") << std::uint8_t(0x58) << QByteArray("Cecile")
                                             << QByteArray("\xC7"
                                                           "elik");
    QTest::newRow("WE: C cedilla before d") << std::uint8_t(0x58)
                                            << QByteArray("\xC7"
                                                          "elik")
                                            << QByteArray("d'Artagnan");
    QTest::newRow("WE: oe ligature after o") << std::uint8_t(0x58) << QByteArray("Ostergaard")
                                             << QByteArray("\x8C"
                                                           "uvrard");
    QTest::newRow("WE: OE ligature before P") << std::uint8_t(0x58)
                                              << QByteArray("\x8C"
                                                            "uvrard")
                                              << QByteArray("Perrin");
    QTest::newRow("WE: van before Van")
        << std::uint8_t(0x58) << QByteArray("van Dijk") << QByteArray("Van Dyke");
    // The blank weighs less than the control byte 0x01, the reverse of byte order, where 0x20
    // comes after 0x01.
    QTest::newRow("WE: space lowest")
        << std::uint8_t(0x58) << QByteArray("Ng ") << QByteArray("Ng\x01");
    QTest::newRow("WE: digits before letters")
        << std::uint8_t(0x58) << QByteArray("9") << QByteArray("a");
    // Under a byte-order driver Z is 0x5A and the accented letter is 0xC0, so the accented name
    // goes after the whole unaccented alphabet.
    QTest::newRow("bytes: Z before accented")
        << std::uint8_t(0x57) << QByteArray("Zzz") << QByteArray("\xC0lvarez");
    QTest::newRow("bytes: upper before lower")
        << std::uint8_t(0x57) << QByteArray("Zola") << QByteArray("leblanc");
    // The same letter as in the 0x58 rows has another byte here: C cedilla is 0x80 in code page
    // 850 and 0xC7 in 1252.
    QTest::newRow("DOS 850: C cedilla among the c") << std::uint8_t(0x0E) << QByteArray("Cecile")
                                                    << QByteArray("\x80"
                                                                  "elik");
    QTest::newRow("DOS 850: E acute before F")
        << std::uint8_t(0x0E) << QByteArray("\x90tienne") << QByteArray("Fabre");
}

void TestCollation::orderings() {
    QFETCH(std::uint8_t, ldid);
    QFETCH(QByteArray, lower);
    QFETCH(QByteArray, higher);
    // Compared as index keys: blank-padded to one length.
    std::string a = lower.toStdString(), b = higher.toStdString();
    // resize would also cut a longer key, so the texts in the rows must stay within 20 bytes to be
    // compared whole.
    a.resize(20, ' ');
    b.resize(20, ' ');
    QVERIFY(compareKeys(ldid, a, b) < 0);
    // Swapping the arguments must flip the sign, which index searches rely on to tell left from
    // right.
    QVERIFY(compareKeys(ldid, b, a) > 0);
    QVERIFY(Collation(ldid).less(a, b));
}

void TestCollation::byteOrderDrivers() {
    for (std::uint8_t l : {0x00, 0x01, 0x02, 0x03, 0x57, 0x64, 0xC8}) {
        // A null table is the signal for byte order, so code that uses collationWeights directly
        // must test the pointer before indexing it.
        QVERIFY(collationWeights(l) == nullptr);
        QVERIFY(Collation(l).isByteOrder());
        QCOMPARE(int(collationWeight(l, 0xC0)), 0xC0);
        // Read as signed char, 0x80 would be -128 and sort before 0x7F, which is 127.
        QVERIFY(compareKeys(l, "\x7F", "\x80") < 0); // bytes compare unsigned
    }
}

void TestCollation::lengthsAndEquality() {
    QCOMPARE(compareKeys(0x58, "Martin", "Martin"), 0);
    // Without padding, a key that is a prefix of another sorts first: after the four equal bytes
    // of Mart, the shorter one is lower.
    QVERIFY(compareKeys(0x58, "Mart", "Martin") < 0);
    QVERIFY(compareKeys(0x57, "Martin", "Mart") > 0);
    QCOMPARE(compareKeys(0x58, "", ""), 0);
}

QTEST_APPLESS_MAIN(TestCollation)
#include "test_collation.moc"
