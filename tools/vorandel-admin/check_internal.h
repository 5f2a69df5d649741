#pragma once

// What the table-file pass of the check hands to the index pass.

#include "table_check.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace vorandel::admin::detail {

struct FieldInfo {
    std::string name;
    char type = 'C';
    int offset = 0; // in the record, after the deletion mark
    int length = 0;
};

struct TableImage {
    std::uint8_t version = 0;
    std::uint8_t flags = 0; // header byte 28
    std::uint8_t ldid = 0;
    std::uint32_t records = 0;
    std::vector<FieldInfo> fields;
    std::vector<char> deletedMark;   // per record
    int keyField = -1;               // field of the checked tag, once known
    std::vector<unsigned char> keys; // records × key field length, the raw field bytes
};

// Collects problems, keeping at most a few messages of each kind so that a broken million-card
// file still gives a readable report.
class ProblemList {
public:
    explicit ProblemList(CheckResult& r) : r_(r) {}
    void add(const std::string& kind, const std::string& text);
    void finish(); // adds "… et N autres" lines
private:
    CheckResult& r_;
    std::vector<std::pair<std::string, std::uint64_t>> counts_;
};

std::uint16_t le16(const unsigned char* p);
std::uint32_t le32(const unsigned char* p);

// Reads `len` bytes at `offset`; false when the file is shorter.
bool readAt(std::ifstream& f, std::uint64_t offset, void* out, std::size_t len);

void checkIndex(const std::string& mdxPath, const std::string& tag, TableImage& table,
                ProblemList& problems, CheckResult& result);

} // namespace vorandel::admin::detail
