#pragma once

// One fuzz input: the bytes of a .dbf, a .dbt and a .mdx, opened and walked as a table.

#include <cstddef>
#include <cstdint>

namespace vorandel::dbase::fuzz {

// Input layout: 4-byte little-endian .dbf length, 4-byte .dbt length, then the .dbf bytes, the
// .dbt bytes, and the rest as the .mdx (absent when empty). Lengths are clipped to the input.
// Engine errors (vorandel::Error) are expected; anything else escapes as a finding.
void runOne(const std::uint8_t* data, std::size_t size);

} // namespace vorandel::dbase::fuzz
