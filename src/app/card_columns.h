#pragma once

// The five columns of the category grids, left to right; the grid exports use the same ones.

namespace vorandel {

struct CardColumn {
    const char* field;
    const char* title; // UTF-8
    int width;         // pixels
};

inline constexpr CardColumn cardColumns[] = {
    {"NOMADRESS", "Nom", 115},  {"PRENADRESS", "Prénom", 90}, {"RUEADRESS", "Adresse", 172},
    {"CODEADRESS", "Code", 50}, {"VILLADRESS", "Ville", 165},
};

// The twelve categories, in tab order.
inline constexpr const char* categories[] = {
    "Patients", "Médecins",    "Infirmières",    "Pharmaciens",  "Biologistes", "Dentistes",
    "Masseurs", "Accoucheurs", "Professionnels", "Ambulanciers", "Délégués",    "Divers",
};

} // namespace vorandel
