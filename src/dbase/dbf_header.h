#pragma once

// The .dbf header and field descriptors: parsing what other tools wrote (checked against the
// file size) and building the header of a new table.

#include "table.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorandel::dbase {

struct FieldLayout {
    FieldDef def;
    int offset = 0; // from the start of the record (the deletion mark is byte 0)
    char typeLetter = 'C';
};

enum class MemoKind { None, DBase3, DBase4 };

struct DbfLayout {
    std::uint8_t version = 0;
    std::uint8_t languageDriver = 0;
    std::uint8_t flags = 0;       // byte 28: bit 0 = a production index exists
    std::uint8_t transaction = 0; // byte 14: a post that changes the index is under way
    std::uint32_t headerCount = 0;
    std::uint32_t recordCount = 0; // the complete records the file size holds
    std::uint16_t headerLength = 0;
    std::uint16_t recordLength = 0;       // the stride: 1 + the field lengths, or padded
    std::uint16_t headerRecordLength = 0; // as the header says (some writers get it wrong)
    std::vector<FieldLayout> fields;
    MemoKind memoKind = MemoKind::None;
    bool hasMemoFields() const;
};

inline constexpr std::size_t kDbfPrefixSize = 32;

// bytes: at least the first headerLength bytes of the file (or the whole file when shorter).
// Throws vorandel::Error naming path for anything not understood.
inline constexpr std::uint64_t kTransactionByte = 14;
inline constexpr std::uint64_t kFlagsByte = 28;

DbfLayout parseDbfHeader(std::string_view bytes, std::uint64_t fileSize, const std::string& path);

// The header of a new, empty table (without the end-of-file mark).
std::string buildDbfHeader(const std::vector<FieldDef>& fields, std::uint8_t languageDriver,
                           bool hasIndex, const std::string& path);

// Complete records between the header and the end of a file of fileSize bytes.
std::uint32_t recordsInSize(std::uint64_t fileSize, std::uint16_t headerLength,
                            std::uint16_t recordLength);

// The 12 bytes at offset 1: date of today, record count, header and record length.
std::string headerCountBytes(std::uint32_t count, std::uint16_t headerLength,
                             std::uint16_t recordLength);

char typeLetterOf(FieldType t);

} // namespace vorandel::dbase
