// vorandel-bench: times the dBase engine on demo card tables of 100 000 and 1 000 000 cards and
// sets each figure against this machine's floors (floors.h), plain mmap scans of the table file.
// Usage: vorandel-bench [--sizes 100000,1000000] [--runs N] [--dir DIR]

#include "cardtable/card_schema.h"
#include "dbase/table.h"
#include "demo_cards.h"
#include "floors.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace vorandel;

namespace {

using Clock = std::chrono::steady_clock;

// Clock is steady_clock, so a change of the system time during a run cannot distort a figure.
double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Runs f `runs` times, each timing what it wants (it returns milliseconds).
double medianOf(int runs, const std::function<double()>& f) {
    // Only the time f returns is kept, so f can open and close a table around its own clock
    // without that work entering the median.
    std::vector<double> v;
    for (int i = 0; i < runs; ++i)
        v.push_back(f());
    return bench::medianMs(v);
}

// benchSize steps through these by index modulo 12, so that literal and the number of names must
// agree. Patients has to stay at index 0, where the cycle of switches ends.
const char* const kCategories[] = {"Patients",       "Médecins",     "Infirmières", "Pharmaciens",
                                   "Biologistes",    "Dentistes",    "Masseurs",    "Accoucheurs",
                                   "Professionnels", "Ambulanciers", "Délégués",    "Divers"};
// These names are turned into field indexes once per run, before the walks are timed. Floor (b) is
// the yardstick for the same columns.
const char* const kGridColumns[] = {"NOMADRESS", "PRENADRESS", "RUEADRESS", "CODEADRESS",
                                    "VILLADRESS"};

// Reads the record count a dBase header holds in bytes 4 to 7, lowest byte first: A0 86 01 00
// gives 160 + 134 * 256 + 1 * 65536 = 100000. A file that is absent or shorter than 8 bytes gives
// 0.
std::uint32_t headerCount(const std::string& dbf) {
    std::ifstream f(dbf, std::ios::binary);
    unsigned char h[8] = {};
    f.read(reinterpret_cast<char*>(h), 8);
    // The top byte is widened to unsigned before its shift, because a value of 128 or more shifted
    // by 24 would reach the sign bit of an int.
    return f.gcount() == 8 ? h[4] | (h[5] << 8) | (h[6] << 16) | (std::uint32_t(h[7]) << 24) : 0;
}

std::string ensureTable(const fs::path& dir, std::uint64_t n) {
    const fs::path folder = dir / ("cards-" + std::to_string(n));
    const std::string dbf = (folder / "vorandel.dbf").string();
    // A table is reused only when its index file is there too and the header gives exactly n
    // cards. Otherwise the whole folder is deleted and made again, so no file of an earlier table
    // stays beside the new one.
    if (fs::exists(dbf) && fs::exists(folder / "vorandel.mdx") && headerCount(dbf) == n) {
        std::cerr << "reusing " << dbf << "\n";
        return dbf;
    }
    fs::remove_all(folder);
    fs::create_directories(folder);
    const auto t0 = Clock::now();
    demo::createDemoTable(dbf, n);
    std::cerr << "made " << dbf << " in " << msSince(t0) / 1000 << " s\n";
    return dbf;
}

// Copies the three files of a table into an emptied folder and returns the path of the new .dbf.
// The folder is cleared first because copy_file, called without options, fails when its target
// exists; it also throws when a source file is absent.
std::string copyTable(const std::string& dbf, const fs::path& to) {
    fs::remove_all(to);
    fs::create_directories(to);
    for (const char* ext : {".dbf", ".dbt", ".mdx"})
        fs::copy_file(fs::path(dbf).replace_extension(ext), to / (std::string("vorandel") + ext));
    return (to / "vorandel.dbf").string();
}

// One line of the report. benchSize fills it and printRows shows it after every size has been
// measured, so a row holds its own copies of the texts and of the test.
struct Row {
    std::uint64_t size;
    std::string what;
    double ms;
    std::string floorName; // "(a)", "(b)" or empty
    // Counts only when floorName is set; at 0 no ratio is printed.
    double floorMs = 0;
    std::string target; // readable target
    // Left empty for a figure that is only reported; printRows then prints no verdict.
    std::function<bool(double ms, double floor)> met;
};

// Three decimals below 1 ms, one from there on: 0.2534 gives "0.253 ms" and 12.34 gives "12.3 ms".
// The short times of a Post would otherwise lose nearly all their digits.
std::string fmtMs(double ms) {
    char b[32];
    if (ms < 1)
        std::snprintf(b, sizeof b, "%.3f ms", ms);
    else
        std::snprintf(b, sizeof b, "%.1f ms", ms);
    return b;
}

void printRows(const std::vector<Row>& rows) {
    std::printf("%-9s %-42s %12s %12s %9s  %-22s %s\n", "cards", "measurement", "median", "floor",
                "ratio", "target", "");
    for (const auto& r : rows) {
        // The ratio stays blank without a floor, which also keeps a floor of 0 out of the
        // division.
        char ratio[32] = "";
        if (!r.floorName.empty() && r.floorMs > 0)
            std::snprintf(ratio, sizeof ratio, "%.2fx", r.ms / r.floorMs);
        std::string verdict;
        // The test gets the unrounded times, so a figure printed as equal to its limit can still
        // be MISSED.
        if (r.met)
            verdict = r.met(r.ms, r.floorMs) ? "met" : "MISSED";
        std::printf("%-9llu %-42s %12s %12s %9s  %-22s %s\n",
                    static_cast<unsigned long long>(r.size), r.what.c_str(), fmtMs(r.ms).c_str(),
                    r.floorName.empty() ? "" : (r.floorName + " " + fmtMs(r.floorMs)).c_str(),
                    ratio, r.target.c_str(), verdict.c_str());
    }
}

// Picks four totals from the kernel's memory summary of this process, given in kB, and joins them
// in the order of the file: a line "Rss: 2048 kB" becomes "Rss: 2.0 MB". The result is empty where
// that Linux file cannot be read.
std::string memoryLine() {
    std::ifstream f("/proc/self/smaps_rollup");
    std::string line, out;
    while (std::getline(f, line))
        for (const char* key : {"Rss:", "Anonymous:", "Private_Dirty:", "Private_Clean:"})
            if (line.rfind(key, 0) == 0) {
                std::istringstream in(line.substr(std::strlen(key)));
                long kb = 0;
                in >> kb;
                char b[64];
                std::snprintf(b, sizeof b, "%s %.1f MB  ", key, kb / 1024.0);
                out += b;
            }
    return out;
}

// Gives the same summary's Anonymous figure as a number, for the check against the target in main.
// It is -1 when the line is not found, which main reports as "unknown".
long anonymousKb() {
    std::ifstream f("/proc/self/smaps_rollup");
    std::string line;
    // The label with its colon is 10 characters long; stol skips the blanks after it and stops
    // before "kB".
    while (std::getline(f, line))
        if (line.rfind("Anonymous:", 0) == 0)
            return std::stol(line.substr(10));
    return -1;
}

// Does what a change of tab asks of the table: new filter, first row, number of rows. The count is
// asked for here so that work the table may put off until then still falls inside the caller's
// timing.
void filterOn(dbase::Table& t, const char* category) {
    t.setFilter(dbase::filterExpression("TYPEADRESS", category));
    t.setFiltered(true);
    t.first();
    (void)t.visibleCount();
}

// Measures one size and appends its rows. The floors come first because later rows are judged
// against them; reading comes next, on the demo table itself; changes come last, on copies.
void benchSize(std::uint64_t n, int runs, const fs::path& dir, std::vector<Row>& rows) {
    const std::string dbf = ensureTable(dir, n);
    // Each floor run maps the file afresh, as the engine does at open: the page tables of the
    // mapping are built during the scan. Every timed phase starts from the same page-cache
    // state of the table files: evicted, then read once.
    bench::settleTableFiles(dbf);
    const bench::FasterFloor floorAWays = bench::fasterFloor(runs, [&](bench::FieldCompare c) {
        const auto t0 = Clock::now();
        bench::MappedTable m(dbf);
        // The volatile result keeps the compiler from dropping a scan whose answer nobody uses.
        volatile std::size_t k = bench::floorCategoryScan(m, c).size();
        (void)k;
        return msSince(t0);
    });
    bench::settleTableFiles(dbf);
    // Declared outside the lambda, so that all the runs share one text buffer.
    std::string gridText;
    const bench::FasterFloor floorBWays = bench::fasterFloor(runs, [&](bench::FieldCompare c) {
        const auto t0 = Clock::now();
        bench::MappedTable m(dbf);
        volatile std::size_t k = bench::floorGridText(m, gridText, c);
        (void)k;
        return msSince(t0);
    });
    const double floorA = floorAWays.ms, floorB = floorBWays.ms;
    std::printf("%llu cards, floor (a): %s\n%llu cards, floor (b): %s\n",
                static_cast<unsigned long long>(n), floorAWays.choice().c_str(),
                static_cast<unsigned long long>(n), floorBWays.choice().c_str());
    // Makes the test for a target relative to a floor: with a floor of 10 ms, within(1.5) accepts
    // up to 15 ms and within(0.1) up to 1 ms. The factor is captured by value because printRows
    // calls the test after benchSize has returned.
    auto within = [](double factor) {
        return [factor](double ms, double floor) { return ms <= factor * floor; };
    };
    rows.push_back({n, "floor (a): mmap scan of TYPEADRESS", floorA, "", 0, "", {}});
    rows.push_back({n, "floor (b): mmap scan, Patients grid text", floorB, "", 0, "", {}});

    bench::settleTableFiles(dbf);
    // Each run opens a new Table object, so nothing held by the previous one helps it. The time is
    // taken before close, which is not part of the figure.
    const double open = medianOf(runs, [&] {
        dbase::Table t;
        const auto t0 = Clock::now();
        t.open(dbf, vorandel::cardIndexTag);
        const double ms = msSince(t0);
        t.close();
        return ms;
    });
    rows.push_back({n, "open (with its index)", open, "", 0, "", {}});

    // What the user waits for before the first list: the open, then the Patients filter; the
    // program opens the table naming the field of its first list.
    bench::settleTableFiles(dbf);
    const double openToList = medianOf(runs, [&] {
        dbase::Table t;
        const auto t0 = Clock::now();
        // The last argument must name the field filterOn filters by, or this would no longer time
        // the opening the program does.
        t.open(dbf, vorandel::cardIndexTag, dbase::Access::ReadWrite, "TYPEADRESS");
        filterOn(t, "Patients");
        const double ms = msSince(t0);
        t.close();
        return ms;
    });
    rows.push_back(
        {n, "open + first Patients list", openToList, "(a)", floorA, "<= 1.5x (a)", within(1.5)});

    bench::settleTableFiles(dbf);

    // Each run adds one time to each of these, except switches, which gets twelve: with 5 runs its
    // median is taken over 60 switches.
    std::vector<double> firsts, switches, walks, scopedWalks, screenWalks, blockWalks, counts;
    for (int r = 0; r < runs; ++r) {
        dbase::Table t;
        t.open(dbf, vorandel::cardIndexTag);
        auto t0 = Clock::now();
        filterOn(t, "Patients");
        firsts.push_back(msSince(t0));
        // Starts at 1 because Patients is already shown: the order is 1 to 11, then 12 % 12 = 0.
        // Ending on Patients matters, since the walks and the count below read that list.
        for (int c = 1; c <= 12; ++c) {
            t0 = Clock::now();
            filterOn(t, kCategories[c % 12]); // ends on Patients again
            switches.push_back(msSince(t0));
        }
        std::vector<int> cols;
        for (const char* c : kGridColumns)
            cols.push_back(t.fieldIndex(c));
        t0 = Clock::now();
        // The total length keeps the reads from being pointless and is what the scoped walks are
        // checked against.
        std::size_t bytes = 0;
        const std::size_t visible = t.visibleCount();
        for (std::size_t row = 0; row < visible; ++row)
            for (int c : cols)
                bytes += t.valueAt(row, c).size();
        walks.push_back(msSince(t0));
        // The same by value in read scopes of `rows` rows, timed into `times`.
        const auto walkInScopes = [&](std::size_t rows, std::vector<double>& times,
                                      const char* what) {
            const auto start = Clock::now();
            std::size_t read = 0;
            // The parameter rows is the block length here and hides the report's list of the same
            // name. With 1000 visible rows and blocks of 256, the blocks start at 0, 256, 512 and
            // 768, and the last holds 232 rows.
            for (std::size_t row = 0; row < visible; row += rows) {
                // The scope ends with each block, so the cost of opening and closing it is part of
                // the time.
                const dbase::Table::ReadScope scope(t);
                for (std::size_t r = row; r < std::min(row + rows, visible); ++r)
                    for (int c : cols)
                        read += t.valueAt(r, c).size();
            }
            times.push_back(msSince(start));
            // Compares total lengths only: it notices missing or longer values, not different ones
            // of equal length.
            if (read != bytes)
                std::cerr << "warning: the walk " << what << " read other values\n";
        };
        walkInScopes(256, scopedWalks, "in blocks of 256 rows (as the dump reads)");
        walkInScopes(30, screenWalks, "by screens (as the grid paints)");
        // The exports' way: blocks of rows, Windows-1252 bytes into one buffer.
        t0 = Clock::now();
        // Both buffers live outside the loop and are only cleared for each block, so their memory
        // can be used again.
        std::string cells;
        std::vector<std::size_t> ends;
        std::size_t blockBytes = 0;
        for (std::size_t row = 0; row < visible; row += 256) {
            cells.clear();
            ends.clear();
            t.appendCellsCp1252(row, std::min<std::size_t>(256, visible - row), cols, cells, ends);
            blockBytes += cells.size();
        }
        blockWalks.push_back(msSince(t0));
        // This total counts Windows-1252 bytes, so it is checked for being non-zero and not
        // against the total from valueAt.
        if (blockBytes == 0)
            std::cerr << "warning: no cells\n";
        t0 = Clock::now();
        std::size_t count = 0;
        // Goes through the list with the cursor instead of row numbers; the number of steps must
        // equal visibleCount, which is checked below. The return to the first row is timed as
        // well.
        for (t.first(); !t.eof(); t.next())
            ++count;
        t.first();
        counts.push_back(msSince(t0));
        if (count != visible || bytes == 0)
            std::cerr << "warning: count " << count << " != visible " << visible << "\n";
        t.close();
    }
    rows.push_back({n, "first category filter after open", bench::medianMs(firsts), "(a)", floorA,
                    "<= 1.5x (a)", within(1.5)});
    // The factor 0.1 is "10x faster": against a floor of 20 ms, a switch may take 2 ms.
    rows.push_back({n, "further category switch", bench::medianMs(switches), "(a)", floorA,
                    ">= 10x faster than (a)", within(0.1)});
    rows.push_back({n,
                    "walk Patients, 5 grid columns (valueAt, no scope)",
                    bench::medianMs(walks),
                    "(b)",
                    floorB,
                    "",
                    {}});
    rows.push_back({n, "walk Patients, 5 grid columns (valueAt, a scope per 30 rows)",
                    bench::medianMs(screenWalks), "(b)", floorB, "<= 2x (b)", within(2.0)});
    rows.push_back({n, "walk Patients, 5 grid columns (valueAt in read scopes)",
                    bench::medianMs(scopedWalks), "(b)", floorB, "<= 2x (b)", within(2.0)});
    rows.push_back({n, "walk Patients, 5 grid columns (blocks of cells)",
                    bench::medianMs(blockWalks), "(b)", floorB, "<= 1.5x (b)", within(1.5)});
    rows.push_back({n,
                    "count Patients list (first/next/eof)",
                    bench::medianMs(counts),
                    "(a)",
                    floorA,
                    "",
                    {}});

    // Changes go to a copy, so that the demo table can be reused.
    const std::string work = copyTable(dbf, dir / ("copy-" + std::to_string(n)));
    bench::settleTableFiles(work);
    {
        dbase::Table t;
        t.open(work, vorandel::cardIndexTag);
        filterOn(t, "Patients");
        std::vector<double> posts, renames;
        // At least 9 posts, whatever --runs says, since one change is short and a few samples
        // would give an unsteady median.
        const int postRuns = std::max(runs, 9);
        for (int r = 0; r < postRuns; ++r) {
            const demo::DemoCard card = demo::makeCard(50000000ULL + r);
            // The card is made before the clock starts; the time covers insert, setting the fields
            // that have a value, and post.
            auto t0 = Clock::now();
            t.insert();
            for (const auto& [name, value] : card.values)
                if (!value.empty())
                    t.setValue(name, value);
            t.post();
            posts.push_back(msSince(t0));

            // Moving is left out of the time. The rows start in the middle of the list and go on
            // by 7, so with 40 000 visible rows they are near 20 000, 20 007, 20 014.
            t.moveToRow(t.visibleCount() / 2 + std::size_t(r) * 7);
            t0 = Clock::now();
            t.edit();
            // The number makes the surname differ in each round, so no round writes a name that
            // another has already given.
            t.setValue("NOMADRESS", "RENOMMÉ " + std::to_string(r));
            t.post();
            renames.push_back(msSince(t0));
        }
        // The limit is a fixed time, so the floor handed over is ignored.
        auto underMs = [](double ms, double) { return ms < 1.0; };
        rows.push_back({n, "Post of a new card (index included)", bench::medianMs(posts), "", 0,
                        "< 1 ms", underMs});
        rows.push_back(
            {n, "Post of a surname change", bench::medianMs(renames), "", 0, "< 1 ms", underMs});
        // Must be closed before the loop below, whose copyTable deletes and remakes this same
        // folder.
        t.close();
    }
    // Each emptying on a fresh copy, open on the Patients list as the program has it.
    std::vector<double> empties;
    // Emptying uses up its table, so each round needs another copy; copying and opening stay
    // outside the clock. At least three rounds are run.
    for (int r = 0; r < std::max(runs, 3); ++r) {
        const std::string copy = copyTable(dbf, dir / ("copy-" + std::to_string(n)));
        bench::settleTableFiles(copy);
        dbase::Table t;
        t.open(copy, vorandel::cardIndexTag);
        filterOn(t, "Patients");
        const auto t0 = Clock::now();
        t.emptyTable();
        empties.push_back(msSince(t0));
        t.close();
    }
    rows.push_back({n, "EmptyTable (on a copy)", bench::medianMs(empties), "", 0, "", {}});
    // Scaled to make sizes comparable: 50 ms for 1 000 000 cards gives 5 ms. The target is for the
    // reader to judge across sizes, so the row has no test.
    rows.push_back({n,
                    "EmptyTable per 100 000 cards",
                    bench::medianMs(empties) * 100000.0 / double(n),
                    "",
                    0,
                    "the same at every size",
                    {}});
    // Only the copy goes; the demo table stays for main's memory measurement and for later runs.
    fs::remove_all(dir / ("copy-" + std::to_string(n)));
}

// Splits at commas and keeps the order, which matters because main treats the last size specially.
// stoull throws on an item that does not begin with a number.
std::vector<std::uint64_t> parseSizes(const std::string& s) {
    std::vector<std::uint64_t> v;
    std::stringstream in(s);
    std::string item;
    while (std::getline(in, item, ','))
        v.push_back(std::stoull(item));
    return v;
}

} // namespace

// Reads the options, measures each size in turn and prints the table of rows at the end. The exit
// code is 2 for wrong arguments, 1 when an exception stopped the measuring and 0 otherwise, even
// if targets were missed.
int main(int argc, char** argv) {
    std::vector<std::uint64_t> sizes = {100000, 1000000};
    int runs = 5;
    fs::path dir;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option counts only with a value after it, which ++i consumes; "--runs" as the last
        // word falls through to the usage text.
        if (a == "--sizes" && i + 1 < argc)
            sizes = parseSizes(argv[++i]);
        else if (a == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--dir" && i + 1 < argc)
            dir = argv[++i];
        else {
            std::cerr << "usage: vorandel-bench [--sizes 100000,1000000] [--runs N] [--dir DIR]\n";
            return 2;
        }
    }
    // Remembers that the folder was made here: a folder given with --dir is kept, so its tables
    // can be reused.
    bool temporary = false;
    if (dir.empty()) {
        dir = fs::temp_directory_path() / ("vorandel-bench-" + std::to_string(getpid()));
        temporary = true;
    }
    fs::create_directories(dir);
    try {
        std::vector<Row> rows;
        std::string memory;
        long anonKb = -1;
        for (std::uint64_t n : sizes) {
            benchSize(n, runs, dir, rows);
            // The last size listed is taken, so sizes must be given in ascending order for it to
            // be the largest.
            if (n == sizes.back()) {
                // What the program holds with the largest table open on the Patients tab.
                dbase::Table t;
                t.open((dir / ("cards-" + std::to_string(n)) / "vorandel.dbf").string(),
                       vorandel::cardIndexTag);
                filterOn(t, "Patients");
                // Reads one value from every visible row, so that memory taken up while going
                // through the list is in the figures. They must be read while t is still open.
                for (std::size_t row = 0; row < t.visibleCount(); ++row)
                    (void)t.valueAt(row, 1);
                memory = memoryLine();
                anonKb = anonymousKb();
            }
        }
        std::printf("Vorandel engine benchmark: median of %d runs (Post: of max(runs, 9)); before "
                    "each timed phase the table files are evicted from the page cache, then read "
                    "once.\n",
                    runs);
        std::printf("Floor (b) keeps the raw Windows-1252 bytes, trailing blanks trimmed (no "
                    "UTF-8 decoding).\n\n");
        printRows(rows);
        std::printf("\nPrivate memory with the %llu-card table open on Patients: %s\n",
                    static_cast<unsigned long long>(sizes.back()), memory.c_str());
        // The target is stated for a million cards, so a smaller last size gets no verdict. The
        // figure is in kB, hence 200 * 1024 = 204 800 as the limit.
        if (sizes.back() >= 1000000)
            std::printf("Target: Anonymous < 200 MB at 1 000 000 cards: %s\n",
                        anonKb < 0 ? "unknown" : (anonKb < 200 * 1024 ? "met" : "MISSED"));
        else
            std::printf("Target: Anonymous < 200 MB at 1 000 000 cards: not measured here\n");
    } catch (const std::exception& e) {
        std::cerr << "vorandel-bench: " << e.what() << "\n";
        return 1;
    }
    if (temporary)
        fs::remove_all(dir);
    return 0;
}
