// The card viewer's "Imprimer" through the main window's context values and the card-file
// reports, read back from the preview's PDF: the card report for a patient, the detailed list
// of the whole visible list, with or without its laboratories row, for any other card.

#include "app/app_windows.h"
#include "app/main_window.h"
#include "app/viewer_printing.h"
#include "cards/card_viewer.h"
#include "report_fixture.h"
#include "test_main.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace testing;
using vorandel::TForm3;
using vorandel::cards::TForm15;
using Kind = vorandel::platform::ScriptedPrinter::Kind;

namespace {

constexpr int patientsTab = 0;
constexpr int medecinsTab = 1;
constexpr int deleguesTab = 10;

// Three cards in each of three categories, each with a laboratory.
QList<Card> practice() {
    QList<Card> cards;
    for (const QString& category :
         {QStringLiteral("Patients"), QString::fromUtf8("Médecins"), QString::fromUtf8("Délégués")})
        for (Card c : patients(3, category)) {
            const QString n = c[CardField::NOMADRESS].right(2);
            c[CardField::NOMADRESS] = category.left(3).toUpper() + n;
            c[CardField::LABODRESS] = QStringLiteral("LABO") + n;
            c[CardField::PHONADRESS] = QStringLiteral("05490000") + n;
            cards << c;
        }
    return cards;
}

struct Window : ReportFixture {
    Window()
        : window((f.open(practice()), std::make_unique<TForm3>(f.table, f.seams))),
          printing(*window) {
        printing.setReports(&reports);
        viewer = std::make_unique<TForm15>(f.table, f.seams, printing, window.get());
        windows.reports = &reports;
        windows.viewer = viewer.get();
        window->setWindows(&windows);
        window->FormCreate();
        window->show();
    }
    // Opens the viewer from the menu on the current card, presses "Imprimer", closes it.
    void printFromViewer() {
        QTimer::singleShot(0, viewer.get(), [this] {
            if (viewer->isVisible()) {
                QTest::mouseClick(viewer->imprimerButton(), Qt::LeftButton);
                shownAfter = viewer->form().edit(CardField::NOMADRESS)->text();
            }
            viewer->done(0);
        });
        window->Ouvrirlafiche1Click();
    }

    std::unique_ptr<TForm3> window;
    vorandel::ViewerPrinting printing;
    std::unique_ptr<TForm15> viewer;
    vorandel::AppWindows windows;
    QString shownAfter; // the name the viewer shows once the report has run
};

} // namespace

class CardViewerPrintTest : public QObject {
    Q_OBJECT
private slots:
    void patientPreviewsTheCardReport();
    void otherCardsPreviewTheDetailedList_data();
    void otherCardsPreviewTheDetailedList();
};

void CardViewerPrintTest::patientPreviewsTheCardReport() {
    Window w;
    w.f.table.next(); // PAT02
    w.printFromViewer();
    const PdfDocument doc = w.onlyJob(Kind::Preview);
    QVERIFY2(doc.error.isEmpty(), qPrintable(doc.error));
    QCOMPARE(w.printer.jobs()[0].name, QString::fromUtf8(" Aperçu avant impression"));
    QCOMPARE(doc.pages.size(), 1);
    const PdfPage& page = doc.pages[0];
    // The card report, titled with the full name, centred on the band.
    const QRectF title = page.find("PAT02 Prenom02");
    QVERIFY(!title.isNull());
    QVERIFY(near(title.center().x(), 105));
    QVERIFY(near(title.top(), 10 + 31.8));
    QCOMPARE(page.count("Conditions de vie"), 1);
    QCOMPARE(page.count("rue02"), 1);
    QCOMPARE(page.count("PAT01"), 0);
    QCOMPARE(page.count("Liste des patients"), 0);
    QCOMPARE(w.current(), QStringLiteral("PAT02")); // the card report does not move the table
    QCOMPARE(w.shownAfter, QStringLiteral("PAT02"));
    QCOMPARE(w.f.table.state(), vorandel::CardTable::State::Browse);
}

void CardViewerPrintTest::otherCardsPreviewTheDetailedList_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("prefix"); // of the list's names
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("laboratories");
    QTest::newRow("Délégués") << deleguesTab << "DÉL"
                              << "Liste des délégués" << true;
    QTest::newRow("Médecins") << medecinsTab << "MÉD"
                              << "Liste des médecins" << false;
}

void CardViewerPrintTest::otherCardsPreviewTheDetailedList() {
    QFETCH(int, tab);
    QFETCH(QString, prefix);
    QFETCH(QString, title);
    QFETCH(bool, laboratories);
    Window w;
    w.window->pageControl()->setCurrentIndex(tab);
    w.f.table.first(); // the first card is viewed; the report is of the whole list
    w.printFromViewer();
    const PdfDocument doc = w.onlyJob(Kind::Preview);
    QVERIFY2(doc.error.isEmpty(), qPrintable(doc.error));
    QCOMPARE(doc.pages.size(), 1);
    const PdfPage& page = doc.pages[0];
    QCOMPARE(page.count(title), 1);
    QVERIFY(near(page.find(title).center().x(), 105));
    QCOMPARE(page.count("Conditions de vie"), 0); // not the card report
    // Every card of the list, in list order, one block each.
    for (int i = 1; i <= 3; ++i) {
        const QString name = prefix + QStringLiteral("0%1").arg(i);
        const QRectF box = page.find(name);
        QVERIFY2(!box.isNull(), qPrintable(name));
        QVERIFY(near(box.top(), 10 + 26.2 + 12.7 + 42.3 * (i - 1) + 6.3));
        QCOMPARE(page.count(QStringLiteral("05490000") + QStringLiteral("0%1").arg(i)), 1);
    }
    QCOMPARE(page.count("Nom"), 3);
    QCOMPARE(page.count("PAT01"), 0);
    QCOMPARE(page.count("Laboratoires"), laboratories ? 3 : 0);
    for (int i = 1; i <= 3; ++i)
        QCOMPARE(page.count(QStringLiteral("LABO0%1").arg(i)), laboratories ? 1 : 0);
    // The walk leaves the last card of the list current, and the viewer shows it.
    QCOMPARE(w.current(), prefix + QStringLiteral("03"));
    QCOMPARE(w.shownAfter, prefix + QStringLiteral("03"));
    QCOMPARE(w.f.table.state(), vorandel::CardTable::State::Browse);

    // The row is switched for each run, whatever the last one left in the template.
    w.printer.clear();
    w.window->pageControl()->setCurrentIndex(tab == deleguesTab ? medecinsTab : deleguesTab);
    w.printFromViewer();
    const PdfDocument again = w.onlyJob(Kind::Preview);
    QCOMPARE(again.pages.value(0).count("Laboratoires"), laboratories ? 0 : 3);
}

VORANDEL_TEST_MAIN(CardViewerPrintTest)

#include "test_card_viewer_print.moc"
