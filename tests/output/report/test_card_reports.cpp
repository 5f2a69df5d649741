// The card, list, detailed list and file-structure reports rendered through the scripted
// printer and read back from their PDFs.

#include "report_fixture.h"
#include "test_main.h"

#include <QDate>
#include <QLocale>
#include <QTest>

using namespace testing;
using vorandel::platform::ScriptedPrinter;
using Kind = ScriptedPrinter::Kind;

namespace {

// Job name expected for the card report, printed or previewed, its leading blank included.
const QString preview = QString::fromUtf8(" Aperçu avant impression");

// The values all differ from one another, so a value found on a page points to one field. The two
// memos, REMADRESS and CONSULTS, are left unset; the clipping test fills them itself.
Card fullCard() {
    return Card{{CardField::NOMADRESS, "DURAND"},
                {CardField::PRENADRESS, "Jean"},
                {CardField::TYPEADRESS, "Patients"},
                {CardField::DOSSIER, "D-4521"},
                {CardField::AGEADRESS, "12/03/1950"},
                {CardField::CIVILDRESS, "Monsieur"},
                {CardField::NATIADRESS, QString::fromUtf8("Française")},
                {CardField::PROFADRESS, "Retraité"},
                {CardField::MEDECIN, "MARTIN"},
                {CardField::RUEADRESS, "12 rue des Lilas"},
                {CardField::CODEADRESS, "86200"},
                {CardField::VILLADRESS, "LOUDUN"},
                {CardField::PORTADRESS, "0601020304"},
                {CardField::PHONADRESS, "0549010203"},
                {CardField::FAXADRESS, "0549010299"},
                {CardField::MAILADRESS, "jean.durand@example.fr"},
                {CardField::ADCLEUNIK, "150037508812345"},
                {CardField::SITUATION, QString::fromUtf8("Marié(e)")},
                {CardField::ASSURANCE, QString::fromUtf8("Régime 100 %")},
                {CardField::HOMEDRESS, "CPAM Vienne"},
                {CardField::LABODRESS, "Labo Ouest"}};
}

// Numbered words, many lines' worth.
QString longMemo(int words) {
    QStringList out;
    // Numbering from 1 lets a test tell a cut memo from one with a hole: longMemo(3) gives "mot1
    // mot2 mot3".
    for (int i = 1; i <= words; ++i)
        out << QStringLiteral("mot%1").arg(i);
    return out.join(' ');
}

} // namespace

// Qt Test runs a slot once for each row of its _data partner. Each run builds its own
// ReportFixture, opens the cards, asks for a report, then checks the jobs the scripted printer
// recorded and the text read back from their PDFs.
class CardReportsTest : public QObject {
    Q_OBJECT
private slots:
    void cardReportLayout_data();
    void cardReportLayout();
    void cardReportKeepsToOnePageAndClipsMemos();
    void listOfAnEmptyCategory();
    void listLongerThanAPage();
    void previewShowsThePagesItPrints_data();
    void previewShowsThePagesItPrints();
    void detailedListLaboratoriesRow_data();
    void detailedListLaboratoriesRow();
    void fileStructureIsTheSameWhateverTheTable();
    void questions_data();
    void questions();
    void printerPickedInAPreviewStaysWithItsReport();
    void noPrinterPrintsNothing();
};

// Each row names one text and the edge to measure, so a failure tells which caption or value
// moved.
void CardReportsTest::cardReportLayout_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("x"); // mm on paper: left edge, or right edge when right-aligned
    QTest::addColumn<double>("top");
    QTest::addColumn<bool>("rightAligned");

    // Captions end at 10 + 10.6 + 36.2; values start at 10 + 50.8.
    struct Row {
        const char* caption;
        const char* value;
        double top;
    };
    // These tops count from the band's top edge; the loop below adds the 10 mm margin. "Ville" at
    // 123.8 is thus expected at 133.8 on paper.
    const Row rows[] = {{"N° Identification", "D-4521", 57.7},
                        {"Catégorie", "Patients", 66.1},
                        {"Date de naissance", "12/03/1950", 72.5},
                        {"Etat civil", "Monsieur", 78.8},
                        {"Nationalité", "Française", 87.3},
                        {"Profession", "Retraité", 94.2},
                        {"Médecin", "Docteur", 102.7},
                        {"Adresse", "12 rue des Lilas", 111.1},
                        {"Code postal", "86200", 117.5},
                        {"Ville", "LOUDUN", 123.8},
                        {"Téléphone portable", "0601020304", 132.3},
                        {"Téléphone domicile", "0549010203", 138.6},
                        {"Télécopie", "0549010299", 145.0},
                        {"Adresse E Mail", "jean.durand@example.fr", 151.3},
                        {"N° de Sécurité sociale", "150037508812345", 159.8},
                        {"Situation matrimoniale", "Marié(e)", 166.2},
                        {"Régime d' assurances", "Régime 100 %", 172.5},
                        {"Caisses", "CPAM Vienne", 178.9}};
    for (const Row& r : rows) {
        // A caption is checked by its right edge, 10 + 10.6 + 36.2 = 56.8, and its value by its
        // left edge, 10 + 50.8 = 60.8, so the length of the text does not matter.
        QTest::newRow(r.caption) << QString::fromUtf8(r.caption) << 56.8 << 10 + r.top << true;
        QTest::newRow(r.value) << QString::fromUtf8(r.value) << 60.8 << 10 + r.top << false;
    }
    // Unlike the table above, the tops from here on are already measured on paper: no 10 is added.
    QTest::newRow("Date") << QStringLiteral("Date") << 56.8 << 61.3 << true;
    // Formatted with the default locale, which the test program's main sets to French before any
    // test runs.
    QTest::newRow("today") << QLocale().toString(QDate::currentDate(), QLocale::ShortFormat) << 60.8
                           << 61.3 << false;
    // The name follows "Docteur" on the doctor's line: same top, 10 + 102.7 = 112.7, but further
    // right.
    QTest::newRow("doctor's name") << QStringLiteral("MARTIN") << 74.3 << 112.7 << false;
    // The x of 0.0 is a filler: the test recognises this text and checks its centre instead.
    QTest::newRow("Conditions de vie")
        << QStringLiteral("Conditions de vie") << 0.0 << 199.4 << false;
}

void CardReportsTest::cardReportLayout() {
    QFETCH(QString, text);
    QFETCH(double, x);
    QFETCH(double, top);
    QFETCH(bool, rightAligned);
    ReportFixture r;
    r.open({fullCard()});
    r.reports.printCard(QStringLiteral("DURAND Jean"));
    const PdfDocument doc = r.onlyJob(Kind::Print);
    QVERIFY2(doc.error.isEmpty(), qPrintable(doc.error));
    QCOMPARE(doc.pages.size(), 1);
    QCOMPARE(r.printer.jobs()[0].name, preview);
    const PdfPage& page = doc.pages[0];
    // Takes the first occurrence. "Date" also begins "Date de naissance" and "Adresse" begins
    // "Adresse E Mail", but the rows expect the higher one on the page, at 61.3 and 121.1.
    const QRectF box = page.find(text);
    QVERIFY2(!box.isNull(), qPrintable(page.texts().join(" | ")));
    QVERIFY2(near(box.top(), top), qPrintable(QString::number(box.top())));
    // The expected centre is 20.6 + 46.7 = 67.3.
    if (text == QLatin1String("Conditions de vie")) // centred in its box at 10 + 10.6, 93.4 wide
        QVERIFY(near(box.center().x(), 20.6 + 93.4 / 2));
    else
        QVERIFY2(near(rightAligned ? box.right() : box.left(), x),
                 qPrintable(QString::number(rightAligned ? box.right() : box.left())));
    // The name title, centred on the band.
    const QRectF title = page.find(QStringLiteral("DURAND Jean"));
    // Half of the paper's 210 mm width.
    QVERIFY(near(title.center().x(), 105));
    QVERIFY(near(title.top(), 41.8));
}

// Both memos are far longer than their boxes. The report must cut them at the bottom edge rather
// than grow onto a second page, and must not move the table.
void CardReportsTest::cardReportKeepsToOnePageAndClipsMemos() {
    Card card = fullCard();
    card[CardField::REMADRESS] = longMemo(400);
    // Renaming the words to vu1 .. vu900 keeps the two memos apart when they are read back from
    // the same page.
    card[CardField::CONSULTS] = longMemo(900).replace("mot", "vu");
    ReportFixture r;
    // The second card gives the table somewhere to go, so a report that walked it would change the
    // current name.
    r.open({card, patients(3)[1]});
    r.f.table.first();
    const QString before = r.current();
    r.reports.previewCard(QStringLiteral("DURAND Jean"));
    QCOMPARE(r.current(), before); // the card report does not move the table
    const PdfDocument doc = r.onlyJob(Kind::Preview);
    QCOMPARE(r.printer.jobs()[0].name, preview);
    QCOMPARE(doc.pages.size(), 1);
    const PdfPage& page = doc.pages[0];
    // Living conditions: box (20.6, 209.0) 93.4 x 44.7; consultations (118.0, 58.7) 72.8 x 195.
    QVERIFY(!page.find("mot1").isNull());
    QVERIFY(page.find("mot400").isNull());
    QVERIFY(!page.find("vu1").isNull());
    QVERIFY(page.find("vu900").isNull());
    for (const PdfLine& line : page.lines)
        for (const PdfWord& w : line.words) {
            if (w.text.startsWith("mot")) {
                // Right edge of the box: 20.6 + 93.4 = 114.0. The tolerance is allowed only on the
                // right and bottom, where the text is cut.
                QVERIFY(w.box.left() >= 20.6 && w.box.right() <= 114.0 + tolerance);
                // Bottom edge: 209.0 + 44.7 = 253.7.
                QVERIFY2(w.box.top() >= 209.0 && w.box.bottom() <= 253.7 + tolerance,
                         qPrintable(w.text));
            } else if (w.text.startsWith("vu")) {
                QVERIFY(w.box.left() >= 118.0 && w.box.right() <= 190.8 + tolerance);
                // 58.7 + 195 gives the same bottom, 253.7, so both boxes end level.
                QVERIFY(w.box.top() >= 58.7 && w.box.bottom() <= 253.7 + tolerance);
            }
        }
    // The words printed are the memo's first ones, in order, none skipped.
    int last = 0;
    // Counts the unbroken run from mot1 and stops at the first number missing from the page.
    while (!page.find(QStringLiteral("mot%1").arg(last + 1)).isNull())
        ++last;
    QVERIFY(last > 20);
    // The loop has shown that last + 1 is absent. If last were 50, finding mot52 would mean mot51
    // had been skipped, not that the memo had been cut.
    QVERIFY(page.find(QStringLiteral("mot%1").arg(last + 2)).isNull());
}

void CardReportsTest::listOfAnEmptyCategory() {
    ReportFixture r;
    // The cards are typed "Patients" while the filter asks for "Ambulanciers", so the report gets
    // no row and must still print its headers on one page.
    r.open(patients(3), QStringLiteral("Ambulanciers"));
    r.reports.printList(QStringLiteral("ambulanciers"));
    const PdfDocument doc = r.onlyJob(Kind::Print);
    QCOMPARE(doc.pages.size(), 1);
    const PdfPage& page = doc.pages[0];
    // "Code postal" is wider than its 13 mm box: it wraps, and its second line falls below
    // the box's bottom edge.
    QCOMPARE(page.texts(),
             (QStringList{"Liste des ambulanciers", "Nom", "Prénom", "Adresse", "Code", "Ville"}));
    // Page header 26.2, title 12.7 then the column header: captions at 10 + 55.2 + 6.3.
    const double captionTop = 10 + 26.2 + 12.7 + 6.3;
    QVERIFY(near(page.find("Nom").left(), 19.0));
    QVERIFY(near(page.find("Nom").top(), captionTop));
    QVERIFY(near(page.find("Prénom").left(), 56.6));
    QVERIFY(near(page.find("Adresse").left(), 84.1));
    QVERIFY(near(page.find("Code").left(), 134.9));
    // The town column is right-aligned, hence the right edge here and the left edge for the
    // others.
    QVERIFY(near(page.find("Ville").right(), 190.7));
    QVERIFY(near(page.find("Liste des ambulanciers").center().x(), 105));
    QVERIFY(near(page.find("Liste des ambulanciers").top(), 10 + 26.2 + 2.1));
    const auto images = imagesPerPage(r.printer.jobs()[0].pdf);
    QCOMPARE(images.size(), 1);
    QCOMPARE(images[0].size(), 2); // the logo and the word-mark
}

void CardReportsTest::listLongerThanAPage() {
    ReportFixture r;
    r.open(patients(40));
    r.reports.printList(QStringLiteral("patients"));
    // Printing walks the table itself, so the current card changes, unlike with the card report.
    QCOMPARE(r.current(), QStringLiteral("NOM40")); // the walk ends on the last card
    const PdfDocument doc = r.onlyJob(Kind::Print);
    // 277 mm of bands: first page 195.2 mm for details (29 of 6.6), then 207.9 (31).
    QCOMPARE(doc.pages.size(), 2);
    const QList<QStringList> images = imagesPerPage(r.printer.jobs()[0].pdf);
    QCOMPARE(images.size(), 2);
    int card = 1;
    for (int p = 0; p < 2; ++p) {
        const PdfPage& page = doc.pages[p];
        // The title prints on the first page only. Its 12.7 mm is what the second page gains for
        // details: 207.9 - 195.2.
        QCOMPARE(page.count("Liste des patients"), p == 0 ? 1 : 0);
        QCOMPARE(page.count("Prénom"), 1);
        QCOMPARE(images[p].size(), 2); // page header's logo, page footer's word-mark
        // First detail row: 10 + 26.2 + 12.7 + 16.4 = 65.3 on page one, 52.6 on page two, which
        // has no title.
        const double detailTop = 10 + 26.2 + (p == 0 ? 12.7 : 0) + 16.4;
        QVERIFY(near(page.find("Nom").top(), detailTop - 16.4 + 6.3));
        // 195.2 / 6.6 leaves room for 29 whole rows, so 11 of the 40 cards go over to the second
        // page.
        const int rows = p == 0 ? 29 : 11;
        // card is not reset between pages, so a card lost or repeated at the page break puts the
        // following names in the wrong place.
        for (int i = 0; i < rows; ++i, ++card) {
            const QString n = QStringLiteral("%1").arg(card, 2, 10, QLatin1Char('0'));
            // Card 01 is expected at 65.3 + 1.1 = 66.4, and card 30, the first of page two, at
            // 52.6 + 1.1 = 53.7.
            const double top = detailTop + 6.6 * i + 1.1;
            QVERIFY2(near(page.find("NOM" + n).top(), top), qPrintable(n));
            QVERIFY(near(page.find("NOM" + n).left(), 19.0));
            QVERIFY(near(page.find("Prenom" + n).left(), 56.6));
            QVERIFY(near(page.find("rue" + n).left(), 84.1));
            QVERIFY(near(page.find("860" + n).left(), 134.9));
            QVERIFY(near(page.find("VILLE" + n).right(), 190.7));
        }
    }
    QCOMPARE(card, 41);
}

void CardReportsTest::previewShowsThePagesItPrints_data() {
    QTest::addColumn<bool>("detailed");
    QTest::addColumn<int>("pages");
    QTest::newRow("list") << false << 2;         // 29 + 11
    // 40 cards at 5 blocks a page fill exactly 8 pages.
    QTest::newRow("detailed list") << true << 8; // 5 a page
}

// The preview reads the list by row, the print walks it: the same words at the same places,
// and the walk's last card current either way.
void CardReportsTest::previewShowsThePagesItPrints() {
    QFETCH(bool, detailed);
    QFETCH(int, pages);
    ReportFixture r;
    r.open(patients(40));
    // Must be set before the preview opens: that one preview then also prints to "Bureau", so a
    // single call leaves two jobs to compare.
    r.printer.printFromNextPreview(QStringLiteral("Bureau"));
    if (detailed)
        r.reports.previewDetailedList(QStringLiteral("patients"));
    else
        r.reports.previewList(QStringLiteral("patients"));
    QCOMPARE(r.current(), QStringLiteral("NOM40"));
    const auto jobs = r.printer.jobs();
    QCOMPARE(jobs.size(), 2);
    QCOMPARE(jobs[0].kind, Kind::Preview);
    QCOMPARE(jobs[1].kind, Kind::Print);
    const PdfDocument shown = readPdf(jobs[0].pdf);
    const PdfDocument printed = readPdf(jobs[1].pdf);
    QCOMPARE(shown.pages.size(), pages);
    QCOMPARE(printed.pages.size(), pages);
    for (int p = 0; p < pages; ++p) {
        // Comparing the texts first means that a line looked up below is on both pages. Where a
        // caption repeats, find() takes the first occurrence on each.
        QCOMPARE(shown.pages[p].texts(), printed.pages[p].texts());
        for (const QString& line : printed.pages[p].texts()) {
            const QRectF a = printed.pages[p].find(line), b = shown.pages[p].find(line);
            QVERIFY2(near(a.left(), b.left()) && near(a.top(), b.top()), qPrintable(line));
        }
    }
    // The last card must appear once on the final page, neither dropped nor printed again when the
    // rows run out.
    QCOMPARE(shown.pages.last().count(QStringLiteral("NOM40")), 1);
}

void CardReportsTest::detailedListLaboratoriesRow_data() {
    QTest::addColumn<bool>("shown");
    // Both rows of data use cards of the same category, so it is the setting alone that shows or
    // hides the laboratories.
    QTest::newRow("Délégués") << true;
    QTest::newRow("other categories") << false;
}

void CardReportsTest::detailedListLaboratoriesRow() {
    QFETCH(bool, shown);
    // DURAND is added before DUPONT, but the blocks are expected by name: DUPONT first, then
    // DURAND, which is also the card left current.
    QList<Card> cards = {fullCard(), fullCard()};
    cards[1][CardField::NOMADRESS] = "DUPONT";
    for (Card& c : cards)
        c[CardField::TYPEADRESS] = QString::fromUtf8("Délégués");
    ReportFixture r;
    r.open(cards, QString::fromUtf8("Délégués"));
    // Has to come before the preview, which renders at once.
    r.reports.setLaboratoriesRow(shown);
    r.reports.previewDetailedList(QString::fromUtf8("délégués"));
    QCOMPARE(r.current(), QStringLiteral("DURAND"));
    const PdfDocument doc = r.onlyJob(Kind::Preview);
    QCOMPARE(doc.pages.size(), 1);
    const PdfPage& page = doc.pages[0];
    QCOMPARE(page.count(QString::fromUtf8("Liste des délégués")), 1);
    QCOMPARE(page.count("Laboratoires"), shown ? 2 : 0);
    QCOMPARE(page.count("Labo Ouest"), shown ? 2 : 0);
    // One "Nom" caption per block, so the block number also serves as the occurrence to look up
    // below.
    QCOMPARE(page.count("Nom"), 2);
    // Blocks of 42.3 mm under the page header and the title.
    for (int block = 0; block < 2; ++block) {
        // The first block starts at 48.9 and the second at 91.2.
        const double top = 10 + 26.2 + 12.7 + 42.3 * block;
        QVERIFY(near(page.find(block ? "DURAND" : "DUPONT").left(), 50.7));
        QVERIFY(near(page.find(block ? "DURAND" : "DUPONT").top(), top + 6.3));
        QVERIFY(near(page.find("Nom", block).right(), 46.3));
        QVERIFY(near(page.find("Téléphone portable", block).right(), 139.4));
        QVERIFY(near(page.find("0601020304", block).left(), 143.9));
        // The town and the laboratories share a line, 31.8 below the block's top: 80.7 and 123.0.
        QVERIFY(near(page.find("LOUDUN", block).top(), top + 31.8));
        if (shown)
            QVERIFY(near(page.find("Laboratoires", block).top(), top + 31.8));
    }
}

void CardReportsTest::fileStructureIsTheSameWhateverTheTable() {
    QList<PdfDocument> docs;
    // An empty table and one of 30 cards must give the same page: the report describes the file's
    // fields, not its content.
    for (const QList<Card>& cards : {QList<Card>{}, patients(30)}) {
        ReportFixture r;
        r.open(cards);
        // The answer is queued before the question is asked; without it the scripted prompts would
        // have no yes to give.
        r.f.prompts.answer(true);
        r.reports.askPrintFileStructure();
        QCOMPARE(r.f.prompts.texts(),
                 QStringList{"Imprimer la structure du fichier Vorandel ?       "});
        // Keeps the parsed pages, not the PDF's path, as this pass's fixture is gone when the two
        // are compared.
        docs << r.onlyJob(Kind::Print);
        QCOMPARE(r.printer.jobs()[0].name, QString());
    }
    QCOMPARE(docs[0].pages.size(), 1);
    QCOMPARE(docs[1].pages.size(), 1);
    QCOMPARE(docs[0].pages[0].texts(), docs[1].pages[0].texts());
    const PdfPage& page = docs[0].pages[0];
    // Boxes are compared directly, without the 0.3 mm that near() allows.
    for (const PdfLine& line : page.lines)
        QCOMPARE(docs[1].pages[0].find(line.text()), page.find(line.text()));

    QVERIFY(near(page.find("Structure de la table").center().x(), 10 + 9.0 + 171.7 / 2));
    QVERIFY(near(page.find("Structure de la table").top(), 39.1));
    QVERIFY(near(page.find("Date de création").right(), 67.4));
    QVERIFY(near(page.find("09/10/2004").left(), 75.6));
    QVERIFY(near(page.find("09/10/2004").top(), 67.9));
    QVERIFY(near(page.find("25 champs").left(), 75.6));
    QVERIFY(near(page.find("CHAMPS").right(), 67.4));
    QVERIFY(near(page.find("DECIMAL").left(), 147.6));
    QVERIFY(near(page.find("DECIMAL").top(), 94.7));
    // The 25 names match the "25 champs" printed above.
    const char* names[] = {"ADCLEUNIK",  "NOMADRESS",  "PRENADRESS", "PHOTADRESS", "CODEADRESS",
                           "TYPEADRESS", "NATIADRESS", "PROFADRESS", "RUEADRESS",  "VILLADRESS",
                           "PAYSADRESS", "PHONADRESS", "PORTADRESS", "FAXADRESS",  "REMADRESS",
                           "MAILADRESS", "HOMEDRESS",  "MEDECIN",    "ASSURANCE",  "CIVILDRESS",
                           "CONSULTS",   "LABODRESS",  "SITUATION",  "AGEADRESS",  "DOSSIER"};
    QCOMPARE(page.count("NOMADRESS"), 2); // the secondary index, then the field
    QVERIFY(near(page.find("ADCLEUNIK").top(), 103.1));
    QVERIFY(near(page.find("DOSSIER").top(), 230.1));
    // The comparison yields 1 for NOMADRESS and 0 for the others, so its second occurrence is
    // measured, the one in the field list.
    for (const char* name : names)
        QVERIFY2(near(page.find(name, name == QLatin1String("NOMADRESS")).right(), 67.4), name);
    // ADCLEUNIK and DOSSIER are 127.0 mm apart. Over 24 even steps that is about 5.3 mm a row,
    // which puts 209.0 on the twenty-first name, CONSULTS.
    QVERIFY(near(page.find("Mémo", 1).top(), 209.0));
    QVERIFY(near(page.find("240 octets").left(), 115.8));
}

void CardReportsTest::questions_data() {
    QTest::addColumn<bool>("fileStructure");
    QTest::addColumn<bool>("yes");
    QTest::newRow("list, No") << false << false;
    QTest::newRow("list, Yes") << false << true;
    QTest::newRow("structure, No") << true << false;
    QTest::newRow("structure, Yes") << true << true;
}

// Refusing must leave no job at all; accepting leaves exactly one.
void CardReportsTest::questions() {
    QFETCH(bool, fileStructure);
    QFETCH(bool, yes);
    ReportFixture r;
    // No patient passes this filter, so a yes must open a preview even for an empty list.
    r.open(patients(3), QString::fromUtf8("Médecins"));
    r.f.prompts.answer(yes);
    if (fileStructure)
        r.reports.askPrintFileStructure();
    else
        r.reports.askPreviewList(QString::fromUtf8("médecins"));
    // The trailing blanks are part of the expected wording: trimming them in the reports would
    // fail here.
    QCOMPARE(r.f.prompts.texts(),
             QStringList{fileStructure
                             ? "Imprimer la structure du fichier Vorandel ?       "
                             : QString::fromUtf8("Voulez-vous imprimer la liste des médecins ?  "
                                                 "           ")});
    QCOMPARE(r.printer.jobs().size(), yes ? 1 : 0);
    // After a yes the file structure goes straight to the printer, while the list opens a preview.
    if (yes)
        QCOMPARE(r.printer.jobs()[0].kind, fileStructure ? Kind::Print : Kind::Preview);
}

void CardReportsTest::printerPickedInAPreviewStaysWithItsReport() {
    ReportFixture r;
    r.open(patients(3));
    // Stands for a user who picks "Bureau" in the preview and prints from there.
    r.printer.printFromNextPreview(QStringLiteral("Bureau"));
    r.reports.previewList(QStringLiteral("patients"));
    r.reports.printList(QStringLiteral("patients"));
    r.reports.printCard(QStringLiteral("NOM01 Prenom01"));
    const auto jobs = r.printer.jobs();
    // Three calls give four jobs, as the preview adds its own print.
    QCOMPARE(jobs.size(), 4);
    QCOMPARE(jobs[0].kind, Kind::Preview);
    QCOMPARE(jobs[1].kind, Kind::Print); // printed from the preview
    QCOMPARE(jobs[1].printer, QStringLiteral("Bureau"));
    // printList reuses the printer picked in the preview of the same list.
    QCOMPARE(jobs[2].printer, QStringLiteral("Bureau"));
    // The card is another report, so it still goes to the default printer.
    QCOMPARE(jobs[3].printer, QString::fromUtf8("Défaut"));
    // Printing from the preview produced the same pages again.
    QCOMPARE(readPdf(jobs[1].pdf).pages[0].texts(), readPdf(jobs[0].pdf).pages[0].texts());
}

// Covers the direct print commands and the one that asks first: with no printer, each ends without
// a job.
void CardReportsTest::noPrinterPrintsNothing() {
    ReportFixture r;
    r.open(patients(3));
    r.printer.setInstalled(false);
    r.reports.printList(QStringLiteral("patients"));
    r.reports.printCard(QStringLiteral("NOM01 Prenom01"));
    // Answering yes makes sure the missing printer, not a refusal, is what stops the file
    // structure.
    r.f.prompts.answer(true);
    r.reports.askPrintFileStructure();
    QVERIFY(r.printer.jobs().isEmpty());
    QCOMPARE(r.f.prompts.shown().size(), 1); // the question only: no message
}

VORANDEL_TEST_MAIN(CardReportsTest)

#include "test_card_reports.moc"
