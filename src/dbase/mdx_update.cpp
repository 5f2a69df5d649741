// In-place B-tree changes, written so that every single write takes a valid tree to a valid
// tree: the dBase component reads index pages without a lock, and a crash may stop after any
// write. A split never changes its node in place: both halves go to new pages, then one write of
// the parent swaps them in for the old node, whose page is freed once nothing points at it; a
// root that splits becomes, in one write of its own page, the parent of its two halves. A leaf
// change that needs no split is one write of that leaf; a separator made loose by a removal is
// tightened after it (a loose bound still leads every search to its key); an emptied child leaves
// its parent in one write, and the tree keeps its depth. A crash therefore leaves an old or a new
// tree, and between the removal and the insertion of a renamed card, the card missing, which
// quickCheck() reports (the engine then rebuilds).

#include "mdx_index.h"

#include "mdx_node.h"

#include <optional>
#include <utility>

namespace vorandel::dbase {

using namespace mdx;

namespace {

struct Level {
    Node node;
    int idx = 0; // inner: child taken; leaf: entry position
};
using Path = std::vector<Level>;

class Updater {
public:
    explicit Updater(MdxIndex::Impl& d) : d_(d) {}
    Updater(const Updater&) = delete;
    Updater& operator=(const Updater&) = delete;

    // Descends by key only: the first child whose separator is >= key. Leaves idx at the
    // leaf's first entry for which pick() is true (or its count).
    template <class Pick> Path descend(const std::string& key, Pick pick) const {
        return walkDown(pick, [&](const auto& node, int) { return firstNotBelow(node, key); });
    }

    // Like descend, for the place of the entry (key, recno). Separators hold keys only, so a
    // long run of equal keys spans children the separators cannot tell apart; among those, the
    // child is found by a binary search on each one's last entry instead of a walk along the
    // leaves (thousands of cards may share a surname).
    template <class Pick>
    Path descendTo(const std::string& key, std::uint32_t recno, Pick pick) const {
        return walkDown(pick, [&](const auto& node, int level) {
            const int n = node.count();
            int lo = firstNotBelow(node, key);
            int hi = lo;
            while (hi < n && d_.coll.compare(node.keys[std::size_t(hi)], key) == 0)
                ++hi;
            while (lo < hi) {
                const int mid = lo + (hi - lo) / 2;
                const auto last = lastEntry(node.ptrs[std::size_t(mid)], level + 1);
                if (last && d_.compareEntry(last->first, last->second, key, recno) >= 0)
                    hi = mid;
                else
                    lo = mid + 1;
            }
            return lo;
        });
    }

    // From the root to a leaf, choosing each inner node's child with chooseChild(node, level);
    // the leaf's idx is its first entry for which pick() is true (or its count).
    template <class Pick, class ChooseChild>
    Path walkDown(Pick pick, ChooseChild chooseChild) const {
        Path path;
        std::uint32_t page = d_.root;
        for (int level = 0;; ++level) {
            if (level >= d_.depth)
                d_.fail("profondeur de l'arbre incohérente");
            Level l{d_.read(page), 0};
            if (l.node.leaf) {
                if (level != d_.depth - 1)
                    d_.fail("feuilles à des profondeurs différentes");
                l.idx = firstPicked(l.node, pick);
                path.push_back(std::move(l));
                return path;
            }
            l.idx = chooseChild(l.node, level);
            page = l.node.ptrs[std::size_t(l.idx)];
            path.push_back(std::move(l));
        }
    }

    // The first separator that is not below key (the node's count when there is none).
    template <class Node> int firstNotBelow(const Node& node, const std::string& key) const {
        int i = 0;
        while (i < node.count() && d_.coll.compare(node.keys[std::size_t(i)], key) < 0)
            ++i;
        return i;
    }

    // The last entry of the subtree at page (down its rightmost pointers); none when empty.
    std::optional<std::pair<std::string, std::uint32_t>> lastEntry(std::uint32_t page,
                                                                   int level) const {
        for (;; ++level) {
            if (level >= d_.depth)
                d_.fail("profondeur de l'arbre incohérente");
            RawNode raw;
            d_.readRaw(page, raw);
            const int n = raw.count();
            if (raw.leaf) {
                if (n == 0)
                    return std::nullopt;
                return std::make_pair(std::string(raw.key(n - 1)), raw.pointer(n - 1));
            }
            page = raw.pointer(n); // the pointer after the last separator
        }
    }

    template <class Pick> static int firstPicked(const Node& leaf, Pick pick) {
        int i = 0;
        while (i < leaf.count() && !pick(leaf.keys[std::size_t(i)], leaf.ptrs[std::size_t(i)]))
            ++i;
        return i;
    }

    // Moves the path to the first entry of the next leaf; false (path unchanged) at the end.
    bool nextLeaf(Path& path) const {
        int L = int(path.size()) - 2;
        while (L >= 0 && path[std::size_t(L)].idx >= path[std::size_t(L)].node.count())
            --L;
        if (L < 0)
            return false;
        Path moved(path.begin(), path.begin() + L + 1);
        moved.back().idx++;
        while (moved.size() < path.size()) {
            const Level& up = moved.back();
            Level l{d_.read(up.node.ptrs[std::size_t(up.idx)]), 0};
            if (l.node.leaf != (moved.size() + 1 == path.size()))
                d_.fail("feuilles à des profondeurs différentes");
            moved.push_back(std::move(l));
        }
        path = std::move(moved);
        return true;
    }

    void insert(const std::string& key, std::uint32_t recno) {
        // After every entry that sorts before (key, recno): equal keys stay in recno order.
        auto after = [&](const std::string& k, std::uint32_t r) {
            return d_.compareEntry(k, r, key, recno) > 0;
        };
        Path path = descendTo(key, recno, after);
        // A leaf whose keys all sort lower may still be followed by lower keys.
        while (path.back().idx == path.back().node.count()) {
            Path next = path;
            if (!nextLeaf(next))
                break;
            const int j = firstPicked(next.back().node, after);
            if (j == 0 && next.back().node.count() > 0)
                break;
            next.back().idx = j;
            path = std::move(next);
        }
        Level& leafLevel = path.back();
        Node& leaf = leafLevel.node;
        const auto pos = std::size_t(leafLevel.idx);
        const bool newMax = pos == leaf.keys.size();
        leaf.keys.insert(leaf.keys.begin() + long(pos), key);
        leaf.ptrs.insert(leaf.ptrs.begin() + long(pos), recno);

        const int leafIndex = int(path.size()) - 1;
        if (leaf.count() <= d_.geo.maxKeys) {
            // A raised bound first: until the leaf is written it is only loose.
            if (newMax)
                raise(path, leafIndex - 1, key);
            d_.write(leaf);
        } else {
            splitAndPropagate(path, leafIndex,
                              newMax ? std::optional<std::string>(key) : std::nullopt);
        }
        finish();
        if (!d_.countStale)
            d_.count++;
    }

    void remove(const std::string& key, std::uint32_t recno) {
        auto atLeast = [&](const std::string& k, std::uint32_t r) {
            return d_.compareEntry(k, r, key, recno) >= 0;
        };
        Path path = descendTo(key, recno, atLeast);
        if (!seekExact(path, key, recno, atLeast)) {
            // Files from other writers may hold equal keys out of recno order.
            auto keyAtLeast = [&](const std::string& k, std::uint32_t) {
                return d_.coll.compare(k, key) >= 0;
            };
            path = descend(key, keyAtLeast);
            if (!scanEqual(path, key, recno))
                throw Error("Index « " + d_.path + " » : l'entrée de l'enregistrement " +
                            std::to_string(recno) + " est introuvable");
        }
        Level& leafLevel = path.back();
        Node& leaf = leafLevel.node;
        const auto pos = std::size_t(leafLevel.idx);
        const bool wasMax = pos + 1 == leaf.keys.size();
        leaf.keys.erase(leaf.keys.begin() + long(pos));
        leaf.ptrs.erase(leaf.ptrs.begin() + long(pos));
        const int leafIndex = int(path.size()) - 1;
        if (leaf.count() > 0 || leafIndex == 0) {
            d_.write(leaf);
            if (wasMax && leaf.count() > 0)
                lower(path, leafIndex - 1, leaf.keys.back());
        } else {
            // The empty leaf leaves the nearest ancestor that has other children. When none
            // has, the levels stay, down to the empty leaf: the tree never gets shallower, as
            // in the dBase component, which keeps one page object per level while it reads and
            // would take a leaf for an inner node.
            int L = leafIndex - 1;
            while (L >= 0 && path[std::size_t(L)].node.count() == 0)
                --L;
            if (L < 0) {
                d_.write(leaf);
            } else {
                dropChild(path, L);
                for (std::size_t i = std::size_t(L) + 1; i < path.size(); ++i)
                    unlinked_.push_back(path[i].node.page);
            }
        }
        finish();
        if (!d_.countStale)
            d_.count--;
    }

private:
    // After the change's last write: the header's date, and the pages taken out of the tree
    // wait for reuse (not on a failure, which may leave them in it).
    void finish() {
        d_.touchDate();
        d_.release(unlinked_);
        unlinked_.clear();
    }

    template <class Pick>
    bool seekExact(Path& path, const std::string& key, std::uint32_t recno, Pick pick) const {
        while (path.back().idx == path.back().node.count()) {
            if (!nextLeaf(path))
                return false;
            path.back().idx = firstPicked(path.back().node, pick);
        }
        const Node& leaf = path.back().node;
        const auto i = std::size_t(path.back().idx);
        return leaf.ptrs[i] == recno && leaf.keys[i] == key;
    }

    bool scanEqual(Path& path, const std::string& key, std::uint32_t recno) const {
        for (;;) {
            const Node& leaf = path.back().node;
            for (int i = path.back().idx; i < leaf.count(); ++i) {
                if (d_.coll.compare(leaf.keys[std::size_t(i)], key) > 0)
                    return false;
                if (leaf.ptrs[std::size_t(i)] == recno && leaf.keys[std::size_t(i)] == key) {
                    path.back().idx = i;
                    return true;
                }
            }
            if (!nextLeaf(path))
                return false;
        }
    }

    // The subtree under path[L]'s chosen child now reaches up to `key`: raise the first
    // separator above it that bounds it. Descending by separator >= key makes this a no-op on
    // a sound tree; it keeps a bound a bound should the descent ever land further right.
    void raise(Path& path, int L, const std::string& key) {
        for (; L >= 0; --L) {
            Level& l = path[std::size_t(L)];
            if (l.idx < l.node.count()) {
                std::string& sep = l.node.keys[std::size_t(l.idx)];
                if (d_.coll.compare(sep, key) < 0) {
                    sep = key;
                    d_.write(l.node);
                }
                return;
            }
        }
    }

    // The subtree under path[L]'s chosen child now ends at `key`: keep separators exact.
    void lower(Path& path, int L, const std::string& key) {
        for (; L >= 0; --L) {
            Level& l = path[std::size_t(L)];
            if (l.idx < l.node.count()) {
                l.node.keys[std::size_t(l.idx)] = key;
                d_.write(l.node);
                return;
            }
        }
    }

    // path[L]'s chosen child, one of several, has become empty: take it out of path[L].
    void dropChild(Path& path, int L) {
        Level& l = path[std::size_t(L)];
        Node& node = l.node;
        const auto c = std::size_t(l.idx);
        if (c < node.keys.size()) {
            node.ptrs.erase(node.ptrs.begin() + long(c));
            node.keys.erase(node.keys.begin() + long(c));
            d_.write(node);
        } else {
            node.ptrs.pop_back();
            std::string newMax = std::move(node.keys.back());
            node.keys.pop_back();
            d_.write(node);
            lower(path, L - 1, newMax);
        }
    }

    // path[L].node holds one entry too many: split it into two new pages, put both in the
    // parent in place of the node, and go on up. `raised` is the subtree's new largest key, if
    // it grew.
    void splitAndPropagate(Path& path, int L, std::optional<std::string> raised) {
        Node& node = path[std::size_t(L)].node;
        const std::uint32_t oldPage = node.page;
        Node left;
        left.leaf = node.leaf;
        std::string leftMax;
        if (node.leaf) {
            const std::size_t k = node.keys.size() / 2;
            left.keys.assign(node.keys.begin(), node.keys.begin() + long(k));
            left.ptrs.assign(node.ptrs.begin(), node.ptrs.begin() + long(k));
            node.keys.erase(node.keys.begin(), node.keys.begin() + long(k));
            node.ptrs.erase(node.ptrs.begin(), node.ptrs.begin() + long(k));
            leftMax = left.keys.back();
        } else {
            // k children go left; the key of the last one becomes the left node's bound.
            const std::size_t k = node.ptrs.size() / 2;
            left.ptrs.assign(node.ptrs.begin(), node.ptrs.begin() + long(k));
            left.keys.assign(node.keys.begin(), node.keys.begin() + long(k - 1));
            leftMax = node.keys[k - 1];
            node.ptrs.erase(node.ptrs.begin(), node.ptrs.begin() + long(k));
            node.keys.erase(node.keys.begin(), node.keys.begin() + long(k));
        }
        left.page = d_.allocate();
        d_.write(left);
        node.page = d_.allocate();
        d_.write(node);

        if (L == 0) {
            // The root stays on its page, now over its two halves: the tag header, which the
            // dBase component writes back from the copy it read before its own change, never
            // has to name another root.
            Node root;
            root.leaf = false;
            root.ptrs = {left.page, node.page};
            root.keys = {leftMax};
            root.page = oldPage;
            d_.write(root);
            d_.depth++;
            return;
        }
        unlinked_.push_back(oldPage);
        Level& parent = path[std::size_t(L - 1)];
        Node& p = parent.node;
        auto c = std::size_t(parent.idx);
        p.ptrs[c] = node.page;
        p.ptrs.insert(p.ptrs.begin() + long(c), left.page);
        p.keys.insert(p.keys.begin() + long(c), leftMax);
        ++c;
        parent.idx = int(c);
        if (raised && c < p.keys.size()) {
            if (d_.coll.compare(p.keys[c], *raised) < 0)
                p.keys[c] = *raised;
            raised.reset();
        }
        if (p.count() <= d_.geo.maxKeys - 1) {
            d_.write(p);
            if (raised)
                raise(path, L - 2, *raised);
        } else {
            splitAndPropagate(path, L - 1, raised);
        }
    }

    MdxIndex::Impl& d_;
    std::vector<std::uint32_t> unlinked_;
};

} // namespace

namespace {

// The whole index locked while the tree changes: the dBase component locks the pages it
// writes, and waits for them.
class WholeFileLock {
public:
    explicit WholeFileLock(File& f) : f_(f) { f_.lockRange(0, 0); }
    ~WholeFileLock() { f_.unlockRange(0, 0); }
    WholeFileLock(const WholeFileLock&) = delete;
    WholeFileLock& operator=(const WholeFileLock&) = delete;

private:
    File& f_;
};

} // namespace

static MdxIndex::Impl& needOpen(const std::unique_ptr<MdxIndex::Impl>& d) {
    if (!d)
        throw Error("Le fichier d'index n'est pas ouvert");
    if (d->readOnly)
        throw Error("Le fichier d'index « " + d->path + " » est en lecture seule");
    return *d;
}

void MdxIndex::insert(std::string_view key, std::uint32_t recno) {
    Impl& d = needOpen(d_);
    if (recno == 0)
        throw Error("Index « " + d.path + " » : numéro d'enregistrement nul");
    const std::string k = d.padKey(key);
    WholeFileLock lock(d.file);
    d.reload();
    Updater(d).insert(k, recno);
}

void MdxIndex::remove(std::string_view key, std::uint32_t recno) {
    Impl& d = needOpen(d_);
    const std::string k = d.padKey(key);
    WholeFileLock lock(d.file);
    d.reload();
    Updater(d).remove(k, recno);
}

void MdxIndex::clear() {
    Impl& d = needOpen(d_);
    WholeFileLock lock(d.file);
    // The first node page becomes the empty root; everything after it is cut off.
    Node empty;
    empty.page = kFirstNodePage;
    d.write(empty);
    d.setRoot(kFirstNodePage);
    d.depth = 1;
    d.count = 0;
    d.countStale = false;
    d.openOrder.clear();
    d.freed.clear();
    d.nextFree = kFirstNodePage + kPagesPerNode;
    todayYmd(d.storedDate);
    d.writeCounters();
    d.file.truncate(std::uint64_t(d.nextFree) * kPageSize);
}

} // namespace vorandel::dbase
