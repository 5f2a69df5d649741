#pragma once

// One field's values per record, interned as small ids, so that a filter on a field already
// seen is a scan of a compact vector instead of a scan of the table file.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vorandel::dbase {

class ColumnCache {
public:
    static constexpr std::uint32_t kNoId = 0xFFFFFFFF;

    void clear();
    std::uint32_t intern(std::string_view trimmedBytes);
    std::uint32_t find(std::string_view trimmedBytes) const; // kNoId when no record has it
    void set(std::uint32_t recno, std::string_view trimmedBytes);
    void append(std::string_view trimmedBytes) { ids_.push_back(intern(trimmedBytes)); }
    void push(std::uint32_t id) { ids_.push_back(id); }
    std::uint32_t idOf(std::uint32_t recno) const { return ids_[recno - 1]; }
    const std::uint32_t* ids() const { return ids_.data(); } // ids()[recno - 1]
    std::size_t size() const { return ids_.size(); }
    std::size_t distinctValues() const { return ids_of_.size(); } // ids are 0 .. this - 1
    void reserve(std::size_t n) { ids_.reserve(n); }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept {
            return std::hash<std::string_view>{}(s);
        }
    };
    std::unordered_map<std::string, std::uint32_t, Hash, std::equal_to<>> ids_of_;
    std::vector<std::uint32_t> ids_;
};

} // namespace vorandel::dbase
