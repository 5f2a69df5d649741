// Random sequences of the paths that change what a grid shows, from random scroll positions.
// After each step the grid on screen and its accessible table must be the table's visible list
// as the engine reads it, with the current card on its current row, the hidden grids readable,
// and no error raised. A failure names the seed and the steps that led to it.

#include "accessible_table.h"
#include "app/app_windows.h"
#include "app/main_window.h"
#include "card_fixture.h"
#include "cardtable/card_columns.h"
#include "cardtable/card_table.h"
#include "closing_dialog.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QAction>
#include <QHeaderView>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

using namespace vorandel;
using testing::Card;

namespace {

const char* const surnames[] = {"ARNAUD", "BERTIN", "CARON", "DUMAS", "DURAND", "ÉTIENNE",
                                "FAURE",  "GIRARD", "HENRY", "LEROY", "MARTIN", "PETIT"};
// The empty state stands last on purpose: randomCard draws among all four entries, while the fixed
// selection step draws with bounded(3) and so never filters on an empty value.
const char* const civilStates[] = {"Monsieur", "Madame", "Mademoiselle", ""};
const char* const cities[] = {"LOUDUN", "POITIERS", "CHINON"};

// Patients most of all, as in a practice; every category now and then.
QString randomCategory(QRandomGenerator& random) {
    const int n = int(random.bounded(20));
    return QString::fromUtf8(categories[n < 12 ? 0 : n - 8]);
}

// With 150 cards over 12 surnames, at least one surname is on 13 cards or more, so the lists hold
// repeated names. The field values come from the run's own generator, which makes the starting
// table depend on the seed.
Card randomCard(QRandomGenerator& random) {
    Card c = testing::card(QString::fromUtf8(surnames[random.bounded(int(std::size(surnames)))]),
                           QStringLiteral("P%1").arg(random.bounded(1000)), randomCategory(random),
                           QString::fromUtf8(civilStates[random.bounded(4)]));
    c[CardField::VILLADRESS] = QString::fromUtf8(cities[random.bounded(3)]);
    c[CardField::RUEADRESS] = QStringLiteral("%1 rue Neuve").arg(random.bounded(100));
    return c;
}

// One open table with its window, its viewer and a model tester for each grid, all living for one
// seed's run. The order of the members matters when they are destroyed: the testers go first, then
// the window whose models they watch, and only then the AppWindows and the viewer that the window
// was given by pointer.
class Harness : public testing::Fixture {
public:
    explicit Harness(QRandomGenerator& random) {
        QList<Card> cards;
        for (int i = 0; i < 150; ++i)
            cards << randomCard(random);
        open(cards);
        window = std::make_unique<TForm3>(table, seams);
        windows.viewer = &viewer;
        window->setWindows(&windows);
        window->FormCreate();
        window->show();
        window->activateWindow();
        // Focus takes effect only in an active window, and later steps send keys. QVERIFY leaves
        // this constructor alone, not the test: if the window never becomes active no tester is
        // attached, and randomPaths ends at its first step, where it asks currentTestFailed.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // The testers stay attached for the whole run, on hidden grids too, so a model that
        // signals its changes badly is caught whichever tab is in front. They report as test
        // failures, not through check.
        for (int tab = 0; tab < 12; ++tab)
            testers.push_back(std::make_unique<QAbstractItemModelTester>(
                window->grid(tab)->model(),
                QAbstractItemModelTester::FailureReportingMode::QtTest));
    }
    CardGrid* grid() const { return window->grid(window->activeTab()); }

    QString viewed; // the card the viewer was shown on last
    // The callback reads the table's current card at the moment the dialog is shown, which lets
    // the double click step tell which card the viewer was opened on.
    testing::ClosingDialog viewer{[this] { viewed = table.fieldValue(CardField::NOMADRESS); }};
    AppWindows windows;
    std::unique_ptr<TForm3> window;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
    // Steps return nothing, so one that finds a fault leaves its text here; check looks at it
    // before anything else and empties it.
    QString stepFault; // what a step found wrong itself
};

// Whether the current card's row must be in sight after the step.
enum class Sight {
    Kept,    // always
    Free,    // the user scrolled
    IfMoved, // when the current card moved (a key that moves nothing scrolls nothing)
};

// A weight is a share of the sum of all weights, now 57: a step of weight 6 comes up about 42
// times in 400 steps, one of weight 1 about 7 times. The name is what a failure prints in its list
// of last steps.
struct Step {
    const char* name;
    int weight;
    Sight sight;
    std::function<void(Harness&, QRandomGenerator&)> run;
};

// -1 stands for an empty list, and callers must not use it as a row.
int randomRow(const Harness& h, QRandomGenerator& random) {
    return h.table.count() > 0 ? int(random.bounded(h.table.count())) : -1;
}

// A row shown on screen, picked at random (-1 when none).
int visibleRow(const Harness& h, QRandomGenerator& random) {
    CardGrid* g = h.grid();
    // rowAt gives -1 where no row lies, so a -1 at the very top means the grid has nothing to
    // click on.
    const int top = g->rowAt(0);
    if (top < 0)
        return -1;
    // When the rows end above the bottom edge, rowAt gives -1 there and the last row is taken
    // instead: 3 rows in a tall viewport give 0 to 2. With rows 20 to 34 on screen, bounded(15)
    // adds 0 to 14 to 20.
    int bottom = g->rowAt(g->viewport()->height() - 1);
    if (bottom < 0)
        bottom = g->model()->rowCount() - 1;
    return top + int(random.bounded(bottom - top + 1));
}

// The part of a cell on screen (a row at the bottom may show in part).
QRect shownPart(const Harness& h, const QModelIndex& cell) {
    // The centre of a whole cell can lie below the viewport when only its top shows, and a click
    // there would miss the row. The centre of the clipped rectangle is on screen.
    return h.grid()->visualRect(cell).intersected(h.grid()->viewport()->rect());
}

void clickTab(Harness& h, int tab) {
    QTabBar* bar = h.window->pageControl()->tabBar();
    const QRect r = bar->tabRect(tab);
    // Both tests are needed: the centre must lie inside the bar, and the bar must give this same
    // tab at that point.
    if (bar->rect().contains(r.center()) && bar->tabAt(r.center()) == tab)
        QTest::mouseClick(bar, Qt::LeftButton, {}, r.center());
    else
        h.window->pageControl()->setCurrentIndex(tab); // scrolled out of the tab bar
}

// The table must already be inserting or editing. Only the fields present in the card are written;
// the others keep what the record holds.
void store(Harness& h, const Card& card) {
    for (auto it = card.cbegin(); it != card.cend(); ++it)
        h.table.setFieldValue(it.key(), it.value());
    h.table.post();
}

// Each step draws its choices from the generator it is handed, never from another source, so a
// seed can be replayed. Adding a step or changing a weight changes the sequence that every seed
// gives.
std::vector<Step> steps() {
    const auto scroll = [](Harness& h, QRandomGenerator& random) {
        QScrollBar* bar = h.grid()->verticalScrollBar();
        // bounded leaves its upper end out, hence the + 1 to reach the bottom. A list that fits on
        // screen has a maximum of 0, and the bar is then set to 0.
        bar->setValue(int(random.bounded(bar->maximum() + 1)));
    };
    return {
        {"tab click", 6, Sight::Kept,
         [](Harness& h, QRandomGenerator& r) { clickTab(h, int(r.bounded(12))); }},
        {"Alt+Fn", 4, Sight::Kept,
         [](Harness& h, QRandomGenerator& r) {
             // The offsets 0 to 11 give F1 to F12, as many keys as there are tabs.
             QTest::keyClick(h.grid(), Qt::Key(Qt::Key_F1 + r.bounded(12)), Qt::AltModifier);
         }},
        {"Sélection item", 3, Sight::Kept,
         [](Harness& h, QRandomGenerator& r) {
             const char* category = categories[r.bounded(12)];
             h.window->action(QLatin1Char(' ') + QString::fromUtf8(category))->trigger();
         }},
        {"fixed selection", 3, Sight::Kept,
         [](Harness& h, QRandomGenerator& r) {
             h.window->applySelection(CardField::CIVILDRESS,
                                      QString::fromUtf8(civilStates[r.bounded(3)]));
         }},
        {"Réinitialiser la table", 2, Sight::Kept,
         [](Harness& h, QRandomGenerator&) { h.window->Rinitialiserlatable1Click(); }},
        {"Supprimer le filtre", 2, Sight::Kept,
         [](Harness& h, QRandomGenerator&) {
             h.window->commandAction(Command::RemoveFilter)->trigger();
         }},
        {"search", 2, Sight::Kept,
         [](Harness& h, QRandomGenerator& r) {
             // The filter is set on the table itself and not through the window, so the grid has
             // to follow a change it did not start.
             h.table.applyFieldFilter(
                 CardField::NOMADRESS,
                 QString::fromUtf8(surnames[r.bounded(int(std::size(surnames)))]));
         }},
        {"city pick-list", 1, Sight::Kept,
         [](Harness& h, QRandomGenerator& r) {
             h.table.applyFieldFilter(CardField::VILLADRESS,
                                      QString::fromUtf8(cities[r.bounded(3)]));
         }},
        {"scroll bar", 6, Sight::Free, scroll},
        {"row keys", 5, Sight::IfMoved,
         [](Harness& h, QRandomGenerator& r) {
             // Some of these move nothing, such as Up on the first row. That is why the step is
             // IfMoved: after a scroll bar step the current row may rightly stay out of sight.
             static const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
                 {Qt::Key_Down, {}},
                 {Qt::Key_Up, {}},
                 {Qt::Key_PageDown, {}},
                 {Qt::Key_PageUp, {}},
                 {Qt::Key_End, Qt::ControlModifier},
                 {Qt::Key_Home, Qt::ControlModifier}};
             const auto& [key, modifiers] = keys[r.bounded(int(std::size(keys)))];
             // An earlier step, such as a click on the tab bar, may have left the focus elsewhere.
             h.grid()->setFocus();
             QTest::keyClick(h.grid(), key, modifiers);
         }},
        {"navigation command", 4, Sight::Kept,
         [](Harness& h, QRandomGenerator& r) {
             switch (r.bounded(6)) {
             case 0:
                 h.window->Premier1Click();
                 break;
             case 1:
                 h.window->Prcdent1Click();
                 break;
             case 2:
                 h.window->Suivant1Click();
                 break;
             case 3:
                 h.window->Dernier1Click();
                 break;
             case 4:
                 h.window->Reculer1Click();
                 break;
             default:
                 h.window->Avancer1Click();
                 break;
             }
         }},
        {"click a row", 4, Sight::Kept,
         [](Harness& h, QRandomGenerator& r) {
             const int row = visibleRow(h, r);
             // On an empty grid the step does nothing, but check still runs after it.
             if (row < 0)
                 return;
             const QRect at = shownPart(h, h.grid()->model()->index(row, int(r.bounded(5))));
             QTest::mouseClick(h.grid()->viewport(), Qt::LeftButton, {}, at.center());
         }},
        {"double click a row", 2, Sight::Kept,
         [](Harness& h, QRandomGenerator& r) {
             const int row = visibleRow(h, r);
             if (row < 0)
                 return;
             const QRect at = shownPart(h, h.grid()->model()->index(row, 0));
             const QString name = h.grid()->model()->index(row, 0).data().toString();
             // Without this, the name left by an earlier double click could pass for this one's.
             // Left empty, it also tells that no viewer opened.
             h.viewed.clear();
             testing::doubleClick(h.grid()->viewport(), at.center());
             if (h.viewed != name)
                 h.stepFault =
                     QStringLiteral("the double click opened the viewer on %1, not %2")
                         .arg(h.viewed.isEmpty() ? QStringLiteral("nothing") : h.viewed, name);
         }},
        {"new card", 3, Sight::Kept,
         [](Harness& h, QRandomGenerator& r) {
             h.table.insert();
             store(h, randomCard(r));
         }},
        {"modify card", 3, Sight::Kept,
         [](Harness& h, QRandomGenerator& r) {
             if (h.table.isEmpty())
                 return;
             h.table.edit();
             Card c = randomCard(r);
             // store writes only what the card holds, so the modified card keeps its own
             // TYPEADRESS while its other drawn fields change.
             c.remove(CardField::TYPEADRESS);
             store(h, c);
         }},
        {"delete card", 2, Sight::Kept,
         [](Harness& h, QRandomGenerator&) {
             if (h.table.isEmpty())
                 return;
             // The answer is set beforehand because the question comes up inside the call that
             // follows.
             h.prompts.answer(true);
             h.window->deleteFromGrid();
         }},
        {"refresh", 2, Sight::Kept,
         [](Harness& h, QRandomGenerator&) {
             h.prompts.answer(true);
             h.window->Rafraichirlatable1Click();
         }},
        {"another program adds a card, refresh", 2, Sight::Kept,
         [](Harness& h, QRandomGenerator& r) {
             // The card goes straight into the file, behind the open table; the refresh is what
             // must bring it into the list.
             testing::appendCard(h.tablePath(), randomCard(r));
             h.prompts.answer(true);
             h.window->Rafraichirlatable1Click();
         }},
        {"empty the table", 1, Sight::Kept,
         [](Harness& h, QRandomGenerator&) {
             // From here the list refills only through the steps that add cards, so the grids are
             // also tried with no card or just a few.
             h.prompts.answer(true);
             h.window->Viderlefichier1Click();
         }},
    };
}

// What is wrong with the window now; empty when nothing is.
QString check(Harness& h, QRandomGenerator& random, bool currentInSight) {
    // Errors caught in listeners and models reach the error box only after the event, so pending
    // events must run before the errors are read.
    QCoreApplication::processEvents();
    if (!h.stepFault.isEmpty())
        return std::exchange(h.stepFault, QString());
    if (!h.errors().isEmpty())
        return QStringLiteral("error box: ") + h.errors().join(QLatin1String(" | "));
    CardGrid* g = h.grid();
    QAbstractItemModel* model = g->model();
    const int count = h.table.count();
    // The row counts are compared first, since everything below uses rows of the table's list to
    // index the model and the accessible table.
    if (model->rowCount() != count)
        return QStringLiteral("the grid has %1 rows for a list of %2")
            .arg(model->rowCount())
            .arg(count);
    QAccessibleTableInterface* at = testing::freshAccessibleTable(g);
    if (!at || at->rowCount() != count)
        return QStringLiteral("the accessible table has %1 rows for a list of %2")
            .arg(at ? at->rowCount() : -1)
            .arg(count);
    // Four rows drawn at random, perhaps the same one twice, stand for the whole list. The test on
    // count keeps randomRow from returning -1.
    for (int i = 0; i < 4 && count > 0; ++i) {
        const int row = randomRow(h, random);
        for (int c = 0; c < int(std::size(cardColumns)); ++c) {
            const QString want = h.table.valueAt(row, cardColumns[c].field);
            if (model->index(row, c).data().toString() != want)
                return QStringLiteral("row %1 column %2 shows %3, the table holds %4")
                    .arg(row)
                    .arg(c)
                    .arg(model->index(row, c).data().toString(), want);
        }
        QAccessibleInterface* cell = at->cellAt(row, 0);
        if (!cell || cell->text(QAccessible::Name) != h.table.valueAt(row, CardField::NOMADRESS))
            return QStringLiteral("the accessible cell of row %1 reads %2")
                .arg(row)
                .arg(cell ? cell->text(QAccessible::Name) : QStringLiteral("nothing"));
    }
    const int current = h.table.currentRow();
    // No special case is needed for an empty list: an invalid index has row -1, which is also the
    // current row when there is no card.
    if (g->currentIndex().row() != current)
        return QStringLiteral("the grid's current row is %1, the current card's %2")
            .arg(g->currentIndex().row())
            .arg(current);
    // Exactly one row may be selected, or none when there is no current card.
    const QList<int> selected = current >= 0 ? QList<int>{current} : QList<int>{};
    if (at->selectedRows() != selected)
        return QStringLiteral(
                   "the accessible table has %1 selected rows, the current card is at %2")
            .arg(at->selectedRows().size())
            .arg(current);
    if (current >= 0) {
        if (model->headerData(current, Qt::Vertical).toString() != QStringLiteral("\u25B6"))
            return QStringLiteral("no row indicator on the current card's row");
        // A row that shows only in part counts as in sight.
        if (currentInSight && !g->viewport()->rect().intersects(g->visualRect(g->currentIndex())))
            return QStringLiteral("the current card's row %1 is out of sight").arg(current);
    }
    // The hidden grids: whatever they hold can be read.
    for (int tab = 0; tab < 12; ++tab) {
        QAbstractItemModel* m = h.window->grid(tab)->model();
        // The values are thrown away: a hidden grid need not match the current list, it only has
        // to be readable without raising an error.
        for (int i = 0; i < 3 && m->rowCount() > 0; ++i)
            m->index(int(random.bounded(m->rowCount())), int(random.bounded(5))).data();
    }
    // Errors from the reads just made are also put off until events run, so a second pass is
    // needed before looking at them.
    QCoreApplication::processEvents();
    if (!h.errors().isEmpty())
        return QStringLiteral("error box reading a hidden grid: ") +
               h.errors().join(QLatin1String(" | "));
    return {};
}

} // namespace

class CardGridPathsTest : public QObject {
    Q_OBJECT
private slots:
    void randomPaths_data();
    void randomPaths();
};

void CardGridPathsTest::randomPaths_data() {
    QTest::addColumn<quint32>("seed");
    // Each seed is a row of its own, so one can be run alone by its tag, such as "seed 23".
    for (quint32 seed : {11u, 23u, 37u, 41u, 59u, 73u})
        QTest::addRow("seed %u", seed) << seed;
}

void CardGridPathsTest::randomPaths() {
    QFETCH(quint32, seed);
    // An unset variable, one that is not a number, zero or a negative value all give 400 steps.
    const int stepCount = qEnvironmentVariableIntValue("VORANDEL_GRID_STEPS") > 0
                              ? qEnvironmentVariableIntValue("VORANDEL_GRID_STEPS")
                              : 400;
    // This one generator serves the cards, the choice of steps, the steps and the rows that check
    // samples, in turn. One more draw anywhere shifts all that follows, and a failing seed then no
    // longer leads to the same steps.
    QRandomGenerator random(seed);
    Harness h(random);
    const std::vector<Step> all = steps();
    int total = 0;
    for (const Step& s : all)
        total += s.weight;
    QStringList history;
    for (int n = 0; n < stepCount; ++n) {
        // The draw is below the total, so the loop always finds a step. A pick of 12 loses 6 for
        // the tab click and 4 for Alt+Fn, and the 2 left is below the 3 of the next one,
        // "Sélection item", which is taken.
        int pick = int(random.bounded(total));
        const Step* step = &all.front();
        for (const Step& s : all) {
            if (pick < s.weight) {
                step = &s;
                break;
            }
            pick -= s.weight;
        }
        // Noted before the step runs, so the last name in the history is the step that failed.
        history << QString::fromUtf8(step->name);
        const std::uint32_t before = h.table.currentRecord();
        step->run(h, random);
        const bool inSight = step->sight == Sight::Kept ||
                             (step->sight == Sight::IfMoved && h.table.currentRecord() != before);
        const QString fault = check(h, random, inSight);
        if (!fault.isEmpty()) {
            // The last 12 names, or all of them when there are fewer: with 5, the start would be
            // -7 and is raised to 0.
            const QStringList last = history.mid(std::max(0, int(history.size()) - 12));
            // The three texts go in with a single arg call, so a percent sign in the fault cannot
            // be taken for a place marker.
            QFAIL(qPrintable(QStringLiteral("seed %1, step %2 (%3): %4\nlast steps: %5")
                                 .arg(seed)
                                 .arg(n)
                                 .arg(history.last(), fault, last.join(QLatin1String(", ")))));
        }
        // The testers mark the test failed without stopping it, and check may find nothing wrong.
        // Stopping here ties their message to the seed and step.
        if (QTest::currentTestFailed()) // the model tester's findings
            QFAIL(qPrintable(
                QStringLiteral("seed %1, step %2 (%3)").arg(seed).arg(n).arg(history.last())));
    }
}

VORANDEL_TEST_MAIN(CardGridPathsTest)

#include "test_card_grid_paths.moc"
