// The grid text writer over a data set of its own (the cities window's case): checks in their
// order, the text byte for byte, failures while collecting and writing.

#include "base/error.h"
#include "output/cp1252_text.h"
#include "output/grid_text_writer.h"
#include "platform/clipboard.h"

#include "memory_data_set.h"
#include "output_fixture.h"
#include "test_main.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <stdexcept>

using namespace vorandel;
using testing::errorOf;
using namespace vorandel::output;

// Saves and copies a small in-memory grid, then compares the file bytes, the clipboard text or the
// error text with exact expectations. Every run goes through writer_, which reaches the rows in
// data_ by way of source_; both links are plain pointers to members of this object. init() runs
// before each test function and each data row, so a test may change columns, source or rows
// without undoing it. Where a refused or failed run must leave things alone, the test first puts
// known text in target_ and the clipboard.
class TestGridTextWriter : public QObject {
    Q_OBJECT

private slots:
    void init() {
        QVERIFY(dir_.isValid());
        // Assigned in place, so the address held by source_ stays the same while flags such as
        // active and failAtRow return to their defaults.
        data_ = testing::MemoryDataSet();
        data_.fields = {QStringLiteral("CODE"), QStringLiteral("VILLE")};
        data_.rows = {{QStringLiteral("86200"), QStringLiteral("Loudun")},
                      {QStringLiteral("75001"), QStringLiteral("Paris")}};
        source_.dataSet = &data_;
        // Each pair is a heading, then a field name. "code" differs in case from the field CODE on
        // purpose, so the ordinary tests also rely on matching without case.
        writer_ = GridTextWriter({{QStringLiteral("Code"), QStringLiteral("code")},
                                  {QStringLiteral("Ville"), QStringLiteral("VILLE")}},
                                 &source_);
        target_ = dir_.filePath(QStringLiteral("Villes.txt"));
        // dir_ is shared by all the tests, so a file saved by the previous one would still be
        // here.
        QFile::remove(target_);
    }

    void checksInOrder_data() {
        QTest::addColumn<bool>("columns");
        QTest::addColumn<bool>("source");
        QTest::addColumn<bool>("dataSet");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("rows");
        QTest::addColumn<QString>("error");
        // Each row satisfies one more condition than the row before and leaves all later ones
        // false. Several errors are therefore possible at once, and the text returned shows which
        // check came first.
        QTest::newRow("no column")
            << false << false << false << false << false << "No columns defined.";
        QTest::newRow("no data source")
            << true << false << false << false << false << "Missing DataSource property.";
        QTest::newRow("no data set")
            << true << true << false << false << false << "Missing DataSource.Dataset property.";
        QTest::newRow("inactive") << true << true << true << false << false
                                  << "DataSource.Dataset is inactive.";
        QTest::newRow("no row") << true << true << true << true << false
                                << "Grid contains no rows to print.";
    }
    // Each check wins over the ones after it; nothing is written and the clipboard is untouched.
    void checksInOrder() {
        QFETCH(bool, columns);
        QFETCH(bool, source);
        QFETCH(bool, dataSet);
        QFETCH(bool, active);
        QFETCH(bool, rows);
        QFETCH(QString, error);
        GridDataSource emptySource;
        if (!columns)
            writer_.setColumns({});
        // A null source and a source without a data set are separate cases with separate errors,
        // so at most one of the two replaces the source set by init().
        if (!source)
            writer_.setDataSource(nullptr);
        else if (!dataSet)
            writer_.setDataSource(&emptySource);
        data_.active = active;
        if (!rows)
            data_.rows.clear();
        testing::writeFile(target_, "older");
        platform::MemoryClipboard clipboard;
        clipboard.setText(QStringLiteral("before"));

        QCOMPARE(errorOf([&] { writer_.SaveGridToFile(target_); }), error);
        QCOMPARE(errorOf([&] { writer_.CopyGridToClipboard(clipboard); }), error);
        QCOMPARE(testing::readFile(target_), QByteArray("older"));
        QCOMPARE(clipboard.text(), QStringLiteral("before"));
    }

    // Field names match in any case; a column naming no field gives an empty cell.
    void unknownFieldGivesEmptyCell() {
        writer_.setColumns({{QStringLiteral("Code"), QStringLiteral("code")},
                            {QStringLiteral("Pays"), QStringLiteral("PAYS")},
                            {QStringLiteral("Ville"), QStringLiteral("Ville")}});
        writer_.SaveGridToFile(target_);
        QCOMPARE(testing::readFile(target_),
                 QByteArray("Code\tPays\tVille\r\n86200\t\tLoudun\r\n75001\t\tParis\r\n"));
    }

    void clipboardGetsTheSameText() {
        data_.rows[0][1] = QStringLiteral("Châtellerault €");
        platform::MemoryClipboard clipboard;
        writer_.CopyGridToClipboard(clipboard);
        writer_.SaveGridToFile(target_);
        QCOMPARE(clipboard.text(),
                 QStringLiteral("Code\tVille\r\n86200\tChâtellerault €\r\n75001\tParis\r\n"));
        QCOMPARE(testing::readFile(target_),
                 QByteArray("Code\tVille\r\n86200\tCh\xE2tellerault \x80\r\n75001\tParis\r\n"));
    }

    void windows1252Bytes_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("accents") << QStringLiteral("éèàçÉÿ")
                                 << QByteArray("\xE9\xE8\xE0\xE7\xC9\xFF");
        QTest::newRow("oe euro quotes")
            << QStringLiteral("Œuvre œ € ‘’ “” – …")
            << QByteArray("\x8Cuvre \x9C \x80 \x91\x92 \x93\x94 \x96 \x85");
        // The emoji takes two UTF-16 units but must give a single question mark: one per
        // character, not one per unit.
        QTest::newRow("outside the code page") << QStringLiteral("a─b😀c") << QByteArray("a?b?c");
    }
    void windows1252Bytes() {
        QFETCH(QString, value);
        QFETCH(QByteArray, bytes);
        data_.rows = {{QStringLiteral("1"), value}};
        writer_.SaveGridToFile(target_);
        QCOMPARE(testing::readFile(target_), QByteArray("Code\tVille\r\n1\t") + bytes + "\r\n");
    }

    // A failure while collecting gives the writer's own text, never the underlying one, and
    // leaves the older file and the clipboard as they were.
    void failureWhileCollecting() {
        data_.failAtRow = 1;
        testing::writeFile(target_, "older");
        platform::MemoryClipboard clipboard;
        clipboard.setText(QStringLiteral("before"));
        QCOMPARE(errorOf([&] { writer_.SaveGridToFile(target_); }),
                 QStringLiteral("Exception occured while saving grid to file."));
        QCOMPARE(errorOf([&] { writer_.CopyGridToClipboard(clipboard); }),
                 QStringLiteral("Exception occured while copying grid to clipboard."));
        QCOMPARE(testing::readFile(target_), QByteArray("older"));
        QCOMPARE(clipboard.text(), QStringLiteral("before"));
        // Villes.txt alone in the folder shows that the failed save left no partial file beside it
        // under another name.
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files), QStringList{"Villes.txt"});
    }

    void failureWhileWriting_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("missing folder") << QStringLiteral("missing/Villes.txt");
        QTest::newRow("a folder in the way") << QStringLiteral("folder");
    }
    void failureWhileWriting() {
        QFETCH(QString, file);
        // Runs for both data rows in the same dir_; mkpath also returns true when the folder
        // already exists.
        QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("folder")));
        QCOMPARE(errorOf([&] { writer_.SaveGridToFile(dir_.filePath(file)); }),
                 QStringLiteral("Exception occured while saving grid to file."));
    }

    // A list larger than one write block and than one batch of rows between event processing.
    void longListByteForByte() {
        data_.rows.clear();
        QByteArray expected("Code\tVille\r\n");
        for (int i = 0; i < 60000; ++i) {
            const QString code = QString::number(10000 + i);
            // The padding runs from 0 to 6 letters, so rows differ in length and block limits fall
            // at varying places inside them. For i = 9 the row is 10009, a tab, then "Ville numéro
            // 9 xx". When i is a multiple of 7 the city ends in a space, which must be kept.
            const QString city = QStringLiteral("Ville numéro %1 ").arg(i) + QString(i % 7, u'x');
            data_.rows.append({code, city});
            // é has the same byte in Latin-1 and Windows-1252, so the expected bytes are built
            // without the writer's own conversion.
            expected += code.toLatin1() + '\t' + city.toLatin1() + "\r\n";
        }
        // Rows average about 30 bytes, some 1.8 million in all. This guards the size the test
        // depends on, should the rows be made fewer or shorter.
        QVERIFY(expected.size() > (1 << 20));
        writer_.SaveGridToFile(target_);
        QCOMPARE(testing::readFile(target_), expected);
    }

    // Pending events run during a long walk; should one change the list, the walk stops with
    // the writer's error instead of reading rows that are gone.
    void listChangedDuringWalk() {
        data_.rows.clear();
        for (int i = 0; i < 20000; ++i)
            data_.rows.append({QString::number(i), QStringLiteral("x")});
        bool ran = false;
        // A zero timer fires only when events are processed, and the test runs no event loop
        // itself before the save. The row count then drops from 20000 to 19999 in the middle of
        // the walk.
        QTimer::singleShot(0, this, [&] {
            ran = true;
            data_.rows.removeLast();
        });
        testing::writeFile(target_, "older");
        QCOMPARE(errorOf([&] { writer_.SaveGridToFile(target_); }),
                 QStringLiteral("Exception occured while saving grid to file."));
        // Confirms that the row was really removed, so the error above can be put down to the
        // changed list.
        QVERIFY(ran);
        QCOMPARE(testing::readFile(target_), QByteArray("older"));
    }

private:
    // Created once for the whole test object and deleted with its contents when that object is
    // destroyed.
    QTemporaryDir dir_;
    testing::MemoryDataSet data_;
    GridDataSource source_;
    // Declared after data_ and source_, so it is destroyed before the objects it points to.
    GridTextWriter writer_;
    QString target_;
};

VORANDEL_TEST_MAIN(TestGridTextWriter)

#include "test_grid_text_writer.moc"
