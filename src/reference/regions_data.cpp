// The régions with the codes of their départements, as one text per région.

#include "reference/builtin_tables.h"

namespace vorandel::reference {

namespace {

const char* const headers[] = {"Régions", "Départements"};

// One row per région: its name, then its codes joined into a single text. The codes stay text
// because a number would lose the leading zero of "01" and could not hold "2A". A row given one
// string would still compile, with a null second pointer.
const char* const regions[][2] = {
    {"ALSACE", "67 , 68"},
    {"AQUITAINE", "24 , 33 , 40 , 47 , 64"},
    {"AUVERGNE", "03 , 15 , 43 , 63"},
    {"BASSE NORMANDIE", "14 , 50 , 61"},
    {"BOURGOGNE", "21 , 58 , 71 , 89"},
    {"BRETAGNE", "22 , 29 , 35 , 56"},
    {"CENTRE", "18 , 28 , 36 , 37 , 41 , 45"},
    {"CHAMPAGNE ARDENNE", "08 , 10 , 51 , 52"},
    {"CORSE", "2A , 2B"},
    {"FRANCHE COMTE", "25 , 39 , 70 , 90"},
    {"HAUTE NORMANDIE", "27 , 76"},
    {"ILE DE FRANCE", "75 , 77 , 78 , 91 , 92 , 93 , 94 , 95"},
    {"LANGUEDOC ROUSSILLON", "11 , 30 , 34 , 48 , 66"},
    {"LIMOUSIN", "19 , 23 , 87"},
    {"LORRAINE", "54 , 55 , 57 , 88"},
    {"MIDI PYRENEES", "09 , 12 , 31 , 32 , 46 , 65 , 81 , 82"},
    {"NORD PAS DE CALAIS", "52 , 62"},
    {"PAYS DE LOIRE", "44 , 53 , 72 , 85 , 49"},
    {"PICARDIE", "02 , 60 , 80"},
    {"POITOU CHARENTES", "16 , 17 , 79 , 86"},
    {"PROVENCE ALPES CÔTE D' AZUR", "04 , 05 , 06 , 13 , 83 , 84"},
    {"RHÔNE ALPES", "01 , 07 , 26 , 38 , 42 , 69 , 73 , 74"},
};

} // namespace

// Rows and headers go together: both have two columns, and regionsWindow and regionsReport also
// describe two, so an added column has to be made in all of them.
BuiltInTable regionsTable() {
    return BuiltInTable::fromRows(headers, regions);
}

} // namespace vorandel::reference
