// The three school holiday zones: each column is a list of its own.

#include "reference/builtin_tables.h"

namespace vorandel::reference {

namespace {

// Zone A
const char* const column1[] = {
    "CAEN",  "CLERMONT FERRAND", "GRENOBLE", "LYON",     "METZ", "MONTPELLIER",
    "NANCY", "NANTES",           "RENNES",   "TOULOUSE",
};

// Zone B
const char* const column2[] = {
    "AIX",  "AMIENS",  "BESANCON", "DIJON", "LILLE", "LIMOGES",    "MARSEILLE",
    "NICE", "ORLEANS", "POITIERS", "REIMS", "ROUEN", "STRASBOURG", "TOURS",
};

// Zone C
const char* const column3[] = {
    "BORDEAUX",
    "CRETEIL",
    "PARIS",
    "VERSAILLES",
};

} // namespace

BuiltInTable scolairesTable() {
    return BuiltInTable::fromColumns({
        {"Zone A", column1},
        {"Zone B", column2},
        {"Zone C", column3},
    });
}

} // namespace vorandel::reference
