// The reader over damaged and hostile tables: each is refused at open as "Unsupported file
// format", whatever it claims, with no hang, signal or large allocation; the damage it can read
// soundly (fewer records counted than stored, a chain out of file order, an empty block) reads
// as the chain gives it. The number decoders agree with pxlib.

#include "cities/paradox_format.h"
#include "cities/paradox_table.h"

#include "cities_fixture.h"
#include "paradox_writer.h"
#include "test_main.h"

extern "C" {
#include <paradox.h>
}

#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <functional>

using namespace vorandel::reference;
using testing::errorOf;

namespace {

using Patch = std::function<void(QByteArray&)>;

// Stores the low 16 bits of v with the low byte first, as the table's header and block fields
// need: 999 is 0x03E7 and becomes E7 03. Higher bits are dropped.
void put16(QByteArray& b, qsizetype at, unsigned v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8 & 0xFF);
}

// The same byte order for four bytes. The unsigned type lets a row store 0xFFFFFFFF, which is -1
// to a signed reader.
void put32(QByteArray& b, qsizetype at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(v >> (8 * i) & 0xFF);
}

// Each byte goes through uint8_t first, because a plain char of 0x80 or more may be negative and
// would spread its sign over the high byte.
unsigned get16(const QByteArray& b, qsizetype at) {
    return std::uint8_t(b[at]) | unsigned(std::uint8_t(b[at + 1])) << 8;
}

constexpr int headerSize = 0x800; // as pxlib writes it
// Start of the field descriptors, two bytes per field: the type, then the length. Field 1 thus has
// its type at fieldInfo + 2 and its length at fieldInfo + 3.
constexpr qsizetype fieldInfo = 0x78;

// A table of three fields (alpha 40, long, alpha 40: 84 bytes a record) with `rows` records,
// moved into 1 KB blocks of 12 records, chained 1, 2, 3... in file order.
QByteArray table(const QString& dir, int rows) {
    QList<QStringList> values;
    // Each value is derived from the row number, so a test can tell which record it got: row 39 is
    // "Ville 39", 36, "10039". The long starts at -3 to bring in negative numbers.
    for (int i = 0; i < rows; ++i)
        values.append({QStringLiteral("Ville %1").arg(i), QString::number(i - 3),
                       QStringLiteral("%1").arg(10000 + i)});
    const QString path = dir + QStringLiteral("/source.db");
    testing::writeParadox(path, {"VILLE", "#NUMERO", "CODEPOSTAL"}, values);
    const QByteArray written = testing::readFile(path);
    const int recordSize = int(get16(written, 0));
    // Six bytes of each block are its header: 1018 / 84 leaves 12 whole records.
    const int perBlock = (1024 - 6) / recordSize;
    // pxlib's records, in order, from its 16 KB blocks.
    QByteArray records;
    // The third word of a block header is the offset of the last record from the first, so the
    // data is that offset plus one record long. For 40 records in one block it is 39 * 84 = 3276,
    // and 3360 bytes are taken. A negative offset marks a block without records.
    for (qsizetype at = headerSize; at < written.size(); at += 16 * 1024) {
        const int last = std::int16_t(get16(written, at + 4));
        if (last >= 0)
            records += written.mid(at + 6, last + recordSize);
    }
    QByteArray out = written.left(headerSize);
    // Rounds up, so 40 rows need (40 + 11) / 12 = 4 blocks; no rows still gives one empty block.
    const int blocks = std::max(1, (rows + perBlock - 1) / perBlock);
    for (int b = 0; b < blocks; ++b) {
        QByteArray block(1024, '\0');
        const int n = std::min(perBlock, rows - b * perBlock);
        // Blocks are numbered from 1 and 0 ends the chain, so the block at index b names b + 2 as
        // its next and b as the one before it.
        put16(block, 0, b + 1 < blocks ? unsigned(b + 2) : 0);
        put16(block, 2, unsigned(b));
        // A full block stores 11 * 84 = 924. With no rows this is -84, cut to 16 bits, which reads
        // back as a negative offset and so as empty.
        put16(block, 4, unsigned((n - 1) * recordSize) & 0xFFFF);
        block.replace(6, n * recordSize, records.mid(b * perBlock * recordSize, n * recordSize));
        out += block;
    }
    // The header still describes pxlib's 16 KB blocks, so the block size in KB, the block counts
    // and the first block are set to match the new layout. The record count at 0x06 is still
    // right.
    out[0x05] = 1;
    put16(out, 0x0A, unsigned(blocks));
    put16(out, 0x0C, unsigned(blocks));
    put16(out, 0x0E, 1);
    put16(out, 0x10, unsigned(blocks));
    return out;
}

// File offset of a block by its number in the chain, counted from 1: block(3) is 2048 + 2 * 1024 =
// 4096. Its next-block word is there, its last-record offset four bytes on.
qsizetype block(int number) {
    return headerSize + qsizetype(number - 1) * 1024;
}

} // namespace

// The tests build sound bytes, change a few of them and open the result from a file. They share
// one temporary folder, where a file of the same name is replaced.
class TestParadoxDamage : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir_.filePath(name);
        testing::writeFile(path, bytes);
        return path;
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // The builder itself: pxlib's header size, 40 records in four blocks, as written.
        const QByteArray bytes = table(dir_.path(), 40);
        // If the unchanged table were refused, every row of refused() would pass for the wrong
        // reason, so its layout and a few values are checked before any test runs.
        QCOMPARE(get16(bytes, 0x02), unsigned(headerSize));
        QCOMPARE(bytes.size(), headerSize + 4 * 1024);
        const ParadoxTable t(write("sound.db", bytes));
        QCOMPARE(t.recordCount(), 40);
        QCOMPARE(t.text(39, 0), QStringLiteral("Ville 39"));
        QCOMPARE(t.text(0, 1), QStringLiteral("-3"));
    }

    // Each patch is applied to a fresh table of 40 records in four blocks, so a number such as 5
    // blocks or 41 records is just one too many.
    void refused_data() {
        QTest::addColumn<Patch>("patch");
        // The chain: loops, out of the file, past the header's count of blocks.
        QTest::newRow("chain loops back") << Patch([](QByteArray& b) { put16(b, block(3), 1); });
        // A reader that follows the chain until it meets 0 would never finish here.
        QTest::newRow("block points to itself")
            << Patch([](QByteArray& b) { put16(b, block(2), 2); });
        QTest::newRow("next block past the file")
            << Patch([](QByteArray& b) { put16(b, block(4), 999); });
        QTest::newRow("first block past the file")
            << Patch([](QByteArray& b) { put16(b, 0x0E, 60000); });
        QTest::newRow("more blocks counted than the file holds")
            << Patch([](QByteArray& b) { put16(b, 0x0C, 5); });
        // A block's record count.
        QTest::newRow("block holds more than fits")
            << Patch([](QByteArray& b) { put16(b, block(1) + 4, 30 * 84); });
        // 253 lies well inside the block but is no multiple of the 84-byte record.
        QTest::newRow("last record not on a record boundary")
            << Patch([](QByteArray& b) { put16(b, block(1) + 4, 84 * 3 + 1); });
        // The header's record count.
        QTest::newRow("one record more than the blocks hold")
            << Patch([](QByteArray& b) { put32(b, 0x06, 41); });
        // The largest signed 32-bit count; memory reserved on the header's word alone would be
        // huge.
        QTest::newRow("two billion records")
            << Patch([](QByteArray& b) { put32(b, 0x06, 0x7FFFFFFF); });
        QTest::newRow("negative record count")
            << Patch([](QByteArray& b) { put32(b, 0x06, 0xFFFFFFFF); });
        // Encryption, in the common header or in the data header.
        QTest::newRow("encrypted") << Patch([](QByteArray& b) { put32(b, 0x25, 0x12345678); });
        // The sound table has no key, so a value other than zero in this second place must be
        // enough to refuse the file.
        QTest::newRow("encrypted, key in the data header")
            << Patch([](QByteArray& b) { put32(b, 0x5C, 0x0BADF00D); });
        // Field descriptors: types and lengths as Paradox defines them.
        QTest::newRow("number of 40 bytes")
            << Patch([](QByteArray& b) { b[fieldInfo] = char(paradox::Number); });
        // Only the type changes; the field keeps its 40 bytes, so the record size still adds up
        // and the length is what is wrong.
        QTest::newRow("currency of 40 bytes")
            << Patch([](QByteArray& b) { b[fieldInfo] = char(paradox::Currency); });
        // The record size is raised to 40 + 8 + 40 = 88 along with the length, so the sum check
        // can't be what refuses this table.
        QTest::newRow("long of 8 bytes") << Patch([](QByteArray& b) {
            b[fieldInfo + 3] = 8;
            put16(b, 0, 88);
        });
        // Field 1 keeps the four bytes of its long under the new type.
        QTest::newRow("short of 4 bytes")
            << Patch([](QByteArray& b) { b[fieldInfo + 2] = char(paradox::Short); });
        // The record size follows again, 0 + 4 + 40 = 44, which leaves the empty field as the
        // fault.
        QTest::newRow("alpha of 0 bytes") << Patch([](QByteArray& b) {
            b[fieldInfo + 1] = 0;
            put16(b, 0, 44);
        });
        QTest::newRow("unknown field type")
            << Patch([](QByteArray& b) { b[fieldInfo + 2] = char(0x30); });
        QTest::newRow("record size other than the fields'")
            << Patch([](QByteArray& b) { put16(b, 0, 83); });
        QTest::newRow("no field") << Patch([](QByteArray& b) { put16(b, 0x21, 0); });
        QTest::newRow("more fields than described")
            << Patch([](QByteArray& b) { put16(b, 0x21, 255); });
        // Header sizes and kinds.
        QTest::newRow("header larger than the file")
            << Patch([](QByteArray& b) { put16(b, 0x02, 0xFFFF); });
        // 0x100 is 256, while with three fields the names begin at 120 + 6 + 4 + 12 + 261 = 403.
        QTest::newRow("header cut before the field names")
            << Patch([](QByteArray& b) { put16(b, 0x02, 0x100); });
        // Fills every zero byte from the first field name to the end of the header, so a search
        // for the name's end would run on into the blocks.
        QTest::newRow("field name without its end") << Patch([](QByteArray& b) {
            const qsizetype names = b.indexOf("VILLE");
            for (qsizetype i = names; i < headerSize; ++i)
                if (b[i] == '\0')
                    b[i] = 'x';
        });
        QTest::newRow("block size of 5 KB") << Patch([](QByteArray& b) { b[0x05] = 5; });
        // A 1 KB block has room for 1018 bytes after its header, so not even one record of 1100
        // fits.
        QTest::newRow("record larger than a block") << Patch([](QByteArray& b) {
            put16(b, 0, 1100);
            b[fieldInfo + 1] = char(255);
        });
        QTest::newRow("version 13") << Patch([](QByteArray& b) { b[0x39] = 13; });
        QTest::newRow("secondary index") << Patch([](QByteArray& b) { b[0x04] = 3; });
        // The last block holds four records, 6 + 336 bytes, so all of them survive the cut. The
        // file is refused because the block is not whole.
        QTest::newRow("cut in the last block") << Patch([](QByteArray& b) { b.chop(100); });
        // 0x70 lies before the field descriptors at 0x78, so even the fixed part of the header is
        // incomplete.
        QTest::newRow("cut in the header") << Patch([](QByteArray& b) { b.truncate(0x70); });
    }
    void refused() {
        QFETCH(Patch, patch);
        // Built anew for each row, so that no patch adds to an earlier one.
        QByteArray bytes = table(dir_.path(), 40);
        patch(bytes);
        const QString path = write(QStringLiteral("bad.db"), bytes);
        // The constructor alone must throw: no record is asked for.
        QCOMPARE(errorOf([&] { ParadoxTable t(path); }), QStringLiteral("Unsupported file format"));
    }

    // A header that counts fewer records than its blocks hold gives that many, the first ones.
    void fewerRecordsCounted() {
        QByteArray bytes = table(dir_.path(), 40);
        // 13 takes the 12 records of block 1 and the first of block 2. Index 12 is then the last
        // valid one, and index 13 is an error although its bytes are in the file.
        put32(bytes, 0x06, 13);
        const ParadoxTable t(write("fewer.db", bytes));
        QCOMPARE(t.recordCount(), 13);
        QCOMPARE(t.text(12, 0), QStringLiteral("Ville 12"));
        QVERIFY(errorOf([&] { t.text(13, 0); }).startsWith("Enregistrement illisible"));
    }

    // Records come in chain order, not file order; a block without records is passed over.
    void chainOrder() {
        QByteArray bytes = table(dir_.path(), 40); // blocks 1..4: 12, 12, 12, 4 records
        put16(bytes, 0x0E, 3);                     // 3 -> 1 -> 2 -> 4
        put16(bytes, block(3), 1);
        put16(bytes, block(1), 2);
        put16(bytes, block(2), 4);
        // This is -84 in 16 bits, the same mark table() writes for a block without records.
        put16(bytes, block(2) + 4, 0xFFFF - 84 + 1); // empty
        // The 12 records of block 2 no longer count, and a header that still said 40 would be
        // refused as counting more than the blocks hold.
        put32(bytes, 0x06, 28);
        const ParadoxTable t(write("chain.db", bytes));
        QCOMPARE(t.recordCount(), 28);
        // Block 3 comes first with rows 24 to 35, then block 1 with rows 0 to 11. Block 2 is
        // empty, so record 24 is row 36, the first of block 4.
        QCOMPARE(t.text(0, 0), QStringLiteral("Ville 24"));
        QCOMPARE(t.text(11, 0), QStringLiteral("Ville 35"));
        QCOMPARE(t.text(12, 0), QStringLiteral("Ville 0"));
        QCOMPARE(t.text(23, 0), QStringLiteral("Ville 11"));
        QCOMPARE(t.text(24, 0), QStringLiteral("Ville 36"));
        QCOMPARE(t.text(27, 2), QStringLiteral("10039"));
    }

    // More records than the grid and the town index are sized for, in a file that holds them
    // (32 KB blocks of one-byte records), is refused too.
    void recordCeiling() {
        const QString path = dir_.filePath(QStringLiteral("one-byte.db"));
        {
            // The inner block closes the writer before the file is read. Only the header of this
            // one-record table is used; build() makes the data blocks itself.
            vorandel::cities::ParadoxWriter writer(
                path.toStdString(),
                {{"VILLE", vorandel::cities::ParadoxFieldSpec::Type::Alpha, 1}});
            writer.addRecord({"a"});
            writer.finish();
        }
        const QByteArray written = testing::readFile(path);
        const auto build = [&](int blocks) {
            QByteArray out = written.left(headerSize);
            const int perBlock = 32 * 1024 - 6;
            for (int b = 0; b < blocks; ++b) {
                // Filling the block with 'a' makes every one-byte record "a"; only the six header
                // bytes are overwritten.
                QByteArray blk(32 * 1024, 'a');
                put16(blk, 0, b + 1 < blocks ? unsigned(b + 2) : 0);
                put16(blk, 2, unsigned(b));
                // With records of one byte, the offset of the last record is simply the count less
                // one.
                put16(blk, 4, unsigned(perBlock - 1));
                out += blk;
            }
            out[0x05] = 32;
            // The count agrees with the blocks, 32762 in each, so a refusal can't come from a
            // mismatch between the two.
            put32(out, 0x06, std::uint32_t(blocks) * perBlock);
            put16(out, 0x0C, unsigned(blocks));
            put16(out, 0x0E, 1);
            return out;
        };
        // Six blocks must open and seven must not, which places the limit between the two counts.
        // Reading the last record also reaches the far end of the sixth block.
        const ParadoxTable below(write("below.db", build(6))); // 196 572 records
        QCOMPARE(below.recordCount(), 6 * (32 * 1024 - 6));
        QCOMPARE(below.text(below.recordCount() - 1, 0), QStringLiteral("a"));
        const QString above = write("above.db", build(7)); // 229 334
        QCOMPARE(errorOf([&] { ParadoxTable t(above); }),
                 QStringLiteral("Unsupported file format"));
    }

    // Short, Long, Number and Currency values decoded as pxlib decodes them, on fields of the
    // right lengths filled with pxlib's own encoders.
    void numbersAsPxlibReadsThem() {
        const QString path = dir_.filePath(QStringLiteral("numbers.db"));
        using Spec = vorandel::cities::ParadoxFieldSpec;
        // The values cover both signs, zero, a fraction and a very small magnitude; the integer
        // lists go to the positive and negative 16-bit and 32-bit limits.
        const double doubles[] = {1.5, -2.25, 0.0, 123456.789, -1e-300, 35684.0};
        const short shorts[] = {1, -5, 32767, -32767, 0, 300};
        const long longs[] = {0, -1, 2147483647L, -2147483647L, 42, -35684};
        constexpr int n = 6;
        {
            // Alpha fields of the right lengths; their types are set afterwards.
            Spec::Type a = Spec::Type::Alpha;
            vorandel::cities::ParadoxWriter writer(
                path.toStdString(), {{"N", a, 8}, {"C", a, 8}, {"S", a, 2}, {"L", a, 4}});
            for (int i = 0; i < n; ++i)
                writer.addRecord({"x", "x", "x", "x"});
            writer.finish();
        }
        QByteArray bytes = testing::readFile(path);
        // Only the type bytes change. The lengths 8, 8, 2 and 4 written for the alpha fields are
        // already the right ones for these types.
        bytes[fieldInfo] = char(paradox::Number);
        bytes[fieldInfo + 2] = char(paradox::Currency);
        bytes[fieldInfo + 4] = char(paradox::Short);
        bytes[fieldInfo + 6] = char(paradox::Long);
        pxdoc_t* px = PX_new();
        QVERIFY(px);
        for (int i = 0; i < n; ++i) {
            // A record is 8 + 8 + 2 + 4 = 22 bytes, so its fields start at 0, 8, 16 and 18, and
            // all six records lie in the first block.
            char* rec = bytes.data() + headerSize + 6 + i * 22;
            PX_put_data_double(px, rec, 8, doubles[i]);
            // Currency gets the negated number, so a mix-up of the two columns would show.
            PX_put_data_double(px, rec + 8, 8, -doubles[i]);
            PX_put_data_short(px, rec + 16, 2, shorts[i]);
            PX_put_data_long(px, rec + 18, 4, int(longs[i]));
        }
        const ParadoxTable t(write("numbers.db", bytes));
        for (int i = 0; i < n; ++i) {
            char* rec = bytes.data() + headerSize + 6 + i * 22;
            double d = 0;
            short s = 0;
            long l = 0;
            // A positive result means pxlib found a value; otherwise the field is blank to it and
            // our text must be empty. Comparing as numbers leaves the reader free in how it writes
            // the digits.
            if (PX_get_data_double(px, rec, 8, &d) > 0)
                QCOMPARE(t.text(i, 0).toDouble(), d);
            else
                QCOMPARE(t.text(i, 0), QString());
            if (PX_get_data_double(px, rec + 8, 8, &d) > 0)
                QCOMPARE(t.text(i, 1).toDouble(), d);
            if (PX_get_data_short(px, rec + 16, 2, &s) > 0)
                QCOMPARE(t.text(i, 2), QString::number(s));
            else
                QCOMPARE(t.text(i, 2), QString());
            if (PX_get_data_long(px, rec + 18, 4, &l) > 0)
                QCOMPARE(t.text(i, 3), QString::number(l));
            else
                QCOMPARE(t.text(i, 3), QString());
        }
        // Fixed texts besides the comparison with pxlib, so that the written form of a few values
        // is checked as well.
        QCOMPARE(t.text(1, 0), QStringLiteral("-2.25"));
        QCOMPARE(t.text(1, 2), QStringLiteral("-5"));
        QCOMPARE(t.text(5, 3), QStringLiteral("-35684"));
        PX_delete(px);
    }
};

VORANDEL_TEST_MAIN(TestParadoxDamage)

#include "test_paradox_damage.moc"
