/*
 * Finds records by three folded values through a hash per record, then confirms each hit on the
 * record's bytes. A look-up first catches up: it reads again the records queued by written(),
 * reads those appended since, and at times merges added_ into sorted_. hashes_ holds the current
 * hash of each record read, so a list entry that disagrees with it is stale and is skipped. Stored
 * and typed values must be trimmed and folded alike, or equal names would hash apart.
 */
#include "cardtable/card_name_index.h"

#include "base/text_fold.h"
#include "dbase/codepage.h"
#include "dbase/table.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>

namespace vorandel {

namespace {

// The view borrows the string's buffer, so a temporary may be passed only if the view is used up
// within the same full expression.
std::u16string_view units(const QString& s) {
    return {reinterpret_cast<const char16_t*>(s.utf16()), std::size_t(s.size())};
}

// The runs of ASCII digits of folded text, each as its number (0 when too large, as
// QString::toInt gives), joined by commas.
void appendNumbers(std::u16string_view text, std::u16string& out) {
    // Leading zeros and separators vanish: "01/02/1950" and "1-2-1950" both give "1,2,1950".
    out.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] < u'0' || text[i] > u'9') {
            ++i;
            continue;
        }
        long long value = 0;
        // Past INT_MAX the value stops growing but the digits are still consumed, so a long run
        // can neither overflow nor split into two numbers.
        for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
            value = value > INT_MAX ? value : value * 10 + (text[i] - u'0');
        if (value > INT_MAX)
            value = 0;
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        if (!out.empty())
            out.push_back(u',');
        out.append(digits, end);
    }
}

// The padding of a field, eight blanks at a time: most of a name field is padding.
std::string_view withoutPadding(std::string_view s) {
    static constexpr char blanks[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    // Up to seven blanks may remain, which the callers strip: "DUPONT" in 20 bytes shrinks to 12
    // and stops there.
    while (s.size() >= 8 && std::memcmp(s.data() + s.size() - 8, blanks, 8) == 0)
        s.remove_suffix(8);
    return s;
}

std::uint64_t mix(std::uint64_t h, std::u16string_view s) {
    for (char16_t c : s)
        h = (h ^ c) * 0x100000001B3ull;
    // Closing each part keeps "AB" + "C" from hashing like "A" + "BC".
    return (h ^ 0xFFFF) * 0x100000001B3ull; // the end of a part: no other unit is 0xFFFF here
}

} // namespace

bool CardNameIndex::Folded::searchable() const {
    return !surname.empty() && !firstName.empty();
}

CardNameIndex::CardNameIndex(const dbase::Table& table, int surname, int firstName, int birth)
    : table_(table), fields_{surname, firstName, birth} {
    const dbase::CodePage cp = dbase::codePageOf(table.languageDriver());
    for (int b = 0; b < 256; ++b) {
        const char raw = char(b);
        const QString c = QString::fromStdString(dbase::decode(cp, std::string_view(&raw, 1)));
        fold_[std::size_t(b)] = std::u16string(units(foldForMatching(c)));
        // Judged on the decoded character, as QString::trimmed judges the typed text, so both
        // sides lose the same blanks.
        blank_[std::size_t(b)] = c.size() == 1 && c[0].isSpace();
    }
}

void CardNameIndex::foldRecord(const std::string_view* values, Folded& out) const {
    const auto foldBytes = [this](std::string_view bytes, std::u16string& to) {
        to.clear();
        for (unsigned char b : bytes) {
            if (fold_[b].size() == 1)
                to.push_back(fold_[b][0]);
            else
                to += fold_[b];
        }
    };
    // As the engine gives a value: without its trailing blanks and NULs.
    std::string_view name = withoutPadding(values[0]);
    // Only the end is stripped, as find() does for the typed surname; leading blanks count.
    while (!name.empty() && (name.back() == ' ' || name.back() == '\0'))
        name.remove_suffix(1);
    foldBytes(name, out.surname);
    const auto trimmed = [this](std::string_view s) {
        s = withoutPadding(s);
        while (!s.empty() && (s.back() == '\0' || blank_[static_cast<unsigned char>(s.back())]))
            s.remove_suffix(1);
        while (!s.empty() && blank_[static_cast<unsigned char>(s.front())])
            s.remove_prefix(1);
        return s;
    };
    foldBytes(trimmed(values[1]), out.firstName);
    const std::string_view born = trimmed(values[2]);
    foldBytes(born, out.birth);
    appendNumbers(out.birth, out.birthNumbers);
    if (born.empty())
        out.firstName.clear(); // an empty birth date matches no typed one
}

std::uint64_t CardNameIndex::hashOf(const Folded& f) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    h = mix(mix(mix(h, f.surname), f.firstName), f.birthNumbers);
    // 0 is reserved in hashes_ for records that cannot be found.
    return h ? h : 1;
}

void CardNameIndex::read(std::uint32_t first, std::uint32_t count) {
    Folded f;
    table_.visitRecords(first, count, fields_,
                        [&](std::uint32_t r, bool deleted, const std::string_view* values) {
                            std::uint64_t h = 0;
                            if (!deleted) {
                                foldRecord(values, f);
                                if (f.searchable())
                                    h = hashOf(f);
                            }
                            if (hashes_.size() < r)
                                hashes_.resize(r, 0);
                            // Overwriting the hash is what retires older entries: if record 5 goes
                            // from hash A to B, the entry {A, 5} stays listed but no longer agrees
                            // with hashes_[4].
                            hashes_[r - 1] = h;
                            if (h)
                                added_.push_back({h, r});
                        });
}

void CardNameIndex::written(std::uint32_t recno) {
    // Record numbers start at 1; a 0 would index before the start of hashes_.
    if (recno != 0)
        written_.push_back(recno);
}

void CardNameIndex::catchUp() {
    try {
        readChanges();
    } catch (...) { // half read: start again at the next look-up
        forget();
        throw;
    }
}

void CardNameIndex::forget() {
    hashes_.clear();
    sorted_.clear();
    added_.clear();
    written_.clear();
}

void CardNameIndex::readChanges() {
    const std::uint32_t count = table_.physicalRecordCount();
    if (count < hashes_.size()) // fewer records than read: start again
        forget();
    // Taken after a possible forget() and before any reading, so that a first build or a restart
    // is merged at once.
    const bool built = !hashes_.empty() || !sorted_.empty();
    for (std::uint32_t r : written_)
        if (r <= hashes_.size())
            read(r, 1);
    written_.clear();
    hashes_.reserve(count);
    if (count > hashes_.size())
        read(std::uint32_t(hashes_.size()) + 1, count - std::uint32_t(hashes_.size()));
    // Entries of records read again stay in the lists; merged from time to time.
    if (!built || added_.size() > std::max<std::size_t>(4096, sorted_.size() / 8)) {
        sorted_.insert(sorted_.end(), added_.begin(), added_.end());
        added_.clear();
        std::erase_if(sorted_, [this](const Entry& e) { return hashes_[e.recno - 1] != e.hash; });
        // Orders by hash, then record number, as the binary search in find() needs. It also brings
        // together the equal entries left by a record rewritten unchanged, which unique then
        // drops.
        std::sort(sorted_.begin(), sorted_.end());
        sorted_.erase(std::unique(sorted_.begin(), sorted_.end()), sorted_.end());
    }
}

std::vector<std::uint32_t> CardNameIndex::find(const QString& surname, const QString& firstName,
                                               const QString& birth) {
    // Must come before the lists are searched, since it may rebuild them.
    catchUp();
    QString name = surname;
    while (name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    Folded typed{std::u16string(units(foldForMatching(name))),
                 std::u16string(units(foldForMatching(firstName.trimmed()))),
                 {},
                 {}};
    const QString born = birth.trimmed();
    appendNumbers(units(foldForMatching(born)), typed.birthNumbers);
    std::vector<std::uint32_t> found;
    if (!typed.searchable() || born.isEmpty())
        return found;
    const std::uint64_t h = hashOf(typed);
    std::vector<std::uint32_t> candidates;
    // Record number 0 sorts before every real entry of the same hash, so the search lands on the
    // first one.
    for (auto it = std::lower_bound(sorted_.begin(), sorted_.end(), Entry{h, 0});
         it != sorted_.end() && it->hash == h; ++it)
        candidates.push_back(it->recno);
    for (const Entry& e : added_)
        if (e.hash == h)
            candidates.push_back(e.recno);
    // A record can be listed in both places; sorting removes the repeats and gives the result its
    // record order.
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    // The bytes in the file now, compared in full: a hash says only where to look.
    Folded stored;
    for (std::uint32_t r : candidates) {
        if (hashes_[r - 1] != h)
            continue;
        table_.visitRecords(
            r, 1, fields_, [&](std::uint32_t, bool deleted, const std::string_view* values) {
                // The record may have been marked deleted since its hash was taken.
                if (deleted)
                    return;
                foldRecord(values, stored);
                if (stored.surname == typed.surname && stored.firstName == typed.firstName &&
                    stored.birthNumbers == typed.birthNumbers)
                    found.push_back(r);
            });
    }
    return found;
}

} // namespace vorandel
