// Helper of bench/two_writers.py: renames random cards of a table (those it found at the start)
// as fast as it can, until the stop file exists. After each post has returned it prints "recno
// surname" (one flushed line), so that the script can tell whether the file kept every rename that
// returned. A post refused because the other program holds the table is counted and tried again
// later.

#include "dbase/table.h"

#include <cstdio>
#include <random>
#include <string>
#include <sys/stat.h>

using namespace vorandel;

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "utilisation : rename_flat_out TABLE.dbf FICHIER_ARRET GRAINE\n");
        return 2;
    }
    const std::string stopFile = argv[2];
    std::mt19937 rng(static_cast<unsigned>(std::stoul(argv[3])));
    long refused = 0, renames = 0;
    try {
        dbase::Table table;
        table.open(argv[1], "NOMADRESS");
        table.setFiltered(false);
        const int surname = table.fieldIndex("NOMADRESS");
        // Only the cards there at the start: the other program's cards keep their names.
        const std::uint32_t ours = table.physicalRecordCount();
        struct stat st {};
        while (stat(stopFile.c_str(), &st) != 0) {
            if (table.visibleCount() == 0)
                break;
            table.moveToRow(rng() % table.visibleCount());
            if (table.currentRecord() > ours)
                continue;
            std::string name = "Renomme ";
            for (int k = 0; k < 6; ++k)
                name += char('A' + rng() % 26);
            try {
                table.edit();
                table.setValue(surname, name);
                table.post();
                ++renames;
                std::printf("%u %s\n", table.currentRecord(), name.c_str());
                std::fflush(stdout);
            } catch (const Error& e) {
                if (table.state() != dbase::TableState::Browse)
                    table.cancel();
                ++refused;
                std::fprintf(stderr, "refusé : %s\n", e.what());
            }
        }
        table.close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rename_flat_out : %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "%ld renames, %ld refused\n", renames, refused);
    return 0;
}
