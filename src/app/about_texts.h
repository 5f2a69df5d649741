/*
 * Supplies fixed UTF-8 strings that the about box decodes with fromUtf8. Being inline constants,
 * they can be included by several sources without clashing definitions.
 */
#pragma once

// The texts of the about box: the credits, the lines that fade in turn and the contacts.

namespace vorandel::about {

inline constexpr const char* credit = "Logiciel développé par le";
inline constexpr const char* authorLines[2] = {
    "Collectif Vorandel",
    "Informatique pour les cabinets médicaux",
};

// Must match the list below: an extra line does not compile, while a missing one leaves a null
// pointer that shows as an empty line.
inline constexpr int qualificationCount = 9;
inline constexpr const char* qualifications[qualificationCount] = {
    "Fichiers de patients et de praticiens depuis la version 1.0",
    "Tables au format dBase IV lues et écrites sans perte",
    "Impression des fiches, des listes et des étiquettes",
    "Exportation en texte, RTF, DOC et HTML",
    "Tables de référence : villes, départements, régions, pays",
    "Développement en C++ avec la bibliothèque Qt",
    "Chaque commande vérifiée par des tests automatiques",
    "Fonctionne sous Linux comme sous Windows",
    "Vos remarques et suggestions sont les bienvenues",
};

inline constexpr const char* mailCaption = "contact@vorandel.example";
// The target handed to the link label, separate from the caption the user reads; change both
// together.
inline constexpr const char* mailUrl = "mailto:contact@vorandel.example";
inline constexpr const char* siteCaption = "www.vorandel.example";
inline constexpr const char* siteUrl = "https://www.vorandel.example/";

} // namespace vorandel::about
