// The five telephone zones: each column is a list of its own; a grid row pairs unrelated names.

#include "reference/builtin_tables.h"

namespace vorandel::reference {

namespace {

// Secteur 01
const char* const column1[] = {
    "ESSONE",
    "HAUTS DE SEINE",
    "MANCHE",
    "MAYENNE",
    "MORBIHAN",
    "ORNE",
    "PARIS",
    "SARTHE",
    "SEINE ET MARNE",
    "SEINE MARITIME",
    "SEINE SAINT DENIS",
    "VAL DE MARNE",
    "VAL D' OISE",
    "VENDEE",
    "YVELINES",
};

// Secteur 02
const char* const column2[] = {
    "CALVADOS",
    "CHER",
    "CÔTE D' ARMOR",
    "EURE",
    "EURE ET LOIR",
    "FINISTERE",
    "ILLE ET VILAINE",
    "INDRE",
    "INDRE ET LOIRE",
    "LOIRE ATLANTIQUE",
    "LOIRET",
    "LOIRE ET CHER",
    "MAINE ET LOIRE",
    "MANCHE",
    "MAYENNE",
    "MORBIHAN",
    "ORNE",
    "SARTHE",
    "SEINE MARITIME",
    "VENDEE",
};

// Secteur 03
const char* const column3[] = {
    "AISNE",          "ARDENNES",    "AUBE",
    "BAS RHIN",       "CÔTE D' OR",  "DOUBS",
    "HAUTE MARNE",    "HAUTE SAÔNE", "HAUT RHIN",
    "JURA",           "MARNE",       "MEURTHE ET MOSELLE",
    "MEUSE",          "MOSELLE",     "NIEVRE",
    "NORD",           "OISE",        "PAS DE CALAIS",
    "SAÔNE ET LOIRE", "SOMME",       "TERRITOIRE DE BELFORT",
    "VOSGES",         "YONNE",
};

// Secteur 04
const char* const column4[] = {
    "AIN",
    "ALLIER",
    "ALPES HAUTE PROVENCE",
    "ALPES MARITIMES",
    "ARDECHE",
    "AUDE",
    "BOUCHES DU RHÔNE",
    "CANTAL",
    "CORSE",
    "DRÔME",
    "GARD",
    "HAUTES ALPES",
    "HAUTE LOIRE",
    "HAUTE SAVOIE",
    "HERAULT",
    "ISERE",
    "LOIRE",
    "LOZERE",
    "PUY DE DÔME",
    "PYRENEES ORIENTALES",
    "RHÔNE",
    "SAVOIE",
    "VAR",
    "VAUCLUSE",
};

// Secteur 05
const char* const column5[] = {
    "ARIEGE",
    "AVEYRON",
    "CÔTE D' ARMOR",
    "CHARENTE MARITIME",
    "CORREZE",
    "CREUZE",
    "DEUX SEVRES",
    "DORDOGNE",
    "GERS",
    "GIRONDE",
    "HAUTE GARONNE",
    "HAUTES PYRENEES",
    "HAUTE VIENNE",
    "LANDES",
    "LOT",
    "LOT ET GARONNE",
    "PYRENEES ATLANTIQUES",
    "TARN",
    "TARN ET GARONNE",
    "VIENNE",
};

} // namespace

// Joins the five lists under their headings, each heading paired with its list here by hand, left
// to right. The lists differ in length, 15, 20, 23, 24 and 20 names, so showing them side by side
// takes 24 rows, and the first column has no name for the last nine. A name does not lead to one
// zone: MANCHE, MAYENNE, MORBIHAN, ORNE, SARTHE, SEINE MARITIME and VENDEE stand in both the first
// and second lists, and CÔTE D' ARMOR in the second and fifth. A lookup by name must expect two
// answers.
BuiltInTable telephonesTable() {
    // The arrays and their strings have static storage, so they stay valid until the program ends,
    // whoever holds the returned table.
    return BuiltInTable::fromColumns({
        {"Secteur 01", column1},
        {"Secteur 02", column2},
        {"Secteur 03", column3},
        {"Secteur 04", column4},
        {"Secteur 05", column5},
    });
}

} // namespace vorandel::reference
