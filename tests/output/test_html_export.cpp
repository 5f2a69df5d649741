// The HTML export: the page line by line, escaping, file name, errors and the current card.

#include "base/error.h"
#include "output/card_table_grid_data.h"
#include "output/list_exports.h"
#include "output/tbl_to_html.h"

#include "memory_data_set.h"
#include "output_fixture.h"
#include "test_main.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace vorandel;
using testing::errorOf;
using vorandel::output::ListExports;
using Kind = vorandel::platform::ScriptedPrompts::Kind;

namespace {

// The order in which a row's cells are expected; row() walks this list. It holds 25 names, the
// number memoKeepsLineBreaks counts on, so a field added or moved here changes each expected card
// row and that sum.
const char* const fieldOrder[] = {
    "ADCLEUNIK",  "NOMADRESS",  "PRENADRESS", "PHOTADRESS", "CODEADRESS",
    "AGEADRESS",  "TYPEADRESS", "NATIADRESS", "PROFADRESS", "RUEADRESS",
    "VILLADRESS", "PAYSADRESS", "PHONADRESS", "PORTADRESS", "FAXADRESS",
    "MAILADRESS", "REMADRESS",  "HOMEDRESS",  "MEDECIN",    "ASSURANCE",
    "CIVILDRESS", "CONSULTS",   "DOSSIER",    "LABODRESS",  "SITUATION"};

// Holds exactly four CRLFs, which the line counts below rely on. The title goes in as given, so
// callers pass its accents already as single bytes, such as \xE9 for é.
QByteArray pageStart(const QByteArray& title) {
    return "<HTML>\r\n<BODY bgcolor=\"#FFFFFF\">\r\n<p><font size=\"5\">" + title +
           "</font></p>\r\n<table border=\"1\" bgcolor=\"#FFFFFF\">\r\n";
}

// Two CRLFs. The pages are compared byte for byte, so one more closing tag or line end in the
// writer's output fails the tests that use this.
const QByteArray pageEnd("</table>\r\n</HTML>\r\n");

// The text is inserted without escaping: callers pass the bytes they expect to find in the file,
// entities included. The size of 2 is the one that goes with a screen of 96 dpi, see
// sizeFromTheScreen.
QByteArray cell(const QByteArray& text) {
    return "<td><font size=\"2\" face=\"System\">" + text + "</font></td>\r\n";
}

// The row of one card: the given cells by field name, "&nbsp;" everywhere else.
QByteArray row(const QMap<QByteArray, QByteArray>& cells) {
    // A row takes 27 CRLFs when no value holds a line end: one after the opening tag, 25 for the
    // cells and one after the closing tag.
    QByteArray out("<tr>\r\n");
    // The lookup goes by fieldOrder, so the order of the entries in the map has no effect. A key
    // that is not in fieldOrder is passed over without a word, and the cell it was meant for is
    // expected as "&nbsp;".
    for (const char* field : fieldOrder)
        out += cell(cells.value(field, "&nbsp;"));
    return out + "</tr>\r\n";
}

// Runs the command with the folder as the current directory.
class InFolder {
public:
    // exportHtml is given a category and a title but no folder, and its file name is relative, so
    // the page lands in the current directory. The old directory is read before the change, since
    // the initializer runs ahead of the body.
    explicit InFolder(const QString& path) : old_(QDir::currentPath()) { QDir::setCurrent(path); }
    // The tests declare this object after their CardFolder, so it is destroyed first and the
    // process has left the folder before the fixture goes. It also runs when a failed QCOMPARE
    // returns early, which keeps the next test from starting in the wrong directory.
    ~InFolder() { QDir::setCurrent(old_); }

private:
    QString old_;
};

} // namespace

// Qt Test runs each private slot as a test; a slot whose name ends in _data fills the rows for the
// slot of the same name, which then runs once per row. Tests that need a table or data set build
// their own, so none depends on what another left behind.
class TestHtmlExport : public QObject {
    Q_OBJECT

private slots:
    // No card: the four opening lines, </table> and </HTML>; the box is still shown.
    void emptyCategoryGivesSixLines() {
        testing::CardFolder f;
        // The card goes to the default category, Patients, so the table is not empty: the page
        // must come out without rows because of the chosen category.
        f.addPatient(QStringLiteral("DUPONT"), QString(), QString(), QString(), QString());
        f.showCategory(QStringLiteral("Masseurs"));
        InFolder here(f.path());
        ListExports(f.table, f.seams)
            .exportHtml(QStringLiteral("Masseurs"), QStringLiteral("masseurs"));
        const QByteArray page = testing::readFile(f.file(QStringLiteral("Masseurs.htm")));
        QCOMPARE(page, pageStart("Liste des masseurs") + pageEnd);
        // Four line ends from the opening and two from the closing; a row for the Patients card
        // would add 27 more.
        QCOMPARE(page.count("\r\n"), 6);
        // The spaces at the end belong to the expected text.
        QCOMPARE(f.prompts.texts(Kind::Inform),
                 QStringList{"La table a été exportée au format HTML !      "});
    }

    // Every field in the table's order; empty ones as &nbsp;, the photograph and the remarks
    // included; the last card is current afterwards, told once.
    void everyFieldInOrder() {
        testing::CardFolder f;
        // PHOTADRESS and REMADRESS are left out on purpose, so both are expected as "&nbsp;" among
        // filled neighbours. Nearly every other field has a value of its own, so two swapped
        // columns show up in the comparison.
        f.addCard({{"ADCLEUNIK", "1 52 03 86"},
                   {"NOMADRESS", "ZOLA"},
                   {"PRENADRESS", "Émile"},
                   {"CODEADRESS", "86200"},
                   {"AGEADRESS", "02/04/1940"},
                   {"TYPEADRESS", "Patients"},
                   {"NATIADRESS", "Française"},
                   {"PROFADRESS", "Écrivain"},
                   {"RUEADRESS", "3 rue Neuve"},
                   {"VILLADRESS", "Loudun"},
                   {"PAYSADRESS", "France"},
                   {"PHONADRESS", "05 49"},
                   {"PORTADRESS", "06 12"},
                   {"FAXADRESS", "05 50"},
                   {"MAILADRESS", "ez@exemple.fr"},
                   {"HOMEDRESS", "CPAM"},
                   {"MEDECIN", "Dr Roux"},
                   {"ASSURANCE", "Régime 100 %"},
                   {"CIVILDRESS", "Monsieur"},
                   {"CONSULTS", "vue le 3"},
                   {"DOSSIER", "D-7"},
                   {"LABODRESS", "Lab"},
                   {"SITUATION", "Marié(e)"}});
        // Added second but expected first on the page: rows follow the surname, not the order of
        // entry. ZOLA is therefore the last row and the card that ends current.
        f.addPatient(QStringLiteral("ARNAUD"), QString(), QString(), QString(), QString());
        f.showCategory(QStringLiteral("Patients"));
        // The spy is created after showCategory, so a signal sent while the category is being
        // chosen is not counted in the single move expected below.
        QSignalSpy moves(&f.table, &CardTable::currentChanged);
        InFolder here(f.path());
        ListExports(f.table, f.seams)
            .exportHtml(QStringLiteral("Patients"), QStringLiteral("patients"));

        // Accented letters are one byte each in the file. Some literals are split because a hex
        // escape takes in all hex digits that follow: "\xE7" directly followed by "aise" would
        // read the a as part of the number. "\xC9mile" needs no split, as m is not a hex digit.
        const QByteArray expected = pageStart("Liste des patients") +
                                    row({{"NOMADRESS", "ARNAUD"}, {"TYPEADRESS", "Patients"}}) +
                                    row({{"ADCLEUNIK", "1 52 03 86"},
                                         {"NOMADRESS", "ZOLA"},
                                         {"PRENADRESS", "\xC9mile"},
                                         {"CODEADRESS", "86200"},
                                         {"AGEADRESS", "02/04/1940"},
                                         {"TYPEADRESS", "Patients"},
                                         {"NATIADRESS", "Fran\xE7"
                                                        "aise"},
                                         {"PROFADRESS", "\xC9"
                                                        "crivain"},
                                         {"RUEADRESS", "3 rue Neuve"},
                                         {"VILLADRESS", "Loudun"},
                                         {"PAYSADRESS", "France"},
                                         {"PHONADRESS", "05 49"},
                                         {"PORTADRESS", "06 12"},
                                         {"FAXADRESS", "05 50"},
                                         {"MAILADRESS", "ez@exemple.fr"},
                                         {"HOMEDRESS", "CPAM"},
                                         {"MEDECIN", "Dr Roux"},
                                         {"ASSURANCE", "R\xE9gime 100 %"},
                                         {"CIVILDRESS", "Monsieur"},
                                         {"CONSULTS", "vue le 3"},
                                         {"DOSSIER", "D-7"},
                                         {"LABODRESS", "Lab"},
                                         {"SITUATION", "Mari\xE9(e)"}}) +
                                    pageEnd;
        QCOMPARE(testing::readFile(f.file(QStringLiteral("Patients.htm"))), expected);
        QCOMPARE(f.currentName(), QStringLiteral("ZOLA"));
        QCOMPARE(moves.count(), 1);
    }

    // A memo of three lines spans three lines of the file; the closing tags follow its last line.
    void memoKeepsLineBreaks() {
        testing::CardFolder f;
        // The two CRLFs inside the remarks must reach the file as they are, neither turned into
        // tags nor into blanks. The text export treats line ends inside a value differently.
        f.addCard({{"NOMADRESS", "DUPONT"},
                   {"TYPEADRESS", "Patients"},
                   {"REMADRESS", "Vit seul\r\nDeuxième étage\r\nSans ascenseur"}});
        f.showCategory(QStringLiteral("Patients"));
        InFolder here(f.path());
        ListExports(f.table, f.seams)
            .exportHtml(QStringLiteral("Patients"), QStringLiteral("patients"));
        const QByteArray page = testing::readFile(f.file(QStringLiteral("Patients.htm")));
        QVERIFY(page.contains(cell("Vit seul\r\nDeuxi\xE8me \xE9tage\r\nSans ascenseur")));
        // The terms are 4 for the opening, 1 for the row's opening tag, 25 for the cells, 2 inside
        // the memo, 1 for the row's closing tag and 2 for the end of the page, 35 in all.
        QCOMPARE(page.count("\r\n"), 4 + 1 + 25 + 2 + 1 + 2);
    }

    void cellTextIsEscaped_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("ampersand") << "DUPONT & FILS" << QByteArray("DUPONT &amp; FILS");
        QTest::newRow("markup") << "<script>alert(1)</script>"
                                << QByteArray("&lt;script&gt;alert(1)&lt;/script&gt;");
        QTest::newRow("quote") << "L\"ANGE" << QByteArray("L&quot;ANGE");
        // A name typed as "&nbsp;" has to stay distinct from the filler of an empty cell. Only the
        // ampersand changes, giving "&amp;nbsp;", while the filler itself is written unescaped.
        QTest::newRow("entity stays text") << "&nbsp;" << QByteArray("&amp;nbsp;");
    }
    // Deliberately unlike the original writer: card values never become markup.
    void cellTextIsEscaped() {
        QFETCH(QString, name);
        QFETCH(QByteArray, written);
        testing::CardFolder f;
        f.addCard({{"NOMADRESS", name}, {"TYPEADRESS", "Patients"}});
        f.showCategory(QStringLiteral("Patients"));
        InFolder here(f.path());
        ListExports(f.table, f.seams)
            .exportHtml(QStringLiteral("Patients"), QStringLiteral("patients"));
        const QByteArray page = testing::readFile(f.file(QStringLiteral("Patients.htm")));
        // Comparing the whole page also shows that the filler cells around the name are not
        // escaped a second time.
        QCOMPARE(page, pageStart("Liste des patients") +
                           row({{"NOMADRESS", written}, {"TYPEADRESS", "Patients"}}) + pageEnd);
    }

    // The binary field goes out as its bytes, escaped like text.
    void binaryFieldEscaped() {
        testing::CardFolder f;
        // Ten bytes, with the length given explicitly. \xFF and \x01 are expected to pass through
        // unchanged; only <, >, & and the quote are replaced, so those ten bytes become 26 in the
        // file.
        f.addCard({{"NOMADRESS", "DUPONT"}, {"TYPEADRESS", "Patients"}},
                  QByteArray("GIF8<\xFF\x01>&\"", 10));
        f.showCategory(QStringLiteral("Patients"));
        InFolder here(f.path());
        ListExports(f.table, f.seams)
            .exportHtml(QStringLiteral("Patients"), QStringLiteral("patients"));
        const QByteArray page = testing::readFile(f.file(QStringLiteral("Patients.htm")));
        QCOMPARE(page, pageStart("Liste des patients") +
                           row({{"NOMADRESS", "DUPONT"},
                                {"PHOTADRESS", "GIF8&lt;\xFF\x01&gt;&amp;&quot;"},
                                {"TYPEADRESS", "Patients"}}) +
                           pageEnd);
    }

    // The title in lower case with its accent, the file named after the category; a second
    // export replaces the first.
    void medecinsTitleAndFile() {
        testing::CardFolder f;
        f.addPatient(QStringLiteral("ROUX"), QString(), QString(), QString(), QString(),
                     QStringLiteral("Médecins"));
        f.showCategory(QStringLiteral("Médecins"));
        InFolder here(f.path());
        // One object serves both exports, so the second run also shows that nothing of the first
        // page is carried over.
        ListExports exports(f.table, f.seams);
        exports.exportHtml(QStringLiteral("Médecins"), QStringLiteral("médecins"));
        // Added between the two exports and sorted ahead of ROUX. The second page must hold both
        // cards once each; appending to the first page would repeat its opening and the ROUX row.
        f.addPatient(QStringLiteral("BLANC"), QString(), QString(), QString(), QString(),
                     QStringLiteral("Médecins"));
        exports.exportHtml(QStringLiteral("Médecins"), QStringLiteral("médecins"));
        // The title and the file name can still be read from the component after the export. The
        // name has no folder in it, hence the InFolder above.
        QCOMPARE(exports.TblToHtml1().Titre, QStringLiteral("Liste des médecins"));
        QCOMPARE(exports.TblToHtml1().Filename, QStringLiteral("Médecins.htm"));
        const QByteArray page = testing::readFile(f.path() + QStringLiteral("/Médecins.htm"));
        QCOMPARE(page, pageStart("Liste des m\xE9"
                                 "decins") +
                           row({{"NOMADRESS", "BLANC"},
                                {"TYPEADRESS", "M\xE9"
                                               "decins"}}) +
                           row({{"NOMADRESS", "ROUX"},
                                {"TYPEADRESS", "M\xE9"
                                               "decins"}}) +
                           pageEnd);
        // The page was rewritten under the same name, and no second .htm file is left beside it.
        QCOMPARE(QDir(f.path()).entryList({QStringLiteral("*.htm")}).size(), 1);
    }

    void ioErrors_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("error");
        // The first row aims at the file that the test makes read-only, the second at a folder
        // that does not exist. Each has its own message, so the two causes must stay apart.
        QTest::newRow("read-only file") << "Patients.htm"
                                        << "Accès au fichier refusé";
        QTest::newRow("missing folder") << "absent/Patients.htm"
                                        << "Nom de fichier incorrect";
    }
    // The French system text, no box; a read-only older file keeps its content.
    void ioErrors() {
        QFETCH(QString, file);
        QFETCH(QString, error);
        testing::CardFolder f;
        // Two cards are needed: an export that ran through the rows would end on BLANC, so finding
        // ALBERT current at the end shows that the failure left the position alone.
        f.addPatient(QStringLiteral("ALBERT"), QString(), QString(), QString(), QString());
        f.addPatient(QStringLiteral("BLANC"), QString(), QString(), QString(), QString());
        f.showCategory(QStringLiteral("Patients"));
        const QString older = f.file(QStringLiteral("Patients.htm"));
        testing::writeFile(older, "older page");
        // Verified, because if the permissions were not changed the export could succeed and the
        // test would fail for a misleading reason.
        QVERIFY(QFile::setPermissions(older, QFile::ReadOwner | QFile::ReadGroup));
        InFolder here(f.path());
        ListExports exports(f.table, f.seams);
        // exportHtml adds ".htm" itself, so the four characters of the extension are cut off
        // first: "absent/Patients.htm" is passed as "absent/Patients".
        QCOMPARE(errorOf([&] { exports.exportHtml(file.chopped(4), QStringLiteral("patients")); }),
                 error);
        QVERIFY(f.prompts.shown().isEmpty());
        QCOMPARE(testing::readFile(older), QByteArray("older page"));
        QCOMPARE(f.currentName(), QStringLiteral("ALBERT"));
    }

    void closedTable() {
        testing::CardFolder f;
        f.table.close();
        InFolder here(f.path());
        // Built outside errorOf: creating the object over a closed table must work, and only the
        // export itself may fail.
        ListExports exports(f.table, f.seams);
        QCOMPARE(errorOf([&] {
                     exports.exportHtml(QStringLiteral("Patients"), QStringLiteral("patients"));
                 }),
                 QStringLiteral(
                     "Impossible d'effectuer cette opération sur un ensemble de données fermé"));
        // The closed table has to be noticed before a file is created, or an empty page would be
        // left behind.
        QVERIFY(!QFile::exists(f.file(QStringLiteral("Patients.htm"))));
        QVERIFY(f.prompts.shown().isEmpty());
    }

    // Over a data set of another table: the window repaints between batches of rows, the last
    // row ends current.
    void longListOverAnotherDataSet() {
        QTemporaryDir dir;
        testing::MemoryDataSet data;
        data.fields = {QStringLiteral("CODE"), QStringLiteral("VILLE")};
        QByteArray rows;
        // Even rows have a town and odd rows a null string, which must come out as "&nbsp;". The
        // expected bytes are built in the same loop. The number of rows makes the export long
        // enough to need pauses for the window.
        for (int i = 0; i < 10000; ++i) {
            data.rows.append({QString::number(i), i % 2 ? QString() : QStringLiteral("Niort")});
            rows += "<tr>\r\n" + cell(QByteArray::number(i)) + cell(i % 2 ? "&nbsp;" : "Niort") +
                    "</tr>\r\n";
        }
        output::TTblToHtml html(data);
        // Fixes the font size at 2, the value written in cell(), so that the comparison does not
        // hang on the screen.
        html.PixelsPerInch = 96;
        html.Titre = QStringLiteral("Villes");
        // A full path, so this test needs no change of the current directory.
        html.Filename = dir.filePath(QStringLiteral("Villes.htm"));
        int ticks = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        // A timer of 0 ms fires only when events are processed. WriteHtml is called directly and
        // no event loop runs here, so a tick can only come from events handled during the export.
        timer.start(0);
        html.WriteHtml();
        QVERIFY(ticks > 0);
        QCOMPARE(data.current, 9999);
        QCOMPARE(testing::readFile(html.Filename), pageStart("Villes") + rows + pageEnd);
    }

    // A failure of the data set part-way ends the export with its own text; the older page stays.
    void readFailureKeepsOlderPage() {
        QTemporaryDir dir;
        testing::MemoryDataSet data;
        data.fields = {QStringLiteral("CODE")};
        for (int i = 0; i < 3; ++i)
            data.rows.append({QString::number(i)});
        // Set within the three rows of the set, so the export has already begun when the error
        // arises. Title and resolution are left alone because no finished page is compared.
        data.failAtRow = 2;
        output::TTblToHtml html(data);
        html.Filename = dir.filePath(QStringLiteral("Villes.htm"));
        testing::writeFile(html.Filename, "older page");
        QCOMPARE(errorOf([&] { html.WriteHtml(); }), QStringLiteral("lecture impossible"));
        QCOMPARE(testing::readFile(html.Filename), QByteArray("older page"));
        // Row 0 is current after a failure, whereas a completed export leaves the last row
        // current, as in the test above.
        QCOMPARE(data.current, 0);
    }

    void sizeAttribute_data() {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("size");
        // Points are 11 * 72 / dpi: 8.25 at 96 dpi gives 8 and size 2, while 6.6 at 120 dpi gives
        // 7 and size 1.
        QTest::newRow("96 dpi: 8 points") << 96 << 2;
        QTest::newRow("120 dpi: 7 points") << 120 << 1;
        QTest::newRow("72 dpi: 11 points") << 72 << 2;
        // The row that tells rounding from truncation: 7.92 cut to 7 would give size 1 instead of
        // 2.
        QTest::newRow("100 dpi: 7.92 points, rounded to 8") << 100 << 2;
        QTest::newRow("48 dpi: 16.5 points") << 48 << 4;
    }
    // The table font is 11 pixels high; its point size depends on the screen.
    void sizeAttribute() {
        QFETCH(int, dpi);
        QFETCH(int, size);
        testing::CardFolder f;
        // No page is written; the data set is there because the constructor takes one.
        output::CardTableGridData data(f.table);
        output::TTblToHtml html(data);
        html.PixelsPerInch = dpi;
        QCOMPARE(html.sizeAttribute(), size);
    }

    void sizeFromTheScreen() {
        testing::CardFolder f;
        output::CardTableGridData data(f.table);
        output::TTblToHtml html(data);
        // PixelsPerInch is not set here, so the resolution comes from the screen: 11 pixels make
        // 8.25 points, hence 2.
        QCOMPARE(html.sizeAttribute(), 2); // the test screen is pinned at 96 dpi
        // The second argument of this QFont constructor is a size in points, so 13 counts as it
        // is, without the conversion from pixels.
        QFont points(QStringLiteral("Arial"), 13);
        html.FontTableau = points;
        QCOMPARE(html.sizeAttribute(), 3);
    }

    void htmlColor_data() {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("text");
        QTest::newRow("white") << QColor(Qt::white) << "#FFFFFF";
        // Three different channels reveal a swapped order, the 01 a lost leading zero, and the
        // letters a lower-case result such as QColor::name() gives.
        QTest::newRow("red, green, blue in order, upper case")
            << QColor(0x01, 0xAB, 0xCD) << "#01ABCD";
        QTest::newRow("black") << QColor(Qt::black) << "#000000";
    }
    void htmlColor() {
        QFETCH(QColor, color);
        QFETCH(QString, text);
        QCOMPARE(output::HtmlColor(color), text);
    }
};

// The .moc include below must stay: the Q_OBJECT class is defined in a .cpp file, so its
// meta-object code has to be compiled along with it.
VORANDEL_TEST_MAIN(TestHtmlExport)

#include "test_html_export.moc"
