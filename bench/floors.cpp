/*
 * Scans a mapped dBase table record by record and turns the live cards of one category into record
 * numbers, TAB-separated text or an HTML page. MappedTable reads the header once into field
 * offsets, so that a loop only adds an offset to the start of a record. The public floor functions
 * choose the comparison once and enter a loop compiled for it, which keeps that choice out of the
 * loop. Text for a file gathers in a BlockFile's buffer, offered for flushing after each row and
 * committed at the end. Mapped bytes and memo views are usable only while their MappedTable lives.
 */
#include "floors.h"

#include "block_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace vorandel::bench {

std::uint16_t le16(const unsigned char* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}

// The top byte is widened before its shift: as a plain int, a value of 0x80 or more would run into
// the sign bit.
std::uint32_t le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}

namespace {

// The pattern has exactly the field's length, so equalField can compare that many bytes with no
// length check: "Patients" for a field of 20 gets 12 blanks. A category longer than the field is
// cut to it.
std::string paddedCategory(const MappedTable::Field& f, std::string_view category) {
    std::string pattern(category);
    pattern.resize(f.length, ' ');
    return pattern;
}

// Fields of these types hold a block number in the record; their content has to be fetched through
// MappedTable::memo.
bool isMemo(char type) {
    return type == 'M' || type == 'B' || type == 'G';
}

} // namespace

// Takes its own copy, since sorting would reorder the caller's figures. An even count averages the
// middle two: 4, 1, 3, 2 sorts to 1, 2, 3, 4 and gives 2.5. No runs give 0.
double medianMs(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

std::string FasterFloor::choice() const {
    char b[128];
    std::snprintf(b, sizeof b, "memcmp %.1f ms, 8-byte words %.1f ms: %s", memcmpMs, wordsMs,
                  compareName(compare));
    return b;
}

void settlePageCache(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    // Static because 1 MB is much for a stack. The bytes are dropped; reading them is what brings
    // the pages back into the cache.
    static std::array<char, 1 << 20> chunk;
    while (::read(fd, chunk.data(), chunk.size()) > 0) {
    }
    ::close(fd);
}

void settleTableFiles(const std::string& dbfPath) {
    namespace fs = std::filesystem;
    // The three files share one base name, so cards.dbf leads to cards.dbt and cards.mdx.
    for (const char* ext : {".dbf", ".dbt", ".mdx"}) {
        const fs::path p = fs::path(dbfPath).replace_extension(ext);
        if (fs::exists(p))
            settlePageCache(p.string());
    }
}

void FileMapping::map(const std::string& path) {
    fd = ::open(path.c_str(), O_RDONLY);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0)
        throw std::runtime_error("cannot open " + path);
    size = std::size_t(st.st_size);
    // The length must not be zero: mmap refuses an empty file, which then ends in the throw below.
    void* p = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED)
        throw std::runtime_error("cannot map " + path);
    base = static_cast<const unsigned char*>(p);
}

// Does nothing for a mapping that was never made, such as that of a table without a memo file, and
// the reset at the end makes a second call harmless.
void FileMapping::unmap() {
    if (base)
        ::munmap(const_cast<unsigned char*>(base), size);
    if (fd >= 0)
        ::close(fd);
    base = nullptr;
    fd = -1;
}

MappedTable::MappedTable(const std::string& dbfPath) {
    dbf_.map(dbfPath);
    base_ = dbf_.base;
    records_ = le32(base_ + 4);
    header_ = base_[8] | (base_[9] << 8);
    recordLength_ = base_[10] | (base_[11] << 8);
    // Field offsets start at 1 because byte 0 of a record is its deletion mark.
    std::size_t offset = 1;
    // Descriptors of 32 bytes follow the 32-byte file header until the 0x0D that ends them, or
    // until the header length is reached.
    for (std::size_t at = 32; at + 32 <= header_ && base_[at] != 0x0D; at += 32) {
        Field f;
        f.name.assign(reinterpret_cast<const char*>(base_ + at),
                      strnlen(reinterpret_cast<const char*>(base_ + at), 11));
        f.type = char(base_[at + 11]);
        f.offset = offset;
        f.length = base_[at + 16];
        // The descriptors give only lengths, so offsets are summed in table order: a first field
        // of 30 bytes sits at 1, the next at 31.
        offset += f.length;
        fields_.push_back(std::move(f));
    }
    const std::string dbt = std::filesystem::path(dbfPath).replace_extension(".dbt").string();
    if (std::filesystem::exists(dbt)) {
        dbt_.map(dbt);
        if (dbt_.size >= 22) {
            const std::size_t bs = dbt_.base[20] | (dbt_.base[21] << 8);
            // A block size of zero in the memo header falls back to 512, as no block could be
            // located with it.
            blockSize_ = bs ? bs : 512;
        }
    }
}

MappedTable::~MappedTable() {
    dbf_.unmap();
    dbt_.unmap();
}

const MappedTable::Field& MappedTable::field(std::string_view name) const {
    for (const auto& f : fields_)
        if (f.name == name)
            return f;
    throw std::runtime_error("no field " + std::string(name));
}

// The pointer is decimal text in which anything but digits is skipped, so a blank field means
// block 0 and gives an empty view. With blocks of 512 bytes, "0000000012" leads to byte 6144.
std::string_view MappedTable::memo(const unsigned char* pointer, std::size_t length) const {
    std::uint64_t block = 0;
    for (std::size_t i = 0; i < length; ++i)
        if (pointer[i] >= '0' && pointer[i] <= '9')
            block = block * 10 + (pointer[i] - '0');
    if (block == 0 || !dbt_.base)
        return {};
    const std::uint64_t at = block * blockSize_;
    if (at + 8 > dbt_.size)
        return {};
    // The stored length counts the block's own 8-byte head: 108 means 100 bytes of text. A length
    // below 8, or one reaching past the end of the file, gives an empty view.
    const std::uint32_t n = le32(dbt_.base + at + 4);
    if (n < 8 || at + n > dbt_.size)
        return {};
    return {reinterpret_cast<const char*>(dbt_.base + at + 8), n - 8};
}

namespace {

template <FieldCompare C>
std::vector<std::uint32_t> categoryScan(const MappedTable& m, std::string_view category) {
    const auto& f = m.field("TYPEADRESS");
    const std::string pattern = paddedCategory(f, category);
    const auto* p = reinterpret_cast<const unsigned char*>(pattern.data());
    std::vector<std::uint32_t> hits;
    for (std::uint32_t i = 0; i < m.records(); ++i) {
        const unsigned char* r = m.record(i);
        // The deletion mark is tested first, so a deleted record costs one byte's look and no
        // comparison.
        if (r[0] != '*' && equalField<C>(r + f.offset, p, f.length))
            hits.push_back(i + 1);
    }
    return hits;
}

// The grid text of the category, handed to flush after each row.
template <FieldCompare C, typename Flush>
std::size_t gridText(const MappedTable& m, std::string& out, std::string_view category,
                     Flush&& flush) {
    const auto& cat = m.field("TYPEADRESS");
    const std::string pattern = paddedCategory(cat, category);
    const auto* p = reinterpret_cast<const unsigned char*>(pattern.data());
    // The columns are looked up by name once, before the loop, in the order of the header line.
    const MappedTable::Field* cols[] = {&m.field("NOMADRESS"), &m.field("PRENADRESS"),
                                        &m.field("RUEADRESS"), &m.field("CODEADRESS"),
                                        &m.field("VILLADRESS")};
    // \xE9 is the Windows-1252 e acute. The escape ends there only because n is no hex digit; a
    // letter from a to f would be taken into it.
    out.append("Nom\tPr\xE9nom\tAdresse\tCode\tVille\r\n");
    std::size_t rows = 0;
    for (std::uint32_t i = 0; i < m.records(); ++i) {
        const unsigned char* r = m.record(i);
        if (r[0] == '*' || !equalField<C>(r + cat.offset, p, cat.length))
            continue;
        for (std::size_t c = 0; c < std::size(cols); ++c) {
            const unsigned char* v = r + cols[c]->offset;
            if (c)
                out.push_back('\t');
            out.append(reinterpret_cast<const char*>(v), trimmedLength(v, cols[c]->length));
        }
        out.append("\r\n", 2);
        // Called between rows, so flush may empty the buffer without splitting a row.
        flush();
        ++rows;
    }
    return rows;
}

} // namespace

std::vector<std::uint32_t> floorCategoryScan(const MappedTable& m, FieldCompare compare,
                                             std::string_view category) {
    return compare == FieldCompare::Memcmp ? categoryScan<FieldCompare::Memcmp>(m, category)
                                           : categoryScan<FieldCompare::Words>(m, category);
}

std::size_t floorGridText(const MappedTable& m, std::string& out, FieldCompare compare,
                          std::string_view category) {
    out.clear();
    // With a flush that does nothing, the whole text stays in out.
    const auto none = [] {};
    return compare == FieldCompare::Memcmp ? gridText<FieldCompare::Memcmp>(m, out, category, none)
                                           : gridText<FieldCompare::Words>(m, out, category, none);
}

std::size_t floorGridTextFile(const MappedTable& m, const std::string& file, FieldCompare compare,
                              std::string_view category) {
    BlockFile txt(file);
    const auto flush = [&] { txt.flushIfFull(); };
    if (compare == FieldCompare::Memcmp)
        gridText<FieldCompare::Memcmp>(m, txt.buffer(), category, flush);
    else
        gridText<FieldCompare::Words>(m, txt.buffer(), category, flush);
    return txt.commit();
}

namespace {

// The entity of each byte the page escapes, empty for the others.
constexpr std::array<std::string_view, 256> htmlEntities = [] {
    // An empty entry means the byte goes out unchanged.
    std::array<std::string_view, 256> t{};
    t['&'] = "&amp;";
    t['<'] = "&lt;";
    t['>'] = "&gt;";
    t['"'] = "&quot;";
    return t;
}();

// Copies the stretches between escaped bytes whole. For A<B&C it appends A, the entity, B, the
// entity, and the tail C after the loop.
void appendEscaped(std::string& out, const char* v, std::size_t n) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // The cast matters where char is signed: an accented byte such as 0xE9 would otherwise be
        // a negative index.
        const std::string_view e = htmlEntities[static_cast<unsigned char>(v[i])];
        if (e.empty())
            continue;
        out.append(v + start, i - start);
        out.append(e);
        start = i + 1;
    }
    out.append(v + start, n - start);
}

template <FieldCompare C>
std::size_t htmlPage(const MappedTable& m, const std::string& file, const HtmlPageLook& look,
                     std::string_view category) {
    const auto& cat = m.field("TYPEADRESS");
    const std::string pattern = paddedCategory(cat, category);
    const auto* p = reinterpret_cast<const unsigned char*>(pattern.data());
    // Built once, as it is the same for every cell of the page.
    const std::string cellStart =
        "<td><font size=\"" + look.size + "\" face=\"" + look.face + "\">";
    BlockFile page(file);
    std::string& out = page.buffer();
    out += "<HTML>\r\n<BODY bgcolor=\"" + look.pageColor + "\">\r\n<p><font size=\"5\">" +
           look.title + "</font></p>\r\n<table border=\"1\" bgcolor=\"" + look.tableColor +
           "\">\r\n";
    const auto& fields = m.fields();
    for (std::uint32_t i = 0; i < m.records(); ++i) {
        const unsigned char* r = m.record(i);
        if (r[0] == '*' || !equalField<C>(r + cat.offset, p, cat.length))
            continue;
        out.append("<tr>\r\n");
        for (const auto& f : fields) {
            out.append(cellStart);
            const unsigned char* v = r + f.offset;
            const char* text;
            std::size_t n;
            if (isMemo(f.type)) {
                const std::string_view memo = m.memo(v, f.length);
                text = memo.data();
                n = memo.size();
            } else {
                text = reinterpret_cast<const char*>(v);
                n = trimmedLength(v, f.length);
            }
            // An empty cell gets a non-breaking space. This also takes care of an empty memo,
            // whose view may hold a null pointer.
            if (n == 0)
                out.append("&nbsp;");
            else
                appendEscaped(out, text, n);
            out.append("</font></td>\r\n");
        }
        out.append("</tr>\r\n");
        page.flushIfFull();
    }
    out.append("</table>\r\n</HTML>\r\n");
    return page.commit();
}

} // namespace

std::size_t floorHtmlPage(const MappedTable& m, const std::string& file, FieldCompare compare,
                          const HtmlPageLook& look, std::string_view category) {
    return compare == FieldCompare::Memcmp ? htmlPage<FieldCompare::Memcmp>(m, file, look, category)
                                           : htmlPage<FieldCompare::Words>(m, file, look, category);
}

} // namespace vorandel::bench
