// Field values: decoding from the record (or the pending buffer), encoding into it.

#include "table_impl.h"

#include <algorithm>

namespace vorandel::dbase {

namespace {

// Zero bytes count as blanks here, as in trimTrailing. A view of blanks only comes back empty,
// since the loop stops at its end.
std::string_view trimLeading(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\0'))
        ++i;
    return s.substr(i);
}

} // namespace

// The pointer is the field's own bytes in the record. Block 0 and a memo file that is not open
// also give an empty string, so a card without a memo is no error.
std::string Table::Impl::readMemo(std::string_view pointer) const {
    const std::optional<std::uint32_t> block = parseMemoPointer(pointer);
    if (!block || *block == 0 || !memo.isOpen())
        return {}; // not a number: read as empty, as other readers do
    return memo.read(*block);
}

// With pending set, rec is the edit buffer. A memo changed since the edit began is in pendingMemo,
// not in rec; one left alone has no entry there and is read through the block pointer the buffer
// still holds. The field number is not checked here: the callers do it.
std::string Table::Impl::decodeField(const unsigned char* rec, int field, bool pending) const {
    const FieldDef& def = defs[static_cast<std::size_t>(field)];
    const std::string_view raw = fieldBytes(rec, field);
    switch (def.type) {
    case FieldType::Character:
        return decode(cp, trimTrailing(raw));
    case FieldType::Memo:
    case FieldType::Binary:
    case FieldType::General: {
        std::string bytes;
        if (pending && pendingMemo[static_cast<std::size_t>(field)])
            bytes = *pendingMemo[static_cast<std::size_t>(field)];
        else
            bytes = readMemo(raw);
        // Only Memo holds text; the bytes of the two other kinds are returned as stored.
        return def.type == FieldType::Memo ? decode(cp, bytes) : bytes;
    }
    default:
        return decode(cp, trimLeading(trimTrailing(raw)));
    }
}

// Picks its source as decodeField does, but appends to out, so that many cells can share one
// string. memoSize is only handed on to the memo file; the caller keeps one variable for its whole
// block of cells.
void Table::Impl::appendCp1252(const unsigned char* rec, int field, bool pending,
                               std::uint64_t& memoSize, std::string& out) const {
    const FieldDef& def = defs[static_cast<std::size_t>(field)];
    const std::string_view raw = fieldBytes(rec, field);
    switch (def.type) {
    case FieldType::Character:
        appendAsCp1252(cp, trimTrailing(raw), out);
        return;
    case FieldType::Memo:
    case FieldType::Binary:
    case FieldType::General: {
        // Where this cell starts in out: the conversion below must not touch the cells before it.
        const std::size_t from = out.size();
        if (pending && pendingMemo[static_cast<std::size_t>(field)]) {
            out.append(*pendingMemo[static_cast<std::size_t>(field)]);
        } else {
            const std::optional<std::uint32_t> block = parseMemoPointer(raw);
            if (block && *block != 0 && memo.isOpen())
                memo.appendTo(*block, memoSize, out);
        }
        // Text already in code page 1252 stays as appended. For another code page the cell is
        // copied out, cut from out and appended again converted.
        if (def.type == FieldType::Memo && cp != CodePage::Cp1252) {
            const std::string bytes = out.substr(from);
            out.resize(from);
            appendAsCp1252(cp, bytes, out);
        }
        return;
    }
    default:
        appendAsCp1252(cp, trimLeading(trimTrailing(raw)), out);
        return;
    }
}

// Memo values wait in pendingMemo, the others go into the record buffer. Every check throws before
// either is changed, so a refused value leaves the previous one in place.
void Table::Impl::storeValue(int field, std::string_view value, bool raw) {
    if (state == TableState::Browse)
        throw Error("La table « " + path + " » n'est pas en mode édition ou insertion");
    const FieldDef& def = defs[static_cast<std::size_t>(field)];
    if (isMemoType(def.type)) {
        std::string bytes;
        // Binary and General take the bytes unconverted even when they come through setValue.
        if (raw || def.type != FieldType::Memo) {
            bytes.assign(value);
        } else {
            auto enc = encode(cp, value);
            if (!enc)
                throw Error("Le caractère « " + firstUnencodable(cp, value) +
                            " » ne peut pas être enregistré dans le champ " + def.name +
                            " (page de code " + codePageName(cp) + ")");
            bytes = std::move(*enc);
        }
        pendingMemo[static_cast<std::size_t>(field)] = std::move(bytes);
        return;
    }
    if (raw)
        throw Error("Le champ " + def.name + " n'est pas un champ binaire");
    auto enc = encode(cp, value);
    if (!enc)
        throw Error("Le caractère « " + firstUnencodable(cp, value) +
                    " » ne peut pas être enregistré dans le champ " + def.name + " (page de code " +
                    codePageName(cp) + ")");
    std::string bytes = std::move(*enc);
    // The length is counted in encoded bytes, not UTF-8 ones, and before blanks are trimmed: for a
    // field of 5, " 12345" makes 6 bytes and is refused even if numeric.
    if (bytes.size() > static_cast<std::size_t>(def.length))
        throw Error("La valeur est trop longue pour le champ " + def.name + " (" +
                    std::to_string(def.length) + " caractères au plus)");
    // Cannot wrap below zero, thanks to the length check above.
    const std::size_t pad = static_cast<std::size_t>(def.length) - bytes.size();
    const auto off =
        static_cast<std::size_t>(layout.fields[static_cast<std::size_t>(field)].offset);
    std::string cell;
    if (def.type == FieldType::Numeric || def.type == FieldType::Float) {
        // Numbers are set to the right: "12.5" in a field of 8 becomes four blanks, then the four
        // characters. An empty value passes the loop and stores blanks only.
        const std::string_view t = trimLeading(trimTrailing(bytes));
        for (char c : t)
            if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' ||
                  c == 'E'))
                throw Error("Valeur numérique incorrecte pour le champ " + def.name + " : « " +
                            std::string(value) + " »");
        cell = std::string(static_cast<std::size_t>(def.length) - t.size(), ' ') + std::string(t);
    } else {
        cell = bytes + std::string(pad, ' ');
    }
    // In both branches the cell is exactly def.length bytes, so the buffer keeps its size and the
    // fields after this one keep their offsets.
    buffer.replace(off, cell.size(), cell);
}

// ---- Table

std::string Table::value(int field) const {
    d->requireOpen();
    if (field < 0 || static_cast<std::size_t>(field) >= d->defs.size())
        throw Error("Numéro de champ incorrect : " + std::to_string(field));
    // Outside Browse the buffer is the current record, so values set but not yet posted are read
    // back.
    if (d->state != TableState::Browse)
        return d->decodeField(reinterpret_cast<const unsigned char*>(d->buffer.data()), field,
                              true);
    const std::uint32_t r = d->currentRecno();
    // Record number 0 means there is no current record.
    if (r == 0)
        return {};
    return d->decodeField(d->checkedRecord(r), field, false);
}

std::string Table::value(std::string_view field) const {
    const int i = fieldIndex(field);
    if (i < 0)
        throw Error("Champ « " + std::string(field) + " » inconnu dans la table « " + d->path +
                    " »");
    return value(i);
}

void Table::setValue(int field, std::string_view utf8) {
    d->requireOpen();
    if (field < 0 || static_cast<std::size_t>(field) >= d->defs.size())
        throw Error("Numéro de champ incorrect : " + std::to_string(field));
    d->storeValue(field, utf8, false);
}

void Table::setValue(std::string_view field, std::string_view utf8) {
    const int i = fieldIndex(field);
    if (i < 0)
        throw Error("Champ « " + std::string(field) + " » inconnu dans la table « " + d->path +
                    " »");
    setValue(i, utf8);
}

// Refused by storeValue for a field that is not of a memo type.
void Table::setBytes(int field, std::string_view bytes) {
    d->requireOpen();
    if (field < 0 || static_cast<std::size_t>(field) >= d->defs.size())
        throw Error("Numéro de champ incorrect : " + std::to_string(field));
    d->storeValue(field, bytes, true);
}

std::string Table::valueAt(std::size_t row, int field) const {
    d->requireOpen();
    if (field < 0 || static_cast<std::size_t>(field) >= d->defs.size())
        throw Error("Numéro de champ incorrect : " + std::to_string(field));
    const std::uint32_t r = recordAt(row);
    // Only the row being edited comes from the buffer; the others are read from the file.
    if (d->state == TableState::Edit && r == d->editRecno)
        return d->decodeField(reinterpret_cast<const unsigned char*>(d->buffer.data()), field,
                              true);
    return d->decodeField(d->checkedRecord(r), field, false);
}

// Cells go row by row, in the order of fields, and ends receives the size of out after each one.
// Starting from an empty out, the cells "AB", "" and "C" give 2, 2, 3. Neither out nor ends is
// cleared first.
void Table::appendCellsCp1252(std::size_t firstRow, std::size_t rows,
                              const std::vector<int>& fields, std::string& out,
                              std::vector<std::size_t>& ends) const {
    d->requireOpen();
    for (const int field : fields)
        if (field < 0 || static_cast<std::size_t>(field) >= d->defs.size())
            throw Error("Numéro de champ incorrect : " + std::to_string(field));
    d->ensureView();
    // Must come before max_element below, whose result cannot be dereferenced for an empty range.
    if (rows == 0)
        return;
    // Written as a subtraction so that a huge rows cannot overflow a sum; the first test keeps it
    // from wrapping. With 10 visible rows, firstRow 8 and rows 3, 3 > 2 throws and the message
    // names row 10.
    if (firstRow >= d->visible.size() || rows > d->visible.size() - firstRow) {
        const std::size_t bad = std::max(firstRow, d->visible.size());
        throw Error("Ligne " + std::to_string(bad) + " hors de la liste (" +
                    std::to_string(d->visible.size()) + " fiches)");
    }
    const std::uint32_t* recnos = d->visible.data() + firstRow;
    // One look at the file's size for the block: its last record is in the file, so are the
    // others.
    d->checkedRecord(*std::max_element(recnos, recnos + rows));
    std::uint64_t memoSize = 0;
    const bool editing = d->state == TableState::Edit;
    for (std::size_t i = 0; i < rows; ++i) {
        const std::uint32_t r = recnos[i];
        const bool pending = editing && r == d->editRecno;
        const unsigned char* rec =
            pending ? reinterpret_cast<const unsigned char*>(d->buffer.data()) : d->record(r);
        for (const int field : fields) {
            d->appendCp1252(rec, field, pending, memoSize, out);
            ends.push_back(out.size());
        }
    }
}

} // namespace vorandel::dbase
