#pragma once

// The offers of "Code postal" and "Ville" from a town directory. Once five digits stand in
// "Code postal", the "Ville" drop-down lists that code's communes first, then its built-in towns;
// typing in "Ville" pops up the communes whose name starts as typed, each with its code, and
// choosing one writes the name and the code into their boxes. Nothing is written unless the user
// chooses; without a directory the boxes keep their built-in lists only.

#include "cards/town_directory.h"

#include <QList>
#include <QObject>
#include <QStringList>

class QComboBox;
class QCompleter;
class QStringListModel;

namespace vorandel::cards {

class TownOffers : public QObject {
    Q_OBJECT
public:
    TownOffers(QComboBox* code, QComboBox* town, QObject* parent = nullptr);

    // Not owned; null for none. The offers are made again at once for the code in its box, so
    // a directory that reads its table at the first look-up reads it here.
    void setDirectory(const TownDirectory* directory);
    const TownDirectory* directory() const { return directory_; }

    // What the "Ville" drop-down lists before its built-in towns (the communes of the code).
    QStringList communesListed() const { return listed_; }
    // The communes popped up for the text typed in "Ville", as shown ("Sainte-Colombe (05700)").
    QStringList offered() const;
    QCompleter* completer() const { return completer_; }
    // Takes the offer of that row, as a click in the pop-up does.
    void choose(int row);

    static constexpr int maxOffers = 40;

private:
    void codeChanged(const QString& text);
    void townTyped(const QString& text);
    void listCommunes(const QStringList& names);

    QComboBox* code_;
    QComboBox* town_;
    QStringList builtIn_;
    const TownDirectory* directory_ = nullptr;
    QStringList listed_;
    QList<Town> offers_;
    QStringListModel* model_;
    QCompleter* completer_;
};

} // namespace vorandel::cards
