#pragma once

// The five columns of the category grids, left to right; the grid exports use the same ones.

#include "cardtable/card_schema.h"

namespace vorandel {

struct CardColumn {
    CardField field;
    const char* title; // UTF-8
    int width;         // pixels
};

inline constexpr CardColumn cardColumns[] = {
    {CardField::NOMADRESS, "Nom", 115},     {CardField::PRENADRESS, "Prénom", 90},
    {CardField::RUEADRESS, "Adresse", 172}, {CardField::CODEADRESS, "Code", 50},
    {CardField::VILLADRESS, "Ville", 165},
};

// The twelve categories, in tab order.
inline constexpr const char* categories[] = {
    "Patients", "Médecins",    "Infirmières",    "Pharmaciens",  "Biologistes", "Dentistes",
    "Masseurs", "Accoucheurs", "Professionnels", "Ambulanciers", "Délégués",    "Divers",
};

} // namespace vorandel
