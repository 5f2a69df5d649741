/*
 * Keeps a label beside each attached box in step with the box's text. Every text change runs
 * update, which shows a verdict on the key for ADCLEUNIK and a telephone hint for the other
 * fields. showPhone leaves the regrouped number in grouping_, where acceptGrouping finds it when
 * the link is clicked; writing it changes the text and so refreshes the hint.
 */
#include "cards/card_hints.h"

#include "cards/input_hints.h"
#include "cardtable/error_sink.h"

#include <QLabel>
#include <QLineEdit>

namespace vorandel::cards {

namespace {

const char* const quiet = "#505050";
const char* const warning = "#b34700";

// The label shows rich text, so the text is escaped. Passing both values in one arg() call keeps a
// "%1" inside the text from being replaced.
QString coloured(const char* colour, const QString& text) {
    return QStringLiteral("<span style=\"color:%1\">%2</span>")
        .arg(QLatin1String(colour), text.toHtmlEscaped());
}

} // namespace

QString CardHints::nirRight() {
    return QStringLiteral("Clé exacte");
}

QString CardHints::nirWrong() {
    return QStringLiteral("Clé incorrecte");
}

QString CardHints::landLine() {
    return QStringLiteral("n° fixe");
}

QString CardHints::specialNumber() {
    return QStringLiteral("n° spécial");
}

CardHints::CardHints(QObject* parent) : QObject(parent) {}

// The hashes must be filled before update runs, as it looks up both widgets without a check. The
// last call gives the hint for text already in the box.
void CardHints::attach(CardField field, QLineEdit* box, QLabel* hint) {
    boxes_.insert(field, box);
    hints_.insert(field, hint);
    hint->setTextFormat(Qt::RichText);
    hint->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    hint->setFocusPolicy(Qt::NoFocus);
    connect(box, &QLineEdit::textChanged, this,
            [this, field] { reportingLater([&] { update(field); }); });
    connect(hint, &QLabel::linkActivated, this,
            [this, field] { reportingLater([&] { acceptGrouping(field); }); });
    update(field);
}

// Without an offer, or with a read-only box, nothing is written. After setText the text equals the
// grouped form, so the refresh withdraws the offer.
void CardHints::acceptGrouping(CardField field) {
    const QString grouped = grouping_.value(field);
    QLineEdit* box = boxes_.value(field);
    if (grouped.isEmpty() || !box || box->isReadOnly())
        return;
    // As a paste would: the digit filter judges typed characters only.
    box->setText(grouped);
}

void CardHints::update(CardField field) {
    QLabel* hint = hints_.value(field);
    const QString text = boxes_.value(field)->text();
    if (field == CardField::ADCLEUNIK)
        showNir(hint, text);
    else
        showPhone(field, hint, text);
}

void CardHints::showNir(QLabel* hint, const QString& text) {
    const auto key = checkNirKey(text);
    if (!key) {
        hint->clear();
        hint->setToolTip(QString());
        return;
    }
    if (key->right) {
        hint->setText(coloured(quiet, nirRight()));
        hint->setToolTip(QStringLiteral("La clé du numéro de sécurité sociale est exacte."));
    } else {
        hint->setText(coloured(warning, nirWrong()));
        // The key is padded to two digits: 7 is shown as 07.
        hint->setToolTip(QStringLiteral("Pour ces 13 chiffres la clé serait %1 : vérifiez le "
                                        "numéro et sa clé.")
                             .arg(key->expected, 2, 10, QLatin1Char('0')));
    }
}

void CardHints::showPhone(CardField field, QLabel* hint, const QString& text) {
    const auto phone = frenchPhone(text);
    // Dropped before the early return, so that a click can never write a number offered for
    // earlier text.
    grouping_.remove(field);
    if (!phone) {
        hint->clear();
        hint->setToolTip(QString());
        return;
    }
    QStringList parts, tips;
    if (phone->grouped != text) {
        grouping_.insert(field, phone->grouped);
        parts << QStringLiteral("<a href=\"grouper\" style=\"color:%1\">%2</a>")
                     .arg(QLatin1String(quiet), phone->grouped.toHtmlEscaped());
        tips << QStringLiteral("Cliquer pour écrire le numéro ainsi.");
    }
    // Both parts can appear together: an ungrouped land line in the mobile box gets the link and
    // the warning.
    if (field == CardField::PORTADRESS && !phone->mobile) {
        parts << coloured(warning, phone->special ? specialNumber() : landLine());
        tips << QStringLiteral("Ce n'est pas un numéro de portable : ceux-ci commencent par "
                               "06 ou 07.");
    }
    hint->setText(parts.join(QStringLiteral(" ")));
    hint->setToolTip(tips.join(QLatin1Char(' ')));
}

} // namespace vorandel::cards
