#pragma once

#include <iterator>

// The fixed selections of the "Filtrage" menu: caption and the expression set exactly as written.

namespace vorandel {

struct FixedSelection {
    const char* caption;    // UTF-8, blanks included
    const char* expression; // UTF-8
};

struct SelectionMenu {
    const char* caption;
    const FixedSelection* items;
    int count;
};

inline constexpr FixedSelection civilStateSelections[] = {
    {" Monsieur           ", "CIVILDRESS ='Monsieur'"},
    {" Mademoiselle        ", "CIVILDRESS ='Mademoiselle'"},
    {" Madame", "CIVILDRESS ='Madame'"},
};

inline constexpr FixedSelection situationSelections[] = {
    {" Célibataire             ", "SITUATION ='Célibataire'"},
    {" Concubinage", "SITUATION ='Concubinage'"},
    {" Divorcé(e)", "SITUATION ='Divorcé(e)'"},
    {" Marié(e)", "SITUATION ='Marié(e)'"},
    {" Veuf(ve)", "SITUATION ='Veuf(ve)'"},
};

inline constexpr FixedSelection insuranceSelections[] = {
    {" Régime 100 % ", "ASSURANCE ='Régime 100 %'"},
    {" Mutuelle Complémentaire", "ASSURANCE ='Mutuelle Complémentaire'"},
    {" Mutualité Sociale Agricole", "ASSURANCE ='Mutualité Sociale Agricole'"},
    {" Couverture Maladie Universelle         ", "ASSURANCE ='Couverture Maladie Universelle'"},
    {" Absence de couverture", "ASSURANCE ='Absence de couverture'"},
};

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

inline constexpr int doctorsTab = 1;
inline constexpr int patientsTab = 0;

} // namespace vorandel
