/*
 * Decides whether a memo or index file may be written through a symbolic link, and words any
 * refusal in French. companionRefusal lets whatever is not a link pass, has linkRefusal compare
 * the resolved target with the resolved folder, then opens the target read-only and has isIndexOf
 * or isMemoOf judge its header. An empty string means no objection. The two header tests answer
 * false for a file too short to hold what they need.
 */
#include "companion_guard.h"

#include "base/error.h"
#include "mdx_node.h"

#include <cctype>
#include <filesystem>

namespace vorandel::dbase {

namespace fs = std::filesystem;

namespace {

// Header offsets of the two files, as the format defines them (the index's tag table: mdx_node.h).
constexpr std::size_t kMdxNameOffset = 4;
constexpr std::size_t kMdxNameLength = 16;
constexpr std::size_t kMdxTagEntryLengthOffset = 26;
constexpr std::size_t kMdxTagCountOffset = 28;
constexpr std::size_t kMdxTagNameOffset = 4;
constexpr std::size_t kMdxTagNameLength = 11;
constexpr std::size_t kMemoNameOffset = 8;
constexpr std::size_t kMemoNameLength = 8;
constexpr std::size_t kMemoVersionOffset = 16;
constexpr std::size_t kMemoBlockSizeOffset = 20;

// The name ends at the first NUL or after n bytes, then loses its trailing blanks. The view points
// into the caller's buffer and must not outlive it.
std::string_view trimmedName(const unsigned char* p, std::size_t n) {
    std::size_t len = 0;
    while (len < n && p[len] != 0)
        ++len;
    while (len > 0 && p[len - 1] == ' ')
        --len;
    return {reinterpret_cast<const char*>(p), len};
}

// A header's table name: left empty by some writers, cut to the room the header has.
bool namesTable(std::string_view stored, std::string_view tableBase, std::size_t room) {
    return stored.empty() || equalsIgnoreCase(stored, tableBase.substr(0, room));
}

bool inside(const std::string& target, const std::string& folder) {
    const fs::path rel = fs::path(target).lexically_relative(fs::path(folder));
    return !rel.empty() && *rel.begin() != "..";
}

} // namespace

std::string describeLink(const std::string& path) {
    std::string target;
    if (os::isSymbolicLink(path) && os::resolvePath(path, target) == 0)
        return "Le fichier « " + path + " » (lien symbolique vers « " + target + " »)";
    return "Le fichier « " + path + " »";
}

std::string linkRefusal(const std::string& path) {
    if (!os::isSymbolicLink(path))
        return {};
    std::string target;
    if (const int err = os::resolvePath(path, target))
        return "Le fichier « " + path + " » est un lien symbolique inutilisable (" +
               os::errorText(err) + ")";
    // The folder is resolved as well: if it is itself reached through a link, its unresolved path
    // would not match the target's.
    std::string folder;
    if (const int err = os::resolvePath(folderOf(path), folder))
        return "Le dossier du fichier « " + path + " » est inaccessible (" + os::errorText(err) +
               ")";
    if (!inside(target, folder))
        return "Le fichier « " + path + " » est un lien symbolique vers « " + target +
               " », hors du dossier de la table";
    return {};
}

bool isIndexOf(const File& f, std::string_view tableBase, std::string_view tag) {
    unsigned char h[mdx::kTagTableOffset + mdx::kTagEntrySize * std::size_t(mdx::kTagSlots)] = {};
    const std::size_t got = f.readSome(0, h, sizeof h);
    if (got < mdx::kTagTableOffset + mdx::kTagEntrySize || h[0] != 2 ||
        h[kMdxTagEntryLengthOffset] != mdx::kTagEntrySize)
        return false;
    // A longer table name is compared by its first 15 bytes, since the last of the 16 is left for
    // the NUL.
    if (!tableBase.empty() &&
        !namesTable(trimmedName(h + kMdxNameOffset, kMdxNameLength), tableBase, kMdxNameLength - 1))
        return false;
    const std::size_t tags = h[kMdxTagCountOffset] | (h[kMdxTagCountOffset + 1] << 8);
    // The count comes from the file, so the loop is also bounded by the slots in the buffer and,
    // below, by the bytes really read.
    for (std::size_t i = 0; i < tags && i < std::size_t(mdx::kTagSlots); ++i) {
        const std::size_t at = mdx::kTagTableOffset + i * mdx::kTagEntrySize;
        if (at + mdx::kTagEntrySize > got)
            break;
        if (equalsIgnoreCase(trimmedName(h + at + kMdxTagNameOffset, kMdxTagNameLength), tag))
            return true;
    }
    return false;
}

bool isMemoOf(const File& f, std::string_view tableBase, MemoKind kind) {
    unsigned char h[kMemoBlockSizeOffset + 2] = {};
    if (f.readSome(0, h, sizeof h) != sizeof h)
        return false;
    if (h[kMemoVersionOffset] != 0 && h[kMemoVersionOffset] != 3)
        return false;
    // Only the DBase4 kind takes its block size and table name from the header; otherwise blocks
    // are 512 bytes and the name is not looked at.
    std::uint64_t blockSize = 512;
    if (kind == MemoKind::DBase4) {
        blockSize = h[kMemoBlockSizeOffset] | (h[kMemoBlockSizeOffset + 1] << 8);
        if (blockSize == 0)
            blockSize = 512;
        if (blockSize < 32 || !namesTable(trimmedName(h + kMemoNameOffset, kMemoNameLength),
                                          tableBase, kMemoNameLength))
            return false;
    }
    // The next free block lies at the end of the blocks in use, one past it at most.
    const std::uint32_t nextFree = mdx::get32(h);
    // With 512-byte blocks and a file of 1024 bytes, nextFree may be 1 to 3 (1536 <= 1536), while
    // 4 is refused. The product is computed in 64 bits, so a large nextFree cannot wrap.
    return nextFree >= 1 && nextFree * blockSize <= f.size() + blockSize;
}

std::string companionRefusal(const std::string& path, Companion which, std::string_view tableBase,
                             std::string_view tag, MemoKind kind) {
    if (path.empty() || !os::isSymbolicLink(path))
        return {};
    // The location is judged before the file is opened, so a target outside the folder is never
    // read.
    if (std::string why = linkRefusal(path); !why.empty())
        return why;
    try {
        const File f(path, File::Mode::Read);
        if (which == Companion::Index ? isIndexOf(f, tableBase, tag) : isMemoOf(f, tableBase, kind))
            return {};
    } catch (const Error& e) {
        // A target that cannot be opened or read is refused too, with the error's own text as the
        // reason.
        return e.what();
    }
    return describeLink(path) +
           (which == Companion::Index ? " n'est pas un index de la table « "
                                      : " n'est pas un fichier mémo de la table « ") +
           std::string(tableBase) + " »";
}

} // namespace vorandel::dbase
