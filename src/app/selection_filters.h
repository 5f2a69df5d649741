/*
 * Holds the constant tables behind the fixed filter submenus, with the tab captions and two tab
 * indexes. buildMenus walks selectionMenus, makes a submenu of each entry and an item of each
 * FixedSelection, and a chosen item hands its field and value to applySelection. A new choice
 * therefore needs only a new table row.
 */
#pragma once

#include "cardtable/card_schema.h"

#include <iterator>

// The fixed selections of the "Filtrage" menu: caption, and the field and value of the filter.

namespace vorandel {

struct FixedSelection {
    const char* caption; // UTF-8, blanks included
    CardField field;
    // Passed to applySelection as it stands, so it must not carry the caption's blanks.
    const char* value; // UTF-8
};

struct SelectionMenu {
    const char* caption;
    const FixedSelection* items;
    // Must equal the length of the array behind items, since the pointer carries no length and the
    // menu loop reads up to items[count - 1].
    int count;
};

inline constexpr FixedSelection civilStateSelections[] = {
    {" Monsieur           ", CardField::CIVILDRESS, "Monsieur"},
    {" Mademoiselle        ", CardField::CIVILDRESS, "Mademoiselle"},
    {" Madame", CardField::CIVILDRESS, "Madame"},
};

inline constexpr FixedSelection situationSelections[] = {
    {" Célibataire             ", CardField::SITUATION, "Célibataire"},
    {" Concubinage", CardField::SITUATION, "Concubinage"},
    {" Divorcé(e)", CardField::SITUATION, "Divorcé(e)"},
    {" Marié(e)", CardField::SITUATION, "Marié(e)"},
    {" Veuf(ve)", CardField::SITUATION, "Veuf(ve)"},
};

inline constexpr FixedSelection insuranceSelections[] = {
    {" Régime 100 % ", CardField::ASSURANCE, "Régime 100 %"},
    {" Mutuelle Complémentaire", CardField::ASSURANCE, "Mutuelle Complémentaire"},
    {" Mutualité Sociale Agricole", CardField::ASSURANCE, "Mutualité Sociale Agricole"},
    {" Couverture Maladie Universelle         ", CardField::ASSURANCE,
     "Couverture Maladie Universelle"},
    {" Absence de couverture", CardField::ASSURANCE, "Absence de couverture"},
};

// std::size takes each count from its array, so civilStateSelections gives 3.
inline constexpr SelectionMenu selectionMenus[] = {
    {" Etat civil", civilStateSelections, int(std::size(civilStateSelections))},
    {" Situation", situationSelections, int(std::size(situationSelections))},
    {" Assurance", insuranceSelections, int(std::size(insuranceSelections))},
};

// Tab captions, in tab order (their trailing blanks widen the tabs).
inline constexpr const char* tabCaptions[] = {
    "Patients         ", "Médecins     ",      "Infirmières        ", "Pharmaciens  ",
    "Biologistes    ",   "Dentistes         ", "Masseurs    ",        "Accoucheurs",
    "Professionnels",    "Ambulanciers",       "Délégués     ",       "Divers             ",
};

// Zero-based places in tabCaptions; they must change if the captions are reordered.
inline constexpr int doctorsTab = 1;
inline constexpr int patientsTab = 0;

} // namespace vorandel
