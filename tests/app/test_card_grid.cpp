// The category grid is the whole list of its tab: its rows, scroll bar, keys, clicks, keyboard
// search and accessible table reach every card, from any scroll position and on every path
// that changes the list.

#include "accessible_table.h"
#include "app/app_windows.h"
#include "app/card_list_model.h"
#include "app/main_window.h"
#include "card_fixture.h"
#include "cardtable/card_table.h"
#include "closing_dialog.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QAction>
#include <QHeaderView>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include <memory>
#include <vector>

using namespace vorandel;
using testing::Card;

namespace {

// Even, so exactly half the patients can be "Madame": longList() gives that title to the odd
// numbers, 1 to 299, which makes 150.
constexpr int patients = 300;
constexpr int pharmacists = 3;

// The padding to three digits makes text order equal number order: 2 gives "NOM002", which sorts
// before "NOM010". That holds up to 999. Rows count from 0, so row r of the unfiltered Patients
// list holds patientName(r + 1).
QString patientName(int n) { // 1-based, in list order
    return QStringLiteral("NOM%1").arg(n, 3, 10, QLatin1Char('0'));
}

// 300 patients, 3 doctors and 3 pharmacists, 306 cards in all. The tests rely on each of these
// counts, so a card added here changes what they expect.
QList<Card> longList() {
    QList<Card> cards;
    // Written in reverse: the list order is the index's, not the file's.
    for (int n = patients; n >= 1; --n)
        cards << testing::card(patientName(n), QStringLiteral("Prénom"), "Patients",
                               n % 2 ? "Madame" : "Monsieur");
    // NOM150B is a doctor whose name falls among the patients, between NOM150 and NOM151 in the
    // whole list. doctorsTabShowsTheKeptCard() needs a doctor at that place; the other two come
    // before every patient.
    cards << testing::card("CARON", "Louis", "Médecins")
          << testing::card("FAURE", "Alain", "Médecins")
          << testing::card("NOM150B", "Paul", "Médecins");
    for (int n = 1; n <= pharmacists; ++n)
        cards << testing::card(QStringLiteral("PHARMA%1").arg(n), "Anne", "Pharmaciens");
    return cards;
}

// The real form over a table filled with longList(). The Fixture base is built first and destroyed
// last, so the table and the seams handed to the form outlive it.
class Window : public testing::Fixture {
public:
    Window() {
        // The cards must be in the table before the form is created over it.
        open(longList());
        window = std::make_unique<TForm3>(table, seams);
        window->FormCreate();
        window->show();
        // Row rectangles, the viewport height and the scroll bar's range are only meaningful once
        // the window is laid out on screen, so nothing may measure them before this.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Each of the twelve grids gets its model checked for the whole life of the Window, hidden
        // tabs included. A model that breaks the item-model rules while its list changes then
        // fails the running test, even if the test itself never looks at that grid.
        for (int tab = 0; tab < 12; ++tab)
            testers.push_back(std::make_unique<QAbstractItemModelTester>(
                window->grid(tab)->model(),
                QAbstractItemModelTester::FailureReportingMode::QtTest));
    }
    // Looked up afresh at each call: after a change of tab the same expression means another grid,
    // so a grid, model or scroll bar kept from before the change is the hidden tab's.
    CardGrid* grid() const { return window->grid(window->activeTab()); }
    QString cell(int row, int column = 0) const {
        return grid()->model()->index(row, column).data().toString();
    }
    // The name shown on the grid's current row.
    QString shownCurrent() const {
        // Reads column 0 whichever column is current, and gives an empty string when the grid has
        // no current row.
        const QModelIndex at = grid()->currentIndex();
        return at.isValid() ? cell(at.row()) : QString();
    }
    // Asks the table, not the grid. Comparing it with shownCurrent() shows whether the two have
    // drifted apart.
    QString current() const { return table.fieldValue(CardField::NOMADRESS); }
    // The division drops a row shown in part: a viewport 207 pixels high with rows of 20 gives 10.
    // It counts on all rows having the default height.
    int fullRows() const {
        return grid()->viewport()->height() / grid()->verticalHeader()->defaultSectionSize();
    }
    // The grid as the accessibility bus sees it.
    QAccessibleTableInterface* accessible() const { return testing::freshAccessibleTable(grid()); }
    // The current card's row is the grid's current, selected row, in sight.
    void checkCurrentShown() const {
        // The table's row is the reference and the grid has to agree with it. A failed check
        // returns from this helper only; the calling test records the failure and goes on.
        const int row = table.currentRow();
        QCOMPARE(grid()->currentIndex().row(), row);
        // Exactly one row: a row left selected from the previous list or card would fail here.
        QCOMPARE(grid()->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(grid()->selectionModel()->selectedRows().first().row(), row);
        QCOMPARE(shownCurrent(), current());
        const QRect r = grid()->visualRect(grid()->currentIndex());
        // Touching the viewport is enough, because in the "part row" case a row may rightly be cut
        // by the edge.
        QVERIFY2(
            grid()->viewport()->rect().intersects(r),
            qPrintable(QStringLiteral("the current row %1 is out of sight (bar at %2, rect %3,%4)")
                           .arg(row)
                           .arg(grid()->verticalScrollBar()->value())
                           .arg(r.y())
                           .arg(r.height())));
    }
    // "top" and "middle" move only the scroll bar and leave the current card where it is, possibly
    // out of sight; "last card" and "part row" change the current card as well.
    void scrollTo(const QString& where) {
        QScrollBar* bar = grid()->verticalScrollBar();
        if (where == QLatin1String("top"))
            bar->setValue(0);
        else if (where == QLatin1String("middle"))
            bar->setValue(bar->maximum() / 2);
        else if (where == QLatin1String("last card"))
            window->Dernier1Click();
        else if (where == QLatin1String("part row")) {
            // The bottom row shown in part: the last card at the bottom of a grid whose height is
            // no whole number of rows.
            const int row = grid()->verticalHeader()->defaultSectionSize();
            // Cuts the viewport to whole rows, then adds half a row. With rows of 20 and a
            // viewport of 207, 7 go and 10 come, which leaves 210: ten rows and a half. A second
            // call takes away 10 and adds 10, so the size stays put.
            grid()->resize(grid()->width(),
                           grid()->height() - grid()->viewport()->height() % row + row / 2);
            // After the resize, so that the scrolling to the last card is worked out for the new
            // height.
            window->Dernier1Click();
        }
        QCoreApplication::processEvents();
    }

    // The order of these two members matters: they are destroyed in reverse, so the testers go
    // before the form whose grids' models they watch.
    std::unique_ptr<TForm3> window;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
};

// Aborts the whole test program when the caption is unknown, so callers can trigger the result
// without a null check. The captions passed in begin with a space, as the menu's do.
QAction* menuAction(TForm3& window, const char* caption) {
    QAction* a = window.action(QString::fromUtf8(caption));
    if (!a)
        qFatal("no menu item %s", caption);
    return a;
}

} // namespace

// Every test builds its own Window, so no position, filter or card carries over to the next test
// or data row. A slot ending in _data supplies the rows for the slot it is named after.
class CardGridTest : public QObject {
    Q_OBJECT
private slots:
    void holdsTheWholeList();
    void keysReachEveryCard_data();
    void keysReachEveryCard();
    void scrollBarShowsLaterCards();
    void currentCardStaysInSight();
    void selectionsFromAnyScrollPosition_data();
    void selectionsFromAnyScrollPosition();
    void doctorsTabShowsTheKeptCard();
    void accessibleTableIsTheWholeList();
    void keyboardSearchLooksThroughTheWholeList();
    void keyboardSearchFindsWhatARowByRowSearchFinds_data();
    void keyboardSearchFindsWhatARowByRowSearchFinds();
    void hiddenGridsStayReadable();
    void hiddenGridCatchesUpWhenShown();
    void doubleClickOpensTheClickedCard();
};

void CardGridTest::holdsTheWholeList() {
    Window w;
    QCOMPARE(w.grid()->model()->rowCount(), patients);
    QCOMPARE(w.cell(0), patientName(1));
    QCOMPARE(w.cell(patients - 1), patientName(patients));
    QScrollBar* bar = w.grid()->verticalScrollBar();
    QVERIFY(bar->isVisible());
    // The bar counts rows, not pixels: if 12 rows fit, its maximum is 288 and the last row then
    // sits at the bottom.
    QCOMPARE(bar->maximum(), patients - w.fullRows());
    // The row indicator marks the current card.
    QCOMPARE(w.grid()->model()->headerData(0, Qt::Vertical).toString(), QStringLiteral("\u25B6"));
    QCOMPARE(w.grid()->model()->headerData(1, Qt::Vertical).toString(), QString());
    w.checkCurrentShown();
}

void CardGridTest::keysReachEveryCard_data() {
    // Key and modifiers share one int, so a row of data can hold a whole sequence of strokes;
    // keysReachEveryCard() splits them again with the modifier mask.
    QTest::addColumn<QList<int>>("keys"); // key | modifiers
    QTest::addColumn<int>("card");        // 1-based, -1: a page down from the first
    const int ctrl = int(Qt::ControlModifier);
    QTest::newRow("Ctrl+End") << QList<int>{Qt::Key_End | ctrl} << patients;
    QTest::newRow("Ctrl+End, Up") << QList<int>{Qt::Key_End | ctrl, Qt::Key_Up} << patients - 1;
    QTest::newRow("Ctrl+End, Ctrl+Home")
        << QList<int>{Qt::Key_End | ctrl, Qt::Key_Home | ctrl} << 1;
    QTest::newRow("Page Down") << QList<int>{Qt::Key_PageDown} << -1;
    // Forty steps from row 0 end on row 40, which is card 41.
    QList<int> downs(40, Qt::Key_Down); // past the rows on screen
    QTest::newRow("Down forty times") << downs << 41;
    QTest::newRow("Up at the first card") << QList<int>{Qt::Key_Up} << 1;
    // Also a limit: Down on the last card has to stay there, neither wrapping to the top nor
    // starting a new card.
    QTest::newRow("Down at the last card")
        << QList<int>{Qt::Key_End | ctrl, Qt::Key_Down} << patients;
}

void CardGridTest::keysReachEveryCard() {
    QFETCH(QList<int>, keys);
    QFETCH(int, card);
    Window w;
    w.grid()->setFocus();
    for (int k : keys)
        QTest::keyClick(w.grid(), Qt::Key(k & ~int(Qt::KeyboardModifierMask)),
                        Qt::KeyboardModifiers(k & int(Qt::KeyboardModifierMask)));
    // The page length depends on the window's height, so a small range is accepted: with 12 full
    // rows, row 10, 11 or 12.
    if (card < 0) // a page: the rows on screen less the one kept
        QVERIFY(w.table.currentRow() >= w.fullRows() - 2 && w.table.currentRow() <= w.fullRows());
    else
        QCOMPARE(w.current(), patientName(card));
    // The form's own text has to follow the key as well, for example "NOM041 Prénom" after forty
    // Downs.
    QCOMPARE(w.window->Edit13(), w.current() + QStringLiteral(" Prénom"));
    w.checkCurrentShown();
    QVERIFY(w.errors().isEmpty());
}

void CardGridTest::scrollBarShowsLaterCards() {
    Window w;
    QScrollBar* bar = w.grid()->verticalScrollBar();
    bar->setValue(100);
    // One pixel below the viewport's top edge lies in the first row shown, so a bar at 100 means
    // row 100 is on top.
    QCOMPARE(w.grid()->rowAt(1), 100);
    // The current card stays the first, off the screen.
    QCOMPARE(w.current(), patientName(1));
    // A click on the third row on screen makes its card current.
    const QRect third = w.grid()->visualRect(w.grid()->model()->index(102, 1));
    // Rows 100, 101 and 102 are the first three on screen, and row 102 holds card 103. The click
    // goes to the viewport because visualRect() gives viewport coordinates.
    QTest::mouseClick(w.grid()->viewport(), Qt::LeftButton, {}, third.center());
    QCOMPARE(w.current(), patientName(103));
    QCOMPARE(w.shownCurrent(), patientName(103));
    QCOMPARE(bar->value(), 100); // the click scrolled nothing
    bar->setValue(bar->maximum());
    QCOMPARE(w.grid()->rowAt(w.grid()->viewport()->height() - 1), patients - 1);
    QVERIFY(w.errors().isEmpty());
}

void CardGridTest::currentCardStaysInSight() {
    Window w;
    // The move is made on the table, not through the grid, which has to follow by itself.
    w.table.moveToRow(250);
    w.checkCurrentShown();
    QCOMPARE(w.current(), patientName(251));
    w.window->Premier1Click();
    w.checkCurrentShown();
    QCOMPARE(w.grid()->verticalScrollBar()->value(), 0);
    w.window->Dernier1Click();
    w.checkCurrentShown();
    QCOMPARE(w.grid()->verticalScrollBar()->value(), w.grid()->verticalScrollBar()->maximum());
    // Goes back five cards, from 300 to 295.
    w.window->Reculer1Click();
    QCOMPARE(w.current(), patientName(patients - 5));
    w.checkCurrentShown();
}

void CardGridTest::selectionsFromAnyScrollPosition_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("path");
    // Four positions by seven paths, 28 rows of data. A position or path added here needs its
    // branch in scrollTo() or in the test, otherwise its row passes without doing anything.
    for (const char* where : {"top", "middle", "last card", "part row"})
        for (const char* path : {"Alt+F4", "Pharmaciens", "Alt+F4 then Alt+F12", "Madame",
                                 "Réinitialiser", "Supprimer le filtre", "search"})
            QTest::addRow("%s, %s", where, path)
                << QString::fromUtf8(where) << QString::fromUtf8(path);
}

// Each path from each scroll position: the grid on screen then shows the table's list, with
// the current card on its current row, and no error.
void CardGridTest::selectionsFromAnyScrollPosition() {
    QFETCH(QString, where);
    QFETCH(QString, path);
    Window w;
    // The Alt keys below are sent as real key strokes, so the window must be active and the grid
    // must have the focus.
    w.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
    w.grid()->setFocus();
    w.scrollTo(where);
    if (path.startsWith(QLatin1String("Alt+F4"))) {
        QTest::keyClick(w.grid(), Qt::Key_F4, Qt::AltModifier);
        QCOMPARE(w.window->activeTab(), 3);
        QCOMPARE(w.grid()->model()->rowCount(), pharmacists);
        if (path.endsWith(QLatin1String("Alt+F12"))) {
            // w.grid() is now the pharmacists' grid, which took over from the patients' one. Tab
            // 11 has no card, so this path ends in the empty-list check at the bottom.
            QTest::keyClick(w.grid(), Qt::Key_F12, Qt::AltModifier);
            QCOMPARE(w.window->activeTab(), 11);
            QCOMPARE(w.grid()->model()->rowCount(), 0);
        }
    } else if (path == QLatin1String("Pharmaciens")) {
        menuAction(*w.window, " Pharmaciens")->trigger();
        QCOMPARE(w.window->activeTab(), 3);
    } else if (path == QLatin1String("Madame")) {
        w.window->applySelection(CardField::CIVILDRESS, QStringLiteral("Madame"));
        QCOMPARE(w.grid()->model()->rowCount(), patients / 2);
    } else if (path == QStringLiteral("Réinitialiser")) {
        w.window->Rinitialiserlatable1Click();
        // The reset lists every category: 300 + 3 + 3 = 306 cards.
        QCOMPARE(w.grid()->model()->rowCount(), patients + 3 + pharmacists);
    } else if (path == QLatin1String("Supprimer le filtre")) {
        w.window->applySelection(CardField::CIVILDRESS, QStringLiteral("Madame"));
        // The filter has changed the list and may have moved the view, so the starting position is
        // set again on the 150 filtered rows.
        w.scrollTo(where);
        w.window->commandAction(Command::RemoveFilter)->trigger();
        // Back to the tab's 300 patients, not to all 306 cards.
        QCOMPARE(w.grid()->model()->rowCount(), patients);
    } else if (path == QStringLiteral("search")) {
        // Set on the table directly, without going through the form; only NOM007 matches.
        w.table.applyFieldFilter(CardField::NOMADRESS, patientName(7));
        QCOMPARE(w.grid()->model()->rowCount(), 1);
    }
    QCoreApplication::processEvents();
    QVERIFY2(w.errors().isEmpty(), qPrintable(w.errors().join(QLatin1Char('\n'))));
    QCOMPARE(w.grid()->model()->rowCount(), w.table.count());
    // A sample spread over the list: 300 cards give a step of 42, rows 0 to 294. With fewer than
    // seven cards the division gives 0, and std::max keeps the loop moving.
    for (int row = 0; row < w.table.count(); row += std::max(1, w.table.count() / 7))
        QCOMPARE(w.cell(row, 1), w.table.valueAt(row, CardField::PRENADRESS));
    if (w.table.count() > 0)
        w.checkCurrentShown();
    else
        QVERIFY(!w.grid()->currentIndex().isValid());
}

void CardGridTest::doctorsTabShowsTheKeptCard() {
    Window w;
    // CARON and FAURE come before NOM141, so the nearest doctor after it is not the first of the
    // doctors' list. A tab that simply went to its first card would fail.
    w.table.moveToRow(140); // NOM141: the nearest doctor after it is NOM150B
    menuAction(*w.window, " Médecins")->trigger();
    QCOMPARE(w.current(), QStringLiteral("NOM150B"));
    w.checkCurrentShown();
    w.window->commandAction(Command::RemoveFilter)->trigger();
    QCOMPARE(w.current(), QStringLiteral("NOM150B"));
    w.checkCurrentShown();
    QVERIFY(w.errors().isEmpty());
}

// What Orca and every assistive technology read: the whole list, the current card at its place.
void CardGridTest::accessibleTableIsTheWholeList() {
    Window w;
    // This one interface is kept through the moves below, so it has to report the new selection
    // without being fetched again. After the change of tab it is fetched anew, since the grid is
    // another one.
    QAccessibleTableInterface* table = w.accessible();
    QVERIFY(table);
    QCOMPARE(table->rowCount(), patients);
    QCOMPARE(table->columnCount(), 5);
    w.window->Dernier1Click();
    QCOMPARE(table->selectedRowCount(), 1);
    QCOMPARE(table->selectedRows(), QList<int>{patients - 1});
    // The view is at the end of the list here, yet the first and a middle card must still be
    // readable, each with its own row number.
    for (int row : {0, 137, patients - 1}) {
        QAccessibleInterface* cell = table->cellAt(row, 0);
        QVERIFY(cell);
        QCOMPARE(cell->text(QAccessible::Name), patientName(row + 1));
        QCOMPARE(cell->tableCellInterface()->rowIndex(), row);
    }
    QVERIFY(table->cellAt(patients - 1, 0)->tableCellInterface()->isSelected());
    w.table.moveToRow(200);
    QCOMPARE(table->selectedRows(), QList<int>{200});
    // Another list on another tab, from the last card.
    w.window->Dernier1Click();
    // From row 299 to a list of three: the old row does not exist there, and the selection has to
    // start at row 0.
    w.window->selectCategory(3);
    QCOMPARE(w.accessible()->rowCount(), pharmacists);
    QCOMPARE(w.accessible()->selectedRows(), QList<int>{0});
}

// Typing the start of a name goes to the first card of the list that starts with it, on screen
// or not.
void CardGridTest::keyboardSearchLooksThroughTheWholeList() {
    Window w;
    w.grid()->setFocus();
    // The zero padding leaves only NOM250 to NOM259 as matches: NOM025 starts with "NOM02".
    testing::typeText(w.grid(), QStringLiteral("NOM25"));
    QCOMPARE(w.current(), patientName(250));
    w.checkCurrentShown();
    QVERIFY(w.errors().isEmpty());
}

void CardGridTest::keyboardSearchFindsWhatARowByRowSearchFinds_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("start");
    // Each row gives the text, the column searched and the 0-based row the search starts from. The
    // expected row is not written here; the test works it out from the list.
    QTest::newRow("a name further down") << "NOM25" << 0 << 0;
    QTest::newRow("lower case") << "nom25" << 0 << 0;
    QTest::newRow("mixed case after the upper-case one") << "NOM200" << 0 << 205;
    QTest::newRow("an accent, any case") << "éL" << 0 << 0;
    QTest::newRow("wraps to the top") << "NOM001" << 0 << 250;
    QTest::newRow("nothing") << "ZZZ" << 0 << 10;
    // The patients of longList() are all called Prénom, so only the three cards the test appends,
    // each with the first name Marc, can match.
    QTest::newRow("first names") << "mar" << 1 << 0;
    QTest::newRow("longer than any value") << "NOM0011234567890" << 0 << 0;
}

// The block look-up finds the row the view's own row-by-row search would find.
void CardGridTest::keyboardSearchFindsWhatARowByRowSearchFinds() {
    QFETCH(QString, text);
    QFETCH(int, column);
    QFETCH(int, start);
    Window w;
    for (const char* name : {"Élise", "ÉLODIE", "nom200bis"})
        testing::appendCard(w.tablePath(), testing::card(QString::fromUtf8(name), "Marc"));
    // The cards were appended to the file behind the open table's back; the refresh makes it list
    // them.
    w.table.refresh();
    QAbstractItemModel* model = w.grid()->model();
    QCOMPARE(model->rowCount(), patients + 3);
    int want = -1;
    const int rows = model->rowCount();
    // The plain search taken as reference: every row once, from start, wrapping at the end. With
    // 303 rows and start 250, k = 53 lands on row 0. want stays -1 when nothing matches.
    for (int k = 0; k < rows && want < 0; ++k) {
        const int row = (start + k) % rows;
        if (model->index(row, column).data().toString().startsWith(text, Qt::CaseInsensitive))
            want = row;
    }
    // One hit is asked for. Without MatchCaseSensitive the search ignores case, as the reference
    // loop does.
    const QModelIndexList found = model->match(model->index(start, column), Qt::DisplayRole, text,
                                               1, Qt::MatchStartsWith | Qt::MatchWrap);
    QCOMPARE(found.isEmpty() ? -1 : found.first().row(), want);
    if (want >= 0)
        QCOMPARE(found.first().column(), column);
}

// A grid whose tab is not shown keeps rows it can read, whatever the table does meanwhile.
void CardGridTest::hiddenGridsStayReadable() {
    Window w;
    // Visiting these tabs first leaves hidden grids that have already held lists, one of 3 rows
    // and one of 300 scrolled to its end, before the file shrinks to a single card.
    w.window->selectCategory(3); // Pharmaciens
    w.window->selectCategory(0);
    w.window->Dernier1Click();
    w.scrollTo(QStringLiteral("last card"));
    w.window->selectCategory(1);
    // Emptied and filled again by another program, shorter than before.
    w.prompts.answer(true);
    // The answer is set up beforehand because the command asks for it while it runs; the same goes
    // for the refresh below.
    w.window->Viderlefichier1Click();
    testing::appendCard(w.tablePath(), testing::card("SEUL", "Jean"));
    w.prompts.answer(true);
    w.window->Rafraichirlatable1Click();
    for (int tab = 0; tab < 12; ++tab) {
        QAbstractItemModel* model = w.window->grid(tab)->model();
        // The values are not compared. Reading every cell is itself the test: a row that no longer
        // exists in the table would show up in errors().
        for (int row = 0; row < model->rowCount(); ++row)
            for (int c = 0; c < model->columnCount(); ++c)
                model->index(row, c).data();
    }
    QCoreApplication::processEvents();
    QVERIFY2(w.errors().isEmpty(), qPrintable(w.errors().join(QLatin1Char('\n'))));
    w.window->selectCategory(0);
    QCOMPARE(w.grid()->model()->rowCount(), 1);
    QCOMPARE(w.cell(0), QStringLiteral("SEUL"));
    w.checkCurrentShown();
}

void CardGridTest::hiddenGridCatchesUpWhenShown() {
    Window w;
    // Changes the page on the tab control itself instead of calling selectCategory(), so the form
    // has to react to the control's own change.
    w.window->pageControl()->setCurrentIndex(1); // Médecins
    QCOMPARE(w.grid()->model()->rowCount(), 3);
    QCOMPARE(w.cell(0), QStringLiteral("CARON"));
    // A patient added while the Patients grid is hidden.
    w.table.insert();
    // Sorts before every other patient, so all the rows of the hidden grid move down by one and a
    // grid still showing its old rows would be noticed.
    w.table.setFieldValue(CardField::NOMADRESS, QStringLiteral("AAA"));
    w.table.setFieldValue(CardField::TYPEADRESS, QStringLiteral("Patients"));
    w.table.post();
    w.window->pageControl()->setCurrentIndex(0);
    QCOMPARE(w.grid()->model()->rowCount(), patients + 1);
    QCOMPARE(w.cell(0), QStringLiteral("AAA"));
    QCOMPARE(w.cell(1), patientName(1));
    // Back on Médecins: its grid shows its list.
    w.window->pageControl()->setCurrentIndex(1);
    QCOMPARE(w.cell(0), QStringLiteral("CARON"));
    w.checkCurrentShown();
    // Keys on that grid, then back on Patients: the first patient, shown current, on top.
    w.grid()->setFocus();
    QTest::keyClick(w.grid(), Qt::Key_Down);
    QCOMPARE(w.current(), QStringLiteral("FAURE"));
    // The change of tab has to bring more than the rows: the current card goes from FAURE to the
    // first patient, and the focus passes to the grid now shown.
    w.window->pageControl()->setCurrentIndex(0);
    QCOMPARE(w.shownCurrent(), QStringLiteral("AAA"));
    QCOMPARE(w.grid()->verticalScrollBar()->value(), 0);
    QVERIFY(w.grid()->hasFocus());
}

void CardGridTest::doubleClickOpensTheClickedCard() {
    Window w;
    QString viewed;
    // Notes the current card from within the viewer, which tells whether the card was already the
    // clicked one while the dialog was open, and not merely after it closed.
    testing::ClosingDialog viewer([&] { viewed = w.current(); });
    AppWindows windows;
    windows.viewer = &viewer;
    w.window->setWindows(&windows);
    // Row 125 is then the sixth on screen and holds card 126, while the current card is still the
    // first, out of sight. Opening the current card instead of the clicked one would give NOM001.
    w.grid()->verticalScrollBar()->setValue(120);
    const QRect r = w.grid()->visualRect(w.grid()->model()->index(125, 0));
    testing::doubleClick(w.grid()->viewport(), r.center());
    QCOMPARE(viewed, patientName(126));
    QCOMPARE(w.current(), patientName(126));
    w.checkCurrentShown();
}

VORANDEL_TEST_MAIN(CardGridTest)

#include "test_card_grid.moc"
