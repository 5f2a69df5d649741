// Random posts, renames, deletes and filter switches against a plain model of the table:
// the visible list kept up to date step by step equals the one computed from scratch.

#include "dbase/codepage.h"
#include "dbase/collation.h"
#include "dbase/table.h"
#include "test_support.h"

#include <algorithm>
#include <random>

using namespace vorandel::dbase;
using namespace testsupport;

namespace {

// The model's copy of one record. A delete sets the flag and leaves the card in the vector, so
// later cards keep their record numbers.
struct Card {
    std::string name;
    std::string type;
    bool deleted = false;
};

struct Model {
    std::vector<Card> cards; // record n at index n - 1
    bool filtered = false;
    std::string type;

    // Rebuilds the expected list on every call, filter first and sort second, and keeps nothing
    // from one call to the next.
    std::vector<std::uint32_t> visible() const {
        const Collation coll(0x58);
        const auto key = [](const std::string& n) {
            // The dereference needs a name that Windows-1252 can hold, as the names in this test
            // are. Sorting uses the name padded to 20 bytes; a longer one would be cut.
            std::string k = *encode(CodePage::Cp1252, n);
            k.resize(20, ' ');
            return k;
        };
        std::vector<std::uint32_t> v;
        for (std::uint32_t r = 1; r <= cards.size(); ++r) {
            const Card& c = cards[r - 1];
            if (!c.deleted && (!filtered || c.type == type))
                v.push_back(r);
        }
        // Records were pushed in ascending number and the stable sort keeps that order for equal
        // keys: two cards named Martin at records 3 and 9 stay 3, 9.
        std::stable_sort(v.begin(), v.end(), [&](std::uint32_t a, std::uint32_t b) {
            return coll.compare(key(cards[a - 1].name), key(cards[b - 1].name)) < 0;
        });
        return v;
    }
};

std::vector<std::uint32_t> shown(const Table& t) {
    std::vector<std::uint32_t> v;
    for (std::size_t i = 0; i < t.visibleCount(); ++i)
        v.push_back(t.recordAt(i));
    return v;
}

} // namespace

class TestTableModel : public QObject {
    Q_OBJECT
private slots:
    void randomOperations();
};

void TestTableModel::randomOperations() {
    const char* names[] = {"Martin", "martin",  "Émile", "Emile",  "D'Arc",
                           "Zoé",    "Œuvrard", "Oudin", "Åsa",    "Abel",
                           "abel",   "Ñu",      "Nu",    " Blanc", "Blanc"};
    const char* types[] = {"Patients", "Médecins", "Divers"};
    QTemporaryDir dir;
    const std::string path = tablePath(dir);
    Table::create(path, smallFields(), "NOMADRESS");
    Table t;
    t.open(path, "NOMADRESS");
    Model m;
    std::mt19937 rng(20261220);
    // mt19937 with a fixed seed gives the same sequence with every standard library, and the
    // remainder maps it to 0..n-1, so a failing run can be repeated.
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    for (int step = 0; step < 400; ++step) {
        // 0-3 insert, 4-5 edit, 6 deletes, 7-8 change the expression, 9 toggles filtering. On an
        // empty view 4, 5 and 6 fail their isEmpty() tests and fall through to the expression
        // change.
        const int op = pick(10);
        if (op < 4) { // insert
            Card c{names[pick(15)], types[pick(3)]};
            t.insert();
            t.setValue("NOMADRESS", c.name);
            t.setValue("TYPEADRESS", c.type);
            t.post();
            m.cards.push_back(c);
            QCOMPARE(t.physicalRecordCount(), std::uint32_t(m.cards.size()));
            // A card the filter hides cannot become the current one, so the landing is checked
            // just for a visible card.
            const auto v = m.visible();
            if (std::find(v.begin(), v.end(), m.cards.size()) != v.end())
                QCOMPARE(t.currentRecord(), std::uint32_t(m.cards.size()));
        } else if (op < 6 && !t.isEmpty()) { // rename or recategorise the current card
            t.moveToRow(static_cast<std::size_t>(pick(int(t.visibleCount()))));
            const std::uint32_t r = t.currentRecord();
            t.edit();
            if (pick(2)) {
                m.cards[r - 1].name = names[pick(15)];
                t.setValue("NOMADRESS", m.cards[r - 1].name);
            } else {
                m.cards[r - 1].type = types[pick(3)];
                t.setValue("TYPEADRESS", m.cards[r - 1].type);
            }
            t.post();
        } else if (op < 7 && !t.isEmpty()) {
            t.moveToRow(static_cast<std::size_t>(pick(int(t.visibleCount()))));
            // The model is marked first, because deleteCurrent() moves the current record to
            // another card.
            m.cards[t.currentRecord() - 1].deleted = true;
            t.deleteCurrent();
        } else if (op < 9) {
            m.type = types[pick(3)];
            t.setFilter(filterExpression("TYPEADRESS", m.type));
        } else {
            m.filtered = !m.filtered;
            t.setFiltered(m.filtered);
        }
        QCOMPARE(shown(t), m.visible());
        // An empty view has current record 0, which would index the cards below zero.
        if (!t.isEmpty())
            QCOMPARE(t.value("NOMADRESS"), m.cards[t.currentRecord() - 1].name);
    }
    t.close();
    t.open(path, "NOMADRESS"); // the order now comes from the index file
    t.setFilter(filterExpression("TYPEADRESS", m.type));
    t.setFiltered(m.filtered);
    QCOMPARE(shown(t), m.visible());
}

QTEST_GUILESS_MAIN(TestTableModel)
#include "test_table_model.moc"
