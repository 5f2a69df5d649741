/*
 * Folds text one character at a time: ASCII is capitalised directly, ligatures are spelt out by a
 * switch, and the rest is decomposed and stripped of its marks.
 */
#include "base/text_fold.h"

namespace vorandel {

QString foldCharacter(QChar c) {
    if (c.unicode() < 128)
        return QString(c.toUpper());
    // These have no canonical decomposition, so the stripping below would not spell them out.
    switch (c.unicode()) {
    case 0x0152: // Œ
    case 0x0153: // œ
        return QStringLiteral("OE");
    case 0x00C6: // Æ
    case 0x00E6: // æ
        return QStringLiteral("AE");
    case 0x00DF: // ß
        return QStringLiteral("SS");
    default:
        break;
    }
    // The base letter of a decomposable character, without its marks.
    const QString decomposed = QString(c).normalized(QString::NormalizationForm_D);
    QString out;
    for (QChar d : decomposed)
        if (d.category() != QChar::Mark_NonSpacing)
            out += d.toUpper();
    // A lone combining mark strips to nothing and is returned unchanged.
    return out.isEmpty() ? QString(c) : out;
}

QString foldForMatching(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() < 128)
            out += c.toUpper();
        else
            out += foldCharacter(c);
    }
    return out;
}

} // namespace vorandel
