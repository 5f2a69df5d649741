// The address-label sheet through the main window's " Imprimer les étiquettes", rendered by the
// scripted printer and read back from its PDF: the twelve slots' places, the texts of each line,
// wrapping and clipping in the boxes, the empty list, and runs that leave the table alone.

#include "app/app_windows.h"
#include "app/main_window.h"
#include "output/reports/label_sheet.h"
#include "report_fixture.h"
#include "test_main.h"

#include <QAction>
#include <QFontMetricsF>
#include <QImage>
#include <QPdfWriter>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace testing;
using vorandel::TForm3;
using Kind = vorandel::platform::ScriptedPrinter::Kind;

namespace {

constexpr int patientsTab = 0;
constexpr int medecinsTab = 1;
constexpr int ambulanciersTab = 9;

// Slot geometry on paper (mm): the band starts 10 mm from the paper's left and top edges; the
// three boxes of a slot are 87.0 wide, 4.2 inside the slot's left edge.
constexpr double slotLefts[] = {10 + 0.0, 10 + 95.2};
constexpr double boxWidth = 87.0;
struct Tops {
    double name, street, town;
};
constexpr Tops rowTops[] = {{10.1, 20.1, 29.1},    {56.6, 66.7, 75.7},    {103.2, 113.2, 122.2},
                            {149.8, 159.8, 168.8}, {194.2, 204.3, 213.3}, {240.8, 250.8, 259.8}};

double boxLeft(int slot) {
    return slotLefts[slot % 2] + 4.2;
}
double boxCentre(int slot) {
    return boxLeft(slot) + boxWidth / 2;
}

const Card durand{{CardField::NOMADRESS, "DURAND"},
                  {CardField::PRENADRESS, "Jean"},
                  {CardField::RUEADRESS, "12 rue des Lilas"},
                  {CardField::CODEADRESS, "86200"},
                  {CardField::VILLADRESS, "LOUDUN"},
                  {CardField::TYPEADRESS, QString::fromUtf8("Médecins")}};

Card asPatient(Card c) {
    c[CardField::TYPEADRESS] = QStringLiteral("Patients");
    return c;
}

// The main window over the fixture's table, its label sheet in place.
struct Window : ReportFixture {
    explicit Window(const QList<Card>& cards, int tab = patientsTab) : labels(f.table, printer) {
        f.open(cards);
        windows.reports = &reports;
        windows.labels = &labels;
        window = std::make_unique<TForm3>(f.table, f.seams);
        window->setWindows(&windows);
        window->FormCreate();
        window->show();
        window->pageControl()->setCurrentIndex(tab);
    }
    // Runs the menu command and reads the one preview it makes.
    PdfDocument labelsSheet() {
        printer.clear();
        QAction* item = window->action(QString::fromUtf8(" Imprimer les étiquettes"));
        if (!item)
            return PdfDocument{{}, QStringLiteral("no menu item")};
        item->trigger();
        return onlyJob(Kind::Preview);
    }

    vorandel::output::AddressLabels labels;
    vorandel::AppWindows windows;
    std::unique_ptr<TForm3> window;
};

// Every occurrence of text on the page.
QList<QRectF> all(const PdfPage& page, const QString& text) {
    QList<QRectF> out;
    for (int i = 0, n = page.count(text); i < n; ++i)
        out << page.find(text, i);
    return out;
}

// The occurrence of text centred in the slot's box at that top; a null rect when none.
QRectF inSlot(const PdfPage& page, const QString& text, int slot, double top) {
    for (const QRectF& box : all(page, text))
        if (near(box.center().x(), boxCentre(slot)) && near(box.top(), top))
            return box;
    return QRectF();
}

// Half the width of a blank of the labels' font, in mm, as the PDF device measures it.
double halfBlankMm() {
    QTemporaryDir dir;
    QPdfWriter pdf(dir.filePath("m.pdf"));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(13);
    const QFontMetricsF metrics(font, &pdf);
    return metrics.horizontalAdvance(QLatin1Char(' ')) * 25.4 / pdf.logicalDpiX() / 2;
}

// The page as pixels, 50 per inch, from pdftoppm.
QImage pageImage(const QString& pdf) {
    QTemporaryDir dir;
    const QString stem = dir.filePath(QStringLiteral("page"));
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"),
             QStringLiteral("-singlefile"), pdf, stem});
    p.waitForFinished(60000);
    return QImage(stem + QStringLiteral(".png"));
}

} // namespace

class AddressLabelsTest : public QObject {
    Q_OBJECT
private slots:
    void twelveSlotsInPlace_data();
    void twelveSlotsInPlace();
    void nameLineByTab_data();
    void nameLineByTab();
    void longStreetWrappedAndCutInsideItsBox();
    void emptyList_data();
    void emptyList();
    void leavesTheTableAloneAndRepeats();
    void slotOutlinesAreNotPrinted();
};

void AddressLabelsTest::twelveSlotsInPlace_data() {
    QTest::addColumn<int>("slot");
    for (int slot = 0; slot < 12; ++slot)
        QTest::addRow("row %d %s", slot / 2 + 1, slot % 2 ? "right" : "left") << slot;
}

void AddressLabelsTest::twelveSlotsInPlace() {
    QFETCH(int, slot);
    Window w({durand, asPatient(durand)}, medecinsTab);
    const PdfDocument doc = w.labelsSheet();
    QVERIFY2(doc.error.isEmpty(), qPrintable(doc.error));
    QCOMPARE(doc.pages.size(), 1);
    QVERIFY(w.f.prompts.shown().isEmpty()); // no question, no message
    const PdfPage& page = doc.pages[0];
    QCOMPARE(page.count("Docteur Jean DURAND"), 12);
    QCOMPARE(page.count("12 rue des Lilas"), 12);
    QCOMPARE(page.count("86200 - LOUDUN"), 12);

    const Tops& tops = rowTops[slot / 2];
    const struct {
        const char* text;
        double top;
    } lines[] = {{"Docteur Jean DURAND", tops.name},
                 {"12 rue des Lilas", tops.street},
                 {"86200 - LOUDUN", tops.town}};
    for (const auto& line : lines) {
        const QRectF box = inSlot(page, QString::fromUtf8(line.text), slot, 10 + line.top);
        QVERIFY2(!box.isNull(), line.text);
        // Inside the box's width: centred, not merely near the centre of a wider line.
        QVERIFY(box.left() > boxLeft(slot) && box.right() < boxLeft(slot) + boxWidth);
    }
    // Arial 13 pt: a capital stands about 3.3 mm high on the line.
    const QRectF name = inSlot(page, "Docteur Jean DURAND", slot, 10 + tops.name);
    QVERIFY2(name.height() > 3.5 && name.height() < 6.0,
             qPrintable(QString::number(name.height())));
}

void AddressLabelsTest::nameLineByTab_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("nameLine"); // the text of the template's name boxes
    QTest::addColumn<QString>("printed");  // what the page shows of it
    QTest::addColumn<double>("shift");     // of the printed words' centre, in half blanks
    QTest::newRow("Médecins") << medecinsTab << "Docteur Jean DURAND"
                              << "Docteur Jean DURAND" << 0.0;
    // On the other tabs the title text is empty: the line starts with its blank, which takes
    // its part of the centring.
    QTest::newRow("Patients") << patientsTab << " Jean DURAND"
                              << "Jean DURAND" << 1.0;
}

void AddressLabelsTest::nameLineByTab() {
    QFETCH(int, tab);
    QFETCH(QString, nameLine);
    QFETCH(QString, printed);
    QFETCH(double, shift);
    Window w({durand, asPatient(durand)}, tab);
    const PdfDocument doc = w.labelsSheet();
    QVERIFY2(doc.error.isEmpty(), qPrintable(doc.error));
    auto& sheet = w.labels.TQuickReportEtiquettes();
    for (int slot = 0; slot < 12; ++slot) {
        QCOMPARE(sheet.text(vorandel::output::nameLineOf(slot)), nameLine);
        QCOMPARE(sheet.text(vorandel::output::townLineOf(slot)), QStringLiteral("86200 - LOUDUN"));
    }
    const PdfPage& page = doc.pages[0];
    QCOMPARE(page.count(printed), 12);
    QCOMPARE(page.count("Docteur"), tab == medecinsTab ? 12 : 0);
    // Every slot's line, centred in its box (the leading blank counted).
    for (int slot = 0; slot < 12; ++slot) {
        const double expected = boxCentre(slot) + shift * halfBlankMm();
        bool found = false;
        for (const QRectF& box : all(page, printed))
            found = found || (near(box.center().x(), expected) &&
                              near(box.top(), 10 + rowTops[slot / 2].name));
        QVERIFY2(
            found,
            qPrintable(QStringLiteral("slot %1: centre expected at %2").arg(slot).arg(expected)));
    }
}

void AddressLabelsTest::longStreetWrappedAndCutInsideItsBox() {
    Card card = durand;
    const QString street =
        QStringLiteral("Résidence des Grands Chênes bâtiment Aubépine escalier Quatre "
                       "appartement Neuf chemin Vieux Moulin");
    card[CardField::RUEADRESS] = street;
    Window w({card}, medecinsTab);
    const PdfDocument doc = w.labelsSheet();
    QVERIFY2(doc.error.isEmpty(), qPrintable(doc.error));
    const PdfPage& page = doc.pages[0];
    const QStringList words = street.split(' ');
    // The first words print in every slot; the street goes on beyond its box's bottom edge.
    QCOMPARE(page.count(words.first()), 12);
    QCOMPARE(page.count(words.last()), 0);
    int printedWords = 0;
    for (const PdfLine& line : page.lines)
        for (const PdfWord& word : line.words) {
            if (!words.contains(word.text))
                continue;
            ++printedWords;
            // Inside one slot's street box: 87.0 wide, 6.1 high.
            bool inside = false;
            for (int slot = 0; slot < 12; ++slot) {
                const double top = 10 + rowTops[slot / 2].street;
                if (word.box.left() >= boxLeft(slot) - tolerance &&
                    word.box.right() <= boxLeft(slot) + boxWidth + tolerance &&
                    word.box.top() >= top - tolerance && word.box.bottom() <= top + 6.1 + tolerance)
                    inside = true;
            }
            QVERIFY2(inside, qPrintable(word.text));
        }
    QVERIFY(printedWords > 12 * 3);
    QVERIFY(printedWords < 12 * words.size());
    // The town lines stay where they are.
    for (int slot = 0; slot < 12; ++slot)
        QVERIFY(!inSlot(page, "86200 - LOUDUN", slot, 10 + rowTops[slot / 2].town).isNull());
}

void AddressLabelsTest::emptyList_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("nameLine");
    QTest::newRow("Ambulanciers") << ambulanciersTab << "  ";
    QTest::newRow("Médecins") << medecinsTab << "Docteur  ";
}

void AddressLabelsTest::emptyList() {
    QFETCH(int, tab);
    QFETCH(QString, nameLine);
    Window w({asPatient(durand)}, tab);
    QVERIFY(w.f.table.isEmpty());
    const PdfDocument doc = w.labelsSheet();
    QVERIFY2(doc.error.isEmpty(), qPrintable(doc.error));
    QCOMPARE(doc.pages.size(), 1);
    QCOMPARE(w.labels.TQuickReportEtiquettes().text("QRLabel1"), nameLine);
    QCOMPARE(w.labels.TQuickReportEtiquettes().text("QRLabel36"), QStringLiteral(" - "));
    const PdfPage& page = doc.pages[0];
    QStringList expected;
    for (int slot = 0; slot < 12; ++slot) {
        QVERIFY(!inSlot(page, "-", slot, 10 + rowTops[slot / 2].town).isNull());
        if (tab == medecinsTab) {
            // "Docteur" and its two blanks, centred as a whole.
            const QRectF title = all(page, "Docteur").value(slot);
            QVERIFY(!title.isNull());
        }
    }
    QCOMPARE(page.count("-"), 12);
    QCOMPARE(page.count("Docteur"), tab == medecinsTab ? 12 : 0);
    int words = 0;
    for (const PdfLine& line : page.lines)
        words += int(line.words.size());
    QCOMPARE(words, tab == medecinsTab ? 24 : 12);
}

void AddressLabelsTest::leavesTheTableAloneAndRepeats() {
    QList<Card> cards = patients(3);
    Window w(cards, patientsTab);
    w.f.table.next(); // NOM02
    const PdfDocument first = w.labelsSheet();
    QCOMPARE(w.current(), QStringLiteral("NOM02"));
    QCOMPARE(w.f.table.state(), vorandel::CardTable::State::Browse);
    const PdfDocument second = w.labelsSheet();
    QCOMPARE(w.current(), QStringLiteral("NOM02"));
    QVERIFY(first.error.isEmpty() && second.error.isEmpty());
    QCOMPARE(second.pages[0].texts(), first.pages[0].texts());
    for (int l = 0; l < first.pages[0].lines.size(); ++l)
        for (int i = 0; i < first.pages[0].lines[l].words.size(); ++i)
            QCOMPARE(second.pages[0].lines[l].words[i].box, first.pages[0].lines[l].words[i].box);
    QCOMPARE(first.pages[0].count("Prenom02 NOM02"), 12);
    QCOMPARE(first.pages[0].count("rue02"), 12);
    QCOMPARE(first.pages[0].count("86002 - VILLE02"), 12);

    // Another current card changes all twelve labels.
    w.f.table.last();
    const PdfPage third = w.labelsSheet().pages.value(0);
    QCOMPARE(third.count("Prenom03 NOM03"), 12);
    QCOMPARE(third.count("rue03"), 12);
    QCOMPARE(third.count("86003 - VILLE03"), 12);
    QCOMPARE(third.count("NOM02"), 0);
    QCOMPARE(third.count("rue02"), 0);
}

void AddressLabelsTest::slotOutlinesAreNotPrinted() {
    Window w({durand}, medecinsTab);
    QVERIFY(w.labelsSheet().error.isEmpty());
    const QImage image = pageImage(w.printer.jobs().constLast().pdf);
    QVERIFY(!image.isNull());
    const double px = image.width() / 210.0; // per mm
    const auto white = [&](double xMm, double yMm) {
        return image.pixelColor(int(xMm * px), int(yMm * px)) == QColor(Qt::white);
    };
    // The gaps between the columns and between the rows, and the band's outer edges, where an
    // outline would stand.
    for (double y = 10; y < 287; y += 0.5) {
        QVERIFY2(white(10 + 94.95, y), qPrintable(QString::number(y)));
        QVERIFY(white(10.1, y));
        QVERIFY(white(10 + 95.2 + 94.6, y));
    }
    for (double top : {0.0, 46.3, 92.6, 138.6, 184.9, 231.2})
        for (double x = 10; x < 200; x += 0.5)
            QVERIFY2(white(x, 10 + top + 0.1),
                     qPrintable(QStringLiteral("%1, %2").arg(x).arg(top)));
    // The text is there, in the labels' grey.
    bool grey = false;
    for (int x = 0; x < image.width() && !grey; ++x)
        for (int y = 0; y < int(40 * px) && !grey; ++y)
            grey = image.pixelColor(x, y) != QColor(Qt::white);
    QVERIFY(grey);
}

VORANDEL_TEST_MAIN(AddressLabelsTest)

#include "test_address_labels.moc"
