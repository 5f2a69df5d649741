#pragma once

// The .dbt memo file: dBase IV blocks (signature FF FF 08 00, a length that counts its own 8
// bytes, block size in the header) and dBase III text ended by 1A 1A, read both ways.

#include "dbf_header.h"
#include "file_io.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorandel::dbase {

class MemoFile {
public:
    // Writes a new, empty dBase IV memo file (512-byte blocks) to path + ".tmp" and renames it.
    static void create(const std::string& path, const std::string& dbfBaseName);

    void open(const std::string& path, MemoKind kind, bool writable);
    void close();
    bool isOpen() const { return file_.isOpen(); }
    bool writable() const { return file_.writable(); }
    const std::string& path() const { return file_.path(); }
    bool standsAtItsPath() const { return file_.standsAtItsPath(); }
    std::uint32_t blockSize() const { return blockSize_; }

    // The bytes of the memo starting at block; empty for block 0. Throws naming the file when
    // the block lies past the end or its length does not fit in the file.
    std::string read(std::uint32_t block) const;
    // The same bytes appended to out, for reading many memos in a row: the file's size is
    // asked once (knownSize, 0 until asked) and a short memo comes with one read. Anything
    // unusual (a block past that size, dBase III text) goes through read().
    void appendTo(std::uint32_t block, std::uint64_t& knownSize, std::string& out) const;

    // Stores data and returns its block (0 for empty data). Rewrites in place from oldBlock when
    // the new value fits the blocks the old one used, else appends and moves next-free on.
    std::uint32_t write(std::uint32_t oldBlock, std::string_view data);
    void sync() { file_.sync(); }
    // Under the table's write lock: blocks past the header's next free block are the remains
    // of a post cut off before the header; next-free is raised over them (nothing points at
    // them, but other programs would otherwise append over a partial block).
    void coverTail();
    // The header block's lock, which the dBase component takes before it appends a memo (and
    // so before it posts a card with one); tries for a few seconds, then throws.
    void lockHeaderBlock();
    void unlockHeaderBlock();

private:
    std::uint32_t appendBlock() const;
    std::uint32_t oldBlockCount(std::uint32_t block) const;

    File file_;
    MemoKind kind_ = MemoKind::DBase4;
    std::uint32_t blockSize_ = 512;
    std::uint32_t nextFree_ = 1;
    int headerLocks_ = 0; // the header block's lock nests
};

// Memo pointer in a record: digits right-aligned, leading blanks or zeros. nullopt when the
// 10 bytes are not a number.
std::optional<std::uint32_t> parseMemoPointer(std::string_view tenBytes);
std::string formatMemoPointer(std::uint32_t block); // 10 blanks for 0

} // namespace vorandel::dbase
