/*
 * Opens a Paradox table through pxlib and gives its cells as Windows-1252 bytes or as QString. The
 * constructor checks the header before pxlib sees the file, then works out where each field lies
 * in a record. After that a cell goes from record(), which keeps the latest record in buffer_,
 * through appendCp1252() to text(). These const methods change the shared buffer, so a pointer
 * from record() holds only until another record is read, and threads sharing one table need a
 * lock.
 */
#include "reference/cities/paradox_table.h"

#include "output/cp1252_text.h"

extern "C" {
#include <paradox.h>
}

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace vorandel::reference {

namespace {

[[noreturn]] void unsupported() {
    throw Error("Unsupported file format");
}

// Low byte first: 34 12 reads as 0x1234. The casts to unsigned keep a byte of 0x80 or more from
// being sign-extended into the high half.
std::uint16_t u16(const QByteArray& h, int at) {
    return std::uint16_t(std::uint8_t(h[at]) | std::uint8_t(h[at + 1]) << 8);
}

// pxlib trusts the header; a file that is plainly no Paradox data table is stopped here first.
void checkHeader(QFile& file) {
    // This covers every offset read below, so the indexing stays inside the array.
    const QByteArray h = file.read(0x78);
    if (h.size() < 0x78)
        unsupported();
    const int recordSize = u16(h, 0x00);
    const int headerSize = u16(h, 0x02);
    const int fileType = std::uint8_t(h[0x04]);
    const int blockKb = std::uint8_t(h[0x05]);
    const int fields = u16(h, 0x21);
    const int version = std::uint8_t(h[0x39]);
    const bool dataTable = fileType == pxfFileTypIndexDB || fileType == pxfFileTypNonIndexDB;
    const bool blockSize = blockKb == 1 || blockKb == 2 || blockKb == 3 || blockKb == 4 ||
                           blockKb == 8 || blockKb == 16 || blockKb == 32;
    if (!dataTable || !blockSize || recordSize == 0 || headerSize < 0x78 ||
        headerSize > file.size() || fields == 0 || fields > 255 || version < 3 || version > 12)
        unsupported();
    // A table cut short: pxlib would hand out whatever its buffer held for the lost records.
    const qint64 blocks = u16(h, 0x0C);
    // For example, a 2048-byte header and 3 blocks of 4 KB need at least 14336 bytes.
    if (file.size() < headerSize + blocks * blockKb * 1024)
        unsupported();
}

void noteError(pxdoc_t*, int level, const char* msg, void* data) {
    // Called from C: must not throw. Warnings are not errors.
    if (level != PX_Warning && data)
        *static_cast<std::string*>(data) = msg ? msg : "?";
}

// to_chars writes the shortest digits that read back as the same value, with a point whatever the
// locale. It adds no terminator, so r.ptr marks the end.
void appendNumber(std::string& out, double value) {
    std::array<char, 32> buf{};
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    out.append(buf.data(), r.ptr);
}

void appendNumber(std::string& out, long value) {
    std::array<char, 24> buf{};
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    out.append(buf.data(), r.ptr);
}

} // namespace

struct ParadoxTable::Doc {
    pxdoc_t* px = nullptr;
    std::FILE* fp = nullptr;
    std::string lastError;

    // Also runs when the table's constructor throws halfway, hence the null tests. The pxlib
    // document is closed before the stream it reads from.
    ~Doc() {
        if (px) {
            PX_close(px);
            PX_delete(px);
        }
        if (fp)
            std::fclose(fp);
    }
};

ParadoxTable::ParadoxTable(const QString& path) : path_(path), doc_(std::make_unique<Doc>()) {
    const QFileInfo info(path);
    QFile file(path);
    // isFile() turns away folders as well as missing paths.
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        throw CannotOpenFile();
    checkHeader(file);
    file.close();

    doc_->fp = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!doc_->fp)
        throw CannotOpenFile();
    // The error string lives in the heap-allocated Doc, so the address given to pxlib stays valid
    // for as long as the document does.
    doc_->px = PX_new3(noteError, nullptr, nullptr, nullptr, &doc_->lastError);
    if (!doc_->px)
        throw std::bad_alloc();
    PX_set_parameter(doc_->px, "warning", "false");
    if (PX_open_fp(doc_->px, doc_->fp) < 0)
        unsupported();
    recordCount_ = PX_get_num_records(doc_->px);
    codePage_ = doc_->px->px_head->px_doscodepage;
    // Comes after recordCount_ is set, because readFields rejects a negative count.
    readFields();
    buffer_.resize(std::size_t(PX_get_recordsize(doc_->px)));
}

ParadoxTable::~ParadoxTable() = default;

void ParadoxTable::readFields() {
    const int count = PX_get_num_fields(doc_->px);
    const pxfield_t* defs = PX_get_fields(doc_->px);
    if (count <= 0 || !defs || recordCount_ < 0)
        unsupported();
    // Fields lie end to end: lengths 30 and 5 give offsets 0 and 30, and the sum 35 must equal the
    // record size. Otherwise later reads could fall outside the buffer.
    int offset = 0;
    for (int i = 0; i < count; ++i) {
        Field f;
        const char* name = defs[i].px_fname ? defs[i].px_fname : "";
        f.name = output::decodeCp1252(name);
        f.type = static_cast<unsigned char>(defs[i].px_ftype);
        f.offset = offset;
        f.length = defs[i].px_flen;
        offset += f.length;
        fields_.push_back(f);
    }
    if (offset != PX_get_recordsize(doc_->px))
        unsupported();
}

int ParadoxTable::fieldIndex(const QString& name) const {
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

const char* ParadoxTable::record(int record) const {
    // Reading several cells of one record costs a single file read. The test for a non-negative
    // number keeps -1, the mark for an empty buffer, from passing as a hit.
    if (record >= 0 && record == buffered_)
        return buffer_.data();
    // Cleared before the read, so a failed read that has partly overwritten the buffer cannot be
    // taken for the former record.
    buffered_ = -1;
    if (record < 0 || record >= recordCount_ || !PX_get_record(doc_->px, record, buffer_.data()))
        throw Error("Enregistrement illisible dans " + QFileInfo(path_).fileName().toStdString());
    ++recordReads_;
    buffered_ = record;
    return buffer_.data();
}

void ParadoxTable::appendCp1252(int recordNumber, int field, std::string& out) const {
    // at() throws for a field number out of range, including the -1 that fieldIndex gives for an
    // unknown name.
    const Field& f = fields_.at(std::size_t(field));
    // pxlib's conversions take a non-const record.
    char* data = const_cast<char*>(record(recordNumber)) + f.offset;
    // A number field left empty is all zero bytes.
    const bool blank = std::all_of(data, data + f.length, [](char b) { return b == '\0'; });
    // A stored zero is not lost here: Paradox flips the sign bit of its numbers, so a short 0 is
    // the bytes 80 00.
    if (blank && f.type != pxfAlpha)
        return;
    switch (f.type) {
    case pxfAlpha: {
        // Text that fills its field has no terminating zero, so the search is bounded by the field
        // length. "PARIS" followed by three blanks and a zero gives 8 bytes, which the loop below
        // trims to 5.
        const void* nul = std::memchr(data, '\0', std::size_t(f.length));
        std::size_t n =
            nul ? std::size_t(static_cast<const char*>(nul) - data) : std::size_t(f.length);
        while (n > 0 && data[n - 1] == ' ')
            --n;
        if (codePage_ == 850)
            output::appendCp850AsCp1252(out, {data, n});
        else
            out.append(data, n); // 1252, and code pages we have no table for
        break;
    }
    case pxfShort: {
        short v = 0;
        // Only a positive result means a value was read; otherwise the cell stays empty instead of
        // showing 0.
        if (PX_get_data_short(doc_->px, data, f.length, &v) > 0)
            appendNumber(out, long(v));
        break;
    }
    case pxfLong:
    case pxfAutoInc: {
        long v = 0;
        if (PX_get_data_long(doc_->px, data, f.length, &v) > 0)
            appendNumber(out, v);
        break;
    }
    case pxfNumber:
    case pxfCurrency: {
        double v = 0;
        if (PX_get_data_double(doc_->px, data, f.length, &v) > 0)
            appendNumber(out, v);
        break;
    }
    // Other field types, such as dates and memos, add nothing and raise no error, so their cells
    // read as empty.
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
