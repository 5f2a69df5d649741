/*
 * Lists the card table's columns as engine definitions and hands them out as one shared vector.
 * The entries match those of cardFieldDefs() in name, type, length and order.
 */
#include "table.h"

namespace vorandel::dbase {

namespace {

// The compile-time checks in card_schema.cpp do not cover this list, so a field added, resized or
// moved there has to be changed here too for the two to stay alike.
const FieldDef kCardFields[] = {
    {"ADCLEUNIK", FieldType::Character, 100, 0},  {"NOMADRESS", FieldType::Character, 100, 0},
    {"PRENADRESS", FieldType::Character, 120, 0}, {"PHOTADRESS", FieldType::Binary, 10, 0},
    {"CODEADRESS", FieldType::Character, 5, 0},   {"AGEADRESS", FieldType::Character, 10, 0},
    {"TYPEADRESS", FieldType::Character, 50, 0},  {"NATIADRESS", FieldType::Character, 50, 0},
    {"PROFADRESS", FieldType::Character, 100, 0}, {"RUEADRESS", FieldType::Character, 200, 0},
    {"VILLADRESS", FieldType::Character, 80, 0},  {"PAYSADRESS", FieldType::Character, 50, 0},
    {"PHONADRESS", FieldType::Character, 30, 0},  {"PORTADRESS", FieldType::Character, 30, 0},
    {"FAXADRESS", FieldType::Character, 30, 0},   {"MAILADRESS", FieldType::Character, 150, 0},
    {"REMADRESS", FieldType::Memo, 10, 0},        {"HOMEDRESS", FieldType::Character, 200, 0},
    {"MEDECIN", FieldType::Character, 100, 0},    {"ASSURANCE", FieldType::Character, 240, 0},
    {"CIVILDRESS", FieldType::Character, 240, 0}, {"CONSULTS", FieldType::Memo, 10, 0},
    {"DOSSIER", FieldType::Character, 100, 0},    {"LABODRESS", FieldType::Character, 240, 0},
    {"SITUATION", FieldType::Character, 240, 0},
};

} // namespace

const std::vector<FieldDef>& cardFields() {
    // Copied from the array on the first call; later calls return the same vector.
    static const std::vector<FieldDef> fields(std::begin(kCardFields), std::end(kCardFields));
    return fields;
}

} // namespace vorandel::dbase
