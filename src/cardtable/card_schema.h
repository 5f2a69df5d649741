#pragma once

// The card table's schema: its 25 fields in declared order, under their names on disk, and the
// index tag that gives the browsing order. Windows name a field by CardField, so a misspelt
// field fails to compile instead of failing at run time.

#include <cstdint>
#include <optional>
#include <string_view>

namespace vorandel {

enum class CardField : std::uint8_t {
    ADCLEUNIK,
    NOMADRESS,
    PRENADRESS,
    PHOTADRESS,
    CODEADRESS,
    AGEADRESS,
    TYPEADRESS,
    NATIADRESS,
    PROFADRESS,
    RUEADRESS,
    VILLADRESS,
    PAYSADRESS,
    PHONADRESS,
    PORTADRESS,
    FAXADRESS,
    MAILADRESS,
    REMADRESS,
    HOMEDRESS,
    MEDECIN,
    ASSURANCE,
    CIVILDRESS,
    CONSULTS,
    DOSSIER,
    LABODRESS,
    SITUATION,
};

inline constexpr int cardFieldCount = 25;

inline constexpr const char* cardFieldNames[cardFieldCount] = {
    "ADCLEUNIK",  "NOMADRESS",  "PRENADRESS", "PHOTADRESS", "CODEADRESS",
    "AGEADRESS",  "TYPEADRESS", "NATIADRESS", "PROFADRESS", "RUEADRESS",
    "VILLADRESS", "PAYSADRESS", "PHONADRESS", "PORTADRESS", "FAXADRESS",
    "MAILADRESS", "REMADRESS",  "HOMEDRESS",  "MEDECIN",    "ASSURANCE",
    "CIVILDRESS", "CONSULTS",   "DOSSIER",    "LABODRESS",  "SITUATION",
};

constexpr const char* fieldName(CardField field) {
    return cardFieldNames[int(field)];
}

// The field a data-driven design names (the report templates); nullopt when none.
constexpr std::optional<CardField> cardFieldNamed(std::string_view name) {
    for (int f = 0; f < cardFieldCount; ++f)
        if (name == cardFieldNames[f])
            return CardField(f);
    return std::nullopt;
}

// The browsing order: the index tag on the surname.
inline constexpr CardField cardIndexField = CardField::NOMADRESS;
inline constexpr const char* cardIndexTag = "NOMADRESS";

} // namespace vorandel
