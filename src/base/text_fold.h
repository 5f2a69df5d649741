#pragma once

// How the program compares names typed by people: letter case and accents ignored, ligatures
// spelt out, so that "Hélène", "HELENE" and "helene" are one name.

#include <QString>

namespace vorandel {

// The text in capitals without accents: "Châtellerault" -> "CHATELLERAULT", "Œuf" -> "OEUF".
// Blanks and punctuation stay as they are.
QString foldForMatching(const QString& text);

// One character folded: usually one capital, two for a ligature, the character itself when it
// has no simpler form.
QString foldCharacter(QChar c);

} // namespace vorandel
