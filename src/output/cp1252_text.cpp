#include "output/cp1252_text.h"

#include "dbase/codepage.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace vorandel::output {

namespace {

// Characters of the bytes 0x80 to 0x9F. The five bytes Windows leaves undefined stand for the C1
// control of the same number, as the engine decodes them, so that they round-trip.
constexpr std::array<char16_t, 32> high = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char encodeOne(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (std::size_t i = 0; i < high.size(); ++i)
        if (high[i] == c)
            return char(0x80 + i);
    return '?';
}

// Length of the UTF-8 sequence led by b, 0 when b cannot lead one.
int sequenceLength(unsigned char b) {
    if (b >= 0xC2 && b <= 0xDF)
        return 2;
    if (b >= 0xE0 && b <= 0xEF)
        return 3;
    if (b >= 0xF0 && b <= 0xF4)
        return 4;
    return 0;
}

} // namespace

void appendCp1252(std::string& out, std::string_view utf8) {
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    while (i < n) {
        // Most cells are plain ASCII: find the end of the run eight bytes at a time and copy it
        // at once.
        std::size_t run = i;
        for (std::uint64_t w; run + 8 <= n; run += 8) {
            std::memcpy(&w, utf8.data() + run, 8);
            if (w & 0x8080808080808080ULL)
                break;
        }
        while (run < n && static_cast<unsigned char>(utf8[run]) < 0x80)
            ++run;
        if (run > i) {
            out.append(utf8.data() + i, run - i);
            i = run;
            if (i == n)
                break;
        }
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int len = sequenceLength(lead);
        if (len == 0 || i + std::size_t(len) > n) {
            out.push_back('?');
            ++i;
            continue;
        }
        char32_t c = lead & (0x7F >> len);
        bool valid = true;
        for (int k = 1; k < len; ++k) {
            const auto b = static_cast<unsigned char>(utf8[i + std::size_t(k)]);
            if ((b & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            c = (c << 6) | (b & 0x3F);
        }
        if (!valid) {
            out.push_back('?');
            ++i;
            continue;
        }
        out.push_back(encodeOne(c));
        i += std::size_t(len);
    }
}

void appendCp1252(std::string& out, QStringView text) {
    out.reserve(out.size() + std::size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out.push_back('?');
            ++i;
            continue;
        }
        out.push_back(encodeOne(ch.unicode()));
    }
}

QString decodeCp1252(std::string_view bytes) {
    QString text(qsizetype(bytes.size()), Qt::Uninitialized);
    QChar* p = text.data();
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        *p++ = (b >= 0x80 && b < 0xA0) ? QChar(high[b - 0x80]) : QChar(b);
    }
    return text;
}

void appendCp850AsCp1252(std::string& out, std::string_view cp850) {
    dbase::appendAsCp1252(dbase::CodePage::Cp850, cp850, out);
}

} // namespace vorandel::output
