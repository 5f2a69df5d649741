#pragma once

// Checks a table's three files against each other, reading the bytes itself (not through the
// engine), so that it can judge what the engine wrote.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vorandel::admin {

struct CheckResult {
    std::vector<std::string> problems; // French, one sentence each; empty when consistent
    std::vector<std::string> notes;    // facts worth showing that are no fault
    std::uint32_t records = 0;         // header count
    std::uint32_t deleted = 0;
    std::uint64_t indexKeys = 0;
    bool consistent() const { return problems.empty(); }
};

// Byte comparison in the index order of a language driver: negative, zero or positive.
using KeyCompare = std::function<int(const unsigned char* a, const unsigned char* b, int len)>;

// Returns the comparison the index of a table with this language driver must follow, or an
// empty function when the order of that driver is not known (the order is then not checked).
KeyCompare keyCompareFor(std::uint8_t ldid);

// dbfPath: the table file; its memo file and index are found beside it in any case.
CheckResult checkTable(const std::string& dbfPath, const std::string& tag = "NOMADRESS");

// The companion of a table file with another extension ("dbt", "mdx"), in whatever case it has
// on disk; empty when there is none.
std::string companionFile(const std::string& dbfPath, const std::string& extension);

} // namespace vorandel::admin
