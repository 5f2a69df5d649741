/*
 * Turns the raw bytes of a .dbf header into a DbfLayout and builds the header of a new table.
 * parseDbfHeader goes from the version byte to the fixed numbers, then the 32-byte field
 * descriptors, and last settles the record length and count against the file size; whatever it
 * does not accept ends in an Error naming the path. buildDbfHeader writes the same layout from
 * field definitions, and shares headerCountBytes for the date, count and lengths. The byte helpers
 * do no bounds checks, so callers must test sizes first.
 */
#include "dbf_header.h"

#include "base/error.h"
#include "file_io.h"

#include <algorithm>
#include <cctype>

namespace vorandel::dbase {

namespace {

// Low byte first: 0x41 0x01 reads as 0x0141, or 321. The casts to unsigned char matter because a
// plain char of 0x80 or more may be negative and would set the high bits.
std::uint16_t u16(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      (static_cast<unsigned char>(b[at + 1]) << 8));
}

std::uint32_t u32(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(u16(b, at)) |
           (static_cast<std::uint32_t>(u16(b, at + 2)) << 16);
}

void put16(std::string& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& b, std::size_t at, std::uint32_t v) {
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

[[noreturn]] void bad(const std::string& path, const std::string& why) {
    throw Error("Le fichier « " + path + " » n'est pas une table dBase lisible : " + why);
}

// A descriptor keeps 11 bytes for the name, so 10 leave room for the NUL. Control characters,
// blanks and 0x7F are refused, but bytes from 0x80 up pass, which lets accented names of the
// table's code page through.
bool validName(std::string_view n) {
    if (n.empty() || n.size() > 10)
        return false;
    for (char c : n) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x21 || u == 0x7F)
            return false;
    }
    return true;
}

} // namespace

bool DbfLayout::hasMemoFields() const {
    // Binary and General fields count as well: like Memo fields, they make the table need a memo
    // file.
    for (const auto& f : fields)
        if (f.def.type == FieldType::Memo || f.def.type == FieldType::Binary ||
            f.def.type == FieldType::General)
            return true;
    return false;
}

char typeLetterOf(FieldType t) {
    switch (t) {
    case FieldType::Character:
        return 'C';
    case FieldType::Numeric:
        return 'N';
    case FieldType::Float:
        return 'F';
    case FieldType::Date:
        return 'D';
    case FieldType::Logical:
        return 'L';
    case FieldType::Memo:
        return 'M';
    case FieldType::Binary:
        return 'B';
    case FieldType::General:
        return 'G';
    }
    // Reached only by a value that no case lists.
    return 'C';
}

DbfLayout parseDbfHeader(std::string_view bytes, std::uint64_t fileSize, const std::string& path) {
    // Must come first: the fixed offsets read below all lie within these 32 bytes.
    if (fileSize < kDbfPrefixSize || bytes.size() < kDbfPrefixSize)
        throw Error("Le fichier « " + path + " » est tronqué : il n'a pas d'en-tête dBase");
    DbfLayout t;
    t.version = static_cast<std::uint8_t>(bytes[0]);
    switch (t.version) {
    case 0x03:
    case 0x05:
        t.memoKind = MemoKind::None;
        break;
    case 0x83:
        t.memoKind = MemoKind::DBase3;
        break;
    case 0x8B:
    case 0x7B:
    case 0x8E:
        t.memoKind = MemoKind::DBase4;
        break;
    case 0x30:
    case 0x31:
    case 0x32:
    case 0xF5:
    case 0xFB:
        throw Error("Le fichier « " + path +
                    " » est une table FoxPro : ce format n'est pas pris en charge");
    case 0x04:
    case 0x8C:
        throw Error("Le fichier « " + path +
                    " » est une table dBase 7 : ce format n'est pas pris en charge");
    default:
        bad(path, "type de fichier inconnu (octet " + std::to_string(t.version) + ")");
    }
    if (bytes[15] != 0)
        throw Error("Le fichier « " + path +
                    " » est une table chiffrée : ce format n'est pas pris en charge");
    t.headerCount = u32(bytes, 4);
    t.headerLength = u16(bytes, 8);
    t.headerRecordLength = u16(bytes, 10);
    t.flags = static_cast<std::uint8_t>(bytes[kFlagsByte]);
    t.transaction = static_cast<std::uint8_t>(bytes[kTransactionByte]);
    t.languageDriver = static_cast<std::uint8_t>(bytes[29]);
    // The smallest header accepted is 65 bytes: the prefix, one descriptor and the terminator.
    if (t.headerLength < kDbfPrefixSize + 32 + 1)
        bad(path, "longueur d'en-tête incorrecte");
    // From here on, each index below headerLength is valid in bytes, which the descriptor loop and
    // the padding check rely on.
    if (t.headerLength > fileSize || bytes.size() < t.headerLength)
        throw Error("Le fichier « " + path + " » est tronqué : son en-tête annonce " +
                    std::to_string(t.headerLength) + " octets, le fichier en a " +
                    std::to_string(fileSize));

    // Field offsets start at 1 because byte 0 of a record is the deletion mark.
    int offset = 1;
    bool ended = false;
    std::size_t terminator = 0;
    for (std::size_t at = kDbfPrefixSize; at < t.headerLength; at += 32) {
        if (bytes[at] == 0x0D) {
            ended = true;
            terminator = at;
            break;
        }
        // A descriptor that would run past the header ends the loop with ended still false, and
        // the table is refused below.
        if (at + 32 > t.headerLength)
            break;
        std::string_view d = bytes.substr(at, 32);
        std::string_view rawName = d.substr(0, 11);
        // Without a NUL, find gives npos and all 11 bytes stay, which validName then refuses as
        // too long.
        rawName = rawName.substr(0, rawName.find('\0'));
        FieldLayout f;
        f.def.name.assign(rawName);
        for (char& c : f.def.name)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (!validName(f.def.name))
            bad(path, "nom de champ incorrect dans le descripteur " +
                          std::to_string(t.fields.size() + 1));
        f.typeLetter = static_cast<char>(std::toupper(static_cast<unsigned char>(d[11])));
        f.def.length = static_cast<unsigned char>(d[16]);
        f.def.decimals = static_cast<unsigned char>(d[17]);
        switch (f.typeLetter) {
        case 'C':
            f.def.type = FieldType::Character;
            break;
        case 'N':
            f.def.type = FieldType::Numeric;
            break;
        case 'F':
            f.def.type = FieldType::Float;
            break;
        case 'D':
            f.def.type = FieldType::Date;
            break;
        case 'L':
            f.def.type = FieldType::Logical;
            break;
        case 'M':
            f.def.type = FieldType::Memo;
            break;
        case 'B':
            f.def.type = FieldType::Binary;
            break;
        case 'G':
            f.def.type = FieldType::General;
            break;
        default:
            bad(path, "type de champ « " + std::string(1, d[11]) + " » inconnu (champ " +
                          f.def.name + ")");
        }
        const bool memo = f.def.type == FieldType::Memo || f.def.type == FieldType::Binary ||
                          f.def.type == FieldType::General;
        // A zero length is refused for each type; the three memo types must be exactly 10 bytes
        // wide.
        if (f.def.length == 0 || (memo && f.def.length != 10))
            bad(path, "longueur incorrecte du champ " + f.def.name);
        // Offsets accumulate in file order: fields of 5, 8 and 10 bytes lie at 1, 6 and 14, and
        // offset ends at 24, the record length with its mark.
        f.offset = offset;
        offset += f.def.length;
        t.fields.push_back(std::move(f));
    }
    if (!ended)
        bad(path, "la liste des champs n'est pas terminée");
    if (t.fields.empty())
        bad(path, "la table n'a aucun champ");
    // Some writers pad the header with NULs after the end of the field list. Anything else
    // there means a damaged length: reading from it would shift every record (and a writer
    // would then cut the file to the shifted count).
    for (std::size_t at = terminator + 1; at < t.headerLength; ++at)
        if (bytes[at] != '\0')
            bad(path, "la longueur d'en-tête (" + std::to_string(t.headerLength) +
                          " octets) ne correspond pas aux descripteurs de champs (" +
                          std::to_string(terminator + 1) + " octets)");
    // The record length is stored in 16 bits, so a larger sum would be cut by the cast below.
    if (offset > 0xFFFF)
        bad(path, "enregistrements trop longs");
    // Some writers get the header's record length wrong (one short, for instance). Trust
    // the header only when it is at least the fields' sum and the file size bears it out.
    t.recordLength = static_cast<std::uint16_t>(offset);
    // Say the fields give 31, the header says 32, and it announces 10 records after 97 header
    // bytes. A file of 417 bytes (97 + 320), or 418 with an end mark, fits 32 and not 31 (407 or
    // 408), so 32 is taken. If both strides fit, as with a count of 0, the fields' sum stays.
    if (t.headerRecordLength > offset) {
        const auto explains = [&](std::uint64_t stride) {
            const std::uint64_t end = t.headerLength + stride * t.headerCount;
            return end == fileSize || end + 1 == fileSize;
        };
        if (explains(t.headerRecordLength) && !explains(static_cast<std::uint64_t>(offset)))
            t.recordLength = t.headerRecordLength;
    }
    if (t.memoKind == MemoKind::None && t.hasMemoFields())
        t.memoKind = MemoKind::DBase4; // 0x03 tables that still hold memo fields

    // The records are counted by the file size, as the dBase component does: a count written
    // late or damaged must not hide (or, at a writer's open, cut) complete records.
    t.recordCount = recordsInSize(fileSize, t.headerLength, t.recordLength);
    return t;
}

std::uint32_t recordsInSize(std::uint64_t fileSize, std::uint16_t headerLength,
                            std::uint16_t recordLength) {
    // A zero length would divide by zero below. The division drops an end mark or an incomplete
    // last record: (418 - 97) / 32 gives 10. The result is capped to fit 32 bits.
    if (fileSize <= headerLength || recordLength == 0)
        return 0;
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>((fileSize - headerLength) / recordLength, 0xFFFFFFFFu));
}

std::string headerCountBytes(std::uint32_t count, std::uint16_t headerLength,
                             std::uint16_t recordLength) {
    // These 11 bytes go at header offsets 1 to 11, so each index here is one less than in the
    // file: the count at 3 lands on byte 4, where parseDbfHeader reads it, and the lengths land on
    // bytes 8 and 10.
    std::string b(11, '\0');
    unsigned char date[3];
    headerDateBytes(today(), date);
    for (int i = 0; i < 3; ++i)
        b[std::size_t(i)] = static_cast<char>(date[i]);
    put32(b, 3, count);
    put16(b, 7, headerLength);
    put16(b, 9, recordLength);
    return b;
}

std::string buildDbfHeader(const std::vector<FieldDef>& fields, std::uint8_t languageDriver,
                           bool hasIndex, const std::string& path) {
    if (fields.empty() || fields.size() > 255)
        throw Error("Impossible de créer la table « " + path + " » : nombre de champs incorrect");
    // Prefix, one 32-byte descriptor per field and the terminator: three fields make 129 bytes.
    const std::size_t headerLength = kDbfPrefixSize + 32 * fields.size() + 1;
    std::string h(headerLength, '\0');
    bool memo = false;
    // Starts at 1 for the deletion mark. With at most 255 fields of 254 bytes it reaches 64771, so
    // the cast to 16 bits below loses nothing.
    int recordLength = 1;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const FieldDef& f = fields[i];
        std::string name = f.name;
        for (char& c : name)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        int length = f.length;
        const bool isMemo = f.type == FieldType::Memo || f.type == FieldType::Binary ||
                            f.type == FieldType::General;
        // These types have a fixed width, so the length asked for is ignored rather than checked.
        if (isMemo)
            length = 10;
        else if (f.type == FieldType::Date)
            length = 8;
        else if (f.type == FieldType::Logical)
            length = 1;
        if (!validName(name) || length < 1 || length > 254 || f.decimals < 0 || f.decimals > 18)
            throw Error("Impossible de créer la table « " + path + " » : champ « " + f.name +
                        " » incorrect");
        memo = memo || isMemo;
        std::string d(32, '\0');
        // The name has at most 10 bytes here, so at least one NUL follows it. Replacing equal
        // lengths keeps d at 32 bytes.
        d.replace(0, name.size(), name);
        d[11] = typeLetterOf(f.type);
        d[16] = static_cast<char>(length);
        d[17] = static_cast<char>(f.decimals);
        h.replace(kDbfPrefixSize + 32 * i, 32, d);
        recordLength += length;
    }
    // The version byte must agree with the fields: parseDbfHeader reads 0x8B as a table with a
    // DBase4 memo and 0x03 as one without.
    h[0] = static_cast<char>(memo ? 0x8B : 0x03);
    h.replace(1, 11,
              headerCountBytes(0, static_cast<std::uint16_t>(headerLength),
                               static_cast<std::uint16_t>(recordLength)));
    h[28] = static_cast<char>(hasIndex ? 0x01 : 0x00);
    h[29] = static_cast<char>(languageDriver);
    // The last byte closes the field list; without it parseDbfHeader would refuse the table.
    h[headerLength - 1] = 0x0D;
    return h;
}

} // namespace vorandel::dbase
