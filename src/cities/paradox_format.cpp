#include "cities/paradox_format.h"

#include "base/error.h"

#include <algorithm>
#include <string_view>

namespace vorandel::reference::paradox {

namespace {

[[noreturn]] void unsupported() {
    throw Error("Unsupported file format");
}

unsigned u8(std::string_view h, std::size_t at) {
    return std::uint8_t(h[at]);
}

unsigned u16(std::string_view h, std::size_t at) {
    return u8(h, at) | u8(h, at + 1) << 8;
}

std::uint32_t u32(std::string_view h, std::size_t at) {
    return u16(h, at) | std::uint32_t(u16(h, at + 2)) << 16;
}

// Header offsets of the fields read here.
constexpr std::size_t commonHeaderSize = 0x58;
constexpr std::size_t dataHeaderEnd = 0x78; // the extension of versions 4.0 and later
constexpr std::size_t blockHeaderSize = 6;
constexpr std::uint32_t keyElsewhere = 0xFF00FF00;

bool isBlockSize(unsigned kb) {
    return kb == 1 || kb == 2 || kb == 3 || kb == 4 || kb == 8 || kb == 16 || kb == 32;
}

// The length a field of this descriptor takes in the record, or 0 when Paradox defines no
// such field.
int fieldLength(unsigned type, unsigned size) {
    switch (type) {
    case Alpha:
    case Bytes:
        return size >= 1 ? int(size) : 0;
    case Date:
    case Long:
    case Time:
    case AutoIncrement:
        return size == 4 ? 4 : 0;
    case Short:
        return size == 2 ? 2 : 0;
    case Currency:
    case Number:
    case Timestamp:
        return size == 8 ? 8 : 0;
    case Logical:
        return size == 1 ? 1 : 0;
    case Memo:
    case Blob:
    case FormattedMemo:
    case Ole:
    case Graphic:
        // Up to 240 bytes kept in the table, then the 10-byte reference into the .mb file.
        return size >= 10 && size <= 250 ? int(size) : 0;
    case Bcd:
        // The size byte holds the digits after the point; the field is always 17 bytes.
        return size <= 32 ? 17 : 0;
    default:
        return 0;
    }
}

struct Header {
    unsigned recordSize, headerSize, blockSize, fileBlocks, firstBlock, fieldCount;
    std::uint32_t recordCount;
    unsigned version;
    bool extended;
    int codePage;
};

Header readHeader(std::string_view h, std::int64_t fileSize) {
    Header r{};
    r.recordSize = u16(h, 0x00);
    r.headerSize = u16(h, 0x02);
    const unsigned fileType = u8(h, 0x04);
    const unsigned blockKb = u8(h, 0x05);
    r.recordCount = u32(h, 0x06);
    r.fileBlocks = u16(h, 0x0C);
    r.firstBlock = u16(h, 0x0E);
    r.fieldCount = u16(h, 0x21);
    r.version = u8(h, 0x39);
    // 0: indexed table, 2: table without primary key; the other kinds are index files.
    if ((fileType != 0 && fileType != 2) || !isBlockSize(blockKb) || r.version < 3 ||
        r.version > 12 || r.recordSize == 0 || r.fieldCount == 0 || r.fieldCount > 255 ||
        r.headerSize > fileSize)
        unsupported();
    r.blockSize = blockKb * 1024;
    r.extended = r.version >= 5;
    if (r.recordSize + blockHeaderSize > r.blockSize)
        unsupported();
    if (r.headerSize < (r.extended ? dataHeaderEnd : commonHeaderSize))
        unsupported();
    std::uint32_t key = u32(h, 0x25);
    if (key == keyElsewhere)
        key = r.extended ? u32(h, 0x5C) : 0;
    if (key != 0)
        unsupported(); // encrypted: we hold no password
    r.codePage = r.extended ? int(u16(h, 0x6A)) : 0;
    // Every block the header counts lies inside the file.
    if (std::int64_t(r.headerSize) + std::int64_t(r.fileBlocks) * r.blockSize > fileSize)
        unsupported();
    return r;
}

std::vector<Field> readFields(std::string_view h, const Header& head) {
    std::size_t at = head.extended ? dataHeaderEnd : commonHeaderSize;
    const auto need = [&](std::size_t n) {
        if (at + n > h.size())
            unsupported();
    };
    std::vector<Field> fields(head.fieldCount);
    int offset = 0;
    need(2 * std::size_t(head.fieldCount));
    for (Field& f : fields) {
        f.type = int(u8(h, at));
        f.length = fieldLength(u8(h, at), u8(h, at + 1));
        if (f.length == 0)
            unsupported();
        f.offset = offset;
        offset += f.length;
        at += 2;
    }
    if (offset != int(head.recordSize))
        unsupported();
    // The table name's pointer and the field names' pointers (meaningless on disk), the table
    // name, then the field names, each ended by a NUL, all inside the header.
    const std::size_t tableNameLength = head.version == 12 ? 261 : 79;
    need(4 + 4 * std::size_t(head.fieldCount) + tableNameLength);
    at += 4 + 4 * std::size_t(head.fieldCount) + tableNameLength;
    for (Field& f : fields) {
        const std::size_t end = h.find('\0', at);
        if (end == std::string_view::npos)
            unsupported();
        f.name.assign(h.substr(at, end - at));
        at = end + 1;
    }
    return fields;
}

} // namespace

Layout readLayout(std::int64_t fileSize, const ReadAt& read) {
    if (fileSize < std::int64_t(dataHeaderEnd))
        unsupported();
    std::string start(dataHeaderEnd, '\0');
    read(0, start.size(), start.data());
    const Header head = readHeader(start, fileSize);
    std::string header(head.headerSize, '\0');
    read(0, header.size(), header.data());

    Layout layout;
    layout.recordSize = int(head.recordSize);
    layout.codePage = head.codePage;
    layout.fields = readFields(header, head);
    if (head.recordCount > std::uint32_t(maxRecords))
        unsupported();

    // The chain from the first block: each block once, each inside the file, each holding no
    // more records than fit in it.
    const int perBlock = int((head.blockSize - blockHeaderSize) / head.recordSize);
    std::vector<bool> seen(std::size_t(head.fileBlocks) + 1, false);
    std::int64_t records = 0;
    for (unsigned block = head.fileBlocks > 0 ? head.firstBlock : 0; block != 0;) {
        if (block > head.fileBlocks || seen[block])
            unsupported();
        seen[block] = true;
        const std::int64_t at = head.headerSize + std::int64_t(block - 1) * head.blockSize;
        char bytes[blockHeaderSize];
        read(at, sizeof bytes, bytes);
        const std::string_view b(bytes, sizeof bytes);
        const unsigned next = u16(b, 0);
        // The offset of the block's last record; negative in a block without records.
        const int lastOffset = std::int16_t(u16(b, 4));
        int count = 0;
        if (lastOffset >= 0) {
            if (lastOffset % layout.recordSize != 0)
                unsupported();
            count = lastOffset / layout.recordSize + 1;
            if (count > perBlock)
                unsupported();
        }
        if (count > 0 && records < head.recordCount)
            layout.spans.push_back(
                {at + std::int64_t(blockHeaderSize), int(records),
                 int(std::min<std::int64_t>(count, head.recordCount - records))});
        records += count;
        block = next;
    }
    // The header may count fewer records than the blocks hold (the first ones are the table's),
    // never more.
    if (records < head.recordCount)
        unsupported();
    layout.recordCount = int(head.recordCount);
    return layout;
}

} // namespace vorandel::reference::paradox
