#pragma once

// The floors every benchmark sets its figures against: plain loops over the mapped table file,
// written as tight as such a loop can be, in one place so that each benchmark divides by the
// same thing.
//
//   (a)  the category field of every record compared with one category, matches collected;
//   (b)  the five grid columns of the live cards of one category as TAB / CR LF text (the
//        grid text's header line first), raw Windows-1252 bytes, trailing blanks trimmed;
//   txt  the same text written to a file as the .txt export writes its own (blocks to a
//        temporary file, then sync, then rename);
//   html the HTML page of those cards, every field, with the bytes of the export and its
//        escaping done by one table look-up per byte, written to a file the same way.
//
// Each floor that compares the category takes the way to compare (floor_bytes.h): the
// benchmarks time both and divide by the faster.
//
// Before a timed phase a benchmark puts the table files into one page-cache state with
// settleTableFiles(): evicted, then read once. A copy just made, or a file just written, scans
// several times slower than the same file in that state.

#include "floor_bytes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorandel::bench {

// Evicts the file from the page cache (posix_fadvise DONTNEED, after fdatasync so that dirty
// pages can go), then reads it once. Pages mapped by a live mapping stay where they are.
void settlePageCache(const std::string& path);
// The table, its memo file and its index (those that exist).
void settleTableFiles(const std::string& dbfPath);

std::uint16_t le16(const unsigned char* p);
std::uint32_t le32(const unsigned char* p);

// A file mapped read-only, by the benchmarks' own code rather than the engine's.
struct FileMapping {
    int fd = -1;
    std::size_t size = 0;
    const unsigned char* base = nullptr;
    void map(const std::string& path); // throws when the file cannot be opened or mapped
    void unmap();
};

// The table file (and its memo file, when there is one) mapped read-only. A fresh object maps
// afresh: the page tables of the mapping are built by the first scan, as in the engine's open.
class MappedTable {
public:
    explicit MappedTable(const std::string& dbfPath);
    ~MappedTable();
    MappedTable(const MappedTable&) = delete;
    MappedTable& operator=(const MappedTable&) = delete;

    struct Field {
        std::string name;
        char type = 'C';
        std::size_t offset = 0;
        std::size_t length = 0;
    };
    const std::vector<Field>& fields() const { return fields_; }
    const Field& field(std::string_view name) const; // throws when the table lacks it
    std::uint32_t records() const { return records_; }
    unsigned char languageDriver() const { return base_[29]; }
    const unsigned char* record(std::uint32_t i) const { // 0-based
        return base_ + header_ + std::size_t(i) * recordLength_;
    }
    // The bytes of a memo block (dBase IV block with its length), empty for block 0.
    std::string_view memo(const unsigned char* pointer, std::size_t length) const;

private:
    FileMapping dbf_, dbt_;
    const unsigned char* base_ = nullptr;
    std::uint32_t records_ = 0;
    std::size_t header_ = 0, recordLength_ = 0, blockSize_ = 512;
    std::vector<Field> fields_;
};

// Floor (a): the record numbers (1-based) of the live records of the category.
std::vector<std::uint32_t> floorCategoryScan(const MappedTable& m, FieldCompare compare,
                                             std::string_view category = "Patients");

// Floor (b): the grid text of the category into out (cleared first); its row count.
std::size_t floorGridText(const MappedTable& m, std::string& out, FieldCompare compare,
                          std::string_view category = "Patients");

// The .txt floor: the same text to file, through a temporary file beside it, synced, then
// renamed. Returns the bytes written.
std::size_t floorGridTextFile(const MappedTable& m, const std::string& file, FieldCompare compare,
                              std::string_view category = "Patients");

// The HTML floor: the page of the category (title, colours, size attribute and face as the
// export writes them) to file, through a temporary file beside it, synced, then renamed.
// Returns the bytes written.
struct HtmlPageLook {
    std::string title = "Liste des patients";
    std::string pageColor = "#FFFFFF";
    std::string tableColor = "#FFFFFF";
    std::string size = "2";
    std::string face = "System";
};
std::size_t floorHtmlPage(const MappedTable& m, const std::string& file, FieldCompare compare,
                          const HtmlPageLook& look = {}, std::string_view category = "Patients");

// A floor timed both ways of comparing, run for run in turn; its figure is the faster median.
struct FasterFloor {
    double ms = 0;
    FieldCompare compare = FieldCompare::Memcmp;
    double memcmpMs = 0, wordsMs = 0;
    // "memcmp 6.1 ms, 8-byte words 9.8 ms: memcmp"
    std::string choice() const;
};

double medianMs(std::vector<double> v);

// once(compare) makes one timed run and returns its milliseconds.
template <typename Once> FasterFloor fasterFloor(int runs, Once&& once) {
    std::vector<double> m, w;
    for (int i = 0; i < runs; ++i) {
        m.push_back(once(FieldCompare::Memcmp));
        w.push_back(once(FieldCompare::Words));
    }
    FasterFloor f;
    f.memcmpMs = medianMs(m);
    f.wordsMs = medianMs(w);
    f.compare = f.memcmpMs <= f.wordsMs ? FieldCompare::Memcmp : FieldCompare::Words;
    f.ms = std::min(f.memcmpMs, f.wordsMs);
    return f;
}

} // namespace vorandel::bench
