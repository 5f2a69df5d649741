/*
 * Checks a dBase table with its memo and index files and collects what is wrong as texts, so one
 * run can report many faults. checkTable runs the phases in order over one shared TableCheck: the
 * engine's own header parse, the header and field descriptors, then the records, memo blocks and
 * index. A table whose header cannot be used stops the run early; later phases note a fault and go
 * on. Findings pass through ProblemList, which limits repeats of a kind and needs finish at the
 * end to add the counts left out.
 */
#include "table_check.h"

#include "base/error.h"
#include "check_internal.h"
#include "dbase/dbf_header.h"
#include "dbase/file_io.h"
#include "dbase/memo_file.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace vorandel::admin {

namespace detail {

// The first ten texts of a kind are kept; from the eleventh on only the count grows. This keeps a
// badly damaged table from filling the report with thousands of like lines.
void ProblemList::add(const std::string& kind, const std::string& text) {
    for (auto& [k, n] : counts_) {
        if (k == kind) {
            if (++n <= 10)
                r_.problems.push_back(text);
            return;
        }
    }
    counts_.emplace_back(kind, 1);
    r_.problems.push_back(text);
}

// Adds one line for each kind that went over ten: 13 of a kind give ten texts and "et 3 autres
// problèmes". To be called once, after the last add, or the lines would be repeated.
void ProblemList::finish() {
    for (const auto& [kind, n] : counts_)
        if (n > 10)
            r_.problems.push_back("… et " + std::to_string(n - 10) +
                                  (n == 11 ? " autre problème" : " autres problèmes") +
                                  " du même genre (" + kind + ")");
}

std::uint16_t le16(const unsigned char* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}
// Each byte is widened before its shift, as a high byte shifted by 24 would not fit a signed int.
// Built byte by byte, the value does not depend on the host's byte order.
std::uint32_t le32(const unsigned char* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

// clear comes first because an earlier short read leaves the stream failed, and the next read
// would fail with it. False means fewer than len bytes came; those that did are in out.
bool readAt(std::ifstream& f, std::uint64_t offset, void* out, std::size_t len) {
    f.clear();
    f.seekg(static_cast<std::streamoff>(offset));
    f.read(static_cast<char*>(out), static_cast<std::streamsize>(len));
    return f.gcount() == static_cast<std::streamsize>(len);
}

} // namespace detail

using namespace detail;

namespace {

bool equalsNoCase(std::string a, std::string b) {
    auto low = [](std::string s) {
        for (char& c : s)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    return low(std::move(a)) == low(std::move(b));
}

// A file that is not open stands for a memo file that is missing or unusable, and checkMemo tests
// just that. The block size of 512 holds for dBase III and for a dBase IV header that gives zero.
struct MemoFile {
    std::ifstream file;
    std::uint64_t size = 0;
    std::uint32_t nextFree = 0;
    std::uint32_t blockSize = 512;
    bool dbase4 = true;
};

struct MemoUse {
    std::uint64_t first, end; // blocks [first, end)
    std::uint32_t record;
};

std::string recordName(std::uint32_t recno) {
    return "fiche " + std::to_string(recno);
}

// One memo reference of a record: inside the memo file, well formed, before the next free block.
void checkMemo(MemoFile& memo, std::uint32_t recno, const FieldInfo& field, const char* ref,
               ProblemList& problems, std::vector<MemoUse>& uses) {
    std::string text(ref, static_cast<std::size_t>(field.length));
    // The reference is padded, so "       123" becomes "123". The explicit length 2 makes the NUL
    // one of the characters trimmed at the end. A field left blank or all zeros means the record
    // has no memo.
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(" \0", std::string::npos, 2) + 1);
    if (text.empty() || text.find_first_not_of('0') == std::string::npos)
        return;
    if (text.find_first_not_of("0123456789") != std::string::npos) {
        problems.add("mémo illisible", recordName(recno) + ", champ " + field.name +
                                           " : la référence de mémo « " + text +
                                           " » n'est pas un numéro de bloc");
        return;
    }
    const std::uint64_t block = std::stoull(text);
    const std::string where = recordName(recno) + ", champ " + field.name + " : le bloc " + text;
    if (!memo.file.is_open()) {
        problems.add("mémo absent", where + " est cité mais le fichier mémo manque");
        return;
    }
    // Blocks are counted from the start of the file: with 512-byte blocks, block 3 starts at byte
    // 1536. At least eight bytes must follow, the size of a dBase IV memo header.
    const std::uint64_t offset = block * memo.blockSize;
    if (offset + 8 > memo.size) {
        problems.add("mémo hors fichier", where + " est au-delà de la fin du fichier mémo");
        return;
    }
    std::uint64_t length = 0;
    if (memo.dbase4) {
        unsigned char head[8];
        readAt(memo.file, offset, head, 8);
        if (!(head[0] == 0xFF && head[1] == 0xFF && head[2] == 0x08 && head[3] == 0x00)) {
            problems.add("mémo sans signature", where + " ne commence pas par un en-tête de mémo");
            return;
        }
        // The stored length includes the eight header bytes, so a smaller value cannot be right.
        length = le32(head + 4);
        if (length < 8 || offset + length > memo.size) {
            problems.add("mémo hors fichier", where + " annonce " + std::to_string(length) +
                                                  " octets qui dépassent la fin du fichier mémo");
            return;
        }
    } else {
        // dBase III: text up to 1A 1A; its length is what we read up to the terminator.
        std::vector<char> buf(
            static_cast<std::size_t>(std::min<std::uint64_t>(memo.size - offset, 1 << 20)));
        readAt(memo.file, offset, buf.data(), buf.size());
        auto it = std::search(buf.begin(), buf.end(), "\x1A\x1A", "\x1A\x1A" + 2);
        length = static_cast<std::uint64_t>(it - buf.begin()) + 2;
    }
    // Rounded up to whole blocks: 700 bytes in blocks of 512 take 2, so a memo at block 3 uses
    // blocks 3 and 4. It may end right at the next free block, so 5 passes here and 4 is reported.
    const std::uint64_t blocks = (length + memo.blockSize - 1) / memo.blockSize;
    if (block + blocks > memo.nextFree)
        problems.add("mémo après le prochain bloc libre",
                     where + " déborde le prochain bloc libre (" + std::to_string(memo.nextFree) +
                         ") : un nouveau mémo l'écraserait");
    uses.push_back({block, block + std::max<std::uint64_t>(blocks, 1), recno});
}

// Each failure that returns early leaves memo.file closed. The records are still checked, and
// every memo reference that is a block number is then reported as pointing to a missing file.
void openMemo(const std::string& path, MemoFile& memo, std::uint8_t version,
              ProblemList& problems) {
    try {
        // What the engine refuses at open (a folder, a FIFO, a header it cannot use).
        dbase::MemoFile engineView;
        engineView.open(path, version == 0x83 ? dbase::MemoKind::DBase3 : dbase::MemoKind::DBase4,
                        false);
    } catch (const Error& e) {
        problems.add("mémo illisible", e.what());
        return;
    }
    memo.file.open(path, std::ios::binary);
    if (!memo.file) {
        problems.add("mémo absent", "le fichier mémo " + path + " ne peut pas être lu");
        return;
    }
    memo.size = fs::file_size(path);
    unsigned char head[24] = {};
    if (!readAt(memo.file, 0, head, sizeof head)) {
        problems.add("mémo tronqué", "le fichier mémo est plus court que son en-tête");
        memo.file.close();
        return;
    }
    memo.nextFree = le32(head);
    memo.dbase4 = version != 0x83;
    // Only the dBase IV header gives a block size, and zero there keeps the default, so the
    // divisions by blockSize never meet a zero.
    if (memo.dbase4 && le16(head + 20) != 0)
        memo.blockSize = le16(head + 20);
    if (memo.blockSize < 32) {
        problems.add("mémo illisible", "taille de bloc du fichier mémo invalide");
        memo.file.close();
        return;
    }
    // Compares whole blocks only. A file of 2600 bytes in blocks of 512 has 5 whole blocks and 40
    // bytes over: a next free block of 5 passes, 4 is reported.
    if (std::uint64_t(memo.nextFree) * memo.blockSize < memo.size - (memo.size % memo.blockSize))
        problems.add("mémo après le prochain bloc libre",
                     "le fichier mémo a des blocs au-delà du prochain bloc libre annoncé (" +
                         std::to_string(memo.nextFree) + ")");
}

bool isMemoField(const FieldInfo& f) {
    return f.type == 'M' || f.type == 'B' || f.type == 'G';
}

// One check of a table: its files as read so far, and where the findings go.
struct TableCheck {
    // These three references belong to checkTable, which sets them by position, so their order
    // matters and a TableCheck must not outlive that call.
    const std::string& dbfPath;
    CheckResult& result;
    ProblemList& problems;
    std::ifstream dbf{};
    std::uint64_t size = 0;
    std::uint32_t headerLength = 0;
    std::uint32_t recordLength = 0;
    TableImage table{};
    MemoFile memo{};
};

// The phases below that return a bool return false when the table file cannot be read further.

// Whatever the program would refuse to open is a fault, whatever the bytes below say.
bool engineAccepts(TableCheck& c) {
    try {
        const dbase::File f(c.dbfPath, dbase::File::Mode::Read);
        const std::uint64_t fileSize = f.size();
        // The header's length is a 16-bit number, so 64 KiB is enough to hold any header whole.
        std::string bytes(static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, 65536)), '\0');
        bytes.resize(f.readSome(0, bytes.data(), bytes.size()));
        (void)dbase::parseDbfHeader(bytes, fileSize, c.dbfPath);
    } catch (const Error& e) {
        c.problems.add("table", e.what());
        return false;
    }
    return true;
}

bool openTableFile(TableCheck& c) {
    c.dbf.open(c.dbfPath, std::ios::binary);
    if (!c.dbf) {
        c.problems.add("table", "le fichier " + c.dbfPath + " ne peut pas être lu");
        return false;
    }
    c.size = fs::file_size(c.dbfPath);
    return true;
}

// The first 32 bytes: version, count, lengths, flags, language driver.
bool readTableHeader(TableCheck& c) {
    unsigned char head[32];
    if (!readAt(c.dbf, 0, head, 32)) {
        c.problems.add("table", "le fichier de la table est plus court que son en-tête");
        return false;
    }
    c.table.version = head[0];
    c.table.records = le32(head + 4);
    c.table.flags = head[28];
    c.table.ldid = head[29];
    // Keeps the count the header claims; table.records may be lowered later by checkRecordCount.
    c.result.records = c.table.records;
    // Byte 14 is set only while a post changes the index: at rest it means one was cut off.
    if (head[14] != 0)
        c.problems.add("transaction interrompue",
                       "une écriture a été interrompue avant la mise à jour de l'index ; il sera "
                       "reconstruit à la prochaine ouverture");
    c.headerLength = le16(head + 8);
    c.recordLength = le16(head + 10);
    // 65 is the smallest usable header: 32 fixed bytes, one 32-byte descriptor and the 0D end
    // mark. The upper bound keeps the later size minus headerLength from wrapping round.
    if (c.headerLength < 65 || c.headerLength > c.size) {
        c.problems.add("table",
                       "longueur d'en-tête invalide (" + std::to_string(c.headerLength) + ")");
        return false;
    }
    return true;
}

// The field descriptors, which must add up to the record length.
bool readFieldDescriptors(TableCheck& c) {
    std::vector<unsigned char> header(c.headerLength);
    readAt(c.dbf, 0, header.data(), c.headerLength);
    int offset = 0;
    // Stops at the 0D mark or when no whole descriptor is left. With a header of 97 bytes,
    // descriptors are read at 32 and 64. Offsets start after the deletion mark, so users of
    // f.offset add one.
    for (std::uint32_t at = 32; at + 32 <= c.headerLength && header[at] != 0x0D; at += 32) {
        FieldInfo f;
        f.name.assign(reinterpret_cast<const char*>(&header[at]),
                      strnlen(reinterpret_cast<const char*>(&header[at]), 11));
        f.type = static_cast<char>(header[at + 11]);
        f.length = header[at + 16];
        f.offset = offset;
        offset += f.length;
        c.table.fields.push_back(f);
    }
    if (c.table.fields.empty()) {
        c.problems.add("table", "la table ne déclare aucun champ");
        return false;
    }
    // The extra byte is the deletion mark: fields of 10, 20 and 8 need a record length of 39.
    // Passing this also means recordLength is at least 1, which the divisions further on rely on.
    if (static_cast<std::uint32_t>(offset + 1) != c.recordLength) {
        c.problems.add("table", "la longueur d'une fiche dans l'en-tête (" +
                                    std::to_string(c.recordLength) +
                                    ") ne vaut pas la somme des champs plus un (" +
                                    std::to_string(offset + 1) + ")");
        return false;
    }
    return true;
}

// Header count against the file size: one end-of-file byte may follow the records. A file
// shorter than its count is checked up to its last whole record.
void checkRecordCount(TableCheck& c) {
    TableImage& table = c.table;
    // With a header of 97 bytes and 10 records of 39, expected is 487. A size of 487 is right, 488
    // is right with one end byte, and anything else is reported.
    const std::uint64_t expected = c.headerLength + std::uint64_t(table.records) * c.recordLength;
    if (c.size < expected) {
        c.problems.add("taille", "l'en-tête annonce " + std::to_string(table.records) +
                                     " fiches mais le fichier n'en contient que " +
                                     std::to_string((c.size - c.headerLength) / c.recordLength));
        // Lowered so that the record pass reads only what is there: a file of 450 bytes in that
        // example holds 9 whole records.
        table.records = static_cast<std::uint32_t>((c.size - c.headerLength) / c.recordLength);
    } else if (c.size > expected + 1) {
        c.problems.add("taille", "le fichier contient " +
                                     std::to_string((c.size - c.headerLength) / c.recordLength) +
                                     " fiches complètes et " +
                                     std::to_string((c.size - c.headerLength) % c.recordLength) +
                                     " octets de plus, mais l'en-tête en annonce " +
                                     std::to_string(table.records));
    } else if (c.size == expected + 1) {
        unsigned char eof = 0;
        readAt(c.dbf, expected, &eof, 1);
        if (eof != 0x1A)
            c.result.notes.push_back("la table ne finit pas par l'octet de fin de fichier 1A");
    }
}

// When several fields match, the last one wins. With no match keyField is left alone, and the
// phases below take a negative value as no key field.
void findKeyField(TableImage& table, const std::string& tag) {
    for (std::size_t i = 0; i < table.fields.size(); ++i)
        if (equalsNoCase(table.fields[i].name, tag))
            table.keyField = static_cast<int>(i);
}

// The memo file beside the table, when a field needs one.
void openMemoFile(TableCheck& c) {
    if (std::none_of(c.table.fields.begin(), c.table.fields.end(), isMemoField))
        return;
    const std::string dbtPath = companionFile(c.dbfPath, "dbt");
    if (dbtPath.empty())
        c.problems.add("mémo absent", "la table a des champs mémo mais pas de fichier mémo");
    else
        openMemo(dbtPath, c.memo, c.table.version, c.problems);
}

// One record: its deletion mark, its key kept for the index pass, its memo references.
void checkRecord(TableCheck& c, std::uint32_t recno, const char* rec, std::size_t keyLength,
                 std::vector<MemoUse>& uses) {
    TableImage& table = c.table;
    table.deletedMark[recno - 1] = rec[0];
    if (rec[0] == '*')
        ++c.result.deleted;
    else if (rec[0] != ' ')
        c.problems.add("marque", recordName(recno) + " : marque de suppression invalide (" +
                                     std::to_string(static_cast<unsigned char>(rec[0])) + ")");
    // Keys lie back to back at a fixed width: with a length of 10, record 3 fills bytes 20 to 29.
    // A length of zero means there is no key field to look up.
    if (keyLength)
        std::memcpy(&table.keys[std::size_t(recno - 1) * keyLength],
                    rec + 1 + table.fields[table.keyField].offset, keyLength);
    // Deleted records are checked as well, so their memo blocks count when shared blocks are
    // looked for.
    for (const auto& f : table.fields)
        if (isMemoField(f))
            checkMemo(c.memo, recno, f, rec + 1 + f.offset, c.problems, uses);
}

// One pass over the records, in large reads; returns the memo blocks they use.
std::vector<MemoUse> checkRecords(TableCheck& c) {
    TableImage& table = c.table;
    const std::size_t keyLength =
        table.keyField >= 0 ? static_cast<std::size_t>(table.fields[table.keyField].length) : 0;
    // Sized from the count already corrected against the file, not from the header's raw claim.
    table.deletedMark.resize(table.records);
    table.keys.resize(keyLength * table.records);
    std::vector<MemoUse> uses;
    // About 8 MiB a read: records of 39 bytes go 215092 at a time, so 500000 records take three
    // reads, the last of 69816.
    const std::uint32_t perChunk = std::max<std::uint32_t>(1, (8u << 20) / c.recordLength);
    std::vector<char> chunk(std::size_t(perChunk) * c.recordLength);
    for (std::uint32_t first = 0; first < table.records; first += perChunk) {
        const std::uint32_t n = std::min(perChunk, table.records - first);
        readAt(c.dbf, c.headerLength + std::uint64_t(first) * c.recordLength, chunk.data(),
               std::size_t(n) * c.recordLength);
        for (std::uint32_t k = 0; k < n; ++k)
            checkRecord(c, first + k + 1, chunk.data() + std::size_t(k) * c.recordLength, keyLength,
                        uses);
    }
    return uses;
}

// Two records sharing memo blocks would overwrite each other's text.
void checkSharedMemoBlocks(std::vector<MemoUse>& uses, ProblemList& problems) {
    // Once sorted by first block, comparing neighbours is enough to find at least one pair for any
    // overlap. Blocks 3-4 and 4-5 are reported; 3-4 and 5-6 are not, as end is exclusive.
    std::sort(uses.begin(), uses.end(),
              [](const MemoUse& a, const MemoUse& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < uses.size(); ++i)
        if (uses[i].first < uses[i - 1].end)
            problems.add("mémos partagés",
                         "les mémos des fiches " + std::to_string(uses[i - 1].record) + " et " +
                             std::to_string(uses[i].record) + " occupent les mêmes blocs");
}

// The index beside the table, against the header's flag and the records' keys.
void checkIndexFile(TableCheck& c, const std::string& tag) {
    const std::string mdxPath = companionFile(c.dbfPath, "mdx");
    if (mdxPath.empty()) {
        // A missing index is a fault only when the header announces one. The opposite case, an
        // index the header does not mention, gives a note and the index is checked all the same.
        if (c.table.flags & 0x01)
            c.problems.add("index",
                           "l'en-tête de la table annonce un index mais le fichier index manque");
        else
            c.result.notes.push_back("la table n'a pas d'index");
        return;
    }
    if (!(c.table.flags & 0x01))
        c.result.notes.push_back("l'en-tête de la table n'annonce pas l'index présent");
    if (c.table.keyField < 0)
        c.problems.add("index", "la table n'a pas de champ " + tag);
    else
        checkIndex(mdxPath, tag, c.table, c.problems, c.result);
}

} // namespace

// The folder is scanned because the extension may be in any case, CARDS.MDX or CARDS.mdx, while
// the base name must match exactly. The extension is given without its dot. The result is empty
// when nothing matches or the folder cannot be read.
std::string companionFile(const std::string& dbfPath, const std::string& extension) {
    const fs::path p(dbfPath);
    const fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
    const std::string stem = p.stem().string();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const fs::path name = entry.path().filename();
        if (name.stem().string() == stem &&
            equalsNoCase(name.extension().string(), "." + extension))
            return entry.path().string();
    }
    return {};
}

CheckResult checkTable(const std::string& dbfPath, const std::string& tag) {
    CheckResult result;
    ProblemList problems(result);
    TableCheck c{dbfPath, result, problems};
    // Each step uses what the one before it filled in, so the chain stops at the first failure and
    // nothing below runs on a half-read header.
    if (engineAccepts(c) && openTableFile(c) && readTableHeader(c) && readFieldDescriptors(c)) {
        // The order counts here too: the record pass needs the corrected count, the key field and
        // the open memo file, and the index check needs the keys and marks that pass collects.
        checkRecordCount(c);
        findKeyField(c.table, tag);
        openMemoFile(c);
        std::vector<MemoUse> uses = checkRecords(c);
        checkSharedMemoBlocks(uses, problems);
        checkIndexFile(c, tag);
    }
    // Outside the block so that it also runs after an early stop, and before result is returned
    // because it writes into it.
    problems.finish();
    return result;
}

} // namespace vorandel::admin
