/*
 * Turns one fuzz input into table files on disk and drives the engine over them. runOne cuts the
 * input into its parts, opens the table, tries a raw filter text, then has exercise read, filter,
 * insert, edit and delete before a second Table opens the result. Engine errors are swallowed at
 * the step that raised them, so the later steps still run where they can.
 */
#include "fuzz_table.h"

#include "dbase/table.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

namespace vorandel::dbase::fuzz {

namespace {

namespace fs = std::filesystem;

// The top byte is widened to unsigned before its shift, since a value of 0x80 or more would not
// fit in an int.
std::uint32_t le32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void writeFile(const fs::path& p, std::string_view bytes) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// One folder per process, removed at exit.
struct WorkDir {
    fs::path path;
    WorkDir() {
        std::random_device rd;
        path = fs::temp_directory_path() / ("vorandel-fuzz-" + std::to_string(rd()));
        fs::create_directories(path);
    }
    ~WorkDir() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

void walk(Table& t) {
    const auto& fields = t.fields();
    const std::size_t n = t.visibleCount();
    for (std::size_t row = 0; row < n && row < 64; ++row)
        for (std::size_t f = 0; f < fields.size(); ++f) {
            // Caught per cell, so that one unreadable value does not hide the others.
            try {
                (void)t.valueAt(row, static_cast<int>(f));
            } catch (const Error&) {
            }
        }
    t.first();
    while (!t.eof())
        t.next();
    t.last();
    t.moveBy(-3);
}

void exercise(Table& t) {
    walk(t);
    // A filter on the first character field with the current value.
    const auto& fields = t.fields();
    for (std::size_t f = 0; f < fields.size(); ++f) {
        if (fields[f].type != FieldType::Character)
            continue;
        // Stays empty when the value cannot be read; the filter is then set on an empty value.
        std::string v;
        try {
            v = t.value(static_cast<int>(f));
        } catch (const Error&) {
        }
        t.setFilter(filterExpression(fields[f].name, v));
        t.setFiltered(true);
        walk(t);
        t.setFiltered(false);
        break;
    }
    // Writes into a table that was understood must keep it readable.
    t.insert();
    for (std::size_t f = 0; f < fields.size(); ++f) {
        // A field that refuses its value is left alone and the insert goes on to the next one.
        try {
            if (fields[f].type == FieldType::Character)
                t.setValue(static_cast<int>(f), "Fuzz é");
            else if (fields[f].type == FieldType::Memo)
                t.setValue(static_cast<int>(f), std::string(700, 'm'));
            else if (fields[f].type == FieldType::Binary)
                t.setBytes(static_cast<int>(f), std::string("\x1A\x1A\0\xFF", 4));
        } catch (const Error&) {
        }
    }
    t.post();
    if (!t.isEmpty()) {
        t.first();
        t.edit();
        for (std::size_t f = 0; f < fields.size(); ++f)
            if (fields[f].type == FieldType::Memo)
                t.setValue(static_cast<int>(f), "court");
        t.post();
        t.deleteCurrent();
    }
    t.refresh();
    walk(t);
}

// The parser and the filter on whatever text the input ends with.
void filterFromBytes(Table& t, std::string_view tail) {
    try {
        t.setFilter(std::string(tail));
        t.setFiltered(true);
        walk(t);
    } catch (const Error&) {
    }
}

} // namespace

void runOne(const std::uint8_t* data, std::size_t size) {
    // Static, so the folder is made on the first call, shared by the later ones and removed at
    // exit.
    static const WorkDir work;
    const fs::path& dir = work.path;
    std::string_view in(reinterpret_cast<const char*>(data), size);
    std::size_t dbfLen = 0, dbtLen = 0;
    if (in.size() >= 8) {
        dbfLen = le32(data);
        dbtLen = le32(data + 4);
        in.remove_prefix(8);
    }
    // For a 20-byte input claiming a 100-byte .dbf, the 12 bytes after the lengths all go to it
    // and the other two parts are empty.
    dbfLen = std::min(dbfLen, in.size());
    const std::string_view dbf = in.substr(0, dbfLen);
    in.remove_prefix(dbfLen);
    dbtLen = std::min(dbtLen, in.size());
    const std::string_view dbt = in.substr(0, dbtLen);
    in.remove_prefix(dbtLen);
    const std::string_view mdx = in;

    // Files left by the previous input would otherwise be opened together with this one's table.
    for (const char* name : {"t.dbf", "t.dbt", "t.mdx", "t.mdx.tmp"})
        fs::remove(dir / name);
    writeFile(dir / "t.dbf", dbf);
    if (!dbt.empty())
        writeFile(dir / "t.dbt", dbt);
    if (!mdx.empty())
        writeFile(dir / "t.mdx", mdx);

    Table t;
    try {
        t.open((dir / "t.dbf").string(), "NOMADRESS");
    } catch (const Error&) {
        return;
    }
    filterFromBytes(t, mdx.substr(mdx.size() > 40 ? mdx.size() - 40 : 0));
    try {
        exercise(t);
        if (size % 2 == 1)
            t.emptyTable();
    } catch (const Error&) {
    }
    // Whatever we wrote must open again (or fail cleanly).
    Table again;
    // The first Table is still in scope here, so the second open takes place beside it.
    try {
        again.open((dir / "t.dbf").string(), "NOMADRESS");
        walk(again);
    } catch (const Error&) {
    }
}

} // namespace vorandel::dbase::fuzz
