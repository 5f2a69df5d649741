#pragma once

// The postal codes and communes of the cities table, indexed once for the card dialogs' offers:
// the communes of a code, and the communes whose name starts as typed. Built from the whole
// table in one pass; every look-up after that is a hash or a binary search, never a scan.
// A postal code says nothing about its commune's département: nothing here reads its digits.

#include "cities/paradox_table.h"

#include <QHash>
#include <QString>
#include <QStringView>

#include <utility>
#include <vector>

namespace vorandel::reference {

struct CityPair {
    QString town; // as the table writes it, accents and hyphens included
    QString code; // five digits, as text
};

class CitiesIndex {
public:
    CitiesIndex() = default; // no table: every look-up finds nothing
    explicit CitiesIndex(std::vector<CityPair> pairs);
    // The VILLE and CODEPOSTAL of every record, in the table's order. A table without one of
    // the two fields gives an empty index. Throws Error when a record cannot be read.
    static CitiesIndex read(const ParadoxTable& table);

    int size() const { return int(pairs_.size()); }
    const CityPair& pair(int i) const { return pairs_[std::size_t(i)]; }

    // The pairs of this postal code, in the table's order.
    std::vector<int> withCode(const QString& code) const;
    // The pairs whose commune's name starts with the typed text, then those with a later word
    // that does, at most limit in all; letter case, accents, hyphens and apostrophes ignored.
    std::vector<int> matching(const QString& typed, int limit) const;

    // The form names are compared in: "L'Abergement-Sainte-Colombe" -> "L ABERGEMENT SAINTE
    // COLOMBE".
    static QString searchKey(const QString& name);

private:
    using Suffix = std::pair<int, int>; // pair, offset into its key
    QStringView suffix(const Suffix& s) const;
    void collect(const std::vector<Suffix>& list, const QString& prefix, int limit,
                 std::vector<int>& out) const;

    std::vector<CityPair> pairs_;
    std::vector<QString> keys_;
    QHash<QString, std::vector<int>> byCode_;
    std::vector<Suffix> names_; // whole names, sorted by key
    std::vector<Suffix> words_; // later words to the name's end, sorted by key
};

} // namespace vorandel::reference
