// The card table's look-ups through its surname index.

#include "cardtable/card_table.h"

#include "cardtable/text_fold.h"
#include "dbase/codepage.h"
#include "dbase/table.h"

#include <QHash>

#include <array>

namespace vorandel {

namespace {

// For each folded character, the bytes of the code page that fold to it (constant data, built
// once per code page).
using FoldBytes = QHash<QChar, std::string>;

FoldBytes buildFoldBytes(dbase::CodePage cp) {
    FoldBytes bytes;
    for (int b = 1; b < 256; ++b) {
        const char raw = char(b);
        const QString c = QString::fromStdString(dbase::decode(cp, std::string_view(&raw, 1)));
        const QString folded = foldForMatching(c);
        if (folded.size() == 1)
            bytes[folded[0]].push_back(raw);
    }
    return bytes;
}

const FoldBytes& foldBytes(dbase::CodePage cp) {
    static const FoldBytes cp1252 = buildFoldBytes(dbase::CodePage::Cp1252);
    static const FoldBytes cp850 = buildFoldBytes(dbase::CodePage::Cp850);
    return cp == dbase::CodePage::Cp850 ? cp850 : cp1252;
}

QString trimmedEnd(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == QLatin1Char(' '))
        --n;
    return s.left(n);
}

} // namespace

QList<QStringList> CardTable::cardsWithSurname(const QString& surname,
                                               const QList<CardField>& fields) const {
    requireOpen();
    const QString wanted = foldForMatching(trimmedEnd(surname));
    QList<QStringList> cards;
    if (wanted.isEmpty())
        return cards;
    // The bytes the index key may hold at each position: a character that folds to two
    // letters (a ligature) is only found by the comparison below, never by the index walk.
    const FoldBytes& bytes = foldBytes(dbase::codePageOf(table_->languageDriver()));
    std::vector<std::string> allowed;
    allowed.reserve(std::size_t(wanted.size()));
    for (QChar c : wanted) {
        const auto it = bytes.constFind(c);
        if (it == bytes.constEnd())
            return cards;
        allowed.push_back(it.value());
    }
    const int name = column(CardField::NOMADRESS);
    for (std::uint32_t recno : table_->recordsWithKey(allowed)) {
        // The walk goes by bytes; the text decides.
        const QString stored = QString::fromStdString(table_->valueOfRecord(recno, name));
        if (foldForMatching(stored) != wanted)
            continue;
        QStringList values;
        values.reserve(fields.size());
        for (CardField f : fields)
            values << QString::fromStdString(table_->valueOfRecord(recno, column(f)));
        cards << values;
    }
    return cards;
}

} // namespace vorandel
