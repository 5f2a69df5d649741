#pragma once

// The 8-bit code pages of dBase text, chosen by the table's language-driver byte, and their
// conversions to and from UTF-8. Every byte decodes to one character and encodes back to itself.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorandel::dbase {

enum class CodePage { Cp1252, Cp850 };

// Code page 850 for the DOS drivers 0x02, 0x0E and 0x37; Windows-1252 for 0x03, 0x57, 0x58,
// 0x59, 0 and every driver we have no table for.
CodePage codePageOf(std::uint8_t languageDriver);
const char* codePageName(CodePage cp);

std::string decode(CodePage cp, std::string_view bytes);
void appendDecoded(CodePage cp, std::string_view bytes, std::string& out);
// nullopt when the text is not valid UTF-8 or holds a character the code page lacks.
std::optional<std::string> encode(CodePage cp, std::string_view utf8);
bool canEncode(CodePage cp, std::string_view utf8);

inline bool canEncodeCp1252(std::string_view utf8) {
    return canEncode(CodePage::Cp1252, utf8);
}
inline bool canEncodeCp850(std::string_view utf8) {
    return canEncode(CodePage::Cp850, utf8);
}
inline std::string decodeCp1252(std::string_view b) {
    return decode(CodePage::Cp1252, b);
}
inline std::optional<std::string> encodeCp1252(std::string_view s) {
    return encode(CodePage::Cp1252, s);
}

// Byte b of the code page as a Windows-1252 byte: the same character, or '?' when Windows-1252
// has none. For Windows-1252 itself every byte stays as it is.
const unsigned char* toCp1252Table(CodePage cp);
// Appends bytes of the code page as Windows-1252 bytes (through toCp1252Table).
void appendAsCp1252(CodePage cp, std::string_view bytes, std::string& out);

// The first character of utf8 the code page cannot hold (as UTF-8), or empty when all can.
std::string firstUnencodable(CodePage cp, std::string_view utf8);

} // namespace vorandel::dbase
