#pragma once

// Key order of character index keys, by language driver (DBF byte 29, MDX byte 31).
// The weights are the order the Delphi/FPC dBase component applies to .mdx keys; an index
// sorted otherwise makes that component seek wrongly or loop, so both sides must agree.

#include <cstdint>
#include <string_view>

namespace vorandel::dbase {

// 256 weights for a driver with its own order, or nullptr when the driver sorts by plain byte
// value. Always a permutation of 0..255 (no two bytes tie; byte 0 lowest), which compare()
// relies on.
const std::uint8_t* collationWeights(std::uint8_t ldid);

// The weight of one byte under a driver (the byte itself for byte-order drivers).
std::uint8_t collationWeight(std::uint8_t ldid, std::uint8_t byte);

// Compares raw key bytes weight by weight; when one key is a prefix of the other the shorter
// sorts first (index keys have equal, blank-padded lengths, so that case is for callers only).
// Returns <0, 0 or >0.
int compareKeys(std::uint8_t ldid, std::string_view a, std::string_view b);

// The same comparison with the weight table looked up once; cheap to copy.
class Collation {
public:
    explicit Collation(std::uint8_t ldid = 0);
    std::uint8_t ldid() const { return ldid_; }
    bool isByteOrder() const { return weights_ == nullptr; }
    int compare(std::string_view a, std::string_view b) const;
    bool less(std::string_view a, std::string_view b) const { return compare(a, b) < 0; }

private:
    std::uint8_t ldid_;
    const std::uint8_t* weights_;
};

} // namespace vorandel::dbase
