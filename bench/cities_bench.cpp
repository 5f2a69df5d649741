// The cities table: start-up of the main window with and without what start-up makes for the
// cities (the "Villes" window and the card dialogs' town directory, neither reading the table),
// same run; the first show of the "Villes" window and the first town look-up, each opening the
// table; and "Copier" of all its rows against a floor that reads the two fields of every record
// with pxlib into one string.
//
//   vorandel-cities-bench [--table vorandel.db] [--cards N] [--runs R]

#include "app/cities_town_directory.h"
#include "app/hint_style.h"
#include "app/main_window.h"
#include "card_fixture.h"
#include "cardtable/card_table.h"
#include "cities/cities_table_file.h"
#include "demo_cards.h"
#include "output/grid_text_writer.h"
#include "platform/application.h"
#include "platform/scripted_prompts.h"
#include "platform/seams.h"
#include "reference/cities/cities_model.h"
#include "reference/cities/villes_form.h"

extern "C" {
#include <paradox.h>
}

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace vorandel;

namespace {

// Takes the list by value, so sorting leaves the caller's samples in run order. The list must hold
// at least one value. An even count gives the upper of the two middle values: four samples give
// index 2.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Goes through nanoseconds because elapsed() would return whole milliseconds and lose the short
// phases.
double ms(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

// The second pass picks up events that handlers of the first one may have left behind, such as
// paints that follow a show.
void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// The process's anonymous memory (RssAnon), kB.
long rssAnonKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("RssAnon:"))
            return line.mid(8).trimmed().split(' ').value(0).toLong();
    return 0;
}

// The floor: every record through pxlib, VILLE and CODEPOSTAL appended as TAB / CR LF text.
std::size_t pxlibFloor(const QString& path) {
    pxdoc_t* doc = PX_new();
    if (PX_open_file(doc, QFile::encodeName(path).constData()) < 0) {
        std::fprintf(stderr, "pxlib cannot open %s\n", qPrintable(path));
        std::exit(1);
    }
    std::vector<char> rec(std::size_t(PX_get_recordsize(doc)));
    // Relies on the table's field order: VILLE starts the record and CODEPOSTAL follows it
    // directly, so the length of the first field is the offset of the second.
    const pxfield_t* f = PX_get_fields(doc);
    const int cityLength = f[0].px_flen, codeOffset = f[0].px_flen, codeLength = f[1].px_flen;
    std::string text = "Ville\tCode postal\r\n";
    const int n = PX_get_num_records(doc);
    for (int r = 0; r < n; ++r) {
        PX_get_record(doc, r, rec.data());
        // A value that fills its field has no terminating NUL, so the length is bounded by the
        // field width as well as by the first NUL.
        text.append(rec.data(), ::strnlen(rec.data(), std::size_t(cityLength)));
        text.push_back('\t');
        text.append(rec.data() + codeOffset,
                    ::strnlen(rec.data() + codeOffset, std::size_t(codeLength)));
        text.append("\r\n");
    }
    PX_close(doc);
    PX_delete(doc);
    return text.size();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::Application app(argc, argv);
    installHintStyle(app); // as start-up does
    int cards = 10000;
    int runs = 7;
    QString tablePath = QCoreApplication::applicationDirPath() + "/../src/app/vorandel.db";
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--cards")
            cards = args[i + 1].toInt();
        else if (args[i] == "--runs")
            runs = args[i + 1].toInt();
        else if (args[i] == "--table")
            tablePath = args[i + 1];
    }
    QTemporaryDir dir;
    demo::createDemoTable((dir.path() + "/vorandel.dbf").toStdString(), std::uint64_t(cards));

    std::vector<double> without, with, cities, firstShow, lookUp, copy, floor;
    long lookUpKb = 0;
    for (int r = 0; r < runs; ++r) {
        for (const bool withCities : {false, true}) {
            testing::ScriptedSeams s(dir.path());
            QElapsedTimer t;
            t.start();
            CardTable table;
            TForm3 window(table, s.seams);
            window.FormCreate();
            // What start-up makes for the cities: the window, its model and grid, the directory.
            QElapsedTimer c;
            c.start();
            std::unique_ptr<reference::DeferredCitiesTable> citiesTable;
            std::unique_ptr<reference::TVilleForm> villes;
            std::unique_ptr<CitiesTownDirectory> towns;
            if (withCities) {
                citiesTable =
                    std::make_unique<reference::DeferredCitiesTable>(QStringList{tablePath});
                villes = std::make_unique<reference::TVilleForm>(s.seams, *citiesTable, &window);
                towns = std::make_unique<CitiesTownDirectory>(*citiesTable);
                cities.push_back(ms(c));
            }
            window.show();
            settle();
            (withCities ? with : without).push_back(ms(t));
            if (withCities) {
                c.restart();
                villes->show();
                settle();
                villes->PrintDBGrid1->viewport()->repaint();
                firstShow.push_back(ms(c));
                villes->hide();
            }
        }
        // The first look-up of a card dialog before any show of the window: open and index.
        reference::DeferredCitiesTable citiesTable({tablePath});
        const CitiesTownDirectory towns(citiesTable);
        const long before = rssAnonKb();
        QElapsedTimer t;
        t.start();
        if (towns.townsOfCode(QStringLiteral("51300")).isEmpty()) {
            std::fprintf(stderr, "no commune of 51300 in %s\n", qPrintable(tablePath));
            return 1;
        }
        lookUp.push_back(ms(t));
        if (r == 0) // later runs reuse the memory the earlier indexes freed
            lookUpKb = rssAnonKb() - before;
    }

    const auto citiesTable = reference::openCitiesTable({tablePath});
    reference::CitiesModel model(*citiesTable);
    output::GridTextWriter writer(reference::CitiesModel::gridColumns(), model.dataSource());
    std::size_t copied = 0, floorSize = 0;
    for (int r = 0; r < runs; ++r) {
        platform::MemoryClipboard clipboard;
        QElapsedTimer t;
        t.start();
        writer.CopyGridToClipboard(clipboard);
        copy.push_back(ms(t));
        copied = std::size_t(clipboard.text().size());
        t.restart();
        floorSize = pxlibFloor(tablePath);
        floor.push_back(ms(t));
    }

    const double base = median(without), full = median(with);
    std::printf("%d demo cards, %d records in %s, %d runs (medians)\n", cards,
                citiesTable->recordCount(), qPrintable(QDir::cleanPath(tablePath)), runs);
    std::printf("%-52s %10.2f ms\n", "start-up without the cities window", base);
    std::printf("%-52s %10.2f ms\n", "start-up with the cities window", full);
    std::printf("%-52s %10.2f ms (%.1f %%)\n", "difference", full - base,
                100.0 * (full - base) / base);
    std::printf("%-52s %10.2f ms\n", "  of which window + directory made (timed alone)",
                median(cities));
    std::printf("%-52s %10.2f ms\n", "first show of the Villes window (opens the table)",
                median(firstShow));
    std::printf("%-52s %10.2f ms (+%ld kB anonymous memory)\n",
                "first town look-up (opens the table, indexes it)", median(lookUp), lookUpKb);
    std::printf("%-52s %10.2f ms (%zu characters)\n", "Copier, all rows", median(copy), copied);
    std::printf("%-52s %10.2f ms (%zu bytes)\n", "floor: pxlib reads the two fields", median(floor),
                floorSize);
    std::printf("%-52s %10.2f x (target <= 1.5)\n", "ratio", median(copy) / median(floor));
    return 0;
}
