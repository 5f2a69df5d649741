#include "collation.h"

#include <algorithm>

namespace vorandel::dbase {

namespace detail {
const std::uint8_t* measuredCollation(std::uint8_t ldid); // collation_tables.cpp
}

const std::uint8_t* collationWeights(std::uint8_t ldid) {
    return detail::measuredCollation(ldid);
}

std::uint8_t collationWeight(std::uint8_t ldid, std::uint8_t byte) {
    const std::uint8_t* w = collationWeights(ldid);
    return w ? w[byte] : byte;
}

Collation::Collation(std::uint8_t ldid) : ldid_(ldid), weights_(collationWeights(ldid)) {}

int Collation::compare(std::string_view a, std::string_view b) const {
    const std::size_t n = std::min(a.size(), b.size());
    if (!weights_) {
        const int c = a.substr(0, n).compare(b.substr(0, n));
        if (c != 0)
            return c < 0 ? -1 : 1;
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            const int wa = weights_[static_cast<unsigned char>(a[i])];
            const int wb = weights_[static_cast<unsigned char>(b[i])];
            if (wa != wb)
                return wa < wb ? -1 : 1;
        }
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

int compareKeys(std::uint8_t ldid, std::string_view a, std::string_view b) {
    return Collation(ldid).compare(a, b);
}

} // namespace vorandel::dbase
