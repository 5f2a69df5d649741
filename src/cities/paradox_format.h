#pragma once

// The layout of a Paradox data table (.db), read from its header and its block chain and checked
// whole before any record is read: the header's sizes and kinds, the field descriptors (types
// and lengths as Paradox defines them), the field names inside the header, and the chain of
// data blocks from the first one, walked once with every block inside the file and none twice.
// A file that fails any check, or that is encrypted, is "Unsupported file format". Nothing
// here allocates more than the header and one entry per block of the file.
//
// Standard C++ only: the caller reads the bytes.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vorandel::reference::paradox {

// Field types, as the descriptors write them.
enum FieldType : int {
    Alpha = 0x01,
    Date = 0x02,
    Short = 0x03,
    Long = 0x04,
    Currency = 0x05,
    Number = 0x06,
    Logical = 0x09,
    Memo = 0x0C,
    Blob = 0x0D,
    FormattedMemo = 0x0E,
    Ole = 0x0F,
    Graphic = 0x10,
    Time = 0x14,
    Timestamp = 0x15,
    AutoIncrement = 0x16,
    Bcd = 0x17,
    Bytes = 0x18,
};

// Five times the 35 684 communes of the delivered table. The grid's header and the card dialogs'
// town index keep some bytes per record (the index about 300), so a count the blocks of a small
// file can still hold (one-byte records) would cost far more memory than the file: refused.
inline constexpr std::int64_t maxRecords = 200'000;

struct Field {
    std::string name; // bytes as stored (the table's code page)
    int type = 0;
    int offset = 0; // in the record
    int length = 0;
};

// The records of one data block, in chain order; blocks without records are left out.
struct Span {
    std::int64_t offset = 0; // of the block's first record in the file
    int firstRecord = 0;     // number of that record in the table
    int records = 0;
};

struct Layout {
    int recordSize = 0;
    int codePage = 0; // the header's DOS code page; 0 when the version has none
    int recordCount = 0;
    std::vector<Field> fields;
    std::vector<Span> spans;
};

// Reads size bytes at offset into out; throws when it cannot (the file could not be read).
using ReadAt = std::function<void(std::int64_t offset, std::size_t size, char* out)>;

// Throws vorandel::Error "Unsupported file format" for a file that is no sound, unencrypted
// Paradox data table; lets what read throws through.
Layout readLayout(std::int64_t fileSize, const ReadAt& read);

} // namespace vorandel::reference::paradox
