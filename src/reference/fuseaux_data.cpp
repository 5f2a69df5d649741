// Cities and their time difference from France.

#include "reference/builtin_tables.h"

namespace vorandel::reference {

namespace {

// One title per field of a row below, in the same order.
const char* const headers[] = {"Ville", "Pays", "Décalage"};

// The difference is display text with its sign and unit, not a number to calculate with. Rows
// stand in alphabetical order of city, and nothing here sorts them.
const char* const fuseaux[][3] = {
    {"Athènes", "GRECE", "+ 1 h"},
    {"Berlin", "ALLEMAGNE", "0 h"},
    {"Beyrouth", "LIBAN", "+ 1 h"},
    {"Buenos Aires", "ARGENTINE", "- 4 h"},
    {"Hong Kong", "HONG KONG", "+ 7 h"},
    {"Jérusalem", "ISRAEL", "+1 h"},
    {"Londres", "GRANDE BRETAGNE", "- 1 h"},
    {"Los Angeles", "ETATS UNIS", "- 9 h"},
    {"Marrakech", "MAROC", "- 1 h"},
    {"Mexico", "MEXIQUE", "- 7 h"},
    {"Montréal", "CANADA", "- 6 h"},
    {"Moscou", "RUSSIE", "+ 2 h"},
    {"Munich", "ALLEMAGNE", "0 h"},
    {"New York", "ETATS UNIS", "- 6 h"},
    {"Pékin", "CHINE", "+ 7 h"},
    {"Rio", "BRESIL", "- 4 h"},
    {"Rome", "ITALIE", "0 h"},
    {"Sidney", "AUSTRALIE", "+ 9 h"},
    {"Stockholm", "SUEDE", "0 h"},
    {"Tokyo", "JAPON", "+ 8 h"},
    {"Washington", "ETATS UNIS", "- 6 h"},
};

} // namespace

// Both arrays have static storage, so their strings stay valid for the whole run.
BuiltInTable fuseauxTable() {
    return BuiltInTable::fromRows(headers, fuseaux);
}

} // namespace vorandel::reference
