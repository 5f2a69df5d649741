#pragma once

// Writes a new Paradox table with pxlib: the build's cities table, and the tests' small tables.
// Text comes in as UTF-8 and is stored in Windows-1252 (code page 1252 in the header); a value
// the code page cannot hold, or one longer than its field, is refused.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vorandel::cities {

struct ParadoxFieldSpec {
    enum class Type { Alpha, Long };
    std::string name;
    Type type = Type::Alpha;
    int length = 0; // bytes; Long fields are always 4
};

class ParadoxWriter {
public:
    // Creates (or replaces) the file. The header's table name is tableName, or the file's own
    // name when empty. Throws std::runtime_error with an English text: this runs in the build
    // and in tests, never before the user.
    ParadoxWriter(const std::string& path, std::vector<ParadoxFieldSpec> fields,
                  const std::string& tableName = {});
    ~ParadoxWriter();
    ParadoxWriter(const ParadoxWriter&) = delete;
    ParadoxWriter& operator=(const ParadoxWriter&) = delete;

    // One value per field, in field order; Long values as decimal text.
    void addRecord(const std::vector<std::string_view>& values);
    // Writes the header and closes the file.
    void finish();

private:
    struct Doc;
    std::unique_ptr<Doc> doc_;
    std::vector<ParadoxFieldSpec> fields_;
    std::string path_;
};

} // namespace vorandel::cities
