// Look-ups by key through the index order, for the dialogs' hints: no view is built and the
// current record does not move.

#include "table_impl.h"

#include <algorithm>
#include <functional>

namespace vorandel::dbase {

std::vector<std::uint32_t> Table::recordsWithKey(const std::vector<std::string>& allowed) const {
    d->requireOpen();
    std::vector<std::uint32_t> found;
    if (d->keyField < 0)
        return found;
    const auto keyLength = static_cast<std::size_t>(d->defs[std::size_t(d->keyField)].length);
    if (allowed.size() > keyLength)
        return found;
    d->checkNotShrunk();

    const Impl& t = *d;
    const std::uint8_t* weights = collationWeights(t.coll.ldid());
    const auto weight = [weights](unsigned char b) { return weights ? int(weights[b]) : int(b); };
    const auto byteAt = [&t](std::uint32_t recno, std::size_t i) {
        return static_cast<unsigned char>(t.keyOf(recno)[i]);
    };
    const auto begin = t.order.begin();
    // The weights of the allowed bytes of each position, in key order.
    std::vector<std::vector<int>> sorted(allowed.size());
    for (std::size_t i = 0; i < allowed.size(); ++i) {
        for (unsigned char b : allowed[i])
            sorted[i].push_back(weight(b));
        std::sort(sorted[i].begin(), sorted[i].end());
        sorted[i].erase(std::unique(sorted[i].begin(), sorted[i].end()), sorted[i].end());
    }
    const std::vector<int> blankWeight{weight(' ')};

    // [lo, hi) of the order share their first i key bytes, so they are sorted by byte i first.
    std::function<void(std::size_t, std::size_t, std::size_t)> descend =
        [&](std::size_t lo, std::size_t hi, std::size_t i) {
            if (lo == hi)
                return;
            if (i == keyLength) {
                found.insert(found.end(), begin + std::ptrdiff_t(lo), begin + std::ptrdiff_t(hi));
                return;
            }
            // One byte left at every later position (the name typed, then blanks): the rest of
            // the key is known, two binary searches find it.
            if (std::all_of(allowed.begin() + std::ptrdiff_t(std::min(i, allowed.size())),
                            allowed.end(), [](const std::string& b) { return b.size() == 1; })) {
                std::string rest;
                for (std::size_t k = i; k < keyLength; ++k)
                    rest.push_back(k < allowed.size() ? allowed[k][0] : ' ');
                const auto tail = [&](std::uint32_t r) { return t.keyOf(r).substr(i); };
                const auto first = std::lower_bound(
                    begin + std::ptrdiff_t(lo), begin + std::ptrdiff_t(hi), rest,
                    [&](std::uint32_t r, const std::string& k) { return t.coll.less(tail(r), k); });
                const auto last = std::upper_bound(
                    first, begin + std::ptrdiff_t(hi), rest,
                    [&](const std::string& k, std::uint32_t r) { return t.coll.less(k, tail(r)); });
                found.insert(found.end(), first, last);
                return;
            }
            const std::vector<int>& wanted = i < allowed.size() ? sorted[i] : blankWeight;
            const auto last = begin + std::ptrdiff_t(hi);
            auto from = begin + std::ptrdiff_t(lo);
            // The allowed bytes in key order; those no key holds here are passed over without a
            // search of their own.
            std::size_t k = 0;
            while (from != last && k < wanted.size()) {
                from = std::lower_bound(from, last, wanted[k], [&](std::uint32_t r, int w) {
                    return weight(byteAt(r, i)) < w;
                });
                if (from == last)
                    break;
                const int w = weight(byteAt(*from, i));
                while (k < wanted.size() && wanted[k] < w)
                    ++k;
                if (k == wanted.size())
                    break;
                if (wanted[k] != w)
                    continue; // this byte is not allowed: on to the next allowed one
                const auto to = std::upper_bound(from, last, w, [&](int x, std::uint32_t r) {
                    return x < weight(byteAt(r, i));
                });
                descend(std::size_t(from - begin), std::size_t(to - begin), i + 1);
                from = to;
                ++k;
            }
        };
    descend(0, t.order.size(), 0);
    // The order keeps deleted records; the file's deletion mark says which.
    std::erase_if(found, [&t](std::uint32_t r) { return t.checkedRecord(r)[0] == '*'; });
    return found;
}

std::string Table::valueOfRecord(std::uint32_t recno, int field) const {
    d->requireOpen();
    if (field < 0 || static_cast<std::size_t>(field) >= d->defs.size())
        throw Error("Numéro de champ incorrect : " + std::to_string(field));
    return d->decodeField(d->checkedRecord(recno), field, false);
}

} // namespace vorandel::dbase

namespace vorandel::dbase {

void Table::visitRecords(std::uint32_t first, std::uint32_t count, const std::vector<int>& fields,
                         const RecordVisitor& visit) const {
    d->requireOpen();
    if (count == 0)
        return;
    if (first == 0 || std::uint64_t(first) - 1 + count > d->layout.recordCount)
        throw Error("Numéro de fiche incorrect : " + std::to_string(first));
    for (int field : fields)
        if (field < 0 || static_cast<std::size_t>(field) >= d->defs.size())
            throw Error("Numéro de champ incorrect : " + std::to_string(field));
    d->checkNotShrunk();
    std::vector<std::string_view> values(fields.size());
    for (std::uint32_t r = first; r - first < count; ++r) {
        const unsigned char* rec = d->record(r);
        for (std::size_t i = 0; i < fields.size(); ++i)
            values[i] = d->fieldBytes(rec, fields[i]);
        visit(r, rec[0] == '*', values.data());
    }
}

} // namespace vorandel::dbase
