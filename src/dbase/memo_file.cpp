/*
 * Stores and fetches memo texts in a block-addressed file, where a record holds a block number as
 * ten characters and block 0 means no memo. The file must be opened first, since that sets the
 * kind and block size from which each offset is computed. Reading picks the format from the block
 * itself: a signature and length, or text ended by a marker. Writing reuses the old block when the
 * new value fits, otherwise appends at the file's end and then updates the next-free number in the
 * header, so callers must store the block number returned.
 */
#include "memo_file.h"

#include "base/error.h"

#include <algorithm>
#include <cstring>

namespace vorandel::dbase {

namespace {

// Marks a block that records its own length; the four bytes after it hold that length, which
// counts these eight bytes too.
constexpr unsigned char kSignature[4] = {0xFF, 0xFF, 0x08, 0x00};
constexpr std::uint32_t kHeaderSize = 512;

std::uint32_t get32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Always four bytes, lowest first, the order get32() reads back: 513 becomes 01 02 00 00.
std::string le32(std::uint32_t v) {
    std::string b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return b;
}

} // namespace

// Padding may be blanks or zero bytes on either side, and a field of nothing else gives 0, the
// number for no memo. Nullopt means damage: a character that is not a digit, or a value beyond 32
// bits.
std::optional<std::uint32_t> parseMemoPointer(std::string_view b) {
    std::size_t i = 0;
    while (i < b.size() && (b[i] == ' ' || b[i] == '\0'))
        ++i;
    std::size_t end = b.size();
    while (end > i && (b[end - 1] == ' ' || b[end - 1] == '\0'))
        --end;
    std::uint64_t v = 0;
    for (std::size_t k = i; k < end; ++k) {
        if (b[k] < '0' || b[k] > '9')
            return std::nullopt;
        v = v * 10 + static_cast<std::uint64_t>(b[k] - '0');
        // Tested after each digit, so v never exceeds ten times the 32-bit limit plus nine and
        // cannot overflow its 64 bits, however long the field.
        if (v > 0xFFFFFFFFu)
            return std::nullopt;
    }
    return static_cast<std::uint32_t>(v);
}

std::string formatMemoPointer(std::uint32_t block) {
    if (block == 0)
        return std::string(10, ' ');
    std::string digits = std::to_string(block);
    // The largest 32-bit number has ten digits, so the subtraction cannot go below zero; block 12
    // gives eight blanks and "12".
    return std::string(10 - digits.size(), ' ') + digits;
}

void MemoFile::create(const std::string& path, const std::string& dbfBaseName) {
    std::string h(kHeaderSize, '\0');
    // Block 0 is the header, so the first free block is 1.
    h.replace(0, 4, le32(1));
    const std::string name = dbfBaseName.substr(0, 8);
    h.replace(8, name.size(), name);
    h[20] = static_cast<char>(kHeaderSize & 0xFF);
    h[21] = static_cast<char>(kHeaderSize >> 8);
    // Built under a temporary name and synced before the rename, so that path never names a
    // half-written header. A leftover temporary file is removed first because CreateNew needs the
    // name free.
    const std::string tmp = path + ".tmp";
    removeFile(tmp);
    {
        File f(tmp, File::Mode::CreateNew);
        f.write(0, h);
        f.sync();
    }
    renameFile(tmp, path);
}

void MemoFile::open(const std::string& path, MemoKind kind, bool writable) {
    close();
    file_ = File(path, writable ? File::Mode::ReadWrite : File::Mode::Read);
    kind_ = kind;
    unsigned char h[22];
    if (file_.readSome(0, h, sizeof h) != sizeof h) {
        file_.close();
        throw Error("Le fichier mémo « " + path + " » est tronqué : il n'a pas d'en-tête");
    }
    nextFree_ = get32(h);
    blockSize_ = 512;
    // Only this kind takes its block size from the header, with 0 standing for 512; the other
    // keeps 512 whatever those bytes hold.
    if (kind == MemoKind::DBase4) {
        const std::uint32_t bs = h[20] | (h[21] << 8);
        blockSize_ = bs == 0 ? 512 : bs;
        if (blockSize_ < 32) {
            file_.close();
            throw Error("Le fichier mémo « " + path +
                        " » est endommagé : taille de bloc incorrecte (" + std::to_string(bs) +
                        ")");
        }
    }
}

// Raises next-free when whole blocks lie beyond it. With 512-byte blocks and a size of 1100, the
// whole blocks end at 1024: a next-free of 2 stays, while 1 becomes 3, past the partial block as
// well.
void MemoFile::coverTail() {
    if (!file_.writable())
        return;
    const std::uint64_t size = file_.size();
    const std::uint64_t bySize = (size + blockSize_ - 1) / blockSize_;
    if (static_cast<std::uint64_t>(nextFree_) * blockSize_ >= size - size % blockSize_ ||
        bySize > 0xFFFFFFFFu)
        return;
    nextFree_ = static_cast<std::uint32_t>(bySize);
    file_.write(0, le32(nextFree_));
}

// Calls nest: only the first takes the file lock and only the matching last unlock releases it, so
// write() can run inside a caller's own lock.
void MemoFile::lockHeaderBlock() {
    if (headerLocks_++ == 0)
        file_.lockRange(0, kHeaderSize);
}

void MemoFile::unlockHeaderBlock() {
    if (headerLocks_ > 0 && --headerLocks_ == 0)
        file_.unlockRange(0, kHeaderSize);
}

void MemoFile::close() {
    file_.close();
    headerLocks_ = 0;
}

std::string MemoFile::read(std::uint32_t block) const {
    if (block == 0)
        return {};
    std::uint64_t size = assumedSize_ ? assumedSize_ : file_.size();
    const std::uint64_t at = static_cast<std::uint64_t>(block) * blockSize_;
    const auto damaged = [&](const std::string& why) {
        return Error("Le fichier mémo « " + file_.path() + " » est endommagé : " + why);
    };
    // A size assumed in a read scope is asked again before it condemns a memo (the file may
    // have grown); the reads themselves never pass the file's end, whatever the size says.
    const auto fits = [&](std::uint64_t end) {
        if (end <= size)
            return true;
        if (assumedSize_)
            size = file_.size();
        return end <= size;
    };
    // At least one byte must exist at the block's start; the length is checked separately once it
    // is known.
    if (!fits(at + 1))
        throw damaged("le bloc " + std::to_string(block) + " est au-delà de la fin du fichier");
    unsigned char head[8] = {};
    const std::size_t got = file_.readSome(at, head, sizeof head);
    if (got == sizeof head && std::memcmp(head, kSignature, 4) == 0) {
        const std::uint32_t length = get32(head + 4);
        // The length includes the eight-byte head, so a smaller one would make the subtraction
        // below wrap to a huge size.
        if (length < 8)
            throw damaged("longueur incorrecte au bloc " + std::to_string(block));
        if (!fits(at + length))
            throw damaged("le texte du bloc " + std::to_string(block) +
                          " dépasse la fin du fichier");
        std::string data(length - 8, '\0');
        file_.readExact(at + 8, data.data(), data.size());
        return data;
    }
    // dBase III: text up to 1A 1A (or 1A 00, or a lone 1A at the end of the file).
    std::string data;
    std::string chunk(512, '\0');
    for (std::uint64_t pos = at; pos < size;) {
        const std::size_t n = file_.readSome(pos, chunk.data(), chunk.size());
        if (n == 0)
            break;
        const std::size_t before = data.size();
        data.append(chunk.data(), n);
        // Starts one byte back, so that a marker split between two chunks is still seen as a pair.
        // A 1A followed by another character counts as text.
        for (std::size_t k = before > 0 ? before - 1 : 0; k < data.size(); ++k) {
            if (data[k] != 0x1A)
                continue;
            if (k + 1 < data.size()) {
                if (data[k + 1] == 0x1A || data[k + 1] == '\0') {
                    data.resize(k);
                    return data;
                }
            } else if (pos + n >= size) {
                data.resize(k);
                return data;
            }
        }
        pos += n;
    }
    return data;
}

// Appends a memo to out, in one file read when it is short. The caller keeps knownSize between
// calls to save asking for the file size; 0 means not known yet.
void MemoFile::appendTo(std::uint32_t block, std::uint64_t& knownSize, std::string& out) const {
    if (block == 0)
        return;
    if (knownSize == 0)
        knownSize = file_.size();
    const std::uint64_t at = static_cast<std::uint64_t>(block) * blockSize_;
    if (kind_ == MemoKind::DBase4 && at + 8 <= knownSize) {
        unsigned char first[512];
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(sizeof first, knownSize - at));
        const std::size_t got = file_.readSome(at, first, want);
        if (got >= 8 && std::memcmp(first, kSignature, 4) == 0) {
            const std::uint32_t length = get32(first + 4);
            if (length >= 8 && at + length <= knownSize) {
                const std::size_t data = length - 8;
                const std::size_t have = std::min(data, got - 8);
                const std::size_t from = out.size();
                // The first read holds up to 504 bytes of text after the head. For a length of
                // 700, the text is 692 bytes, and the remaining 188 are read straight into place.
                out.append(reinterpret_cast<const char*>(first) + 8, have);
                if (have < data) {
                    out.resize(from + data);
                    file_.readExact(at + 8 + have, out.data() + from + have, data - have);
                }
                return;
            }
        }
    }
    // The size may have grown since it was asked, or the block is of another kind: the
    // ordinary read asks again and says what is wrong, if anything.
    knownSize = 0;
    out.append(read(block));
}

std::uint32_t MemoFile::appendBlock() const {
    // At the end of the file, whatever next-free says: below the end it would overwrite other
    // memos, past it (a damaged header) it would leave a huge hole.
    const std::uint64_t size = file_.size();
    const std::uint64_t bySize = (size + blockSize_ - 1) / blockSize_;
    if (bySize > 0xFFFFFFFFu)
        throw Error("Le fichier mémo « " + file_.path() + " » est plein");
    // Never below 1, as block 0 is the header. A size of 1100 with 512-byte blocks gives block 3,
    // leaving the partial block 2 alone.
    return static_cast<std::uint32_t>(std::max<std::uint64_t>(bySize, 1));
}

// How many blocks the old memo may be overwritten in, from its recorded length: 520 bytes in
// 512-byte blocks give 2. Zero means it cannot be reused, so write() appends; that is the case for
// every memo without a signature.
std::uint32_t MemoFile::oldBlockCount(std::uint32_t block) const {
    if (block == 0 || kind_ != MemoKind::DBase4)
        return 0;
    const std::uint64_t at = static_cast<std::uint64_t>(block) * blockSize_;
    unsigned char head[8] = {};
    if (at + 8 > file_.size() || file_.readSome(at, head, 8) != 8 ||
        std::memcmp(head, kSignature, 4) != 0)
        return 0;
    const std::uint32_t length = get32(head + 4);
    if (length < 8 || at + length > file_.size())
        return 0;
    return (length + blockSize_ - 1) / blockSize_;
}

std::uint32_t MemoFile::write(std::uint32_t oldBlock, std::string_view data) {
    if (!file_.writable())
        throw Error("Le fichier mémo « " + file_.path() + " » est en lecture seule");
    // An empty value takes no block: the result is 0 and the old block stays as it was.
    if (data.empty())
        return 0;
    std::string bytes;
    if (kind_ == MemoKind::DBase4) {
        // Keeps the text, its head and the rounding up to a whole block within 32 bits, as the
        // length field requires.
        if (data.size() > 0xFFFFFFFFu - 8 - blockSize_)
            throw Error("Valeur trop longue pour le fichier mémo « " + file_.path() + " »");
        bytes.reserve(data.size() + 8 + blockSize_);
        bytes.append(reinterpret_cast<const char*>(kSignature), 4);
        bytes += le32(static_cast<std::uint32_t>(data.size() + 8));
        bytes.append(data);
    } else {
        // The text has no recorded length, so a 1A inside it could be taken for its end when read
        // back.
        if (data.find("\x1A") != std::string_view::npos)
            throw Error(
                "Cette valeur ne peut pas être enregistrée dans le fichier mémo dBase III « " +
                file_.path() + " » (caractère de fin de texte)");
        bytes.append(data);
        bytes += "\x1A\x1A";
    }
    const std::uint32_t needed =
        static_cast<std::uint32_t>((bytes.size() + blockSize_ - 1) / blockSize_);
    // Zero-filled to whole blocks, which keeps the file's end on a block boundary after an append:
    // 600 bytes of text make 608 with the head, then 1024.
    bytes.resize(static_cast<std::size_t>(needed) * blockSize_, '\0');

    const std::uint32_t had = oldBlockCount(oldBlock);
    // After a shorter value is written here, the recorded length shrinks too, so a later longer
    // one can reuse only the blocks that length covers.
    if (had > 0 && needed <= had) {
        file_.write(static_cast<std::uint64_t>(oldBlock) * blockSize_, bytes);
        return oldBlock;
    }
    // The header block locked, as the dBase component locks it while it appends: the two of us
    // never take the same blocks.
    lockHeaderBlock();
    // Released by the destructor, so the lock also goes when the file is full or a write throws.
    struct Unlock {
        MemoFile& m;
        ~Unlock() { m.unlockHeaderBlock(); }
    } unlock{*this};
    // Must be asked under the lock, since another writer could extend the file between the size
    // check and the write.
    const std::uint32_t block = appendBlock();
    if (static_cast<std::uint64_t>(block) + needed > 0xFFFFFFFFu)
        throw Error("Le fichier mémo « " + file_.path() + " » est plein");
    file_.write(static_cast<std::uint64_t>(block) * blockSize_, bytes);
    // Updated after the memo's bytes, so the header never counts blocks that are not yet written.
    nextFree_ = block + needed;
    file_.write(0, le32(nextFree_));
    return block;
}

} // namespace vorandel::dbase
