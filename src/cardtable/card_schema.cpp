/*
 * Pairs each card field with its storage type and length, and turns that table into the engine's
 * field definitions. The names are taken from fieldName, so they are spelt in one place only.
 * Compile-time checks keep the table as long as the enum and in the same order, which lets callers
 * index the finished vector with a CardField value.
 */
#include "cardtable/card_schema.h"
#include "cardtable/card_field_defs.h"

#include <iterator>

namespace vorandel {

namespace {

using dbase::FieldType;
using F = CardField;

struct Def {
    CardField field;
    FieldType type;
    int length;
};

constexpr Def kCardFields[] = {
    {F::ADCLEUNIK, FieldType::Character, 100},  {F::NOMADRESS, FieldType::Character, 100},
    {F::PRENADRESS, FieldType::Character, 120}, {F::PHOTADRESS, FieldType::Binary, 10},
    {F::CODEADRESS, FieldType::Character, 5},   {F::AGEADRESS, FieldType::Character, 10},
    {F::TYPEADRESS, FieldType::Character, 50},  {F::NATIADRESS, FieldType::Character, 50},
    {F::PROFADRESS, FieldType::Character, 100}, {F::RUEADRESS, FieldType::Character, 200},
    {F::VILLADRESS, FieldType::Character, 80},  {F::PAYSADRESS, FieldType::Character, 50},
    {F::PHONADRESS, FieldType::Character, 30},  {F::PORTADRESS, FieldType::Character, 30},
    {F::FAXADRESS, FieldType::Character, 30},   {F::MAILADRESS, FieldType::Character, 150},
    {F::REMADRESS, FieldType::Memo, 10},        {F::HOMEDRESS, FieldType::Character, 200},
    {F::MEDECIN, FieldType::Character, 100},    {F::ASSURANCE, FieldType::Character, 240},
    {F::CIVILDRESS, FieldType::Character, 240}, {F::CONSULTS, FieldType::Memo, 10},
    {F::DOSSIER, FieldType::Character, 100},    {F::LABODRESS, FieldType::Character, 240},
    {F::SITUATION, FieldType::Character, 240},
};
static_assert(std::size(kCardFields) == cardFieldCount);

// The length check alone would accept two swapped entries; this one compares each entry's field
// with its position, so entry 4 must be CODEADRESS.
constexpr bool inDeclaredOrder() {
    for (int i = 0; i < cardFieldCount; ++i)
        if (int(kCardFields[i].field) != i)
            return false;
    return true;
}
static_assert(inDeclaredOrder());

} // namespace

const std::vector<dbase::FieldDef>& cardFieldDefs() {
    // Filled on the first call and kept until the program ends, so callers may hold the reference
    // or pointers into it.
    static const std::vector<dbase::FieldDef> fields = [] {
        std::vector<dbase::FieldDef> out;
        for (const Def& d : kCardFields)
            out.push_back({fieldName(d.field), d.type, d.length, 0});
        return out;
    }();
    return fields;
}

} // namespace vorandel
