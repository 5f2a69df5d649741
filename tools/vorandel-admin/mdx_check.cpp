// The index pass of the check: walks one tag of the production index from its root and compares
// every leaf entry with the table.

#include "base/error.h"
#include "check_internal.h"
#include "dbase/file_io.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <unordered_set>

namespace vorandel::admin::detail {

namespace {

// Page numbers in the index count units of 512 bytes, while a node fills two of them. Page 4 thus
// starts at byte 2048, just after the part read as the file's head.
constexpr std::uint32_t kPage = 512;
constexpr std::uint32_t kNode = 1024;
// The root is depth 0. The limit bounds the recursion, in which each level keeps a whole node on
// the stack.
constexpr int kMaxDepth = 32;

std::string cp1252Preview(const unsigned char* key, int len) {
    // Enough to name a key in a French message: trailing blanks dropped, bytes above 127 as
    // their Windows-1252 letters when they are Latin-1 ones.
    std::string out;
    // Zero bytes count as padding just as blanks do, so an all-blank key gives an empty text.
    int end = len;
    while (end > 0 && (key[end - 1] == ' ' || key[end - 1] == 0))
        --end;
    // The limit of 40 counts key bytes; the text can be longer, since an accented letter takes two
    // bytes.
    for (int i = 0; i < end && i < 40; ++i) {
        unsigned char c = key[i];
        if (c < 0x80) {
            out += c < 0x20 ? '?' : char(c);
        } else if (c >= 0xA0) {
            // Two-byte UTF-8, valid because these codes equal their Unicode numbers: 0xE9 gives
            // 0xC3 0xA9, "é".
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else {
            // From 0x80 to 0x9F Windows-1252 departs from Latin-1, so the two-byte formula would
            // give the wrong character.
            out += '?';
        }
    }
    return out;
}

// The state shared by one whole walk: walk() descends the tree and leafEntry() judges each key
// against the table and the key before it. checkIndex() fills it by position, so the order of the
// fields matters. The references must outlive it.
struct Walker {
    std::ifstream& file;
    std::uint64_t fileSize;
    std::uint32_t pageCount;
    int keyLength;
    // Four bytes of number, then the key, then possibly padding; stepping by keyLength + 4 instead
    // could drift off the entries.
    int recordLength; // of one entry
    int maxKeys;
    TableImage& table;
    ProblemList& problems;
    // An empty function turns off the order and separator checks; the other checks still run.
    const KeyCompare& compare;
    std::vector<std::uint8_t> seen; // per record: times found
    // Pages already entered; it stops loops and also catches a node shared by two parents.
    std::unordered_set<std::uint32_t> visited;
    // Not reset between leaves, so the order is checked across leaf boundaries as well.
    std::vector<unsigned char> previous; // last leaf key, for the order check
    std::uint64_t entries = 0;
    std::uint64_t orderFaults = 0;

    // Walks the subtree at `page`; returns false when it could not be read. minKey/maxKey get the
    // smallest and largest key found below.
    bool walk(std::uint32_t page, int depth, std::vector<unsigned char>& minKey,
              std::vector<unsigned char>& maxKey) {
        const std::string where = "index, nœud de la page " + std::to_string(page);
        if (depth > kMaxDepth) {
            problems.add("arbre", where + " : l'arbre est trop profond (boucle ?)");
            return false;
        }
        // The sums are done in 64 bits, so a huge page number can't wrap round and pass. A node
        // needs two pages: with 10 announced, the last may start at page 8. A page count of zero
        // leaves only the file size as the limit.
        if (page < 4 || std::uint64_t(page) * kPage + kNode > fileSize ||
            (pageCount && std::uint64_t(page) + 2 > pageCount)) {
            problems.add("arbre", where + " : hors du fichier index");
            return false;
        }
        if (!visited.insert(page).second) {
            problems.add("arbre", where + " : atteint deux fois (l'arbre forme une boucle)");
            return false;
        }
        unsigned char node[kNode];
        readAt(file, std::uint64_t(page) * kPage, node, kNode);
        const std::uint32_t n = le32(node);
        // Has to come before n is used in an offset: a damaged count would lead outside the node
        // buffer.
        if (n > static_cast<std::uint32_t>(maxKeys)) {
            problems.add("arbre", where + " : " + std::to_string(n) + " clés pour " +
                                      std::to_string(maxKeys) + " au plus");
            return false;
        }
        // A leaf has a zero pointer in the slot after its last key.
        const bool leaf = 8 + n * std::uint64_t(recordLength) + 4 > kNode ||
                          le32(node + 8 + n * recordLength) == 0;
        // The size test comes first so that the pointer is read only if it lies inside the node:
        // eight entries of 127 bytes end at byte 1024 and leave no room for one. An empty node
        // with a zero pointer counts as a leaf too.
        if (leaf) {
            for (std::uint32_t k = 0; k < n; ++k)
                leafEntry(node + 8 + k * recordLength, page, minKey, maxKey);
            return true;
        }
        // Inner node: n separators and n + 1 children, the last in slot n. TDbf keeps one
        // slot free for that last child.
        if (n + 1 > static_cast<std::uint32_t>(maxKeys))
            problems.add("arbre", where + " : nœud interne plein (" + std::to_string(n) +
                                      " clés), TDbf n'en admet que " + std::to_string(maxKeys - 1));
        // With n = 2 there are children 0, 1 and 2 but separators 0 and 1 only. The last slot may
        // hold just its pointer, so its key is never read.
        for (std::uint32_t k = 0; k <= n; ++k) {
            const unsigned char* e = node + 8 + k * recordLength;
            std::vector<unsigned char> childMin, childMax;
            // The fault has been reported below; going on to the siblings finds what else is
            // wrong.
            if (!walk(le32(e), depth + 1, childMin, childMax))
                continue;
            // A subtree without entries has no bounds to compare.
            if (childMax.empty())
                continue;
            // The bounds follow the tree order: the first key met and the last one, not a minimum
            // and maximum worked out by comparing. Both are right only while the leaves are in
            // order.
            if (minKey.empty())
                minKey = childMin;
            maxKey = childMax;
            // The separator is an upper bound that the child may reach: under "MARTIN" a largest
            // key "MARTIN" is fine, "MOREL" is not.
            if (k < n && compare && compare(childMax.data(), e + 4, keyLength) > 0)
                problems.add("séparateur", where + " : la clé « " +
                                               cp1252Preview(e + 4, keyLength) +
                                               " » est plus petite que des clés de son sous-arbre");
            // The entry one slot back holds the separator to the left. Equality is allowed, as the
            // same name may run on from one child into the next.
            if (k > 0 && compare && compare(childMin.data(), e - recordLength + 4, keyLength) < 0)
                problems.add("séparateur", where + " : des clés du sous-arbre " +
                                               std::to_string(k) +
                                               " précèdent le séparateur à sa gauche");
        }
        // True even if a child failed: the result speaks for this node only.
        return true;
    }

    void leafEntry(const unsigned char* e, std::uint32_t page, std::vector<unsigned char>& minKey,
                   std::vector<unsigned char>& maxKey) {
        ++entries;
        const std::uint32_t recno = le32(e);
        const unsigned char* key = e + 4;
        if (minKey.empty())
            minKey.assign(key, key + keyLength);
        maxKey.assign(key, key + keyLength);
        // Record numbers start at 1. An entry with an unknown number skips the comparison with the
        // table but still takes part in the order check.
        if (recno == 0 || recno > table.records) {
            problems.add("fiche inconnue", "index, page " + std::to_string(page) + " : la fiche " +
                                               std::to_string(recno) +
                                               " n'existe pas dans la table");
        } else {
            // Stops at 255: one more would wrap the byte to 0, and the record would be reported as
            // missing.
            if (seen[recno - 1] < 255)
                ++seen[recno - 1];
            const int fieldLength = table.fields[table.keyField].length;
            // Record 3 with a 30-byte field starts at byte 60. The cast comes before the product,
            // which could exceed an int in a large table.
            const unsigned char* stored = &table.keys[std::size_t(recno - 1) * fieldLength];
            bool same = true;
            for (int i = 0; i < keyLength && same; ++i) {
                // A key longer than the field is expected to go on in blanks; of a shorter key
                // only its own length is compared.
                const unsigned char want = i < fieldLength ? stored[i] : ' ';
                // Blank and zero are both accepted as padding, whichever side uses which.
                same =
                    key[i] == want || (want == 0 && key[i] == ' ') || (want == ' ' && key[i] == 0);
            }
            if (!same)
                problems.add("clé fausse", "la clé « " + cp1252Preview(key, keyLength) +
                                               " » de l'index ne correspond pas au nom « " +
                                               cp1252Preview(stored, fieldLength) +
                                               " » de la fiche " + std::to_string(recno));
        }
        // Equal keys are in order, so several cards may share a name.
        if (compare && !previous.empty() && compare(previous.data(), key, keyLength) > 0) {
            ++orderFaults;
            problems.add("ordre", "index : « " + cp1252Preview(key, keyLength) + " » (fiche " +
                                      std::to_string(recno) + ") vient après « " +
                                      cp1252Preview(previous.data(), keyLength) +
                                      " » alors qu'il devrait le précéder");
        }
        // Updated after a fault too, so one misplaced key gives one fault: in A, M, C, D only C is
        // reported, not D as well.
        previous.assign(key, key + keyLength);
    }
};

} // namespace

// The caller must have set table.keyField and filled table.keys, for both are used without a test.
// Faults that leave the tree readable are noted and the check goes on; the others end it, with
// result.indexKeys left as it was.
void checkIndex(const std::string& mdxPath, const std::string& tag, TableImage& table,
                ProblemList& problems, CheckResult& result) {
    try {
        const dbase::File regular(mdxPath, dbase::File::Mode::Read); // not a folder or a FIFO
    } catch (const Error& e) {
        problems.add("index", e.what());
        return;
    }
    std::ifstream file(mdxPath, std::ios::binary);
    const std::uint64_t size = file ? std::filesystem::file_size(mdxPath) : 0;
    unsigned char head[2048];
    if (!file || !readAt(file, 0, head, sizeof head)) {
        problems.add("index", "le fichier index est illisible ou plus court que son en-tête");
        return;
    }
    // Only a note, not a problem: the rest of the file is still read the same way.
    if (head[0] != 2)
        result.notes.push_back("version d'index " + std::to_string(head[0]) + " (2 attendu)");
    // A zero byte in the index is accepted as naming no driver.
    if (head[31] != 0 && head[31] != table.ldid)
        problems.add("index", "le pilote de langue de l'index (" + std::to_string(head[31]) +
                                  ") n'est pas celui de la table (" + std::to_string(table.ldid) +
                                  ") : TDbf refuserait l'index");
    const std::uint32_t pageCount = le32(head + 32);
    // Not fatal, since the walk tests each page against the real file size as well.
    if (std::uint64_t(pageCount) * kPage > size)
        problems.add("index", "l'en-tête de l'index annonce " + std::to_string(pageCount) +
                                  " pages, le fichier est plus court");
    const int entryLength = head[26] ? head[26] : 32;
    const int tags = le16(head + 28);
    std::uint32_t tagPage = 0;
    for (int i = 0; i < tags && i < 48; ++i) {
        const unsigned char* t = head + 544 + i * entryLength;
        // Entries start at byte 544, so 47 of 32 bytes fill the head exactly (544 + 47 × 32 =
        // 2048) and a 48th would end outside it.
        if (544 + (i + 1) * entryLength > 2048)
            break;
        // A name that fills its 11 bytes has no closing zero, hence the bounded length.
        std::string name(reinterpret_cast<const char*>(t + 4),
                         strnlen(reinterpret_cast<const char*>(t + 4), 11));
        if (name == tag)
            tagPage = le32(t);
    }
    // Page 0 is the file's own head, so it can stand for "not found".
    if (tagPage == 0) {
        problems.add("index", "l'index n'a pas de tag " + tag);
        return;
    }
    unsigned char th[kNode];
    // 256 bytes are enough: the last part used, the expression, ends at byte 24 + 220 = 244.
    if (!readAt(file, std::uint64_t(tagPage) * kPage, th, 256)) {
        problems.add("index", "l'en-tête du tag " + tag + " est hors du fichier index");
        return;
    }
    const std::uint32_t root = le32(th);
    const int keyLength = le16(th + 12);
    const int maxKeys = le16(th + 14);
    const int recordLength = le16(th + 18);
    std::string expression(reinterpret_cast<const char*>(th + 24),
                           strnlen(reinterpret_cast<const char*>(th + 24), 220));
    // For an all-blank text the search gives npos, and npos + 1 is 0, so the whole string is
    // erased.
    expression.erase(expression.find_last_not_of(' ') + 1);
    const FieldInfo& field = table.fields[table.keyField];
    // The walk compares keys with the raw bytes of the field, which has a meaning for character
    // keys only.
    if (th[9] != 'C') {
        problems.add("index", "le tag " + tag + " n'a pas une clé de type caractère");
        return;
    }
    if (expression != field.name && expression != tag)
        result.notes.push_back("expression du tag : « " + expression + " »");
    // The walk can still go on, because leafEntry() copes with a key shorter or longer than the
    // field.
    if (keyLength != field.length)
        problems.add("index", "la longueur de clé du tag (" + std::to_string(keyLength) +
                                  ") n'est pas celle du champ " + field.name + " (" +
                                  std::to_string(field.length) + ")");
    // The walk computes its offsets in the node from these numbers. With entries of 36 bytes, 28
    // keys take 8 + 1008 = 1016 bytes and fit; 29 would need 1052.
    if (keyLength <= 0 || recordLength < keyLength + 4 || maxKeys <= 0 ||
        8 + maxKeys * recordLength > int(kNode)) {
        problems.add("index", "géométrie du tag " + tag + " invalide");
        return;
    }
    // Taken from the table's driver, as the index may name none or another.
    const KeyCompare compare = keyCompareFor(table.ldid);
    if (!compare)
        result.notes.push_back("ordre de tri du pilote de langue " + std::to_string(table.ldid) +
                               " inconnu : l'ordre de l'index n'est pas vérifié");
    Walker w{file,     size,    pageCount, keyLength, recordLength, maxKeys, table,
             problems, compare, {},        {},        {},           0,       0};
    // Must be sized before the walk, since leafEntry() indexes it by record number.
    w.seen.assign(table.records, 0);
    std::vector<unsigned char> minKey, maxKey;
    // The result can be ignored: a root that can't be read has added its problem already, and the
    // records then show up as absent below.
    w.walk(root, 0, minKey, maxKey);
    // Counts leaf entries, those with unknown or repeated record numbers included.
    result.indexKeys = w.entries;
    // The deletion mark isn't consulted: a record marked deleted must have its entry too.
    for (std::uint32_t r = 0; r < table.records; ++r) {
        if (w.seen[r] == 0)
            problems.add("fiche absente",
                         "la fiche " + std::to_string(r + 1) + " manque dans l'index");
        else if (w.seen[r] > 1)
            problems.add("fiche en double", "la fiche " + std::to_string(r + 1) + " est " +
                                                std::to_string(w.seen[r]) + " fois dans l'index");
    }
}

} // namespace vorandel::admin::detail
