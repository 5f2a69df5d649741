/*
 * Converts text between a table's single-byte code page and UTF-8, and from either page to
 * Windows-1252. Decoding looks each high byte up in the page's table; encoding reads one code
 * point at a time and searches the same table backwards. Malformed UTF-8 yields a value that no
 * page holds, so it is refused in the same way as a character the page lacks.
 */
#include "codepage.h"

#include "codepage_tables.h"

namespace vorandel::dbase {

namespace {

const char16_t* tableOf(CodePage cp) {
    return cp == CodePage::Cp850 ? detail::kCp850ToUnicode : detail::kCp1252ToUnicode;
}

// Three bytes are enough because the tables hold 16-bit values. U+00E9 takes the middle branch and
// becomes C3 A9.
void appendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Decodes one UTF-8 sequence at s[i]; advances i. Returns U+FFFFFFFF on malformed input
// (overlong forms and surrogates included) so that it can never be encoded.
char32_t nextCodePoint(std::string_view s, std::size_t& i) {
    constexpr char32_t bad = 0xFFFFFFFF;
    const auto b0 = static_cast<unsigned char>(s[i++]);
    if (b0 < 0x80)
        return b0;
    int extra = 0;
    char32_t c = 0;
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        // min is the smallest code point that needs this many bytes: C0 80 decodes to 0, below
        // 0x80, and is refused as overlong.
        extra = 1, c = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, c = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, c = b0 & 0x07, min = 0x10000;
    } else {
        return bad;
    }
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size())
            return bad;
        const auto b = static_cast<unsigned char>(s[i]);
        // The offending byte is not consumed, so the next call starts on it.
        if ((b & 0xC0) != 0x80)
            return bad;
        c = (c << 6) | (b & 0x3F);
        ++i;
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return bad;
    return c;
}

int byteOf(CodePage cp, char32_t c) {
    if (c < 0x80)
        return static_cast<int>(c); // both code pages are ASCII below 0x80
    // No 16-bit table entry can match beyond this, and the malformed marker 0xFFFFFFFF also ends
    // here.
    if (c > 0xFFFF)
        return -1;
    const char16_t* t = tableOf(cp);
    for (int b = 0x80; b < 256; ++b)
        if (t[b] == c)
            return b;
    return -1;
}

} // namespace

CodePage codePageOf(std::uint8_t languageDriver) {
    switch (languageDriver) {
    case 0x02:
    case 0x0E:
    case 0x37:
        return CodePage::Cp850;
    // Any other driver value, 0 included, is read as Windows-1252.
    default:
        return CodePage::Cp1252;
    }
}

const char* codePageName(CodePage cp) {
    return cp == CodePage::Cp850 ? "850" : "1252";
}

void appendDecoded(CodePage cp, std::string_view bytes, std::string& out) {
    const char16_t* t = tableOf(cp);
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t run = i;
        while (run < bytes.size() && static_cast<unsigned char>(bytes[run]) < 0x80)
            ++run;
        out.append(bytes.data() + i, run - i); // ASCII runs as they are
        if (run == bytes.size())
            break;
        appendUtf8(t[static_cast<unsigned char>(bytes[run])], out);
        i = run + 1;
    }
}

std::string decode(CodePage cp, std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    appendDecoded(cp, bytes, out);
    return out;
}

// One character outside the page refuses the whole text; nothing is replaced. Empty text gives an
// empty string, not nullopt.
std::optional<std::string> encode(CodePage cp, std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const int b = byteOf(cp, nextCodePoint(utf8, i));
        if (b < 0)
            return std::nullopt;
        out.push_back(static_cast<char>(b));
    }
    return out;
}

bool canEncode(CodePage cp, std::string_view utf8) {
    return firstUnencodable(cp, utf8).empty();
}

std::string firstUnencodable(CodePage cp, std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t start = i;
        if (byteOf(cp, nextCodePoint(utf8, i)) < 0) {
            std::string bad(utf8.substr(start, i - start));
            // The result must not be empty here, since canEncode takes an empty answer to mean
            // that everything fits.
            return bad.empty() ? std::string("?") : bad;
        }
    }
    return {};
}

namespace {

struct ToCp1252 {
    unsigned char bytes[256];
    explicit ToCp1252(CodePage cp) {
        for (int b = 0; b < 256; ++b) {
            const int to = byteOf(CodePage::Cp1252, tableOf(cp)[b]);
            // A character that Windows-1252 lacks becomes '?', so each byte still maps to exactly
            // one byte.
            bytes[b] = static_cast<unsigned char>(to < 0 ? '?' : to);
        }
    }
};

} // namespace

const unsigned char* toCp1252Table(CodePage cp) {
    static const ToCp1252 cp1252(CodePage::Cp1252), cp850(CodePage::Cp850);
    return cp == CodePage::Cp850 ? cp850.bytes : cp1252.bytes;
}

void appendAsCp1252(CodePage cp, std::string_view bytes, std::string& out) {
    if (cp == CodePage::Cp1252) {
        out.append(bytes);
        return;
    }
    const unsigned char* t = toCp1252Table(cp);
    const std::size_t from = out.size();
    // Growing out may move its buffer, so bytes must not point into it. The size is known
    // beforehand because the mapping keeps the length; é goes from 0x82 in page 850 to 0xE9.
    out.resize(from + bytes.size());
    char* p = out.data() + from;
    for (const char c : bytes)
        *p++ = static_cast<char>(t[static_cast<unsigned char>(c)]);
}

} // namespace vorandel::dbase
