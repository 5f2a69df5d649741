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
    const std::string blank(1, ' ');

    // [lo, hi) of the order share their first i key bytes, so they are sorted by byte i first.
    std::function<void(std::size_t, std::size_t, std::size_t)> descend =
        [&](std::size_t lo, std::size_t hi, std::size_t i) {
            if (lo == hi)
                return;
            if (i == keyLength) {
                found.insert(found.end(), begin + std::ptrdiff_t(lo), begin + std::ptrdiff_t(hi));
                return;
            }
            const std::string& bytes = i < allowed.size() ? allowed[i] : blank;
            std::vector<unsigned char> sorted(bytes.begin(), bytes.end());
            std::sort(sorted.begin(), sorted.end(),
                      [&](unsigned char a, unsigned char b) { return weight(a) < weight(b); });
            sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
            const auto last = begin + std::ptrdiff_t(hi);
            auto from = begin + std::ptrdiff_t(lo);
            for (unsigned char b : sorted) {
                const int wb = weight(b);
                from = std::lower_bound(from, last, wb, [&](std::uint32_t r, int w) {
                    return weight(byteAt(r, i)) < w;
                });
                const auto to = std::upper_bound(from, last, wb, [&](int w, std::uint32_t r) {
                    return w < weight(byteAt(r, i));
                });
                descend(std::size_t(from - begin), std::size_t(to - begin), i + 1);
                from = to;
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
