#pragma once

// The built-in lists and value sets of the card dialogs, as plain constant data (UTF-8).
// The lists are offered in the order given here, not sorted.

#include <QStringList>

#include <cstddef>
#include <span>

namespace vorandel::cards::lists {

extern const char* const nationalities[8];
extern const char* const postalCodes[5];
extern const char* const towns[43];
extern const char* const doctors[44];
extern const char* const laboratories[114];
extern const char* const professions[228];

inline constexpr const char* civilStates[] = {"Monsieur", "Mademoiselle", "Madame"};
inline constexpr const char* situations[] = {"Célibataire", "Concubinage", "Divorcé(e)", "Marié(e)",
                                             "Veuf(ve)"};
inline constexpr const char* insurances[] = {
    "Régime 100 %", "Mutuelle Complémentaire", "Mutualité Sociale Agricole",
    "Couverture Maladie Universelle", "Absence de couverture"};

inline QStringList toStringList(std::span<const char* const> entries) {
    QStringList list;
    list.reserve(qsizetype(entries.size()));
    for (const char* entry : entries)
        list << QString::fromUtf8(entry);
    return list;
}

} // namespace vorandel::cards::lists
