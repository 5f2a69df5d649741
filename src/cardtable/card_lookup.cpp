// The card table's look-ups through its surname index.

#include "cardtable/card_table.h"

#include "base/text_fold.h"
#include "cardtable/card_name_index.h"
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

std::vector<std::uint32_t> CardTable::recordsWithSurname(const QString& surname) const {
    requireOpen();
    const QString wanted = foldForMatching(trimmedEnd(surname));
    if (wanted.isEmpty())
        return {};
    // The bytes the index key may hold at each position: exactly those that fold to the wanted
    // character, so every record found has the name asked for. A stored character that folds
    // to two letters (a ligature) is not found by this walk.
    const FoldBytes& bytes = foldBytes(dbase::codePageOf(table_->languageDriver()));
    std::vector<std::string> allowed;
    allowed.reserve(std::size_t(wanted.size()));
    for (QChar c : wanted) {
        const auto it = bytes.constFind(c);
        if (it == bytes.constEnd())
            return {};
        allowed.push_back(it.value());
    }
    return table_->recordsWithKey(allowed);
}

QString CardTable::valueOfRecord(std::uint32_t record, CardField field) const {
    return QString::fromStdString(table_->valueOfRecord(record, column(field)));
}

void CardTable::noteWritten(std::uint32_t record) const {
    if (names_)
        names_->written(record);
}

std::vector<std::uint32_t> CardTable::recordsWithNames(const QString& surname,
                                                       const QString& firstName,
                                                       const QString& birth) const {
    requireOpen();
    if (!names_)
        names_ = std::make_unique<CardNameIndex>(*table_, column(CardField::NOMADRESS),
                                                 column(CardField::PRENADRESS),
                                                 column(CardField::AGEADRESS));
    return names_->find(surname, firstName, birth);
}

} // namespace vorandel
