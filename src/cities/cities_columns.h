#pragma once

// The two columns of the "Villes" grid, its copied text and its report.

namespace vorandel::reference {

struct CitiesColumn {
    const char* title; // UTF-8
    const char* field; // matched in any letter case
    int width;         // pixels in the grid
};

inline constexpr CitiesColumn citiesColumns[] = {
    {"Ville", "VILLE", 271},
    {"Code postal", "CODEPOSTAL", 104},
};

inline constexpr int citiesColumnCount = int(sizeof(citiesColumns) / sizeof(citiesColumns[0]));

} // namespace vorandel::reference
