/*
 * Supplies the file work behind backups: copying, hashing, comparing and syncing files, and
 * writing and reading the manifest. Data passes through in blocks, so memory use does not grow
 * with the file, and copyHashed and sameContentHashed hash the very bytes they copy or compare,
 * which avoids a second read. Both advance a counter owned by the caller, so one progress total
 * can span several files. The manifest is line-based text with a fixed head and a closing line,
 * and parseManifest accepts only text that has both.
 */
#include "backup_files.h"

#include "base/error.h"
#include "dbase/file_io.h"
#include "dbase/os_file.h"

#include <openssl/evp.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace fs = std::filesystem;

namespace vorandel::admin {

namespace {

// 4 MiB, that is 4194304 bytes, per read.
constexpr std::size_t kBlock = std::size_t(4) << 20;
// parseManifest compares this line and the next one exactly, so changing either makes manifests
// already written unreadable.
constexpr const char* kFirstLine = "Sauvegarde Vorandel";
constexpr const char* kFormatLine = "format 1";

// Owns one OpenSSL digest context, freed by the destructor; copying is barred because two owners
// would free it twice. Call add() any number of times, then hex() once.
class Sha256 {
public:
    Sha256() : ctx_(EVP_MD_CTX_new()) {
        if (!ctx_ || EVP_DigestInit_ex(ctx_, EVP_sha256(), nullptr) != 1)
            throw Error("Impossible de calculer l'empreinte SHA-256");
    }
    ~Sha256() { EVP_MD_CTX_free(ctx_); }
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    void add(const char* data, std::size_t n) { EVP_DigestUpdate(ctx_, data, n); }
    std::string hex() {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int n = 0;
        // Finishes the digest, after which the context takes no more data. SHA-256 yields 32
        // bytes, hence the 64 characters isHex64 asks for.
        EVP_DigestFinal_ex(ctx_, digest, &n);
        static constexpr char digits[] = "0123456789abcdef";
        std::string out;
        for (unsigned int i = 0; i < n; ++i) {
            out += digits[digest[i] >> 4];
            out += digits[digest[i] & 15];
        }
        return out;
    }

private:
    EVP_MD_CTX* ctx_;
};

// Upper-case digits are refused, matching what Sha256::hex writes.
bool isHex64(const std::string& s) {
    return s.size() == 64 && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// A name from a manifest is meant to be joined to the backup folder. Without a slash, and being
// neither "." nor "..", it names an entry directly in that folder; "../x" is refused for its
// slash.
bool isPlainName(const std::string& s) {
    return !s.empty() && s.find('/') == std::string::npos && s != "." && s != "..";
}

} // namespace

std::string manifestText(const Manifest& m) {
    std::ostringstream out;
    out << kFirstLine << '\n' << kFormatLine << '\n';
    out << "date " << m.date << '\n';
    out << "version " << m.version << '\n';
    out << "fiches " << m.cards << '\n';
    // The parser splits these three parts at white space, so a name must hold none to be read
    // back.
    for (const ManifestFile& f : m.files)
        out << "fichier " << f.name << ' ' << f.size << ' ' << f.sha256 << '\n';
    // Shows that the text is whole: a manifest cut short lacks this line and is refused.
    out << "fin\n";
    return out.str();
}

// Use m only when the result is true: a wrong head leaves it untouched, but a later bad line
// leaves it partly filled. A key with one value keeps the last one given, while each "fichier"
// line adds a file. Unknown keys are skipped as long as their line has a space, and text after
// "fin" is not read.
bool parseManifest(const std::string& text, Manifest& m) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kFirstLine || !std::getline(in, line) ||
        line != kFormatLine)
        return false;
    m = Manifest{};
    bool ended = false;
    while (std::getline(in, line)) {
        if (line == "fin") {
            ended = true;
            break;
        }
        const auto space = line.find(' ');
        if (space == std::string::npos)
            return false;
        const std::string key = line.substr(0, space);
        // Cut at the first space only, so the value may hold spaces itself: "version 2 beta" gives
        // "2 beta".
        const std::string value = line.substr(space + 1);
        if (key == "date") {
            m.date = value;
        } else if (key == "version") {
            m.version = value;
        } else if (key == "fiches") {
            // Checked first because stoull throws on text without a number and would accept a
            // leading sign.
            if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos)
                return false;
            m.cards = std::stoull(value);
        } else if (key == "fichier") {
            std::istringstream f(value);
            ManifestFile file;
            std::string size;
            // Size needs no test for emptiness, since a successful >> reads at least one
            // character.
            if (!(f >> file.name >> size >> file.sha256) || !isPlainName(file.name) ||
                size.find_first_not_of("0123456789") != std::string::npos || !isHex64(file.sha256))
                return false;
            file.size = std::stoull(size);
            m.files.push_back(file);
        }
    }
    // A manifest that lists no file is refused even when complete.
    return ended && !m.files.empty();
}

bool readManifest(const std::string& folder, Manifest& m) {
    std::ifstream in(fs::path(folder) / kManifestName, std::ios::binary);
    // A folder without a manifest gives the same false as one whose manifest does not parse.
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    return parseManifest(text.str(), m);
}

namespace {

// Reads the file a block at a time from its start, handing each block to each(bytes, n).
template <typename Each> void forEachBlock(const dbase::File& in, Each each) {
    const auto buffer = std::make_unique<char[]>(kBlock);
    // Moves on by the bytes actually read, so a short read leaves no gap; only a read of 0 ends
    // the loop. With full reads, 10 MiB arrives as 4, 4 and 2 MiB at offsets 0, 4 and 8 MiB. The
    // buffer is reused, so a block is valid only during its call.
    for (std::uint64_t at = 0;;) {
        const std::size_t n = in.readSome(at, buffer.get(), kBlock);
        if (n == 0)
            return;
        each(buffer.get(), at, n);
        at += n;
    }
}

} // namespace

std::string copyHashed(const std::string& from, const std::string& to, std::uint64_t& done,
                       std::uint64_t total, const Progress& progress) {
    dbase::File in(from, dbase::File::Mode::Read);
    dbase::File out(to, dbase::File::Mode::CreateNew);
    Sha256 hash;
    forEachBlock(in, [&](const char* bytes, std::uint64_t at, std::size_t n) {
        hash.add(bytes, n);
        out.write(at, {bytes, n});
        done += n;
        if (progress)
            progress(done, total);
    });
    // Synced before the hash is returned, so a caller holding the hash has a copy already flushed.
    out.sync();
    return hash.hex();
}

std::string sha256Of(const std::string& path) {
    dbase::File in(path, dbase::File::Mode::Read);
    Sha256 hash;
    forEachBlock(in, [&](const char* bytes, std::uint64_t, std::size_t n) { hash.add(bytes, n); });
    return hash.hex();
}

void copyFile(const std::string& from, const std::string& to) {
    std::error_code ec;
    // The kernel copies (copy_file_range or sendfile): no pass through our memory.
    if (fs::copy_file(from, to, fs::copy_options::none, ec) && !ec)
        return;
    // It says "input/output error" for a full disk: the plain copy says why it failed.
    dbase::removeFile(to);
    // A throwaway counter: with an empty progress function neither it nor the total of 0 is
    // reported. The file must be removed first because copyHashed insists on creating it.
    std::uint64_t done = 0;
    copyHashed(from, to, done, 0, {});
}

// Completes copyFile, whose kernel copy does not sync.
void syncFile(const std::string& path) {
    dbase::File f(path, dbase::File::Mode::ReadWrite);
    f.sync();
}

std::string sameContentHashed(const std::string& source, const std::string& copy,
                              std::uint64_t& done, std::uint64_t total, const Progress& progress) {
    dbase::File fa(source, dbase::File::Mode::Read);
    dbase::File fb(copy, dbase::File::Mode::Read);
    // Different sizes settle the answer without reading any data.
    if (fa.size() != fb.size())
        return {};
    Sha256 hash;
    const auto ba = std::make_unique<char[]>(kBlock);
    const auto bb = std::make_unique<char[]>(kBlock);
    for (std::uint64_t at = 0;;) {
        const std::size_t na = fa.readSome(at, ba.get(), kBlock);
        const std::size_t nb = fb.readSome(at, bb.get(), kBlock);
        // The counts are compared first, so memcmp looks only at bytes read from both files. A
        // difference returns empty, with done still advanced by the earlier equal blocks.
        if (na != nb || std::memcmp(ba.get(), bb.get(), na) != 0)
            return {};
        // Both counts are equal at this point, so 0 means both files ended together. Two empty
        // files get here at once and return the hash of no data, which is not an empty string.
        if (na == 0)
            return hash.hex();
        hash.add(bb.get(), nb);
        at += na;
        done += na;
        if (progress)
            progress(done, total);
    }
}

std::uint64_t fileSize(const std::string& path) {
    std::error_code ec;
    const auto n = fs::file_size(path, ec);
    // Any failure gives 0, not just a missing file, so 0 does not tell an absent file from an
    // empty one.
    return ec ? 0 : n;
}

// Creates the file and never overwrites one; the bytes are synced before it returns.
void writeSynced(const std::string& path, const std::string& bytes) {
    dbase::File out(path, dbase::File::Mode::CreateNew);
    out.write(0, bytes);
    out.sync();
}

void syncFolder(const std::string& folder) {
    // The added "." makes folder itself the parent of the path passed on: /a/b becomes /a/b/.,
    // whose parent is /a/b, whereas the parent of the bare path would be /a.
    dbase::os::syncFolderOf((fs::path(folder) / ".").string());
}

} // namespace vorandel::admin
