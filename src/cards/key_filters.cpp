/*
 * Decides which typed characters a box takes and which capital replaces a small letter. typedText
 * turns a key event into a text and the filters judge that text: Backspace passes as "\b", while
 * keys such as the arrows give an empty text, which the filters refuse.
 */
#include "cards/key_filters.h"

#include <QKeyEvent>
#include <QLocale>

namespace vorandel::cards {

namespace {

const QString backspace = QStringLiteral("\b");

bool isDigit(const QString& typed) {
    return typed.size() == 1 && typed[0] >= QLatin1Char('0') && typed[0] <= QLatin1Char('9');
}

} // namespace

QString typedText(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Backspace:
        return backspace;
    // Keys that type no character on Windows either; some platforms give them a control text.
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return QString();
    default:
        return event.text();
    }
}

bool digitFilterAccepts(const QString& typed, const QString& boxText,
                        const QString& decimalSeparator) {
    // With a comma as separator, "1,5" takes no second comma, while a full stop goes to the line
    // below and is accepted. With a full stop as separator, it is tested here and fits once.
    if (typed == decimalSeparator)
        return !boxText.contains(decimalSeparator);
    return isDigit(typed) || typed == QLatin1String(".") || typed == backspace;
}

bool digitFilterAccepts(const QString& typed, const QString& boxText) {
    return digitFilterAccepts(typed, boxText, QLocale().decimalPoint());
}

bool postalCodeAccepts(const QString& typed) {
    return isDigit(typed) || typed == backspace;
}

QString capitalOf(const QString& typed) {
    // An empty result means there is nothing to replace: not a single small letter, or one without
    // a one-character capital.
    if (typed.size() != 1 || !typed[0].isLower())
        return QString();
    // Letter by letter: "ß" stays one character instead of becoming "SS".
    const QChar upper = typed[0].toUpper();
    return upper == typed[0] ? QString() : QString(upper);
}

} // namespace vorandel::cards
