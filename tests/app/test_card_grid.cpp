// The category grid over a long list: it holds only the rows on screen, while its scroll bar,
// its keys, clicks and the current card reach every card of the list.

#include "app/main_window.h"
#include "card_fixture.h"
#include "cardtable/card_table.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include <memory>

using namespace vorandel;
using testing::Card;

namespace {

constexpr int patients = 300;

QString patientName(int n) { // 1-based, in list order
    return QStringLiteral("NOM%1").arg(n, 3, 10, QLatin1Char('0'));
}

QList<Card> longList() {
    QList<Card> cards;
    // Written in reverse: the list order is the index's, not the file's.
    for (int n = patients; n >= 1; --n)
        cards << testing::card(patientName(n), QStringLiteral("Prénom"));
    cards << testing::card("CARON", "Louis", "Médecins")
          << testing::card("FAURE", "Alain", "Médecins");
    return cards;
}

class Window : public testing::Fixture {
public:
    Window() {
        open(longList());
        window = std::make_unique<TForm3>(table, seams);
        window->FormCreate();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    CardGrid* grid() const { return window->grid(window->activeTab()); }
    QString cell(int row) const { return grid()->model()->index(row, 0).data().toString(); }
    // The name shown on the grid's current row.
    QString shownCurrent() const {
        const QModelIndex at = grid()->currentIndex();
        return at.isValid() ? grid()->model()->index(at.row(), 0).data().toString() : QString();
    }
    QString current() const { return table.fieldValue(CardField::NOMADRESS); }
    int fullRows() const {
        return grid()->viewport()->height() / grid()->verticalHeader()->defaultSectionSize();
    }

    std::unique_ptr<TForm3> window;
};

} // namespace

class CardGridTest : public QObject {
    Q_OBJECT
private slots:
    void holdsTheScreenNotTheList();
    void keysReachEveryCard_data();
    void keysReachEveryCard();
    void scrollBarShowsLaterCards();
    void windowFollowsTheCurrentCard();
    void hiddenGridCatchesUpWhenShown();
    void rowsStayInPlace_data();
    void rowsStayInPlace();
    void tabControlLooksTheSameAfterASwitch();
};

void CardGridTest::holdsTheScreenNotTheList() {
    Window w;
    const int rows = w.grid()->model()->rowCount();
    QVERIFY2(rows >= w.fullRows() && rows <= w.fullRows() + 1, qPrintable(QString::number(rows)));
    QCOMPARE(w.cell(0), patientName(1));
    QCOMPARE(w.cell(rows - 1), patientName(rows));
    QScrollBar* bar = w.grid()->verticalScrollBar();
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->maximum(), patients - w.fullRows());
    QCOMPARE(bar->pageStep(), w.fullRows());
    // The row indicator marks the current card.
    QCOMPARE(w.grid()->model()->headerData(0, Qt::Vertical).toString(), QStringLiteral("\u25B6"));
    QCOMPARE(w.grid()->model()->headerData(1, Qt::Vertical).toString(), QString());
}

void CardGridTest::keysReachEveryCard_data() {
    QTest::addColumn<QList<int>>("keys"); // key | modifiers
    QTest::addColumn<int>("card");        // 1-based, -1: a page down from the first
    const int ctrl = int(Qt::ControlModifier);
    QTest::newRow("Ctrl+End") << QList<int>{Qt::Key_End | ctrl} << patients;
    QTest::newRow("Ctrl+End, Up") << QList<int>{Qt::Key_End | ctrl, Qt::Key_Up} << patients - 1;
    QTest::newRow("Ctrl+End, Ctrl+Home")
        << QList<int>{Qt::Key_End | ctrl, Qt::Key_Home | ctrl} << 1;
    QTest::newRow("Page Down") << QList<int>{Qt::Key_PageDown} << -1;
    QList<int> downs(40, Qt::Key_Down); // past the rows on screen
    QTest::newRow("Down forty times") << downs << 41;
    QTest::newRow("Up at the first card") << QList<int>{Qt::Key_Up} << 1;
    QTest::newRow("Down at the last card")
        << QList<int>{Qt::Key_End | ctrl, Qt::Key_Down} << patients;
}

void CardGridTest::keysReachEveryCard() {
    QFETCH(QList<int>, keys);
    QFETCH(int, card);
    Window w;
    if (card < 0)
        card = 1 + w.fullRows();
    w.grid()->setFocus();
    for (int k : keys)
        QTest::keyClick(w.grid(), Qt::Key(k & ~int(Qt::KeyboardModifierMask)),
                        Qt::KeyboardModifiers(k & int(Qt::KeyboardModifierMask)));
    QCOMPARE(w.current(), patientName(card));
    QCOMPARE(w.shownCurrent(), patientName(card));
    QCOMPARE(w.window->Edit13(), patientName(card) + QStringLiteral(" Prénom"));
}

void CardGridTest::scrollBarShowsLaterCards() {
    Window w;
    QScrollBar* bar = w.grid()->verticalScrollBar();
    bar->setValue(100);
    QCOMPARE(w.cell(0), patientName(101));
    // The current card stays the first, off the screen: no row shows as current.
    QCOMPARE(w.current(), patientName(1));
    QVERIFY(!w.grid()->currentIndex().isValid());
    // A click on the third row makes its card current.
    const QRect third = w.grid()->visualRect(w.grid()->model()->index(2, 1));
    QTest::mouseClick(w.grid()->viewport(), Qt::LeftButton, {}, third.center());
    QCOMPARE(w.current(), patientName(103));
    QCOMPARE(w.shownCurrent(), patientName(103));
    QCOMPARE(bar->value(), 100); // the click scrolled nothing
    // The bar's end shows the last card on the last whole row.
    bar->setValue(bar->maximum());
    QCOMPARE(w.cell(w.fullRows() - 1), patientName(patients));
    QCOMPARE(w.grid()->model()->rowCount(), w.fullRows());
}

void CardGridTest::windowFollowsTheCurrentCard() {
    Window w;
    w.table.moveToRow(250);
    QCOMPARE(w.shownCurrent(), patientName(251));
    QCOMPARE(w.grid()->verticalScrollBar()->value(), 251 - w.fullRows());
    w.window->Premier1Click();
    QCOMPARE(w.cell(0), patientName(1));
    QCOMPARE(w.grid()->verticalScrollBar()->value(), 0);
    w.window->Dernier1Click();
    QCOMPARE(w.shownCurrent(), patientName(patients));
}

void CardGridTest::hiddenGridCatchesUpWhenShown() {
    Window w;
    w.window->pageControl()->setCurrentIndex(1); // Médecins
    QCOMPARE(w.grid()->model()->rowCount(), 2);
    QCOMPARE(w.cell(0), QStringLiteral("CARON"));
    // A patient added while the Patients grid is hidden.
    w.table.insert();
    w.table.setFieldValue(CardField::NOMADRESS, QStringLiteral("AAA"));
    w.table.setFieldValue(CardField::TYPEADRESS, QStringLiteral("Patients"));
    w.table.post();
    w.window->pageControl()->setCurrentIndex(0);
    QCOMPARE(w.cell(0), QStringLiteral("AAA"));
    QCOMPARE(w.cell(1), patientName(1));
    QCOMPARE(w.grid()->verticalScrollBar()->maximum(), patients + 1 - w.fullRows());
    // Back on Médecins: its grid shows its list, not the one it saw last.
    w.window->pageControl()->setCurrentIndex(1);
    QCOMPARE(w.cell(0), QStringLiteral("CARON"));
    QCOMPARE(w.shownCurrent(), QStringLiteral("CARON"));
    // Keys on that grid, then back on Patients: the first patient, shown current, on top.
    w.grid()->setFocus();
    QTest::keyClick(w.grid(), Qt::Key_Down);
    QCOMPARE(w.current(), QStringLiteral("FAURE"));
    w.window->pageControl()->setCurrentIndex(0);
    QCOMPARE(w.cell(0), QStringLiteral("AAA"));
    QCOMPARE(w.shownCurrent(), QStringLiteral("AAA"));
    QCOMPARE(w.grid()->verticalScrollBar()->value(), 0);
    QVERIFY(w.grid()->hasFocus());
}

void CardGridTest::rowsStayInPlace_data() {
    QTest::addColumn<int>("extra"); // pixels of a row cut at the bottom
    QTest::newRow("whole rows") << 0;
    QTest::newRow("a part row") << 7;
}

// The view never shifts its rows inside the window: the first row on screen is the window's
// first, whatever the height of the grid and the tab switches on the way.
void CardGridTest::rowsStayInPlace() {
    QFETCH(int, extra);
    Window w;
    for (int tab : {0, 1}) {
        CardGrid* grid = w.window->grid(tab);
        const int row = grid->verticalHeader()->defaultSectionSize();
        grid->resize(grid->width(), grid->height() - grid->viewport()->height() % row + extra);
    }
    for (int round = 0; round < 3; ++round) {
        w.window->pageControl()->setCurrentIndex(1);
        w.grid()->setFocus();
        QTest::keyClick(w.grid(), Qt::Key_Down);
        w.window->pageControl()->setCurrentIndex(0);
        QCoreApplication::processEvents();
        QCOMPARE(w.grid()->rowAt(1), 0);
        QCOMPARE(w.grid()->verticalHeader()->offset(), 0);
        QCOMPARE(w.shownCurrent(), patientName(1));
        QTest::keyClick(w.grid(), Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(w.cell(w.grid()->rowAt(1)), patientName(patients - w.fullRows() + 1));
    }
}

// The tab control copies its pane from a picture drawn once: after switches it must look as
// when drawn afresh.
void CardGridTest::tabControlLooksTheSameAfterASwitch() {
    Window w;
    QTabWidget* tabs = w.window->pageControl();
    for (int tab : {3, 1, 2})
        tabs->setCurrentIndex(tab);
    QCoreApplication::processEvents();
    const QImage copied = tabs->grab().toImage();
    QEvent paletteChanged(QEvent::PaletteChange); // drops the picture
    QCoreApplication::sendEvent(tabs, &paletteChanged);
    const QImage fresh = tabs->grab().toImage();
    QCOMPARE(copied, fresh);
    // And the grid of the tab shows where its page is.
    QCOMPARE(w.grid()->isVisible(), true);
    QCOMPARE(w.window->grid(0)->isVisible(), false);
    QCOMPARE(w.grid()->geometry(), w.window->grid(0)->geometry());
}

VORANDEL_TEST_MAIN(CardGridTest)

#include "test_card_grid.moc"
