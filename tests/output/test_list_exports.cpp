// The main window's grid exports over a real card table: the files' bytes, the boxes, the
// clipboard and where the current card ends.

#include "base/error.h"
#include "output/list_exports.h"

#include "output_fixture.h"
#include "test_main.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace vorandel;
using testing::errorOf;
using vorandel::output::ListExports;
using Kind = vorandel::platform::ScriptedPrompts::Kind;

namespace {

// The five column titles separated by tabs, with é as the single byte \xE9. The saved files are
// compared with this as raw bytes, while the clipboard test spells the same line as Unicode text.
const QByteArray header("Nom\tPr\xE9nom\tAdresse\tCode\tVille\r\n");

} // namespace

// saveList takes a category and an extension and writes into the data folder held in the seams, so
// these tests need no change of the current directory. Each test has its own CardFolder, and slots
// ending in _data supply rows to the slot of the same name.
class TestListExports : public QObject {
    Q_OBJECT

private slots:
    void headerIs31Bytes() {
        testing::CardFolder f;
        f.addPatient(QStringLiteral("DUPONT"), QStringLiteral("Jean"),
                     QStringLiteral("1 rue Neuve"), QStringLiteral("86200"),
                     QStringLiteral("Loudun"));
        f.showCategory(QStringLiteral("Patients"));
        ListExports(f.table, f.seams).saveList(QStringLiteral("Patients"), QStringLiteral(".txt"));
        const QByteArray text = testing::readFile(f.file(QStringLiteral("Patients.txt")));
        // 3 + 6 + 7 + 4 + 5 letters, 4 tabs and the 2 bytes of the line end make 31. In an
        // encoding with two bytes for é it would be 32.
        QCOMPARE(header.size(), 31);
        QCOMPARE(text.left(31), header);
    }

    // The postal code is not a column here: the test gives 86200 to each card, which is why it
    // stands in each expected line.
    void oneCardLine_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<QString>("street");
        QTest::addColumn<QString>("city");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("plain") << "DUPONT"
                               << "Jean"
                               << "1 rue Neuve"
                               << "Loudun"
                               << QByteArray("DUPONT\tJean\t1 rue Neuve\t86200\tLoudun\r\n");
        // An empty value keeps its place: two tabs in a row, so the street stays in the third
        // column.
        QTest::newRow("empty first name")
            << "DUPONT"
            << ""
            << "1 rue Neuve"
            << "Loudun" << QByteArray("DUPONT\t\t1 rue Neuve\t86200\tLoudun\r\n");
        // The last column may be empty too; the tab before it is still written, directly followed
        // by the line end.
        QTest::newRow("empty city") << "DUPONT"
                                    << "Jean"
                                    << "1 rue Neuve"
                                    << "" << QByteArray("DUPONT\tJean\t1 rue Neuve\t86200\t\r\n");
        QTest::newRow("trailing blanks dropped, leading kept")
            << "  DUPONT   "
            << "Jean  "
            << " 1 rue Neuve"
            << "Loudun " << QByteArray("  DUPONT\tJean\t 1 rue Neuve\t86200\tLoudun\r\n");
        // Another program's TAB or line end inside a value becomes a blank: no extra column or row.
        QTest::newRow("tab inside a value")
            << "DUPONT"
            << "Jean\tPierre"
            << "1 rue Neuve"
            << "Loudun" << QByteArray("DUPONT\tJean Pierre\t1 rue Neuve\t86200\tLoudun\r\n");
        // \r and \n are replaced one by one, so the CRLF becomes two blanks. The blank from the
        // final \n stays, although ordinary trailing blanks are dropped in the row above: trimming
        // after the replacement would remove it and fail here.
        QTest::newRow("line ends inside a value")
            << "DUPONT"
            << "Jean"
            << "1 rue Neuve\r\nBâtiment B\n"
            << "Loudun"
            << QByteArray("DUPONT\tJean\t1 rue Neuve  B\xE2timent B \t86200\tLoudun\r\n");
        // The separators stand at positions 16 and 25, counted from 0, with 16 letters before the
        // first and 8 between the two. A search that takes several characters at a time must still
        // find both beyond its first steps.
        QTest::newRow("separators past whole words of text")
            << "DUPONT"
            << "Jean"
            << "ABCDEFGHIJKLMNOP\nQRSTUVWX\tYZ"
            << "Loudun"
            << QByteArray("DUPONT\tJean\tABCDEFGHIJKLMNOP QRSTUVWX YZ\t86200\tLoudun\r\n");
        QTest::newRow("accents")
            << "LEFÈVRE"
            << "Hélène"
            << "2 place de l'Église"
            << "Châtellerault"
            << QByteArray(
                   "LEF\xC8VRE\tH\xE9l\xE8ne\t2 place de l'\xC9glise\t86200\tCh\xE2tellerault\r\n");
    }
    // One card gives exactly two lines: the header and the card.
    void oneCardLine() {
        QFETCH(QString, name);
        QFETCH(QString, firstName);
        QFETCH(QString, street);
        QFETCH(QString, city);
        QFETCH(QByteArray, line);
        testing::CardFolder f;
        f.addPatient(name, firstName, street, QStringLiteral("86200"), city);
        f.showCategory(QStringLiteral("Patients"));
        ListExports(f.table, f.seams).saveList(QStringLiteral("Patients"), QStringLiteral(".txt"));
        // The whole file is compared, so an extra line, a missing final CRLF or a byte-order mark
        // would fail the test.
        QCOMPARE(testing::readFile(f.file(QStringLiteral("Patients.txt"))), header + line);
    }

    // The list of the tab only, in surname order; .rtf and .doc hold the bytes of .txt; each
    // save shows its box once the file is there.
    void threeExtensionsSameBytes() {
        testing::CardFolder f;
        f.addPatient(QStringLiteral("MARTIN"), QStringLiteral("Paul"), QString(),
                     QStringLiteral("86000"), QStringLiteral("Poitiers"));
        // Filed under Médecins, so it must not appear in the Patients files, although its surname
        // falls between the two that do.
        f.addPatient(QStringLiteral("BERNARD"), QStringLiteral("Luc"), QString(), QString(),
                     QStringLiteral("Niort"), QStringLiteral("Médecins"));
        f.addPatient(QStringLiteral("ARNAUD"), QStringLiteral("Anne"), QString(),
                     QStringLiteral("79000"), QStringLiteral("Niort"));
        f.showCategory(QStringLiteral("Patients"));
        // The same object saves three times in a row; each run has to start again from the first
        // card, or the later files would be shorter than the first.
        ListExports exports(f.table, f.seams);
        for (const char* ext : {".txt", ".rtf", ".doc"})
            exports.saveList(QStringLiteral("Patients"), QString::fromLatin1(ext));

        const QByteArray txt = testing::readFile(f.file(QStringLiteral("Patients.txt")));
        QCOMPARE(txt,
                 header + "ARNAUD\tAnne\t\t79000\tNiort\r\nMARTIN\tPaul\t\t86000\tPoitiers\r\n");
        QCOMPARE(testing::readFile(f.file(QStringLiteral("Patients.rtf"))), txt);
        QCOMPARE(testing::readFile(f.file(QStringLiteral("Patients.doc"))), txt);
        QCOMPARE(f.prompts.texts(),
                 QStringList({"La table a été enregistrée au format TXT !      ",
                              "La table a été enregistrée au format RTF !      ",
                              "La table a été enregistrée au format DOC !      "}));
        // The list above covers prompts of any kind and also has three entries, so all three were
        // plain notices and no question was asked.
        QCOMPARE(f.prompts.texts(Kind::Inform).size(), 3);
    }

    void medecinsFileName() {
        testing::CardFolder f;
        f.addPatient(QStringLiteral("BERNARD"), QStringLiteral("Luc"), QString(), QString(),
                     QStringLiteral("Niort"), QStringLiteral("Médecins"));
        f.showCategory(QStringLiteral("Médecins"));
        ListExports(f.table, f.seams).saveList(QStringLiteral("Médecins"), QStringLiteral(".txt"));
        // The accent of the category is kept in the file name, not dropped or replaced.
        QVERIFY(QFile::exists(f.path() + QStringLiteral("/Médecins.txt")));
        // Street and postal code are both empty, which leaves three tabs between Luc and Niort.
        QCOMPARE(testing::readFile(f.path() + QStringLiteral("/Médecins.txt")),
                 header + "BERNARD\tLuc\t\t\tNiort\r\n");
    }

    // An empty tab refuses even when other tabs hold cards; the older file stays, no box.
    void emptyListKeepsOlderFile() {
        testing::CardFolder f;
        f.addPatient(QStringLiteral("DUPONT"), QStringLiteral("Jean"), QString(), QString(),
                     QString());
        f.showCategory(QStringLiteral("Dentistes"));
        // Present beforehand so that a writer which opens the file before checking for rows is
        // caught: it would leave an empty file here.
        testing::writeFile(f.file(QStringLiteral("Dentistes.txt")), "older export");
        ListExports exports(f.table, f.seams);
        QCOMPARE(
            errorOf([&] { exports.saveList(QStringLiteral("Dentistes"), QStringLiteral(".txt")); }),
            QStringLiteral("Grid contains no rows to print."));
        QCOMPARE(testing::readFile(f.file(QStringLiteral("Dentistes.txt"))),
                 QByteArray("older export"));
        QVERIFY(!QFile::exists(f.file(QStringLiteral("Dentistes.rtf"))));
        QVERIFY(f.prompts.shown().isEmpty());
    }

    void failedSaveShowsNoBox_data() {
        QTest::addColumn<bool>("missingFolder");
        QTest::newRow("missing data folder") << true;
        QTest::newRow("read-only file") << false;
    }
    void failedSaveShowsNoBox() {
        QFETCH(bool, missingFolder);
        testing::CardFolder f;
        f.addPatient(QStringLiteral("DUPONT"), QStringLiteral("Jean"), QString(), QString(),
                     QString());
        f.addPatient(QStringLiteral("DURAND"), QStringLiteral("Paul"), QString(), QString(),
                     QString());
        f.showCategory(QStringLiteral("Patients"));
        // Moves to the second card, DURAND. A save that went back to the first card and then
        // failed without returning would be noticed at the end.
        f.table.next();
        const QString target = f.file(QStringLiteral("Patients.txt"));
        if (missingFolder) {
            // The data folder is changed before ListExports is built, so the test does not depend
            // on whether the object copies the seams or refers to them.
            f.seams.data = platform::DataFolder(f.file(QStringLiteral("absent")));
        } else {
            testing::writeFile(target, "older export");
            // If this call failed, the save could succeed, so its result is checked.
            QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup));
        }
        ListExports exports(f.table, f.seams);
        // Both causes give the same message here, unlike the HTML export, which has a text for
        // each.
        QCOMPARE(
            errorOf([&] { exports.saveList(QStringLiteral("Patients"), QStringLiteral(".txt")); }),
            QStringLiteral("Exception occured while saving grid to file."));
        QVERIFY(f.prompts.shown().isEmpty());
        QCOMPARE(f.currentName(), QStringLiteral("DURAND"));
        // A failed save must not create the missing folder, nor touch the content of the read-only
        // file.
        if (missingFolder)
            QVERIFY(!QFile::exists(f.file(QStringLiteral("absent"))));
        else
            QCOMPARE(testing::readFile(target), QByteArray("older export"));
    }

    void closedTable() {
        testing::CardFolder f;
        f.table.close();
        ListExports exports(f.table, f.seams);
        // The text for a closed table differs from the one exportHtml gives, so the two paths
        // cannot share one expected message.
        QCOMPARE(
            errorOf([&] { exports.saveList(QStringLiteral("Patients"), QStringLiteral(".txt")); }),
            QStringLiteral("DataSource.Dataset is inactive."));
        QVERIFY(!QFile::exists(f.file(QStringLiteral("Patients.txt"))));
    }

    // After a save the current card is the one before, and the grids were never told of a move.
    void saveKeepsCurrentCard() {
        testing::CardFolder f;
        for (const char* name : {"ALBERT", "BLANC", "CLEMENT"})
            f.addPatient(QString::fromLatin1(name), QString(), QString(), QString(), QString());
        f.showCategory(QStringLiteral("Patients"));
        // BLANC is neither the first nor the last of the three cards, so the position cannot come
        // out right merely because the save stopped at one end of the list.
        f.table.next();
        // Created after next(), whose own move would otherwise be counted.
        QSignalSpy moves(&f.table, &CardTable::currentChanged);
        ListExports(f.table, f.seams).saveList(QStringLiteral("Patients"), QStringLiteral(".txt"));
        QCOMPARE(f.currentName(), QStringLiteral("BLANC"));
        QCOMPARE(f.table.currentRow(), 1);
        // Finding the right card again is not enough: moving away and back with signals would also
        // end on BLANC, but the grids would follow each step. exportHtml, by contrast, is expected
        // to announce one move.
        QCOMPARE(moves.count(), 0);
    }

    // Yes: the clipboard is emptied, gets the grid text, and the first card becomes current.
    void copyOnYes() {
        testing::CardFolder f;
        for (const char* name : {"ALBERT", "BLANC", "CLEMENT"})
            f.addPatient(QString::fromLatin1(name), QStringLiteral("Zoé"), QString(), QString(),
                         QStringLiteral("Loudun"));
        f.showCategory(QStringLiteral("Patients"));
        // Starts on CLEMENT, so that ending on ALBERT shows a real move to the first card. Unlike
        // saveList, a copy does not return to where it began.
        f.table.last();
        // The answer is set before copyList runs, since the question is asked and answered within
        // that call.
        f.prompts.answer(true);
        ListExports exports(f.table, f.seams);
        exports.copyList();
        QCOMPARE(f.prompts.texts(Kind::Confirm),
                 QStringList{"Copier la table vers le presse papiers ?         "});
        // The question is the only box: a successful copy shows no notice afterwards, whereas a
        // save does.
        QCOMPARE(f.prompts.shown().size(), 1);
        // Checked apart from the text, because setting new text would hide whether the clipboard
        // had been emptied first.
        QVERIFY(f.clipboard.wasCleared());
        // The clipboard receives text rather than bytes, so é is an ordinary character here. The
        // columns and line ends are those of the saved file.
        QCOMPARE(f.clipboard.text(), QStringLiteral("Nom\tPrénom\tAdresse\tCode\tVille\r\n"
                                                    "ALBERT\tZoé\t\t\tLoudun\r\n"
                                                    "BLANC\tZoé\t\t\tLoudun\r\n"
                                                    "CLEMENT\tZoé\t\t\tLoudun\r\n"));
        QCOMPARE(f.currentName(), QStringLiteral("ALBERT"));
    }

    // No: nothing happens, whatever the tab.
    void copyOnNo() {
        testing::CardFolder f;
        f.addPatient(QStringLiteral("ALBERT"), QString(), QString(), QString(), QString());
        f.addPatient(QStringLiteral("BLANC"), QString(), QString(), QString(), QString());
        f.showCategory(QStringLiteral("Patients"));
        f.table.last();
        // Content from elsewhere, so that clearing and overwriting would both be seen.
        f.clipboard.setText(QStringLiteral("ailleurs"));
        f.prompts.answer(false);
        ListExports(f.table, f.seams).copyList();
        QVERIFY(!f.clipboard.wasCleared());
        QCOMPARE(f.clipboard.text(), QStringLiteral("ailleurs"));
        // Still the last card: the move to the first one belongs to the copy and must not happen
        // before the answer is known.
        QCOMPARE(f.currentName(), QStringLiteral("BLANC"));
    }

    // An empty list: the clipboard was emptied before the writer refused.
    void copyEmptyList() {
        testing::CardFolder f;
        f.showCategory(QStringLiteral("Divers"));
        f.clipboard.setText(QStringLiteral("ailleurs"));
        // With Yes given, the order of steps becomes visible: clear, then write. The refusal comes
        // from the second step, so the earlier content is already gone.
        f.prompts.answer(true);
        ListExports exports(f.table, f.seams);
        QCOMPARE(errorOf([&] { exports.copyList(); }),
                 QStringLiteral("Grid contains no rows to print."));
        // Qt treats a null and an empty QString as equal, so either state of the clipboard passes.
        QCOMPARE(f.clipboard.text(), QString());
    }
};

// As the class is defined in this .cpp file, the .moc include that follows brings in its
// meta-object code; without it the program would not link.
VORANDEL_TEST_MAIN(TestListExports)

#include "test_list_exports.moc"
