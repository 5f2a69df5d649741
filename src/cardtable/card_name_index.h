#pragma once

// The cards by surname, first name and the numbers of the birth date, folded as people type
// them, for the duplicate check: a look-up whose cost does not grow with the cards of a common
// surname. Built from the record bytes at the first look-up. The card table tells it each record
// it writes (read again at the next look-up) and drops it at every open, refresh and emptying;
// cards added since the last look-up are read then. What it finds is checked against the bytes
// in the file, so a card another program changed in place is never found by its old values,
// and is found by its new ones after a refresh.

#include <QString>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorandel {

namespace dbase {
class Table;
}

class CardNameIndex {
public:
    // The field numbers of the surname, the first name and the birth date in the table.
    CardNameIndex(const dbase::Table& table, int surname, int firstName, int birth);

    // The record may hold other values (or be marked deleted) at the next look-up.
    void written(std::uint32_t recno);

    // The live records whose surname (blanks at its end ignored), first name (blanks at both
    // ends ignored) fold to those typed and whose birth date holds the same numbers in the
    // same order, in record order.
    std::vector<std::uint32_t> find(const QString& surname, const QString& firstName,
                                    const QString& birth);

private:
    // One record's three values folded, and the numbers of its birth date ("12,3,1950").
    struct Folded {
        std::u16string surname, firstName, birthNumbers;
        std::u16string birth;    // the birth date folded, on the way to its numbers
        bool searchable() const; // the check never matches an empty surname or first name
    };
    struct Entry {
        std::uint64_t hash;
        std::uint32_t recno;
        auto operator<=>(const Entry&) const = default;
    };

    void foldRecord(const std::string_view* values, Folded& out) const;
    static std::uint64_t hashOf(const Folded& f);
    void read(std::uint32_t first, std::uint32_t count);
    void catchUp();
    void readChanges();
    void forget(); // nothing read: built again at the next look-up

    const dbase::Table& table_;
    std::vector<int> fields_;
    std::array<std::u16string, 256> fold_; // each byte of the code page, folded
    std::array<bool, 256> blank_{};        // the byte is white space
    std::vector<std::uint64_t> hashes_;    // per record (recno - 1); 0 when not searchable
    std::vector<Entry> sorted_;            // every record read at the build
    std::vector<Entry> added_;             // records read since; stale entries left behind
    std::vector<std::uint32_t> written_;
};

} // namespace vorandel
