// The main window on a large card table, offscreen: start-up to the window shown; a click on a
// tab until its grid has been repainted, against a plain repaint of the same grid in the same
// run (the floor); scrolling the grid to its end.
//
//   vorandel-app-bench [--sizes 100000,1000000] [--runs R] [--dir DIR]
//
// Tables DIR/cards-N/vorandel.dbf are reused (the engine benchmark makes the same ones).

#include "app/hint_style.h"
#include "app/main_window.h"
#include "card_fixture.h"
#include "cardtable/card_table.h"
#include "demo_cards.h"
#include "floors.h"
#include "platform/application.h"
#include "platform/scripted_prompts.h"
#include "platform/seams.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace vorandel;

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Tells when a widget has been painted.
class PaintWatch : public QObject {
public:
    bool painted = false;
    QElapsedTimer* clock = nullptr;
    double at = 0; // when the paint began, on clock
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && !painted) {
            painted = true;
            if (clock)
                at = clock->nsecsElapsed() / 1e6;
        }
        return false;
    }
};

// Names each widget painted and the area it painted, for the trace.
class PaintLog : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::LayoutRequest || e->type() == QEvent::UpdateRequest)
            std::printf("    %s %s %s\n", e->type() == QEvent::LayoutRequest ? "layout" : "update",
                        o->metaObject()->className(), qPrintable(o->objectName()));
        if (e->type() == QEvent::Paint) {
            const QRect r = static_cast<QPaintEvent*>(e)->region().boundingRect();
            std::printf("    paint %s %s %dx%d+%d+%d\n", o->metaObject()->className(),
                        qPrintable(o->objectName()), r.width(), r.height(), r.x(), r.y());
        }
        return false;
    }
};

// Runs the event loop until the widget was painted; false after 5 s without.
bool waitForPaint(QWidget* w, PaintWatch& watch) {
    QElapsedTimer limit;
    limit.start();
    while (!watch.painted && limit.elapsed() < 5000)
        QCoreApplication::processEvents();
    (void)w;
    return watch.painted;
}

// A user's click on the tab: on its caption when the tab bar shows it, else (scrolled out of
// sight) the tab bar's own selection, which is what the click does.
void clickTab(QTabWidget* tabs, int tab) {
    QTabBar* bar = tabs->tabBar();
    const QRect r = bar->tabRect(tab);
    if (bar->rect().contains(r.center()) && bar->tabAt(r.center()) == tab)
        QTest::mouseClick(bar, Qt::LeftButton, {}, r.center());
    else
        bar->setCurrentIndex(tab);
}

struct Figures {
    std::vector<double> startup, toPatients, toPatientsFloor, toOther, toOtherFloor, scrollEnd;
    std::vector<double> searchMiss; // keyboard search through the whole list, finding nothing
    std::vector<double> clickPatients, clickOther; // the click handled, nothing painted yet
    std::vector<double> cellsPatients, cellsOther; // the grid's cells alone repainted
};

void benchSize(int cards, int runs, const QString& dir) {
    const QString folder = dir + QStringLiteral("/cards-%1").arg(cards);
    QDir().mkpath(folder);
    const QString dbf = folder + "/vorandel.dbf";
    if (!QFile::exists(dbf))
        demo::createDemoTable(dbf.toStdString(), std::uint64_t(cards));

    Figures f;
    for (int r = 0; r < runs; ++r) {
        bench::settleTableFiles(dbf.toStdString());
        testing::ScriptedSeams s(folder);
        QElapsedTimer t;
        t.start();
        CardTable table;
        TForm3 window(table, s.seams);
        window.FormCreate();
        window.show();
        settle();
        f.startup.push_back(t.nsecsElapsed() / 1e6);

        if (qEnvironmentVariableIsSet("VORANDEL_BENCH_REPAINTS")) {
            // For a profiler: nothing but the floor, the grid repainted.
            const int repaints = qEnvironmentVariableIntValue("VORANDEL_BENCH_REPAINTS");
            for (int k = 0; k < repaints; ++k)
                window.grid(0)->repaint();
            return;
        }
        if (qEnvironmentVariableIsSet("VORANDEL_BENCH_SWITCHES")) {
            // For a profiler: nothing but tab switches.
            const int switches = qEnvironmentVariableIntValue("VORANDEL_BENCH_SWITCHES");
            for (int k = 0; k < switches; ++k) {
                PaintWatch watch;
                const int tab = k % 2 ? 0 : 2;
                window.grid(tab)->viewport()->installEventFilter(&watch);
                clickTab(window.pageControl(), tab);
                waitForPaint(window.grid(tab)->viewport(), watch);
                window.grid(tab)->viewport()->removeEventFilter(&watch);
            }
            return;
        }
        // Patients (0) is the long list; the others are short.
        for (int tab : {2, 0, 1, 0, 3, 0, 11, 0}) {
            QTableView* grid = window.grid(tab);
            PaintWatch watch;
            grid->viewport()->installEventFilter(&watch);
            watch.clock = &t;
            PaintLog log;
            if (qEnvironmentVariableIsSet("VORANDEL_BENCH_TRACE"))
                qApp->installEventFilter(&log);
            t.restart();
            clickTab(window.pageControl(), tab);
            const double clicked = t.nsecsElapsed() / 1e6;
            const bool painted = waitForPaint(grid->viewport(), watch);
            const double ms = t.nsecsElapsed() / 1e6;
            (tab == 0 ? f.clickPatients : f.clickOther).push_back(clicked);
            if (qEnvironmentVariableIsSet("VORANDEL_BENCH_TRACE"))
                std::printf("tab %d: clicked %.2f, paint began %.2f, painted %.2f ms\n", tab,
                            clicked, watch.at, ms);
            grid->viewport()->removeEventFilter(&watch);
            settle();
            qApp->removeEventFilter(&log);
            if (!painted || window.activeTab() != tab)
                std::fprintf(stderr, "warning: tab %d not shown and painted\n", tab);
            // The floor: the same grid, same list, repainted: the whole widget as on screen
            // (frame, headers, scroll bar, cells); its cells alone for comparison.
            double floor = 1e300;
            double cells = 1e300;
            for (int k = 0; k < 3; ++k) {
                t.restart();
                grid->repaint();
                floor = std::min(floor, t.nsecsElapsed() / 1e6);
                t.restart();
                grid->viewport()->repaint();
                cells = std::min(cells, t.nsecsElapsed() / 1e6);
            }
            (tab == 0 ? f.cellsPatients : f.cellsOther).push_back(cells);
            (tab == 0 ? f.toPatients : f.toOther).push_back(ms);
            (tab == 0 ? f.toPatientsFloor : f.toOtherFloor).push_back(floor);
        }
        t.restart();
        window.grid(0)->scrollToBottom();
        window.grid(0)->viewport()->repaint();
        f.scrollEnd.push_back(t.nsecsElapsed() / 1e6);
        window.grid(0)->setFocus();
        t.restart();
        window.grid(0)->keyboardSearch(QStringLiteral("ZZZZZZ"));
        f.searchMiss.push_back(t.nsecsElapsed() / 1e6);
    }
    // The switch's targets, by table size.
    const double target = cards >= 1000000 ? 3.0 : 2.0;
    auto row = [target](const char* what, const std::vector<double>& v,
                        const std::vector<double>* fl) {
        std::printf("  %-48s %9.2f ms", what, median(v));
        if (fl) {
            const double floor = median(*fl);
            const double ratio = median(v) / floor;
            std::printf("  floor %6.2f ms  %5.2fx  <= %.0fx  %s", floor, ratio, target,
                        ratio <= target ? "met" : "MISSED");
        }
        std::printf("\n");
    };
    std::printf("%d cards, median of %d runs\n", cards, runs);
    row("start-up to the main window shown", f.startup, nullptr);
    row("click on the Patients tab to its grid repainted", f.toPatients, &f.toPatientsFloor);
    row("click on another tab to its grid repainted", f.toOther, &f.toOtherFloor);
    row("  of which the click handled (Patients)", f.clickPatients, nullptr);
    row("  of which the click handled (another tab)", f.clickOther, nullptr);
    row("  the cells alone repainted (Patients)", f.cellsPatients, nullptr);
    row("  the cells alone repainted (another tab)", f.cellsOther, nullptr);
    row("scroll the Patients grid to its end", f.scrollEnd, nullptr);
    row("keyboard search finding nothing (whole list)", f.searchMiss, nullptr);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::Application app(argc, argv);
    // The program's own style (its tool bar hints), as start-up sets it.
    installHintStyle(app);
    QList<int> sizes = {100000, 1000000};
    int runs = 5;
    QString dir;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--sizes") {
            sizes.clear();
            for (const QString& s : args[i + 1].split(','))
                sizes.append(s.toInt());
        } else if (args[i] == "--runs") {
            runs = std::max(1, args[i + 1].toInt());
        } else if (args[i] == "--dir") {
            dir = args[i + 1];
        }
    }
    QTemporaryDir temp;
    if (dir.isEmpty())
        dir = temp.path();
    std::printf("Main window, offscreen. Before each run the table files are evicted from the "
                "page cache, then read once.\n");
    for (int n : sizes)
        benchSize(n, runs, dir);
    return 0;
}
