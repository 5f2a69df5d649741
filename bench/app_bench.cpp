// The main window on a large card table: start-up to the window shown, a tab switch through the
// card table and the list model, and scrolling the grid to its end. Runs offscreen.
//
//   vorandel-app-bench [--cards N] [--runs R] [--dir DIR]

#include "app/main_window.h"
#include "card_fixture.h"
#include "cardtable/card_table.h"
#include "demo_cards.h"
#include "platform/application.h"
#include "platform/scripted_prompts.h"
#include "platform/seams.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace vorandel;

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::Application app(argc, argv);
    int cards = 100000;
    int runs = 5;
    QString dir;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--cards")
            cards = args[i + 1].toInt();
        else if (args[i] == "--runs")
            runs = args[i + 1].toInt();
        else if (args[i] == "--dir")
            dir = args[i + 1];
    }
    QTemporaryDir temp;
    if (dir.isEmpty())
        dir = temp.path();
    QDir().mkpath(dir);
    const QString dbf = dir + "/vorandel.dbf";
    if (!QFile::exists(dbf)) {
        std::printf("making %d demo cards in %s\n", cards, qPrintable(dir));
        demo::createDemoTable(dbf.toStdString(), std::uint64_t(cards));
    }

    std::vector<double> startup, tabSwitch, scrollEnd;
    for (int r = 0; r < runs; ++r) {
        testing::ScriptedSeams s(dir);
        QElapsedTimer t;
        t.start();
        CardTable table;
        TForm3 window(table, s.seams);
        window.FormCreate();
        window.show();
        settle();
        startup.push_back(t.nsecsElapsed() / 1e6);

        for (int tab : {1, 2, 0, 11, 0}) {
            t.restart();
            window.pageControl()->setCurrentIndex(tab);
            window.grid(tab)->viewport()->repaint();
            tabSwitch.push_back(t.nsecsElapsed() / 1e6);
        }
        t.restart();
        window.grid(0)->scrollToBottom();
        window.grid(0)->viewport()->repaint();
        scrollEnd.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("%-44s %10s\n", "main window, offscreen", "median ms");
    std::printf("%-44s %10.2f\n", "start-up to the main window shown", median(startup));
    std::printf("%-44s %10.2f\n", "tab switch (filter, model reset, repaint)", median(tabSwitch));
    std::printf("%-44s %10.2f\n", "scroll the Patients grid to its end", median(scrollEnd));
    return 0;
}
