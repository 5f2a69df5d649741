#include "cards/duplicate_hint.h"

#include "cards/input_hints.h"
#include "cardtable/card_table.h"
#include "cardtable/error_sink.h"

#include <QLabel>
#include <QLineEdit>

namespace vorandel::cards {

QList<SimilarCard> similarCards(const CardTable& table, const QString& name,
                                const QString& firstName, const QString& birth) {
    QList<SimilarCard> found;
    if (!table.isOpen() || name.trimmed().isEmpty() || firstName.trimmed().isEmpty() ||
        birth.trimmed().isEmpty())
        return found;
    using F = CardField;
    const QList<QStringList> cards =
        table.cardsWithSurname(name, {F::NOMADRESS, F::PRENADRESS, F::AGEADRESS, F::RUEADRESS,
                                      F::CODEADRESS, F::VILLADRESS});
    for (const QStringList& c : cards)
        if (sameName(c[1], firstName) && sameBirthDate(c[2], birth))
            found << SimilarCard{c[0], c[1], c[2], c[3], c[4], c[5]};
    return found;
}

QString similarCardsText(const QList<SimilarCard>& found) {
    if (found.isEmpty())
        return QString();
    const auto address = [](const SimilarCard& c) {
        const QString place = (c.code.trimmed() + QLatin1Char(' ') + c.town.trimmed()).trimmed();
        QStringList parts;
        if (!c.street.trimmed().isEmpty())
            parts << c.street.trimmed();
        if (!place.isEmpty())
            parts << place;
        return parts.isEmpty() ? QStringLiteral("sans adresse") : parts.join(QStringLiteral(", "));
    };
    const SimilarCard& first = found.first();
    const QString who =
        QStringLiteral("%1 %2, %3").arg(first.name, first.firstName, first.birth.trimmed());
    if (found.size() == 1)
        return QStringLiteral("Une fiche %1 existe déjà : %2.").arg(who, address(first));
    QStringList addresses;
    for (const SimilarCard& c : found)
        addresses << address(c);
    return QStringLiteral("%1 fiches %2 existent déjà : %3.")
        .arg(found.size())
        .arg(who, addresses.join(QStringLiteral(" ; ")));
}

DuplicateHint::DuplicateHint(CardTable& table, QLineEdit* name, QLineEdit* firstName,
                             QLineEdit* birth, QLabel* hint, QObject* parent)
    : QObject(parent), table_(table), name_(name), firstName_(firstName), birth_(birth),
      hint_(hint) {
    for (QLineEdit* box : {name_, firstName_, birth_})
        connect(box, &QLineEdit::textChanged, this,
                [this] { reportingLater([this] { check(); }); });
}

void DuplicateHint::setActive(bool active) {
    active_ = active;
    if (!active_)
        hint_->clear();
    else
        check();
}

void DuplicateHint::check() {
    if (!active_)
        return;
    hint_->clear(); // a failing look-up leaves no stale hint behind
    hint_->setText(
        similarCardsText(similarCards(table_, name_->text(), firstName_->text(), birth_->text())));
}

} // namespace vorandel::cards
