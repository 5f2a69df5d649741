/*
 * Reduces town names to plain keys and sorts every place where a word begins, so typed text is
 * found by binary search. Results are positions in the pair list, not record numbers. Sorted
 * entries hold a pair number and an offset rather than a view of the text, so they stay valid when
 * the index is copied or moved.
 */
#include "cities/cities_index.h"

#include "base/text_fold.h"

#include <algorithm>

namespace vorandel::reference {

QString CitiesIndex::searchKey(const QString& name) {
    QString folded = foldForMatching(name);
    for (QChar& c : folded)
        if (c == QLatin1Char('-') || c == QLatin1Char('\'') || c == QChar(0x2019))
            c = QLatin1Char(' ');
    // Leaves single blanks between words and none at the ends, which the constructor relies on to
    // find word starts. Typed text loses its last blank or hyphen too.
    return folded.simplified();
}

CitiesIndex::CitiesIndex(std::vector<CityPair> pairs) : pairs_(std::move(pairs)) {
    keys_.reserve(pairs_.size());
    names_.reserve(pairs_.size());
    for (int i = 0; i < int(pairs_.size()); ++i) {
        const CityPair& p = pairs_[std::size_t(i)];
        keys_.push_back(searchKey(p.town));
        byCode_[p.code].push_back(i);
        const QString& key = keys_.back();
        names_.emplace_back(i, 0);
        // In "L ABERGEMENT SAINTE COLOMBE" the later words start at 2, 13 and 20.
        for (int at = 1; at < int(key.size()); ++at)
            if (key[at - 1] == QLatin1Char(' '))
                words_.emplace_back(i, at);
    }
    const auto less = [this](const Suffix& a, const Suffix& b) {
        const int c = suffix(a).compare(suffix(b));
        // Equal texts fall back on the pair number, which keeps namesakes in table order.
        return c != 0 ? c < 0 : a < b;
    };
    std::sort(names_.begin(), names_.end(), less);
    std::sort(words_.begin(), words_.end(), less);
}

CitiesIndex CitiesIndex::read(const ParadoxTable& table) {
    const int town = table.fieldIndex(QStringLiteral("VILLE"));
    const int code = table.fieldIndex(QStringLiteral("CODEPOSTAL"));
    if (town < 0 || code < 0)
        return CitiesIndex();
    std::vector<CityPair> pairs;
    pairs.reserve(std::size_t(table.recordCount()));
    for (int r = 0; r < table.recordCount(); ++r) {
        CityPair p{table.text(r, town), table.text(r, code).trimmed()};
        // Incomplete records are skipped, so pair numbers can fall behind record numbers.
        if (!p.town.isEmpty() && !p.code.isEmpty())
            pairs.push_back(std::move(p));
    }
    return CitiesIndex(std::move(pairs));
}

QStringView CitiesIndex::suffix(const Suffix& s) const {
    return QStringView(keys_[std::size_t(s.first)]).mid(s.second);
}

std::vector<int> CitiesIndex::withCode(const QString& code) const {
    return byCode_.value(code.trimmed());
}

void CitiesIndex::collect(const std::vector<Suffix>& list, const QString& prefix, int limit,
                          std::vector<int>& out) const {
    // Must compare as the sort did. Entries sharing the prefix then stand together, and the first
    // mismatch ends the walk.
    auto it = std::lower_bound(
        list.begin(), list.end(), prefix,
        [this](const Suffix& s, const QString& p) { return suffix(s).compare(p) < 0; });
    for (; it != list.end() && int(out.size()) < limit; ++it) {
        if (!suffix(*it).startsWith(prefix))
            break;
        // A pair can come up twice, through two of its words or through its name and a word.
        if (std::find(out.begin(), out.end(), it->first) == out.end())
            out.push_back(it->first);
    }
}

std::vector<int> CitiesIndex::matching(const QString& typed, int limit) const {
    std::vector<int> out;
    const QString prefix = searchKey(typed);
    // An empty prefix would match every name.
    if (prefix.isEmpty() || limit <= 0)
        return out;
    collect(names_, prefix, limit, out);
    // Words only fill what names left: with limit 10 and 7 names found, at most 3 are added.
    collect(words_, prefix, limit, out);
    return out;
}

} // namespace vorandel::reference
