/*
 * Builds the card table a window test works on and wires the scripted seams to its folder.
 * makeCardTable creates the files, then fills them through an opened table; appendCard shares the
 * same store step but opens a table of its own. The fixture points the application's error prompts
 * at its own recorder for as long as it lives, so the application object must exist before it and
 * outlast it.
 */
#include "card_fixture.h"

#include "cardtable/card_field_defs.h"
#include "dbase/table.h"

namespace testing {

namespace {

// Sets only the fields present in the map, in CardField order, since QMap iterates by key.
void store(vorandel::dbase::Table& t, const Card& card) {
    t.insert();
    for (auto it = card.cbegin(); it != card.cend(); ++it)
        t.setValue(vorandel::fieldName(it.key()), it.value().toStdString());
    t.post();
}

} // namespace

CardField fieldNamed(const QString& name) {
    for (int f = 0; f < vorandel::cardFieldCount; ++f)
        if (name.compare(QLatin1String(vorandel::cardFieldNames[f]), Qt::CaseInsensitive) == 0)
            return CardField(f);
    throw vorandel::Error("no card field " + name.toStdString());
}

QString makeCardTable(const QString& folder, const QList<Card>& cards) {
    const std::string path = (folder + QStringLiteral("/vorandel.dbf")).toStdString();
    vorandel::dbase::Table::create(path, vorandel::cardFieldDefs(), vorandel::cardIndexTag);
    vorandel::dbase::Table t;
    t.open(path, vorandel::cardIndexTag);
    for (const Card& card : cards)
        store(t, card);
    t.close();
    return QString::fromStdString(path);
}

void appendCard(const QString& dbfPath, const Card& card) {
    vorandel::dbase::Table t;
    t.open(dbfPath.toStdString(), vorandel::cardIndexTag);
    store(t, card);
    t.close();
}

Card card(const QString& name, const QString& firstName, const QString& category,
          const QString& civil, const QString& situation, const QString& insurance) {
    return Card{{CardField::NOMADRESS, name},
                {CardField::PRENADRESS, firstName},
                {CardField::TYPEADRESS, category},
                {CardField::CIVILDRESS, civil},
                {CardField::SITUATION, situation},
                {CardField::ASSURANCE, insurance},
                {CardField::VILLADRESS, QStringLiteral("LOUDUN")}};
}

// seams is declared last in the struct, so the doubles handed to it are already constructed.
ScriptedSeams::ScriptedSeams(const QString& folder)
    : history(folder + QStringLiteral("/registre.ini")),
      seams{prompts, history, clipboard, folders, urls, vorandel::platform::DataFolder(folder)} {}

// TemporaryFolder is the first base, so dir exists before ScriptedSeams takes its path.
Fixture::Fixture() : ScriptedSeams(dir.path()) {
    application()->setErrorPrompts(&prompts);
}

Fixture::~Fixture() {
    // prompts ends with this object, so the application must not keep pointing at it.
    application()->setErrorPrompts(nullptr);
}

void Fixture::open(const QList<Card>& cards) {
    table.open(makeCardTable(dir.path(), cards));
}

QStringList Fixture::visible(CardField field) const {
    QStringList values;
    for (int row = 0; row < table.count(); ++row)
        values << table.valueAt(row, field);
    return values;
}

QStringList Fixture::errors() const {
    return prompts.texts(vorandel::platform::ScriptedPrompts::Kind::Error);
}

} // namespace testing
