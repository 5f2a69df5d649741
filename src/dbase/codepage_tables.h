/*
 * Declares the tables from byte value to UTF-16 unit, 256 entries each.
 */
#pragma once

namespace vorandel::dbase::detail {

extern const char16_t kCp1252ToUnicode[256];
extern const char16_t kCp850ToUnicode[256];

} // namespace vorandel::dbase::detail
