#pragma once

// A dBase IV table with its memo file (.dbt) and production index (.mdx), browsed in the order
// of one index tag and narrowed by one filter expression of the form FIELD ='value'.
// Plain C++: text crosses this interface as UTF-8; the files hold the table's code page.

#include "base/error.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorandel::dbase {

enum class FieldType { Character, Numeric, Float, Date, Logical, Memo, Binary, General };

struct FieldDef {
    std::string name; // upper case, at most 10 characters
    FieldType type = FieldType::Character;
    int length = 0; // bytes in the record (10 for memo, binary and general fields)
    int decimals = 0;
    bool operator==(const FieldDef&) const = default;
};

enum class TableState { Browse, Insert, Edit };

// ReadOnly: nothing is written, not even the repairs a writable open makes (a torn record cut,
// the memo file's next free block raised, the index rebuilt); the order then comes from memory
// when the index cannot be trusted.
enum class Access { ReadWrite, ReadOnly };

// Builds FIELD ='value' with every quote of the value doubled, so the value always stays data.
std::string filterExpression(std::string_view field, std::string_view value);

class Table {
    struct Impl;

public:
    Table();
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // Creates the three files (table, memo file, index with the tag on indexField); fails when the
    // table file exists. Language driver 0x58 (Windows-1252, Western European collation).
    static void create(const std::string& dbfPath, const std::vector<FieldDef>& fields,
                       const std::string& indexField, std::uint8_t ldid = 0x58);

    // Opens an existing table; the memo file and index are found beside it (any case of their
    // extension). Rebuilds a missing or inconsistent index. Current record: the first visible one.
    // A table whose files cannot all be written (a read-only copy or medium, a read-only memo
    // file or index beside it) is opened read-only, and openNote() says why. So is one whose
    // memo file or index is a symbolic link that leads out of the table's folder (or nowhere),
    // or to a file inside it that is not this table's: nothing is written through such a link.
    // listField: the field the first list will be filtered on, if known; its values are read
    // while the index is checked, so that the first filter finds them read.
    void open(const std::string& dbfPath, const std::string& indexTag,
              Access access = Access::ReadWrite, const std::string& listField = {});
    // Rebuilds the index of a closed table from its records: written beside it, then renamed
    // over the old one, and marked in the table header. Refused while another instance has the
    // table open (it would keep writing to the replaced file). An existing index is written
    // into in place only when it is an index of this table (else the new one is renamed over
    // a plain file), and through a link only to one inside the table's folder (else refused).
    static void reindex(const std::string& dbfPath, const std::string& indexTag);

    void close(); // posts nothing: the caller ends a pending insert or edit first
    bool isOpen() const;
    const std::string& path() const;
    // The companions as found beside the table (empty when the table has none).
    std::string memoPath() const;
    std::string indexPath() const;

    bool isReadOnly() const;
    // Throws StaleTableError when another program has cut the table file short since it was
    // read: what the list holds may no longer be in the file.
    void checkNotCutShort() const;
    // Why a table asked for read and write was opened read-only (French); empty otherwise.
    const std::string& openNote() const;

    const std::vector<FieldDef>& fields() const;
    int fieldIndex(std::string_view name) const; // -1 when unknown (case-insensitive)
    std::uint8_t languageDriver() const;
    std::uint32_t physicalRecordCount() const; // deleted records included

    // Filter: one expression FIELD ='value'. Setting parses it at once (error on a malformed
    // expression or an unknown field); while filtering is on it takes effect at once.
    void setFilter(const std::string& expression);
    const std::string& filter() const;
    void setFiltered(bool on);
    bool filtered() const;

    // The visible list: live records passing the filter, in index order.
    std::size_t visibleCount() const;
    std::uint32_t recordAt(std::size_t row) const; // 1-based record number
    // The record numbers of the visible list, in order; valid until the next call that changes
    // the table, its filter or its order.
    std::span<const std::uint32_t> visibleRecords() const;
    std::optional<std::size_t> currentRow() const; // nullopt when the view is empty
    std::uint32_t currentRecord() const;           // 0 when none (or a new record)
    bool isEmpty() const;

    void first();
    void prior();
    void next();
    void last();
    void moveBy(long n);
    void moveToRow(std::size_t row);
    bool eof() const; // true after next() at the last row, and whenever the view is empty
    bool bof() const;

    TableState state() const;
    void insert(); // a blank record in insert mode (not yet in the file)
    void edit();   // edit mode on the current record; on an empty view: insert()
    // Writes memo blocks, then the record, then the header, then the index. Like every write
    // (delete, empty), refused before writing anything when one of the open files no longer
    // stands at its name (another program renamed a file over it, or removed it): refresh.
    void post();
    void cancel();         // drops the pending insert or edit
    bool modified() const; // the pending record differs from what the file holds
    void deleteCurrent();  // deletion mark; error on an empty view
    // Ends a pending insert/edit (written if modified), then opens afresh the files that now
    // stand at the table's names, as open() does, keeping the filter. The old files stay in
    // use when that fails (the table gone, or replaced by one of other fields); a changed
    // pending record is refused, and kept, when the files were replaced.
    void refresh();
    void emptyTable(); // zero records, index emptied, memo file untouched

    // Field values of the current record (the pending one in insert/edit mode). Character fields
    // come back without trailing blanks; memo fields as their text; binary fields as raw bytes.
    std::string value(int field) const;
    std::string value(std::string_view field) const;
    // Only in insert or edit mode. Errors: too long for the field, a character the table's code
    // page cannot hold.
    void setValue(int field, std::string_view utf8);
    void setValue(std::string_view field, std::string_view utf8);
    void setBytes(int field, std::string_view bytes); // binary field, kept exactly

    // A field of the visible row without moving the current record (grids, exports).
    std::string valueAt(std::size_t row, int field) const;

    // Each value read outside a scope checks that the table file still holds its record (cut
    // short by another program, the mapping past its end would kill the process). Inside a
    // scope the file's size is asked once, at its start, and the memo file's too: for long walks
    // (a dump), a scope per block of records, so that a file cut short meanwhile is still found
    // at the next block. Nothing may be written while a scope lives.
    class ReadScope {
    public:
        explicit ReadScope(const Table& table);
        ~ReadScope();
        ReadScope(const ReadScope&) = delete;
        ReadScope& operator=(const ReadScope&) = delete;

    private:
        Impl& d_;
    };

    // Bulk reading for the grids and the exports: the given fields of the visible rows
    // [firstRow, firstRow + rows), row after row, appended to out as Windows-1252 bytes (the
    // text valueAt gives, in Windows-1252, '?' for a character it lacks; binary and general
    // fields as their bytes), and the end offset in out of each cell pushed onto ends. The
    // file is checked once for the whole block (cut short by another program: the error
    // valueAt gives), and the memo file's size asked once.
    void appendCellsCp1252(std::size_t firstRow, std::size_t rows, const std::vector<int>& fields,
                           std::string& out, std::vector<std::size_t>& ends) const;

    // True when the text can be stored in a character field of this table (code page check).
    bool canEncode(std::string_view utf8) const;

    // Live records whose index key takes, at each position i, one of the raw bytes of
    // allowed[i] (code-page bytes; past the end of allowed, a blank), in index order, whatever
    // the filter. The index order is walked down one key position at a time, so the cost follows
    // the number of matching key prefixes, not the number of records. Empty without an index tag.
    std::vector<std::uint32_t> recordsWithKey(const std::vector<std::string>& allowed) const;
    // A field of a record given by its number (1-based), as the file holds it, without moving.
    std::string valueOfRecord(std::uint32_t recno, int field) const;
    // The bytes of these fields of records [first, first + count) as the file holds them (code
    // page, blanks kept) and their deletion marks, handed to visit one record at a time, for
    // look-ups of the layers above; the file checked once. Nothing may be written meanwhile.
    using RecordVisitor =
        std::function<void(std::uint32_t recno, bool deleted, const std::string_view* values)>;
    void visitRecords(std::uint32_t first, std::uint32_t count, const std::vector<int>& fields,
                      const RecordVisitor& visit) const;

private:
    std::unique_ptr<Impl> d;
};

} // namespace vorandel::dbase
