// vorandel-dump-bench: `vorandel-admin dump` of demo tables against the dump floor
// (dump_floor.h), each run a process of its own writing its text to a file, as a user runs
// the command. Optionally an older build of the command beside it, in the same runs.
//
//   vorandel-dump-bench --admin PATH [--before PATH] [--sizes 10000,100000] [--runs N]
//                       [--dir DIR] [--out DIR]
//   vorandel-dump-bench --floor index|file DIR_OR_DBF
//                       the floor alone, one way or the other, its text to standard output
//
// Tables DIR/cards-N/vorandel.dbf are reused (the other benchmarks make the same ones).

#include "demo_cards.h"
#include "dump_floor.h"
#include "floors.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using namespace vorandel;

namespace {

using Clock = std::chrono::steady_clock;

std::string tableOf(const std::string& arg) {
    return fs::is_directory(arg) ? (fs::path(arg) / "vorandel.dbf").string() : arg;
}

// One contestant: a command line whose standard output is the dump text.
struct Contestant {
    std::string name;
    std::vector<std::string> argv;
    std::vector<double> ms;
    std::string output;
};

// Runs argv with its standard output on the file (emptied beforehand, untimed); the wall time
// from the spawn to the end of the process, or a throw when it fails.
double timedRun(const std::vector<std::string>& argv, const std::string& output) {
    const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        throw std::runtime_error("cannot write " + output);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fd, 1);
    posix_spawn_file_actions_addclose(&actions, fd);
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const auto t0 = Clock::now();
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    int status = 0;
    if (rc == 0)
        ::waitpid(pid, &status, 0);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    posix_spawn_file_actions_destroy(&actions);
    ::close(fd);
    if (rc != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(argv[0] + " failed");
    return ms;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// "same bytes" or where the two outputs part.
std::string compareOutputs(const std::string& a, const std::string& b) {
    const std::string x = readAll(a), y = readAll(b);
    if (x == y)
        return "same bytes (" + std::to_string(x.size()) + ")";
    const auto at = std::mismatch(x.begin(), x.end(), y.begin(), y.end()).first - x.begin();
    return "DIFFER at byte " + std::to_string(at) + " (" + std::to_string(x.size()) + " vs " +
           std::to_string(y.size()) + ")";
}

std::string ensureTable(const fs::path& dir, std::uint64_t n) {
    const fs::path folder = dir / ("cards-" + std::to_string(n));
    const std::string dbf = (folder / "vorandel.dbf").string();
    if (!fs::exists(dbf)) {
        fs::create_directories(folder);
        demo::createDemoTable(dbf, n);
    }
    return dbf;
}

bool benchSize(std::uint64_t n, int runs, const fs::path& dir, const fs::path& out,
               std::vector<Contestant> contestants) {
    const std::string dbf = ensureTable(dir, n);
    const std::string folder = fs::path(dbf).parent_path().string();
    for (auto& c : contestants) {
        c.argv.push_back(c.name.rfind("floor", 0) == 0 ? dbf : folder);
        c.output = (out / (c.name + "-" + std::to_string(n) + ".txt")).string();
    }
    // Taken in turn within each run, each from the one page-cache state of the table files.
    for (int r = 0; r < runs; ++r)
        for (auto& c : contestants) {
            bench::settleTableFiles(dbf);
            c.ms.push_back(timedRun(c.argv, c.output));
        }
    // The two floors are two ways to the same text: the faster is the floor.
    const bool byIndex = bench::medianMs(contestants[0].ms) <= bench::medianMs(contestants[1].ms);
    const Contestant& floor = contestants[byIndex ? 0 : 1];
    std::printf("%llu cards: median of %d runs, each run a process writing its text to a file\n",
                static_cast<unsigned long long>(n), runs);
    bool same = true;
    for (const auto& c : contestants) {
        std::printf("  %-22s %9.1f ms", c.name.c_str(), bench::medianMs(c.ms));
        if (&c == &floor) {
            std::printf("  the floor\n");
            continue;
        }
        const std::string check = compareOutputs(c.output, floor.output);
        same = same && check.rfind("same", 0) == 0;
        std::printf("  %6.2fx floor   %s\n", bench::medianMs(c.ms) / bench::medianMs(floor.ms),
                    check.c_str());
    }
    if (contestants.size() > 3)
        std::printf("  %s / %s: %.2fx\n", contestants[2].name.c_str(), contestants[3].name.c_str(),
                    bench::medianMs(contestants[2].ms) / bench::medianMs(contestants[3].ms));
    for (const auto& c : contestants)
        fs::remove(c.output);
    return same;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::uint64_t> sizes = {10000, 100000};
    int runs = 5;
    fs::path dir, out;
    std::string admin, before;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--floor" && i + 2 < argc) {
            const std::string way = argv[i + 1];
            try {
                bench::floorDump(tableOf(argv[i + 2]), 1,
                                 way == "index" ? bench::DumpWay::IndexOrder
                                                : bench::DumpWay::FileOrder);
                return 0;
            } catch (const std::exception& e) {
                std::cerr << "vorandel-dump-bench: " << e.what() << "\n";
                return 1;
            }
        }
        if (a == "--sizes" && i + 1 < argc) {
            sizes.clear();
            std::stringstream in(argv[++i]);
            for (std::string item; std::getline(in, item, ',');)
                sizes.push_back(std::stoull(item));
        } else if (a == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--dir" && i + 1 < argc) {
            dir = argv[++i];
        } else if (a == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (a == "--admin" && i + 1 < argc) {
            admin = argv[++i];
        } else if (a == "--before" && i + 1 < argc) {
            before = argv[++i];
        } else {
            admin.clear();
            break;
        }
    }
    if (admin.empty()) {
        std::cerr << "usage: vorandel-dump-bench --admin PATH [--before PATH] [--sizes "
                     "10000,100000] [--runs N] [--dir DIR] [--out DIR]\n"
                     "       vorandel-dump-bench --floor index|file DIR_OR_DBF\n";
        return 2;
    }
    const fs::path temp = fs::temp_directory_path() / ("vorandel-dump-" + std::to_string(getpid()));
    if (dir.empty())
        dir = temp / "tables";
    if (out.empty())
        out = temp / "out";
    fs::create_directories(dir);
    fs::create_directories(out);
    const std::string self = fs::canonical("/proc/self/exe").string();
    std::vector<Contestant> contestants = {
        {"floor, index order", {self, "--floor", "index"}, {}, {}},
        {"floor, file order", {self, "--floor", "file"}, {}, {}},
        {"vorandel-admin dump", {fs::absolute(admin).string(), "dump"}, {}, {}}};
    if (!before.empty())
        contestants.push_back({"before: dump", {fs::absolute(before).string(), "dump"}, {}, {}});
    bool same = true;
    try {
        std::printf("Before each run the table files are evicted from the page cache, then read "
                    "once.\n");
        for (std::uint64_t n : sizes)
            same = benchSize(n, runs, dir, out, contestants) && same;
    } catch (const std::exception& e) {
        std::cerr << "vorandel-dump-bench: " << e.what() << "\n";
        return 1;
    }
    fs::remove_all(temp);
    return same ? 0 : 1;
}
