#pragma once

// The record numbers of one tag of a dBase IV production index (.mdx), in the tag's order:
// the tree walked from its root through the mapped file, left to right.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorandel::bench {

// Throws when the file or the tag cannot be read.
std::vector<std::uint32_t> indexOrder(const std::string& mdxPath, std::string_view tag);

} // namespace vorandel::bench
