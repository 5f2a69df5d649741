/*
 * Fills a Paradox file through pxlib's C interface, one fixed-length record at a time. The
 * constructor checks the field list, creates the file and sizes a record buffer; addRecord lays
 * the values out in that buffer and hands it to pxlib, and finish closes the table. Calls must
 * come in that order, with finish last, since it reports errors met while closing. pxlib's
 * messages reach Doc::lastError through recordError, and the methods put them into their
 * exceptions.
 */
#include "paradox_writer.h"

#include "dbase/codepage.h"

extern "C" {
#include <paradox.h>
}

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace vorandel::cities {

namespace {

// Keeps the latest message that is not a warning. finish takes an empty string for success, so
// storing warnings here would make a good table fail.
void recordError(pxdoc_t*, int level, const char* msg, void* data) {
    if (level != PX_Warning && data)
        *static_cast<std::string*>(data) = msg ? msg : "";
}

// The block comes from the document's own allocator because pxlib will free it; the extra byte
// carries the terminating NUL.
char* copyForPxlib(pxdoc_t* doc, const std::string& text) {
    auto* p = static_cast<char*>(doc->malloc(doc, text.size() + 1, "field name"));
    std::memcpy(p, text.c_str(), text.size() + 1);
    return p;
}

} // namespace

struct ParadoxWriter::Doc {
    pxdoc_t* px = nullptr;
    std::string lastError;
    std::vector<char> record;
    bool finished = false;
};

ParadoxWriter::ParadoxWriter(const std::string& path, std::vector<ParadoxFieldSpec> fields,
                             const std::string& tableName)
    : doc_(std::make_unique<Doc>()), fields_(std::move(fields)), path_(path) {
    if (fields_.empty())
        throw std::runtime_error(path + ": a table needs at least one field");
    doc_->px = PX_new3(recordError, nullptr, nullptr, nullptr, &doc_->lastError);
    if (!doc_->px)
        throw std::runtime_error("pxlib: out of memory");
    pxdoc_t* px = doc_->px;
    // pxlib takes the field array and its names over and frees them with the table.
    auto* defs = static_cast<pxfield_t*>(
        px->malloc(px, fields_.size() * sizeof(pxfield_t), "field definitions"));
    // Sum of the field widths: alpha fields of 50, 5, 5 and 32 bytes make a record of 92 bytes.
    int recordSize = 0;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        ParadoxFieldSpec& f = fields_[i];
        if (f.type == ParadoxFieldSpec::Type::Long)
            f.length = 4;
        if (f.name.empty() || f.name.size() > 25 || f.length < 1 || f.length > 255)
            throw std::runtime_error(path + ": bad field " + f.name);
        defs[i].px_fname = copyForPxlib(px, f.name);
        defs[i].px_ftype = f.type == ParadoxFieldSpec::Type::Long ? pxfLong : pxfAlpha;
        defs[i].px_flen = f.length;
        defs[i].px_fdc = 0;
        recordSize += f.length;
    }
    if (PX_create_file(px, defs, int(fields_.size()), path.c_str(), pxfFileTypNonIndexDB) < 0)
        throw std::runtime_error(path + ": cannot create the table: " + doc_->lastError);
    const auto slash = path.find_last_of("/\\");
    const std::string name = !tableName.empty()           ? tableName
                             : slash == std::string::npos ? path
                                                          : path.substr(slash + 1);
    PX_set_parameter(px, "tablename", name.c_str());
    // 16 KB blocks instead of pxlib's 3 KB: pxlib walks every block at open, so the 35 684
    // cities open five times faster. Paradox 4 and later know this size; pxlib has no parameter
    // for it, and no block is written yet.
    px->px_head->px_maxtablesize = 16;
    if (PX_set_value(px, "codepage", 1252) < 0)
        throw std::runtime_error(path + ": cannot set the code page: " + doc_->lastError);
    doc_->record.resize(std::size_t(recordSize));
}

ParadoxWriter::~ParadoxWriter() {
    if (doc_ && doc_->px) {
        if (!doc_->finished)
            PX_close(doc_->px);
        PX_delete(doc_->px);
    }
}

void ParadoxWriter::addRecord(const std::vector<std::string_view>& values) {
    if (values.size() != fields_.size())
        throw std::runtime_error(path_ + ": a record needs one value per field");
    pxdoc_t* px = doc_->px;
    std::vector<char>& rec = doc_->record;
    // The buffer is reused and a short value overwrites only its own bytes: without this, Paris
    // after Marseille would be stored as Parisille. An empty Long relies on it too, since its four
    // bytes then stay zero.
    std::fill(rec.begin(), rec.end(), '\0');
    char* at = rec.data();
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const ParadoxFieldSpec& f = fields_[i];
        if (f.type == ParadoxFieldSpec::Type::Long) {
            if (!values[i].empty()) {
                const std::string text(values[i]);
                char* end = nullptr;
                const long v = std::strtol(text.c_str(), &end, 10);
                // strtol stops at the first character it cannot use, so 12a leaves end on the a
                // and is refused.
                if (*end != '\0')
                    throw std::runtime_error(path_ + ": not a number: " + text);
                PX_put_data_long(px, at, 4, v);
            }
        } else {
            const auto bytes = dbase::encodeCp1252(values[i]);
            if (!bytes)
                throw std::runtime_error(path_ + ": not Windows-1252: " + std::string(values[i]));
            // Measured after encoding: é takes two bytes in UTF-8 but one here, so ten of them fit
            // a field of length 10.
            if (bytes->size() > std::size_t(f.length))
                throw std::runtime_error(path_ + ": too long for " + f.name + ": " +
                                         std::string(values[i]));
            // Alpha fields are padded with NUL bytes.
            std::memcpy(at, bytes->data(), bytes->size());
        }
        at += f.length;
    }
    if (PX_put_record(px, rec.data()) < 0)
        throw std::runtime_error(path_ + ": cannot write a record: " + doc_->lastError);
}

void ParadoxWriter::finish() {
    if (doc_->finished)
        return;
    // Set before the close, so that when the throw below unwinds the writer, the destructor does
    // not close the table a second time.
    doc_->finished = true;
    PX_close(doc_->px);
    if (!doc_->lastError.empty())
        throw std::runtime_error(path_ + ": " + doc_->lastError);
}

} // namespace vorandel::cities
