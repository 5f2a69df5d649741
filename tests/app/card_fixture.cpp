/*
 * Writes card tables for tests through the dbase engine, with one routine that stores a card in a
 * table its callers have already opened. A new table is created first, then opened by path, filled
 * and closed before the path is returned, so that a test can open the files itself.
 */
#include "card_fixture.h"

#include "dbase/table.h"

namespace testing {

namespace {

// The values go between insert and post, which frame one new record; the city is the same for each
// card.
void store(vorandel::dbase::Table& t, const Card& c) {
    t.insert();
    t.setValue("NOMADRESS", c.name.toStdString());
    t.setValue("PRENADRESS", c.firstName.toStdString());
    t.setValue("TYPEADRESS", c.category.toStdString());
    t.setValue("CIVILDRESS", c.civil.toStdString());
    t.setValue("SITUATION", c.situation.toStdString());
    t.setValue("ASSURANCE", c.insurance.toStdString());
    t.setValue("VILLADRESS", "LOUDUN");
    t.post();
}

} // namespace

QString makeCardTable(const QString& folder, const QList<Card>& cards) {
    const std::string path = (folder + QStringLiteral("/vorandel.dbf")).toStdString();
    vorandel::dbase::Table::create(path, vorandel::dbase::cardFields());
    vorandel::dbase::Table t;
    t.open(path);
    for (const Card& c : cards)
        store(t, c);
    t.close();
    return QString::fromStdString(path);
}

void appendCard(const QString& dbfPath, const Card& card) {
    vorandel::dbase::Table t;
    t.open(dbfPath.toStdString());
    store(t, card);
    t.close();
}

} // namespace testing
