#pragma once

// The new card dialog's hint that the card being typed may be in the table already: as soon as
// its surname, first name and birth date are those of a stored card (case and accents ignored),
// a discreet line names that card's address. It asks nothing: "Valider" stores as ever.

#include "cardtable/card_schema.h"

#include <QObject>
#include <QString>

class QLabel;
class QLineEdit;

namespace vorandel {
class CardTable;
}

namespace vorandel::cards {

struct SimilarCard {
    QString name, firstName, birth, street, code, town;
};

// The stored cards with this surname, first name and birth date, through a look-up by all three.
QList<SimilarCard> similarCards(const CardTable& table, const QString& name,
                                const QString& firstName, const QString& birth);
// The hint's text for what was found; empty when nothing was.
QString similarCardsText(const QList<SimilarCard>& found);

class DuplicateHint : public QObject {
    Q_OBJECT
public:
    DuplicateHint(CardTable& table, QLineEdit* name, QLineEdit* firstName, QLineEdit* birth,
                  QLabel* hint, QObject* parent = nullptr);

    // Checks only while on: the dialog turns it on while it is shown.
    void setActive(bool active);
    void check();

private:
    CardTable& table_;
    QLineEdit* name_;
    QLineEdit* firstName_;
    QLineEdit* birth_;
    QLabel* hint_;
    bool active_ = false;
};

} // namespace vorandel::cards
