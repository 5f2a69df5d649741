/*
 * Finds the stored cards that match a typed surname, first name and birth date, and words the
 * result as one line of French text. A text change in any of the three boxes runs check() through
 * reportingLater; check() passes the boxes' text to similarCards and the cards found to
 * similarCardsText, whose answer goes to the label. While the hint is inactive check() returns at
 * once and the label stays empty.
 */
#include "cards/duplicate_hint.h"

#include "base/text_fold.h"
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
    const QString typedFirst = foldForMatching(firstName.trimmed());
    // The look-up gives the candidates; first name and birth date are then compared again here, on
    // folded text and on the date's numbers, before a card counts as found.
    for (std::uint32_t r : table.recordsWithNames(name, firstName, birth)) {
        const QString first = table.valueOfRecord(r, F::PRENADRESS);
        if (foldForMatching(first.trimmed()) != typedFirst)
            continue;
        const QString born = table.valueOfRecord(r, F::AGEADRESS);
        if (!sameBirthDate(born, birth))
            continue;
        found << SimilarCard{table.valueOfRecord(r, F::NOMADRESS),
                             first,
                             born,
                             table.valueOfRecord(r, F::RUEADRESS),
                             table.valueOfRecord(r, F::CODEADRESS),
                             table.valueOfRecord(r, F::VILLADRESS)};
    }
    return found;
}

QString similarCardsText(const QList<SimilarCard>& found) {
    if (found.isEmpty())
        return QString();
    const auto address = [](const SimilarCard& c) {
        // The outer trim drops the joining blank when the code or the town is missing, so an empty
        // code with "Lyon" gives "Lyon".
        const QString place = (c.code.trimmed() + QLatin1Char(' ') + c.town.trimmed()).trimmed();
        QStringList parts;
        if (!c.street.trimmed().isEmpty())
            parts << c.street.trimmed();
        if (!place.isEmpty())
            parts << place;
        return parts.isEmpty() ? QStringLiteral("sans adresse") : parts.join(QStringLiteral(", "));
    };
    // Name, first name and date are quoted from the first card only; the others may write them
    // with other capitals, accents or date separators.
    const SimilarCard& first = found.first();
    const QString who =
        QStringLiteral("%1 %2, %3").arg(first.name, first.firstName, first.birth.trimmed());
    if (found.size() == 1)
        return QStringLiteral("Une fiche %1 existe déjà : %2.").arg(who, address(first));
    QStringList addresses;
    for (const SimilarCard& c : found)
        addresses << address(c);
    // The count fills %1 first, then both texts go in together, so a "%" sequence inside an
    // address is not taken for a placeholder.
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
    // Switching on checks at once, because text changes made while inactive were ignored.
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
