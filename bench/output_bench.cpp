// Saving the Patients list of a 100 000-card table as .txt and as HTML, against a floor measured
// in the same run: a plain mmap scan of the .dbf that writes the five grid columns of every live
// Patients card as TAB / CR LF text into memory.
//
//   vorandel-output-bench [cards] [folder]   (defaults: 100000, a temporary folder)

#include "cardtable/card_table.h"
#include "dbase/table.h"
#include "demo_cards.h"
#include "output/card_table_grid_data.h"
#include "output/grid_text_writer.h"
#include "output/tbl_to_html.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Timing {
    double first = 0; // the first run: the engine's caches cold
    double best = 1e300;
};

Timing measure(int runs, const std::function<void()>& f) {
    Timing t;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = Clock::now();
        f();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        if (i == 0)
            t.first = ms;
        t.best = std::min(t.best, ms);
    }
    return t;
}

std::string_view trimRight(const char* p, std::size_t n) {
    while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0'))
        --n;
    return {p, n};
}

struct Column {
    std::size_t offset = 0;
    std::size_t length = 0;
};

// The floor: the five grid columns of the live Patients records, straight from the mapped file.
std::size_t scanFloor(const std::string& dbf, std::string& out) {
    const int fd = ::open(dbf.c_str(), O_RDONLY);
    struct stat st {};
    ::fstat(fd, &st);
    const auto size = std::size_t(st.st_size);
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    const auto* base = static_cast<const unsigned char*>(map);
    std::uint32_t count;
    std::uint16_t headerLength, recordLength;
    std::memcpy(&count, base + 4, 4);
    std::memcpy(&headerLength, base + 8, 2);
    std::memcpy(&recordLength, base + 10, 2);

    const char* wanted[] = {"NOMADRESS",  "PRENADRESS", "RUEADRESS",
                            "CODEADRESS", "VILLADRESS", "TYPEADRESS"};
    Column columns[6];
    std::size_t offset = 1;
    for (std::size_t d = 32; base[d] != 0x0D; d += 32) {
        const std::string name(reinterpret_cast<const char*>(base + d),
                               strnlen(reinterpret_cast<const char*>(base + d), 11));
        const std::size_t length = base[d + 16];
        for (int c = 0; c < 6; ++c)
            if (name == wanted[c])
                columns[c] = {offset, length};
        offset += length;
    }
    out.clear();
    out.append("Nom\tPr\xE9nom\tAdresse\tCode\tVille\r\n");
    std::size_t rows = 0;
    const std::string_view patients = "Patients";
    for (std::uint32_t r = 0; r < count; ++r) {
        const char* rec =
            reinterpret_cast<const char*>(base + headerLength) + std::size_t(r) * recordLength;
        if (rec[0] != ' ')
            continue;
        if (trimRight(rec + columns[5].offset, columns[5].length) != patients)
            continue;
        for (int c = 0; c < 5; ++c) {
            if (c > 0)
                out.push_back('\t');
            out.append(trimRight(rec + columns[c].offset, columns[c].length));
        }
        out.append("\r\n");
        ++rows;
    }
    ::munmap(map, size);
    ::close(fd);
    return rows;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::uint64_t cards = argc > 1 ? std::stoull(argv[1]) : 100000;
    QTemporaryDir temp;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temp.path();
    QDir().mkpath(folder);
    const QString dbf = folder + QStringLiteral("/vorandel.dbf");
    if (!QFileInfo::exists(dbf)) {
        const auto t0 = Clock::now();
        vorandel::demo::createDemoTable(dbf.toStdString(), cards);
        std::printf("demo table of %llu cards made in %.0f ms\n",
                    static_cast<unsigned long long>(cards),
                    std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }

    vorandel::CardTable table;
    table.open(dbf);
    table.applyFieldFilter(vorandel::CardField::TYPEADRESS, QStringLiteral("Patients"));
    table.first();

    vorandel::output::CardTableGridData data(table);
    vorandel::output::GridDataSource source{&data};
    vorandel::output::GridTextWriter grid(vorandel::output::cardGridColumns(), &source);
    vorandel::output::TTblToHtml html(data);
    html.PixelsPerInch = 96;
    html.Titre = QStringLiteral("Liste des patients");
    html.Filename = folder + QStringLiteral("/Patients.htm");
    const QString txt = folder + QStringLiteral("/Patients.txt");

    const int runs = 5;
    std::string floorText;
    std::size_t floorRows = 0;
    // The list's own walk first, so that its first run meets cold caches of the engine.
    const Timing txtMs = measure(runs, [&] { grid.SaveGridToFile(txt); });
    const Timing htmlMs = measure(runs, [&] { html.WriteHtml(); });
    const Timing floorMs =
        measure(runs, [&] { floorRows = scanFloor(dbf.toStdString(), floorText); });

    std::printf(
        "Patients list: %d cards of %llu (floor scan found %zu); best of %d runs, first run "
        "in brackets\n",
        table.count(), static_cast<unsigned long long>(cards), floorRows, runs);
    std::printf("floor (b), mmap scan of 5 columns into memory: %8.1f ms (%6.1f)  %zu bytes\n",
                floorMs.best, floorMs.first, floorText.size());
    std::printf(
        ".txt save (SaveGridToFile):                  %8.1f ms (%6.1f)  %lld bytes  %.2f x b\n",
        txtMs.best, txtMs.first, static_cast<long long>(QFileInfo(txt).size()),
        txtMs.best / floorMs.best);
    std::printf(
        "HTML page (WriteHtml, 25 fields):            %8.1f ms (%6.1f)  %lld bytes  %.2f x b\n",
        htmlMs.best, htmlMs.first, static_cast<long long>(QFileInfo(html.Filename).size()),
        htmlMs.best / floorMs.best);
    return 0;
}
