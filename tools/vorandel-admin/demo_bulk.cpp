// Fast demo tables: the records and memo blocks are written in large sequential writes with the
// engine's own format pieces (header, memo file, index build), since posting a million cards
// one by one costs several syscalls and an index update each.

#include "demo_cards.h"

#include "cardtable/card_field_defs.h"
#include "dbase/codepage.h"
#include "dbase/dbf_header.h"
#include "dbase/file_io.h"
#include "dbase/mdx_index.h"
#include "dbase/memo_file.h"

#include <filesystem>

namespace vorandel::demo {

namespace {

// A character that Windows-1252 lacks stops the whole table with an error quoting the text, so no
// card is written with a replaced or missing letter.
std::string encodeOrThrow(const std::string& utf8) {
    auto bytes = dbase::encodeCp1252(utf8);
    if (!bytes)
        throw Error("Texte de démonstration impossible à écrire en Windows-1252 : " + utf8);
    return *bytes;
}

} // namespace

void createDemoTable(const std::string& dbfPath, std::uint64_t n) {
    // Record numbers and the header count are cast to 32 bits below, so a larger n would wrap
    // silently.
    if (n > 0xFFFFFFFFULL)
        throw Error("Trop de fiches pour une table dBase");
    dbase::Table::create(dbfPath, cardFieldDefs(), vorandel::cardIndexTag);
    dbase::File dbf(dbfPath, dbase::File::Mode::ReadWrite);
    std::string head(4096, '\0');
    // The buffer shrinks to the bytes really read, so the parser never takes the zero filling for
    // header data.
    head.resize(dbf.readSome(0, head.data(), head.size()));
    const dbase::DbfLayout layout = dbase::parseDbfHeader(head, dbf.size(), dbfPath);

    const std::string dbtPath = std::filesystem::path(dbfPath).replace_extension(".dbt").string();
    const std::string mdxPath = std::filesystem::path(dbfPath).replace_extension(".mdx").string();
    dbase::MemoFile memo;
    memo.open(dbtPath, dbase::MemoKind::DBase4, true);

    // Where each value of a card goes in the record.
    std::vector<const dbase::FieldLayout*> slots;
    int keyOffset = -1, keyLength = 0;
    // Card 0 serves as the model: makeCard adds the same fields in the same order for every card,
    // so slots[c] describes values[c] of all of them, and a missing field is reported before any
    // record is written.
    for (const auto& [name, value] : makeCard(0).values) {
        const dbase::FieldLayout* slot = nullptr;
        for (const auto& f : layout.fields)
            if (f.def.name == name)
                slot = &f;
        if (!slot)
            throw Error("La table n'a pas les champs d'une table de fiches");
        slots.push_back(slot);
        if (name == "NOMADRESS") {
            keyOffset = slot->offset;
            keyLength = slot->def.length;
        }
    }

    std::vector<dbase::MdxEntry> keys;
    keys.reserve(static_cast<std::size_t>(n));
    const std::size_t recordLength = layout.recordLength;
    // At least one record per chunk, else the loop would not advance; records of 500 bytes would
    // go 8388 to a 4 MiB write.
    const std::size_t perChunk = std::max<std::size_t>(1, (4u << 20) / recordLength);
    std::string chunk;
    std::uint64_t offset = layout.headerLength;
    for (std::uint64_t i = 0; i < n;) {
        chunk.clear();
        for (std::size_t k = 0; k < perChunk && i < n; ++k, ++i) {
            const DemoCard card = makeCard(i);
            std::string record(recordLength, ' ');
            record[0] = card.deleted ? '*' : ' ';
            for (std::size_t c = 0; c < card.values.size(); ++c) {
                const dbase::FieldLayout& f = *slots[c];
                const std::string& v = card.values[c].second;
                if (f.def.type == dbase::FieldType::Memo) {
                    // An empty memo takes no block and gets pointer 0.
                    const std::uint32_t block = v.empty() ? 0 : memo.write(0, encodeOrThrow(v));
                    record.replace(f.offset, 10, dbase::formatMemoPointer(block));
                } else if (!v.empty()) {
                    const std::string bytes = encodeOrThrow(v);
                    // Both counts are capped at the field length, so the record keeps its size: 8
                    // bytes for a field of 5 replace 5 by 5, while 3 bytes leave two of the blanks
                    // in place.
                    record.replace(f.offset, std::min<std::size_t>(bytes.size(), f.def.length),
                                   bytes, 0, f.def.length);
                }
            }
            // The key is cut from the finished record, so it has the stored padding and
            // truncation. Deleted cards get a key too, and record numbers start at 1.
            keys.push_back(
                {record.substr(keyOffset, keyLength), static_cast<std::uint32_t>(i + 1)});
            chunk += record;
        }
        dbf.write(offset, chunk);
        offset += chunk.size();
    }
    dbf.write(offset, "\x1A");
    memo.sync();
    memo.close();
    dbf.sync();
    // The count last: a table cut short stays readable up to what the header says.
    dbf.write(1, dbase::headerCountBytes(static_cast<std::uint32_t>(n), layout.headerLength,
                                         layout.recordLength));
    dbf.sync();
    dbf.close();
    // The keys were gathered in record order, not sorted; build receives them whole, once the
    // table file is closed.
    dbase::MdxIndex::build(mdxPath, std::filesystem::path(dbfPath).stem().string(),
                           layout.languageDriver, "NOMADRESS", keyLength, std::move(keys));
}

} // namespace vorandel::demo
