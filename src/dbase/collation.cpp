#include "collation.h"

#include <algorithm>
#include <bit>
#include <cstring>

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

namespace {

// Position of the first differing byte of a and b within n bytes, or n.
std::size_t firstDifference(const char* a, const char* b, std::size_t n) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) {
            if constexpr (std::endian::native == std::endian::little)
                return i + std::size_t(std::countr_zero(x ^ y) / 8);
            break;
        }
    }
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

} // namespace

int Collation::compare(std::string_view a, std::string_view b) const {
    const std::size_t n = std::min(a.size(), b.size());
    // Every table gives each byte its own weight, so the first differing weight sits at the
    // first differing byte.
    const std::size_t i = firstDifference(a.data(), b.data(), n);
    if (i < n) {
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        const int wa = weights_ ? weights_[x] : x;
        const int wb = weights_ ? weights_[y] : y;
        return wa < wb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

int compareKeys(std::uint8_t ldid, std::string_view a, std::string_view b) {
    return Collation(ldid).compare(a, b);
}

} // namespace vorandel::dbase
