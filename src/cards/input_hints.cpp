/*
 * Judges typed text for the hints: a social-security number with its key, a French telephone
 * number, and whether two names or two birth dates agree. The number checks first strip
 * separators, then test length and digits, and return nullopt for text that does not have the
 * expected form. The comparisons fold both sides, dates only when they cannot be read as plain
 * numbers.
 */
#include "cards/input_hints.h"

#include "base/text_fold.h"

#include <QList>

namespace vorandel::cards {

namespace {

QString withoutSeparators(const QString& text, const QString& separators) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (!separators.contains(c))
            out += c;
    return out;
}

// Accepts ASCII digits only, and an empty text is not a number.
bool allDigits(QStringView s) {
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !s.isEmpty();
}

// The numbers of a date, in order, when it holds nothing but numbers and separators.
std::optional<QList<int>> dateNumbers(const QString& text) {
    QList<int> numbers;
    QString digits;
    // Ends the current run of digits. Consecutive separators add nothing, and conversion to int
    // drops leading zeros, so "03" and "3" agree.
    const auto flush = [&] {
        if (!digits.isEmpty())
            numbers << digits.toInt();
        digits.clear();
    };
    for (QChar c : text) {
        if (c.isDigit() && c.unicode() < 128) {
            digits += c;
        } else if (c == QLatin1Char('/') || c == QLatin1Char('.') || c == QLatin1Char('-') ||
                   c == QLatin1Char(' ') || c == QLatin1Char(',')) {
            flush();
        } else {
            return std::nullopt;
        }
    }
    flush();
    if (numbers.isEmpty())
        return std::nullopt;
    return numbers;
}

} // namespace

std::optional<NirKey> checkNirKey(const QString& text) {
    const QString s = withoutSeparators(text, QStringLiteral(" ."));
    // 13 characters of number and 2 of key, counted once blanks and full stops are gone.
    if (s.size() != 15)
        return std::nullopt;
    QString number = s.left(13);
    const QStringView key = QStringView(s).mid(13);
    // Corsica: the département stands at the sixth and seventh places.
    const QString department = number.mid(5, 2).toUpper();
    if (department == QLatin1String("2A"))
        number.replace(5, 2, QStringLiteral("19"));
    else if (department == QLatin1String("2B"))
        number.replace(5, 2, QStringLiteral("18"));
    if (!allDigits(number) || !allDigits(key))
        return std::nullopt;
    // Thirteen digits do not fit in 32 bits. The key lies between 1 and 97: for 1000000000000 the
    // remainder is 50 and the key 47, and a multiple of 97 gives 97.
    const qint64 n = number.toLongLong();
    const int expected = int(97 - n % 97);
    return NirKey{key.toInt() == expected, expected};
}

std::optional<FrenchPhone> frenchPhone(const QString& text) {
    const QString s = withoutSeparators(text, QStringLiteral(" .-"));
    QString national; // the nine digits after 0 or +33
    bool international = false;
    if (s.size() == 10 && s.startsWith(QLatin1Char('0'))) {
        national = s.mid(1);
    } else if (s.size() == 12 && s.startsWith(QLatin1String("+33"))) {
        national = s.mid(3);
        international = true;
    } else {
        return std::nullopt;
    }
    // The digit after 0 or +33 cannot itself be 0; it also decides below between mobile and
    // special.
    if (!allDigits(national) || national[0] == QLatin1Char('0'))
        return std::nullopt;
    QString grouped =
        international ? QStringLiteral("+33 ") + national[0] : QStringLiteral("0") + national[0];
    // The first digit stands with the prefix and the other eight follow in pairs: "612345678"
    // becomes "06 12 34 56 78".
    for (int i = 1; i < 9; i += 2)
        grouped += QLatin1Char(' ') + national.mid(i, 2);
    const bool mobile = national[0] == QLatin1Char('6') || national[0] == QLatin1Char('7');
    return FrenchPhone{grouped, mobile, national[0] == QLatin1Char('8')};
}

bool sameName(const QString& a, const QString& b) {
    return foldForMatching(a.trimmed()) == foldForMatching(b.trimmed());
}

bool sameBirthDate(const QString& a, const QString& b) {
    const auto na = dateNumbers(a.trimmed()), nb = dateNumbers(b.trimmed());
    // Order counts, so "3/12/1950" differs from "12/03/1950", and "12031950" is one single number
    // that equals neither. If either text holds anything else, such as a month's name, both are
    // compared as folded text.
    if (na && nb)
        return *na == *nb;
    return sameName(a, b);
}

} // namespace vorandel::cards
