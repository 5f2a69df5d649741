#pragma once

// The fourteen rows of the system information window and of its report, top to bottom: the
// caption, the window's value box and its y within the panel, the report's value label and the
// row's top in millimetres within the report's band.

namespace vorandel::reference {

struct SystemRow {
    const char* caption;
    const char* box;
    int y;
    const char* reportLabel;
    double reportTopMm;
};

inline constexpr int systemRowCount = 14;

inline constexpr SystemRow systemRows[systemRowCount] = {
    {"Nom de l' utilisateur", "Panel2", 16, "QRLabel1", 55.6},
    {"Nom de l' ordinateur", "Panel3", 40, "QRLabel6", 61.9},
    {"Plateforme", "Panel4", 68, "QRLabel7", 68.3},
    {"Version de Windows", "Panel10", 92, "QRLabel19", 79.4},
    {"Répertoire de Windows", "Panel9", 116, "QRLabel20", 85.7},
    {"Répertoire Système", "Panel11", 140, "QRLabel21", 92.1},
    {"Système de couleurs", "Panel5", 168, "QRLabel22", 104.8},
    {"Espace disque total", "Panel12", 197, "QRLabel23", 111.1},
    {"Espace libre", "Panel13", 221, "QRLabel24", 117.5},
    {"Vitesse du processeur", "Panel16", 245, "QRLabel25", 124.9},
    {"Mémoire virtuelle", "Panel14", 274, "QRLabel26", 132.3},
    {"Mémoire physique totale", "Panel6", 298, "QRLabel27", 138.6},
    {"Mémoire disponible", "Panel7", 322, "QRLabel28", 145.0},
    {"Mémoire utilisée", "Panel8", 346, "QRLabel29", 151.3},
};

} // namespace vorandel::reference
