// Saving the Patients list as .txt and as HTML, against the floors of floors.h measured in the
// same run: floor (b) for the grid text, the HTML floor for the page. The engine's own share (the
// cells read through the card table, nothing written) is shown beside each export.
//
//   vorandel-output-bench [--sizes 100000,1000000] [--runs N] [--dir DIR]
//
// Tables DIR/cards-N/vorandel.dbf are reused (the engine benchmark makes the same ones).

#include "cardtable/card_table.h"
#include "demo_cards.h"
#include "floors.h"
#include "output/card_table_grid_data.h"
#include "output/grid_text_writer.h"
#include "output/tbl_to_html.h"
#include "platform/application.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

using namespace vorandel;

namespace {

// The cells of the list as the writers read them: 256 rows a call, Windows-1252 bytes.
std::size_t walkBlocks(const vorandel::CardTable& table, int rows, const std::vector<int>& fields) {
    // Both buffers live across the blocks and are cleared for each, so that cells.size() counts
    // one block only.
    std::string cells;
    std::vector<std::size_t> ends;
    std::size_t bytes = 0;
    for (int r = 0; r < rows; r += 256) {
        cells.clear();
        ends.clear();
        // The last block is cut to what is left: 600 rows are read as 256, 256 and 88.
        table.appendCellsCp1252(r, std::min(256, rows - r), fields, cells, ends);
        bytes += cells.size();
    }
    return bytes;
}

using Clock = std::chrono::steady_clock;

// Median of `runs` timed calls; the phase starts from the one page-cache state of the table
// files, as each phase of the engine benchmark does.
double timed(int runs, const std::string& dbf, const std::function<void()>& f) {
    // The files are settled once for the phase, outside the clock, and not again between runs;
    // each run after the first finds the cache as the one before left it.
    std::vector<double> v;
    bench::settleTableFiles(dbf);
    for (int i = 0; i < runs; ++i) {
        const auto t0 = Clock::now();
        f();
        v.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    return bench::medianMs(v);
}

// Times a single call and leaves the page cache alone: the caller settles the files before handing
// this to fasterFloor, which alternates the two comparisons.
double timedOnce(const std::function<void()>& f) {
    const auto t0 = Clock::now();
    f();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// A new QFileInfo for each call, so the size is read from disk and not from an earlier look. A
// file that does not exist counts as 0.
long long fileSize(const QString& path) {
    return QFileInfo(path).size();
}

// A floor of 0 leaves out the ratio and a null target leaves out the verdict, so a target needs a
// positive floor with it. With 12 ms, a floor of 10 and a factor of 1.5 the line shows 1.20x and
// "met", as 12 is not above 15.
void line(const char* what, double ms, double floor, const char* target, double factor) {
    std::printf("  %-46s %10.1f ms", what, ms);
    if (floor > 0)
        std::printf("  %6.2fx", ms / floor);
    if (target)
        std::printf("  %-14s %s", target, ms <= factor * floor ? "met" : "MISSED");
    std::printf("\n");
}

// Runs one table size from start to end: the table is made if need be, the three floors are timed,
// then the engine's reading alone, then the two exports, and the report is printed last. The
// floors come from the same run as the exports, so the ratios compare figures of one machine in
// one state.
void benchSize(std::uint64_t cards, int runs, const QString& dir) {
    const QString folder = dir + QStringLiteral("/cards-%1").arg(cards);
    QDir().mkpath(folder);
    const QString dbf = folder + QStringLiteral("/vorandel.dbf");
    const std::string dbfPath = dbf.toStdString();
    // Made only when absent, and before anything is timed, so creation never enters a figure.
    if (!QFileInfo::exists(dbf))
        demo::createDemoTable(dbfPath, cards);

    std::string gridText;
    std::size_t floorRows = 0;
    bench::settleTableFiles(dbfPath);
    const bench::FasterFloor floorB = bench::fasterFloor(runs, [&](bench::FieldCompare c) {
        return timedOnce([&] {
            // Mapped inside the timed call on purpose: each run pays for opening the file and for
            // the page faults of a new mapping.
            bench::MappedTable m(dbfPath);
            floorRows = bench::floorGridText(m, gridText, c);
        });
    });
    const std::string floorTxtFile = (folder + QStringLiteral("/floor-Patients.txt")).toStdString();
    std::size_t floorTxtBytes = 0;
    bench::settleTableFiles(dbfPath);
    // Both ways of comparing write to the same path, so each run replaces the file of the one
    // before.
    const bench::FasterFloor floorTxt = bench::fasterFloor(runs, [&](bench::FieldCompare c) {
        return timedOnce([&] {
            bench::MappedTable m(dbfPath);
            floorTxtBytes = bench::floorGridTextFile(m, floorTxtFile, c);
        });
    });
    // The byte count was kept from the call's result, so the file itself is no longer needed.
    QFile::remove(QString::fromStdString(floorTxtFile));
    const QString floorPage = folder + QStringLiteral("/floor-Patients.htm");
    std::size_t floorPageBytes = 0;
    bench::settleTableFiles(dbfPath);
    const bench::FasterFloor floorHtml = bench::fasterFloor(runs, [&](bench::FieldCompare c) {
        return timedOnce([&] {
            bench::MappedTable m(dbfPath);
            floorPageBytes = bench::floorHtmlPage(m, floorPage.toStdString(), c);
        });
    });
    QFile::remove(floorPage);

    CardTable table;
    table.open(dbf);
    // The filter is set before the rows are counted or exported, so that the engine works on the
    // same category as the floors, whose default is also "Patients".
    table.applyFieldFilter(CardField::TYPEADRESS, QStringLiteral("Patients"));
    table.first();

    // Each of these is handed the one before it, by reference or by address. Declared in this
    // order they are destroyed in reverse, so none outlives what it was given.
    output::CardTableGridData data(table);
    output::GridDataSource source{&data};
    output::GridTextWriter grid(output::cardGridColumns(), &source);
    output::TTblToHtml html(data);
    html.PixelsPerInch = 96;
    // The same title as HtmlPageLook has by default; with different titles the two pages would not
    // agree in length.
    html.Titre = QStringLiteral("Liste des patients");
    html.Filename = folder + QStringLiteral("/Patients.htm");
    const QString txt = folder + QStringLiteral("/Patients.txt");

    // What the engine alone costs: every cell the export reads, read and dropped.
    std::vector<int> gridFields;
    // The walk needs column numbers of the table, while the grid names its columns by field.
    for (const auto& c : output::cardGridColumns())
        gridFields.push_back(table.columnIndex(c.field));
    const int rows = table.count();
    const double walkGrid = timed(runs, dbfPath, [&] {
        // The volatile store uses the sum, so the compiler cannot drop the walk as work without a
        // result.
        volatile std::size_t keep = walkBlocks(table, rows, gridFields);
        (void)keep;
    });
    const int fields = table.columnCount();
    const double walkAll = timed(runs, dbfPath, [&] {
        std::vector<int> all(static_cast<std::size_t>(fields));
        // Fills in 0, 1, 2 and so on, so every column is read in table order.
        std::iota(all.begin(), all.end(), 0);
        volatile std::size_t keep = walkBlocks(table, rows, all);
        (void)keep;
    });

    // Written to the same path in every run; the size reported below is that of the last one.
    const double txtMs = timed(runs, dbfPath, [&] { grid.SaveGridToFile(txt); });
    const double htmlMs = timed(runs, dbfPath, [&] { html.WriteHtml(); });

    // The engine's row count and the floor's stand side by side for the reader to compare; a
    // difference is printed but stops nothing.
    std::printf("%llu cards, Patients list of %d (floor scan: %zu); median of %d runs\n",
                static_cast<unsigned long long>(cards), rows, floorRows, runs);
    std::printf("  floor (b): %s\n  floor txt: %s\n  floor html: %s\n", floorB.choice().c_str(),
                floorTxt.choice().c_str(), floorHtml.choice().c_str());
    // The floors are printed with a floor of 0, as they have nothing to be divided by.
    line("floor (b): grid text into memory", floorB.ms, 0, nullptr, 0);
    line("floor txt: the grid text to a file (synced)", floorTxt.ms, 0, nullptr, 0);
    line(".txt save (SaveGridToFile)", txtMs, floorTxt.ms, "<= 1.5x txt", 1.5);
    // Floor (b) writes no file, so this ratio also contains the cost of getting the text to disk.
    line("  the same against floor (b)", txtMs, floorB.ms, nullptr, 0);
    line("  engine share: 5 cells a row, blocks of cells", walkGrid, floorB.ms, nullptr, 0);
    line("floor html: the page to a file (synced)", floorHtml.ms, 0, nullptr, 0);
    line("HTML page (WriteHtml, 25 fields)", htmlMs, floorHtml.ms, "<= 3x html", 3.0);
    line("  engine share: 25 cells a row, blocks of cells", walkAll, floorHtml.ms, nullptr, 0);
    const long long txtBytes = fileSize(txt), htmlBytes = fileSize(html.Filename);
    // The ratios mean something only when export and floor produce the same amount of text, so
    // unequal byte counts are marked DIFFER. Lengths are compared, not contents.
    std::printf("  bytes: .txt %lld (floor (b) %zu, floor txt %zu)%s, HTML %lld (floor %zu)%s\n",
                txtBytes, gridText.size(), floorTxtBytes,
                txtBytes == (long long)gridText.size() && txtBytes == (long long)floorTxtBytes
                    ? ""
                    : " DIFFER",
                htmlBytes, floorPageBytes, htmlBytes == (long long)floorPageBytes ? "" : " DIFFER");
    // Removed only now, after their sizes were read; the table stays in the folder for a later
    // run.
    QFile::remove(txt);
    QFile::remove(html.Filename);
}

} // namespace

int main(int argc, char** argv) {
    // The program's own handler: an error a listener raises ends its phase, not the benchmark.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Built after QT_QPA_PLATFORM is set, because Qt reads that variable while a GUI application
    // starts up.
    vorandel::platform::Application app(argc, argv);
    std::vector<std::uint64_t> sizes = {100000, 1000000};
    int runs = 3;
    QString dir;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        // An option counts only with a value after it; as the last argument it falls through to
        // the usage text and exit code 2.
        if (args[i] == "--sizes" && i + 1 < args.size()) {
            sizes.clear();
            for (const QString& s : args[++i].split(','))
                sizes.push_back(s.toULongLong());
        } else if (args[i] == "--runs" && i + 1 < args.size()) {
            // Text that is no number converts to 0 and is raised to 1, so every median has at
            // least one run behind it.
            runs = std::max(1, args[++i].toInt());
        } else if (args[i] == "--dir" && i + 1 < args.size()) {
            dir = args[++i];
        } else {
            std::fprintf(stderr, "usage: vorandel-output-bench [--sizes 100000,1000000] "
                                 "[--runs N] [--dir DIR]\n");
            return 2;
        }
    }
    // Lives until main returns and then deletes its folder, so tables are kept for another run
    // only when --dir is given.
    QTemporaryDir temp;
    if (dir.isEmpty())
        dir = temp.path();
    std::printf("Before each timed phase the table files are evicted from the page cache, then "
                "read once.\n");
    for (std::uint64_t n : sizes)
        benchSize(n, runs, dir);
    return 0;
}
