/*
 * Reads single records of a Paradox table and turns their fields into text. The constructor has
 * readLayout check the file and list its spans; record() then finds the span holding a record
 * number, loads it into block_ and returns a pointer into that buffer. appendCp1252 decodes one
 * field from there, and text() converts the result to a QString. The const readers share the file
 * position and the one-span buffer, so calls from several threads need a lock around them.
 */
#include "cities/paradox_table.h"

#include "output/cp1252_text.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>

namespace vorandel::reference {

namespace {

using namespace paradox;

std::uint64_t bigEndian(const char* data, int length) {
    std::uint64_t v = 0;
    for (int i = 0; i < length; ++i)
        v = v << 8 | std::uint8_t(data[i]);
    return v;
}

// Paradox stores integers big-endian with the sign bit flipped, so that they sort as bytes.
std::int64_t integerValue(const char* data, int length) {
    const int bits = 8 * length;
    // For two bytes, 80 05 becomes 0x0005 and ends as 5, while 7F FF becomes 0xFFFF, which the
    // last line sign-extends to -1.
    const std::uint64_t stored = bigEndian(data, length) ^ (std::uint64_t(1) << (bits - 1));
    const std::uint64_t sign = std::uint64_t(1) << (bits - 1);
    return std::int64_t(stored ^ sign) - std::int64_t(sign);
}

// Doubles the same way: a positive value has its sign bit flipped, a negative one every bit.
double doubleValue(const char* data) {
    std::uint64_t v = bigEndian(data, 8);
    // A set top bit marks a non-negative value: BF F0 and six zero bytes become
    // 0x3FF0000000000000, which is 1.0. With the bit clear, 40 0F and six FF bytes invert to
    // 0xBFF0000000000000, which is -1.0.
    if (v & (std::uint64_t(1) << 63))
        v &= ~(std::uint64_t(1) << 63);
    else
        v = ~v;
    return std::bit_cast<double>(v);
}

template <typename T> void appendNumber(std::string& out, T value) {
    std::array<char, 32> buf{};
    // Without a format, to_chars gives a double its shortest text that reads back to the same
    // value, with a point in any locale; 32 characters are enough for it and for 64-bit integers.
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    out.append(buf.data(), r.ptr);
}

std::string unreadable(const QString& path, const char* reason) {
    std::string text = "Enregistrement illisible dans " + QFileInfo(path).fileName().toStdString();
    if (reason)
        text += std::string(" : ") + reason;
    return text;
}

} // namespace

ParadoxTable::ParadoxTable(const QString& path) : path_(path), file_(path) {
    if (!QFileInfo(path).isFile() || !file_.open(QIODevice::ReadOnly))
        throw CannotOpenFile();
    // A failed or short read throws CannotOpenFile, so openCitiesTable moves on to its next path,
    // whereas a format error from readLayout ends that search.
    layout_ = readLayout(file_.size(), [this](std::int64_t offset, std::size_t size, char* out) {
        if (!file_.seek(offset) || file_.read(out, qint64(size)) != qint64(size))
            throw CannotOpenFile();
    });
    names_.reserve(layout_.fields.size());
    for (const Field& f : layout_.fields)
        names_.push_back(output::decodeCp1252(f.name));
}

ParadoxTable::~ParadoxTable() = default;

int ParadoxTable::fieldIndex(const QString& name) const {
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (names_[i].compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// The returned pointer holds only until a call for a record of another span refills block_.
const char* ParadoxTable::record(int record) const {
    if (record < 0 || record >= layout_.recordCount)
        throw Error(unreadable(path_, nullptr));
    const auto& spans = layout_.spans;
    // Finds the first span starting after the record; the one before it holds the record. With
    // spans starting at 0, 30 and 60, record 45 stops at index 2 and gives span 1. The first span
    // starts at 0, so the index cannot be negative here.
    const auto after = std::upper_bound(spans.begin(), spans.end(), record,
                                        [](int r, const Span& s) { return r < s.firstRecord; });
    const int span = int(after - spans.begin()) - 1;
    const Span& s = spans[std::size_t(span)];
    if (span != bufferedSpan_) {
        // Cleared before block_ changes, so after a failed read the next call loads the span again
        // instead of using a half-filled buffer.
        bufferedSpan_ = -1;
        block_.resize(std::size_t(s.records) * std::size_t(layout_.recordSize));
        if (!file_.seek(s.offset))
            throw Error(unreadable(path_, "erreur de lecture du fichier"));
        const qint64 got = file_.read(block_.data(), qint64(block_.size()));
        if (got < 0)
            throw Error(unreadable(path_, "erreur de lecture du fichier"));
        if (got != qint64(block_.size()))
            throw Error(
                unreadable(path_, "le fichier a raccourci depuis l'ouverture du programme"));
        bufferedSpan_ = span;
    }
    if (record != lastRecord_) {
        lastRecord_ = record;
        ++recordReads_;
    }
    return block_.data() + std::size_t(record - s.firstRecord) * std::size_t(layout_.recordSize);
}

void ParadoxTable::appendCp1252(int recordNumber, int field, std::string& out) const {
    const Field& f = layout_.fields.at(std::size_t(field));
    const char* data = record(recordNumber) + f.offset;
    // A number field left empty is all zero bytes.
    const bool blank = std::all_of(data, data + f.length, [](char b) { return b == '\0'; });
    // A stored zero is not caught here, since its sign bit is flipped to 1: a Short 0 is 80 00.
    if (blank && f.type != Alpha)
        return;
    switch (f.type) {
    case Alpha: {
        // The text is cut at the NUL first and its blanks trimmed after, so "ab", two blanks, a
        // NUL and leftover bytes give "ab".
        const void* nul = std::memchr(data, '\0', std::size_t(f.length));
        std::size_t n =
            nul ? std::size_t(static_cast<const char*>(nul) - data) : std::size_t(f.length);
        while (n > 0 && data[n - 1] == ' ')
            --n;
        if (layout_.codePage == 850)
            output::appendCp850AsCp1252(out, {data, n});
        else
            out.append(data, n); // 1252, and code pages we have no table for
        break;
    }
    case Short:
    case Long:
    case AutoIncrement:
        appendNumber(out, integerValue(data, f.length));
        break;
    case Number:
    case Currency:
        appendNumber(out, doubleValue(data));
        break;
    default:
        break;
    }
}

QString ParadoxTable::text(int recordNumber, int field) const {
    std::string bytes;
    appendCp1252(recordNumber, field, bytes);
    return output::decodeCp1252(bytes);
}

} // namespace vorandel::reference
