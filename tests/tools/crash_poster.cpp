// Helper of the crash test: posts demo cards into a table until it is killed. After each post
// has returned it prints "P recno card" (a new card) or "E recno card" (the surname of that
// record changed to the edited surname of card `card`), one flushed line each.

#include "cardtable/card_schema.h"
#include "demo_cards.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace vorandel;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "utilisation : crash_poster TABLE.dbf PREMIERE_FICHE\n");
        return 2;
    }
    try {
        dbase::Table table;
        table.open(argv[1], vorandel::cardIndexTag);
        table.setFiltered(false);
        const int surname = table.fieldIndex("NOMADRESS");
        for (std::uint64_t i = std::strtoull(argv[2], nullptr, 10);; ++i) {
            const demo::DemoCard card = demo::makeCard(i);
            table.insert();
            for (const auto& [name, value] : card.values)
                if (!value.empty())
                    table.setValue(name, value);
            table.post();
            std::printf("P %u %llu\n", table.currentRecord(), static_cast<unsigned long long>(i));
            std::fflush(stdout);
            if (i % 4 == 0) {
                // A surname change moves the card in the index.
                table.edit();
                table.setValue(surname, card.value("NOMADRESS") + " MODIFIÉ");
                table.post();
                std::printf("E %u %llu\n", table.currentRecord(),
                            static_cast<unsigned long long>(i));
                std::fflush(stdout);
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "crash_poster : %s\n", e.what());
        return 1;
    }
}
