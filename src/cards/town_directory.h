#pragma once

// What the card dialogs ask of a directory of French communes and their postal codes. The start-up
// gives them one over the cities table delivered with the program; without it (no table) the
// dialogs offer their built-in lists only.

#include <QList>
#include <QString>

namespace vorandel::cards {

struct Town {
    QString name; // as the directory writes it, stored as shown when chosen
    QString code; // the five-digit postal code
    bool operator==(const Town&) const = default;
};

class TownDirectory {
public:
    virtual ~TownDirectory() = default;
    // The communes of a five-digit postal code, in the directory's order; none for other text.
    virtual QList<Town> townsOfCode(const QString& code) const = 0;
    // At most limit communes matching the text typed in "Ville" (case and accents ignored),
    // the best first. Homonyms come once per postal code.
    virtual QList<Town> townsMatching(const QString& typed, int limit) const = 0;
};

} // namespace vorandel::cards
