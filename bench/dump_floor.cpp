/*
 * Writes a dBASE table as text, one line per live record in the order of its index, with TAB
 * between fields and control characters escaped. floorDump() maps the table, reads the index
 * order, then takes one of two paths. One jumps through the records in index order and formats
 * each as it goes; the other formats them all in file order into memory, then copies the finished
 * lines out in index order. Both share appendLine() and the Output buffer, so they give the same
 * text.
 */
#include "dump_floor.h"

#include "block_file.h"
#include "floor_bytes.h"
#include "floors.h"
#include "index_order.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace vorandel::bench {

namespace {

// What each Windows-1252 byte becomes in the dump: its UTF-8 bytes, or its escape.
struct Piece {
    // One byte more than the longest form, so appendText() can copy a fixed 4 bytes and advance by
    // size.
    char bytes[4];
    unsigned char size;
};

constexpr std::array<Piece, 256> kPieces = [] {
    // 0x80-0x9F; the five bytes the code page leaves undefined are the C1 controls.
    constexpr char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                   0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    std::array<Piece, 256> t{};
    for (unsigned b = 0; b < 256; ++b) {
        // For example 0x80 becomes U+20AC, stored as E2 82 AC, while 0xE9 keeps its value and
        // becomes C3 A9.
        const char32_t u = b >= 0x80 && b < 0xA0 ? high[b - 0x80] : b;
        Piece& p = t[b];
        if (u < 0x80) {
            p.bytes[0] = char(u);
            p.size = 1;
        } else if (u < 0x800) {
            p.bytes[0] = char(0xC0 | (u >> 6));
            p.bytes[1] = char(0x80 | (u & 0x3F));
            p.size = 2;
        } else {
            p.bytes[0] = char(0xE0 | (u >> 12));
            p.bytes[1] = char(0x80 | ((u >> 6) & 0x3F));
            p.bytes[2] = char(0x80 | (u & 0x3F));
            p.size = 3;
        }
    }
    // Set after the loop, which has already filled these entries with the bare characters.
    t['\\'] = {{'\\', '\\'}, 2};
    t['\t'] = {{'\\', 't'}, 2};
    t['\n'] = {{'\\', 'n'}, 2};
    t['\r'] = {{'\\', 'n'}, 2}; // CR LF together is one \n: see appendText
    return t;
}();

// The output in blocks of 1 MB, room made before each field for its longest form; with no
// file (fd -1) it is all kept in memory.
class Output {
public:
    explicit Output(int fd) : fd_(fd), capacity_(kBlock * 2), data_(new char[capacity_]) {}
    // Returns where the next n bytes may go without counting them: the caller writes, then passes
    // its end pointer to advance(). The pointer holds only until the next room() call, which may
    // flush or move the buffer.
    char* room(std::size_t n) {
        if (size_ + n <= capacity_)
            return data_.get() + size_;
        if (fd_ >= 0)
            flush();
        if (size_ + n > capacity_) {
            // With a file the buffer is empty by now, so it grows just to fit one oversized field.
            // In memory it at least doubles, which keeps repeated appends from copying everything
            // each time.
            const std::size_t wanted = std::max(size_ + n, fd_ >= 0 ? n : capacity_ * 2);
            std::unique_ptr<char[]> bigger(new char[wanted]);
            std::memcpy(bigger.get(), data_.get(), size_);
            data_ = std::move(bigger);
            capacity_ = wanted;
        }
        return data_.get() + size_;
    }
    const char* data() const { return data_.get(); }
    std::size_t size() const { return size_; }
    void advance(char* end) { size_ = std::size_t(end - data_.get()); }
    // The size is raised after room(), which may have reset it to 0 by flushing.
    void put(char c) { *room(1) = c, ++size_; }
    // Called between lines; the second megabyte of the buffer takes the line that crosses the
    // block mark.
    void flushIfFull() {
        if (fd_ >= 0 && size_ >= kBlock)
            flush();
    }
    std::size_t finish() {
        flush();
        return written_;
    }

private:
    void flush() {
        writeAll(fd_, data_.get(), size_);
        written_ += size_;
        size_ = 0;
    }
    static constexpr std::size_t kBlock = std::size_t(1) << 20;
    int fd_;
    std::size_t capacity_, size_ = 0, written_ = 0;
    std::unique_ptr<char[]> data_;
};

// Eight bytes none of which needs more than a copy: ASCII, no control below 0x0E (TAB, LF,
// CR), no backslash.
inline bool plainWord(std::uint64_t w) {
    // Each term sets a byte's high bit when that byte needs care. TAB, 0x09 less 0x0E, wraps to
    // 0xFB and is flagged; 'A' gives 0x33 and is not. A borrow can spill into the next byte only
    // from one already flagged, so the answer for the whole word stays right.
    constexpr std::uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    const std::uint64_t slash = w ^ (ones * '\\');
    return ((w | ((w - ones * 0x0E) & ~w) | ((slash - ones) & ~slash)) & highs) == 0;
}

// Transcoded from Windows-1252 to UTF-8 unless Raw (the bytes of a general field, which the
// dump escapes as they are).
template <bool Raw = false> void appendText(Output& out, const unsigned char* v, std::size_t n) {
    // Three bytes is the longest form of one input byte; the 4 spare cover the fixed-size copy at
    // the end.
    char* d = out.room(3 * n + 4);
    std::size_t i = 0;
    while (i < n) {
        if (i + 8 <= n) {
            std::uint64_t w;
            std::memcpy(&w, v + i, 8);
            if (plainWord(w)) {
                std::memcpy(d, &w, 8);
                d += 8;
                i += 8;
                continue;
            }
        }
        const unsigned char c = v[i++];
        if (Raw && c >= 0x80) {
            *d++ = char(c);
            continue;
        }
        const Piece& p = kPieces[c];
        std::memcpy(d, p.bytes, 4);
        d += p.size;
        // The CR has already produced \n, so its LF is skipped: CR LF gives one \n, as does a lone
        // CR.
        if (c == '\r' && i < n && v[i] == '\n')
            ++i;
    }
    out.advance(d);
}

void appendHex(Output& out, const unsigned char* v, std::size_t n) {
    static constexpr char digits[] = "0123456789abcdef";
    char* d = out.room(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        *d++ = digits[v[i] >> 4];
        *d++ = digits[v[i] & 15];
    }
    out.advance(d);
}

// One card's line.
void appendLine(Output& out, const MappedTable& m, const unsigned char* r) {
    const auto& fields = m.fields();
    for (std::size_t f = 0; f < fields.size(); ++f) {
        if (f)
            out.put('\t');
        const MappedTable::Field& field = fields[f];
        const unsigned char* v = r + field.offset;
        switch (field.type) {
        case 'C':
            appendText(out, v, trimmedLength(v, field.length));
            break;
        case 'M':
        case 'B':
        case 'G': {
            const std::string_view memo = m.memo(v, field.length);
            const auto* bytes = reinterpret_cast<const unsigned char*>(memo.data());
            if (field.type == 'B')
                appendHex(out, bytes, memo.size());
            else if (field.type == 'G')
                appendText<true>(out, bytes, memo.size());
            else
                appendText(out, bytes, memo.size());
            break;
        }
        default: {
            std::size_t n = trimmedLength(v, field.length), from = 0;
            // Leading blanks and NULs go as well; a field of nothing else stops at n and adds no
            // text.
            while (from < n && (v[from] == ' ' || v[from] == '\0'))
                ++from;
            appendText(out, v + from, n - from);
        }
        }
    }
    out.put('\n');
}

// Records this far ahead in the index order are fetched into the cache while one is written.
constexpr std::size_t kAhead = 4;

void inIndexOrder(const MappedTable& m, const std::vector<std::uint32_t>& order, Output& out) {
    const auto& fields = m.fields();
    const std::size_t recordLength =
        fields.empty() ? 1 : fields.back().offset + fields.back().length;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::uint32_t recno = order[k];
        // Index entries count records from 1, record() from 0.
        if (recno == 0 || recno > m.records())
            continue;
        // Unsigned arithmetic turns an entry of 0 into 4294967295, so this one comparison rejects
        // both 0 and numbers past the end.
        if (k + kAhead < order.size() && order[k + kAhead] - 1 < m.records()) {
            const unsigned char* next = m.record(order[k + kAhead] - 1);
            for (std::size_t at = 0; at < recordLength; at += 64)
                __builtin_prefetch(next + at);
        }
        const unsigned char* r = m.record(recno - 1);
        // An asterisk in the first byte marks a deleted record.
        if (r[0] == '*')
            continue;
        appendLine(out, m, r);
        out.flushIfFull();
    }
}

// Every line made in one pass through the file, then written in the index order.
void inFileOrder(const MappedTable& m, const std::vector<std::uint32_t>& order, Output& out) {
    Output lines(-1);
    // Offsets rather than pointers, since the buffer moves as it grows. The extra last entry gives
    // the final line its end. With lines of 40, 0 (deleted) and 30 bytes, starts is 0, 40, 40, 70,
    // and record 3 is the 30 bytes from 40.
    std::vector<std::size_t> starts(std::size_t(m.records()) + 1);
    for (std::uint32_t i = 0; i < m.records(); ++i) {
        starts[i] = lines.size();
        const unsigned char* r = m.record(i);
        if (r[0] != '*')
            appendLine(lines, m, r);
    }
    starts[m.records()] = lines.size();
    for (const std::uint32_t recno : order) {
        if (recno == 0 || recno > m.records())
            continue;
        // A deleted record has equal offsets, so it copies nothing.
        const std::size_t from = starts[recno - 1], n = starts[recno] - from;
        char* d = out.room(n);
        std::memcpy(d, lines.data() + from, n);
        out.advance(d + n);
        out.flushIfFull();
    }
}

} // namespace

const char* dumpWayName(DumpWay way) {
    return way == DumpWay::IndexOrder ? "records read in index order"
                                      : "lines made in file order, written in index order";
}

std::size_t floorDump(const std::string& dbfPath, int fd, DumpWay way) {
    const MappedTable m(dbfPath);
    // Tested before any output, as kPieces maps only one code page.
    const unsigned char ldid = m.languageDriver();
    // The language drivers of code page 850; every other one is read as Windows-1252.
    if (ldid == 0x02 || ldid == 0x0E || ldid == 0x37)
        throw std::runtime_error("the dump floor reads Windows-1252 tables only");
    // The index is expected beside the table, under the same name with the extension .mdx.
    const std::vector<std::uint32_t> order =
        indexOrder(std::filesystem::path(dbfPath).replace_extension(".mdx").string(), "NOMADRESS");
    Output out(fd);
    if (way == DumpWay::IndexOrder)
        inIndexOrder(m, order, out);
    else
        inFileOrder(m, order, out);
    // Writes what is left below a full block; fd stays open for the caller.
    return out.finish();
}

} // namespace vorandel::bench
