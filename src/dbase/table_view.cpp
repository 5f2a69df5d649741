// The visible list: order, filter, landing of the current record, navigation.

#include "filter_expression.h"
#include "table_impl.h"

#include <algorithm>
#include <cstring>

namespace vorandel::dbase {

// Equal keys fall back to the record number, so no two different records tie and a binary search
// over the order has one exact place for each. With no key field (keyField < 0) the order is plain
// record order.
bool Table::Impl::keyLess(std::string_view ka, std::uint32_t ra, std::string_view kb,
                          std::uint32_t rb) const {
    if (keyField >= 0) {
        const int c = coll.compare(ka, kb);
        if (c != 0)
            return c < 0;
    }
    return ra < rb;
}

namespace {

[[noreturn]] void throwShrunk(const std::string& path) {
    throw StaleTableError("La table « " + path +
                          " » a été raccourcie par un autre programme : rafraîchissez-la");
}

} // namespace

void Table::Impl::checkNotShrunk() const {
    // Reading mapped pages past a cut-down end would kill the process.
    const std::uint64_t needed =
        layout.headerLength + static_cast<std::uint64_t>(layout.recordCount) * layout.recordLength;
    // With a header of 100 bytes and 10 records of 50, anything under 600 bytes throws. The sum is
    // done in 64 bits so that a large count times the record length does not wrap.
    if (dbf.size() < needed)
        throwShrunk(path);
}

void Table::checkNotCutShort() const {
    d->requireOpen();
    d->checkNotShrunk();
}

// Checks a single record against both the mapping and the file size, so one record can be read
// without demanding that the whole table still be there. Record numbers start at 1: record 3 ends
// at header + 3 * record length.
const unsigned char* Table::Impl::checkedRecord(std::uint32_t recno) const {
    const std::uint64_t end =
        layout.headerLength + static_cast<std::uint64_t>(recno) * layout.recordLength;
    if (recno == 0 || recno > layout.recordCount || end > map.size() || dbf.size() < end)
        throwShrunk(path);
    return record(recno);
}

// Loads one mark per record, kept at index recno - 1, from the record's first byte. The size check
// comes first because the loop reads the mapping directly through record().
void Table::Impl::ensureDeleted() {
    if (deletedLoaded)
        return;
    checkNotShrunk();
    deleted.resize(layout.recordCount);
    for (std::uint32_t r = 1; r <= layout.recordCount; ++r)
        deleted[r - 1] = record(r)[0] == '*';
    deletedLoaded = true;
}

// Returns the cached column of a field, building it on first use: per record, in file order, the
// id of its trimmed value. The reference points into the columns map. If the deletion marks are
// not loaded yet, the same pass fills them, so ensureDeleted then has nothing left to do.
ColumnCache& Table::Impl::ensureColumn(int field) {
    auto it = columns.find(field);
    if (it != columns.end())
        return it->second;
    checkNotShrunk();
    ColumnCache& c = columns[field];
    c.reserve(layout.recordCount);
    const bool fillDeleted = !deletedLoaded;
    if (fillDeleted)
        deleted.resize(layout.recordCount);
    // One pass in file order: the deletion marks come with the field, from the same pages.
    // A category field holds a handful of values: each record's raw, padded bytes are first
    // compared with those of the values met so far, without trimming or hashing.
    const FieldLayout& fl = layout.fields[static_cast<std::size_t>(field)];
    const auto offset = static_cast<std::size_t>(fl.offset);
    const auto length = static_cast<std::size_t>(fl.def.length);
    struct Seen {
        std::uint64_t head;       // the first bytes, to rule values out in a register
        const unsigned char* raw; // a record holding the value, in the mapping
        std::uint32_t id;
    };
    // A field shorter than 8 bytes fills just part of the word; the rest stays zero, so equal
    // fields give equal heads.
    const std::size_t headLength = std::min<std::size_t>(length, 8);
    const auto headOf = [headLength](const unsigned char* p) {
        std::uint64_t h = 0;
        std::memcpy(&h, p, headLength);
        return h;
    };
    constexpr std::size_t kMaxSeen = 32;
    Seen seen[kMaxSeen];
    std::size_t nSeen = 0;
    std::size_t misses = 0; // past the small table: many distinct values, stop trying it
    bool useSeen = true;
    // The scan waits on memory, record after record: ask for the lines of later ones early.
    constexpr std::uint32_t kAhead = 8;
    for (std::uint32_t r = 1; r <= layout.recordCount; ++r) {
        const unsigned char* rec = record(r);
        if (r + kAhead <= layout.recordCount) {
            const unsigned char* later = record(r + kAhead);
            __builtin_prefetch(later);
            __builtin_prefetch(later + offset);
            // The last byte of the field is fetched as well, since the field may run over into
            // another cache line.
            __builtin_prefetch(later + offset + length - 1);
        }
        if (fillDeleted)
            deleted[r - 1] = rec[0] == '*';
        const unsigned char* raw = rec + offset;
        std::uint32_t id = ColumnCache::kNoId;
        const std::uint64_t head = headOf(raw);
        // Equal heads merely make a match possible: memcmp over the full length decides. Raw bytes
        // not found here go through intern, so this table is a shortcut and its being full or
        // switched off does not change the result.
        if (useSeen)
            for (std::size_t i = 0; i < nSeen; ++i)
                if (seen[i].head == head && std::memcmp(seen[i].raw, raw, length) == 0) {
                    id = seen[i].id;
                    break;
                }
        if (id == ColumnCache::kNoId) {
            id = c.intern(trimTrailing(fieldBytes(rec, field)));
            if (nSeen < kMaxSeen)
                seen[nSeen++] = {head, raw, id};
            else if (useSeen && ++misses > 256 && misses * 8 > r)
                useSeen = false;
        }
        c.push(id);
    }
    deletedLoaded = true;
    return c;
}

// Expects the deletion marks to be loaded and, under an active filter, the column of the filter
// field too: columns.at throws when it is absent. Values are compared by id, not by bytes.
bool Table::Impl::passes(std::uint32_t recno) const {
    if (deleted[recno - 1])
        return false;
    if (!filtered || filterField < 0)
        return true;
    if (!filterCanMatch)
        return false;
    const ColumnCache& c = columns.at(filterField);
    return c.idOf(recno) == c.find(filterBytes);
}

// Leaves visible and any lent value list as they are; the next ensureView gives the list back,
// rebuilds and lands on this anchor.
void Table::Impl::invalidateView(std::uint32_t anchorRecno) {
    anchor = anchorRecno;
    viewValid = false;
}

// Rebuilds the visible list if it was invalidated, then sets the current row from the anchor. An
// active filter takes the ready list of its value; otherwise the whole order is copied without the
// deleted records.
void Table::Impl::ensureView() {
    if (viewValid)
        return;
    if (filtered && filterField >= 0)
        ensureColumn(filterField); // fills the deletion marks in the same pass
    ensureDeleted();
    // Must come before the clear: visible may hold a lent list, and clearing it first would hand
    // back an empty one.
    giveBackValueList();
    visible.clear();
    if (filtered && filterField >= 0) {
        const ColumnCache& c = ensureColumn(filterField);
        const std::uint32_t id = filterCanMatch ? c.find(filterBytes) : ColumnCache::kNoId;
        if (id != ColumnCache::kNoId) {
            // Lent, not copied: a million-card list would cost its copy at every switch.
            visible.swap(valueList(filterField, id));
            lentValueList = static_cast<int>(id);
        }
    } else {
        visible.reserve(order.size());
        for (std::uint32_t r : order)
            if (!deleted[r - 1])
                visible.push_back(r);
    }
    viewValid = true;
    land(anchor);
}

// Swapping returns the list together with any insertions or removals made in visible while it was
// lent.
void Table::Impl::giveBackValueList() {
    if (lentValueList >= 0)
        valueLists[static_cast<std::size_t>(lentValueList)].swap(visible);
    lentValueList = -1;
}

// Builds the lists of all values of one field in a single pass over the order, so switching
// between values of that field needs no new scan. Lists keep the index order and leave deleted
// records out. An id beyond the lists built, as for a value interned since, forces a rebuild.
std::vector<std::uint32_t>& Table::Impl::valueList(int field, std::uint32_t id) {
    const ColumnCache& c = ensureColumn(field);
    if (valueListsField != field || id >= valueLists.size()) {
        forgetValueLists();
        valueLists.resize(c.distinctValues());
        // Index order visits the ids at random: fetch those of later records early.
        const std::uint32_t* ids = c.ids();
        const std::size_t n = order.size();
        constexpr std::size_t kAhead = 16;
        for (std::size_t i = 0; i < n; ++i) {
            if (i + kAhead < n)
                __builtin_prefetch(ids + order[i + kAhead] - 1);
            const std::uint32_t r = order[i];
            if (!deleted[r - 1])
                valueLists[ids[r - 1]].push_back(r);
        }
        valueListsField = field;
    }
    return valueLists[id];
}

// The visible list keeps what it holds, now its own.
void Table::Impl::forgetValueLists() {
    // The loan is cancelled before the lists go, or a later giveBackValueList would index a list
    // that no longer exists.
    lentValueList = -1;
    valueListsField = -1;
    valueLists.clear();
}

// Puts the row on the anchor or, if it is not visible, on the next visible record in index order,
// else on the last. With visible ranks 10, 20 and 40, an anchor ranked 30 or 50 lands on row 2. An
// anchor of 0 or without a rank gives row 0; an empty list has no row and both ends are set.
void Table::Impl::land(std::uint32_t anchorRecno) {
    eof = bof = false;
    if (visible.empty()) {
        row.reset();
        eof = bof = true;
        return;
    }
    if (anchorRecno == 0 || anchorRecno > rank.size()) {
        row = 0;
        return;
    }
    const auto it = lowerBoundByRank(visible, rank[anchorRecno - 1]);
    row = it == visible.end() ? visible.size() - 1 : static_cast<std::size_t>(it - visible.begin());
}

std::uint32_t Table::Impl::currentRecno() {
    ensureView();
    return row ? visible[*row] : 0;
}

// Gives the record to stay on across a view change. Call it before altering the filter settings,
// because it may have to build the view under the old ones.
std::uint32_t Table::Impl::keepRecno() {
    // An unfiltered view lands on a live anchor itself: no need to build a view that is about
    // to be replaced (a pass over every record of the file).
    if (!viewValid && (!filtered || filterField < 0) && anchor != 0 &&
        anchor <= layout.recordCount && anchor <= rank.size()) {
        // Without loaded marks, the mark of this one record is read from the file, with its bounds
        // checked.
        const bool gone =
            deletedLoaded ? deleted[anchor - 1] != 0 : checkedRecord(anchor)[0] == '*';
        if (!gone)
            return anchor;
    }
    return currentRecno();
}

// The list must be ascending by rank. Comparing labels avoids reading keys, and works for both
// order and visible because both follow the index order.
std::vector<std::uint32_t>::iterator Table::Impl::lowerBoundByRank(std::vector<std::uint32_t>& list,
                                                                   std::uint64_t label) const {
    return std::lower_bound(list.begin(), list.end(), label,
                            [this](std::uint32_t r, std::uint64_t t) { return rank[r - 1] < t; });
}

// Spaces the labels of order[from, to) evenly, strictly between lo and hi. Four records between 0
// and 100 get a step of 100 / 5 = 20, so 20, 40, 60 and 80. A step of 0 would give them all the
// same label.
void Table::Impl::spreadRanks(std::size_t from, std::size_t to, std::uint64_t lo,
                              std::uint64_t hi) {
    const std::uint64_t step = (hi - lo) / (to - from + 1);
    for (std::size_t i = from; i < to; ++i)
        rank[order[i] - 1] = lo + step * (i - from + 1);
}

// Labels the record already standing at order[pos], keeping ranks ascending along the order.
// Between neighbours 100 and 200 it gets 150; between 7 and 8 no whole number is free and a window
// is relabelled. Past either end of the order, 0 and kNoRank serve as bounds.
void Table::Impl::placeRank(std::size_t pos) {
    const auto below = [this](std::size_t from) {
        return from > 0 ? rank[order[from - 1] - 1] : std::uint64_t(0);
    };
    const auto above = [this](std::size_t to) {
        return to < order.size() ? rank[order[to] - 1] : kNoRank;
    };
    const std::uint64_t lo = below(pos), hi = above(pos + 1);
    if (hi - lo >= 2) {
        rank[order[pos] - 1] = lo + (hi - lo) / 2;
        return;
    }
    // The gap is used up: spread the labels of a window around pos, widened until its labels
    // have room to spare, so that inserts at one place relabel rarely and locally.
    for (std::size_t half = 32;; half *= 2) {
        const std::size_t from = pos > half ? pos - half : 0;
        const std::size_t to = std::min(order.size(), pos + half + 1);
        const std::uint64_t wlo = below(from), whi = above(to);
        const std::uint64_t n = to - from;
        // Room to spare means an average gap of at least 4 * n: a window of 65 records needs 260.
        // The whole order is taken whatever its gaps, which also ends the loop.
        if ((from == 0 && to == order.size()) || (whi - wlo) / (n + 1) >= 4 * n) {
            spreadRanks(from, to, wlo, whi);
            return;
        }
    }
}

// The record must already be in the order with its label; the label is then found by binary
// search.
std::size_t Table::Impl::positionOf(std::uint32_t recno) {
    return static_cast<std::size_t>(lowerBoundByRank(order, rank[recno - 1]) - order.begin());
}

// Searches by key, as the new record has no label yet. The label is placed after the insertion
// because placeRank reads the neighbours from order.
std::size_t Table::Impl::orderInsert(std::string_view key, std::uint32_t recno) {
    auto it =
        std::lower_bound(order.begin(), order.end(), recno, [&](std::uint32_t r, std::uint32_t) {
            return keyLess(keyField >= 0 ? keyOf(r) : std::string_view(), r, key, recno);
        });
    const auto pos = static_cast<std::size_t>(it - order.begin());
    order.insert(it, recno);
    if (rank.size() < recno)
        rank.resize(recno);
    placeRank(pos);
    return pos;
}

// The order is still sorted by the old key, so the moved record is compared by oldKey wherever the
// search meets it; its stored key may differ by then.
void Table::Impl::orderMove(std::uint32_t recno, std::string_view oldKey, std::string_view newKey) {
    // Only the moved record gets a new label; the others keep theirs.
    const std::size_t from = positionOf(recno);
    auto it =
        std::lower_bound(order.begin(), order.end(), recno, [&](std::uint32_t r, std::uint32_t) {
            return keyLess(r == recno ? oldKey : keyOf(r), r, newKey, recno);
        });
    const auto to = static_cast<std::size_t>(it - order.begin());
    const auto at = [this](std::size_t i) {
        return order.begin() + static_cast<std::ptrdiff_t>(i);
    };
    // The target was found with the record still in its old place. Moving from 2 with to = 5
    // rotates positions 2 to 4 and leaves it at 4, hence to - 1. When to is from or from + 1, its
    // place and label stay.
    if (to > from + 1) {
        std::rotate(at(from), at(from + 1), at(to));
        placeRank(to - 1);
    } else if (to < from) {
        std::rotate(at(to), at(from), at(from + 1));
        placeRank(to);
    }
}

void Table::Impl::viewRemove(std::uint32_t recno) {
    auto it = lowerBoundByRank(visible, rank[recno - 1]);
    // The label may have changed since the record entered visible, so the search by rank can miss
    // it; a linear scan then finds it where it stands.
    if (it == visible.end() || *it != recno)
        it = std::find(visible.begin(), visible.end(), recno);
    if (it != visible.end())
        visible.erase(it);
}

// The record's label must be up to date first, since it decides the place in visible.
void Table::Impl::viewInsertIfPasses(std::uint32_t recno) {
    if (!passes(recno))
        return;
    visible.insert(lowerBoundByRank(visible, rank[recno - 1]), recno);
}

// ---- Table: filter

void Table::setFilter(const std::string& expression) {
    d->requireOpen();
    int field = -1;
    std::string bytes;
    bool canMatch = true;
    if (!expression.empty()) {
        const ParsedFilter f = parseFilterExpression(expression);
        field = fieldIndex(f.field);
        if (field < 0)
            throw Error("Champ « " + f.field + " » inconnu dans l'expression de filtre « " +
                        expression + " »");
        if (isMemoType(d->defs[static_cast<std::size_t>(field)].type))
            throw Error("Le champ « " + f.field + " » ne peut pas servir de filtre");
        auto enc = encode(d->cp, f.value);
        // A field is compared without its trailing blanks, so a value ending in one never
        // matches; nor does a character the code page cannot hold.
        canMatch = enc && (enc->empty() || (enc->back() != ' ' && enc->back() != '\0'));
        if (canMatch)
            bytes = std::move(*enc);
    }
    // Parsing and field checks are done by now, so a rejected expression throws with the former
    // filter untouched.
    d->endPending();
    const std::uint32_t keep = d->keepRecno();
    d->filterText = expression;
    d->filterField = field;
    d->filterBytes = std::move(bytes);
    d->filterCanMatch = canMatch;
    // With filtering off, the new filter is merely stored and the visible list stays valid.
    if (d->filtered)
        d->invalidateView(keep);
}

const std::string& Table::filter() const {
    return d->filterText;
}

void Table::setFiltered(bool on) {
    d->requireOpen();
    if (on == d->filtered)
        return;
    d->endPending();
    // Taken before the switch flips, while the view still answers for the old setting.
    const std::uint32_t keep = d->keepRecno();
    d->filtered = on;
    d->invalidateView(keep);
}

bool Table::filtered() const {
    return d->filtered;
}

// ---- Table: visible list and navigation

std::size_t Table::visibleCount() const {
    if (!d->isOpen())
        return 0;
    d->ensureView();
    return d->visible.size();
}

std::uint32_t Table::recordAt(std::size_t row) const {
    d->requireOpen();
    d->ensureView();
    if (row >= d->visible.size())
        throw Error("Ligne " + std::to_string(row) + " hors de la liste (" +
                    std::to_string(d->visible.size()) + " fiches)");
    return d->visible[row];
}

// The span looks straight into the visible list: a rebuild, insertion or removal there makes it
// stale.
std::span<const std::uint32_t> Table::visibleRecords() const {
    if (!d->isOpen())
        return {};
    d->ensureView();
    return d->visible;
}

std::optional<std::size_t> Table::currentRow() const {
    if (!d->isOpen())
        return std::nullopt;
    d->ensureView();
    return d->row;
}

// A record being inserted has no number yet, so 0; one being edited is named by editRecno, without
// building the view.
std::uint32_t Table::currentRecord() const {
    if (!d->isOpen())
        return 0;
    if (d->state == TableState::Insert)
        return 0;
    if (d->state == TableState::Edit)
        return d->editRecno;
    return d->currentRecno();
}

bool Table::isEmpty() const {
    return visibleCount() == 0;
}

void Table::first() {
    d->requireOpen();
    d->endPending();
    // Comes after endPending, so that a view left invalid by it is rebuilt before the row is set.
    d->ensureView();
    if (d->visible.empty())
        return;
    d->row = 0;
    d->bof = true;
    d->eof = false;
}

void Table::last() {
    d->requireOpen();
    d->endPending();
    d->ensureView();
    if (d->visible.empty())
        return;
    d->row = d->visible.size() - 1;
    d->eof = false;
    d->bof = false;
}

void Table::next() {
    moveBy(1);
}
void Table::prior() {
    moveBy(-1);
}

// Moves by n rows and stops at the ends, raising eof or bof when the move would have gone past. In
// a list of 10, from row 8, n = 1 reaches row 9 with eof false; n = 5 also stops at row 9, with
// eof true.
void Table::moveBy(long n) {
    d->requireOpen();
    d->endPending();
    d->ensureView();
    if (d->visible.empty() || !d->row)
        return;
    const auto size = static_cast<long>(d->visible.size());
    const long from = static_cast<long>(*d->row);
    long to = from + n;
    d->eof = d->bof = false;
    if (to >= size) {
        to = size - 1;
        d->eof = n > 0;
    } else if (to < 0) {
        to = 0;
        d->bof = n < 0;
    }
    d->row = static_cast<std::size_t>(to);
}

void Table::moveToRow(std::size_t row) {
    d->requireOpen();
    d->endPending();
    d->ensureView();
    if (row >= d->visible.size())
        throw Error("Ligne " + std::to_string(row) + " hors de la liste (" +
                    std::to_string(d->visible.size()) + " fiches)");
    d->row = row;
    d->eof = d->bof = false;
}

// A closed table counts as being at its end, as does an empty list, so a loop running until eof
// stops at once.
bool Table::eof() const {
    if (!d->isOpen())
        return true;
    d->ensureView();
    return d->eof || d->visible.empty();
}

bool Table::bof() const {
    if (!d->isOpen())
        return true;
    d->ensureView();
    return d->bof || d->visible.empty();
}

} // namespace vorandel::dbase
