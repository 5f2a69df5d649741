// The look-up of cards by surname through the index, against a plain scan of the same table:
// case and accents ignored, deleted cards left out, whatever the filter, in both code pages.

#include "base/text_fold.h"
#include "cardtable/card_field_defs.h"
#include "cardtable/card_table.h"
#include "dbase/table.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace vorandel;

namespace {

// Surnames from a few syllables, each letter in a random case or accented form, so that many
// cards share a name under folding while their bytes differ.
QString variant(const QString& base, QRandomGenerator& random) {
    static const QHash<QChar, QString> forms = {
        {'A', "AaÀàÂâÄä"}, {'E', "EeÉéÈèÊêËë"}, {'I', "IiÎîÏï"}, {'O', "OoÔôÖö"},
        {'U', "UuÙùÛûÜü"}, {'C', "CcÇç"},       {'N', "NnÑñ"},
    };
    QString out;
    for (QChar c : base) {
        const QString f = forms.value(c, QString(c) + c.toLower());
        out += f[int(random.bounded(int(f.size())))];
    }
    return out;
}

const QStringList bases = {"DUPONT", "DURAND", "LEGER", "MULLER",   "FRANCOIS",
                           "NOEL",   "CANE",   "CANES", "DUPONTEL", "DE LA FONTAINE",
                           "OBRIEN", "A",      "ZOE"};

} // namespace

class TestCardLookup : public QObject {
    Q_OBJECT
private slots:
    void sameAsAScan_data();
    void sameAsAScan();
};

void TestCardLookup::sameAsAScan_data() {
    QTest::addColumn<int>("languageDriver");
    QTest::newRow("Windows-1252") << 0x58;
    QTest::newRow("DOS 850") << 0x02;
}

void TestCardLookup::sameAsAScan() {
    QFETCH(int, languageDriver);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vorandel.dbf"));
    QRandomGenerator random(19);
    {
        dbase::Table t;
        dbase::Table::create(path.toStdString(), cardFieldDefs(), cardIndexTag,
                             std::uint8_t(languageDriver));
        t.open(path.toStdString(), vorandel::cardIndexTag);
        for (int i = 0; i < 3000; ++i) {
            t.insert();
            const QString base = bases[int(random.bounded(int(bases.size())))];
            t.setValue("NOMADRESS", variant(base, random).toStdString());
            t.setValue("PRENADRESS", std::to_string(i));
            t.setValue("TYPEADRESS", i % 3 ? "Patients" : "Médecins");
            t.post();
        }
        t.close();
    }
    CardTable table;
    table.open(path);
    // A few cards deleted, a filter in force: neither changes what the look-up sees.
    table.applyFieldFilter(CardField::TYPEADRESS, QStringLiteral("Médecins"));
    QSet<QString> deleted;
    for (int i = 0; i < 20; ++i) {
        table.moveToRow(int(random.bounded(table.count())));
        deleted << table.fieldValue(CardField::PRENADRESS);
        table.deleteCurrent();
    }
    table.setFiltered(false);

    QStringList queries = bases;
    queries << "dupont"
            << "Dupônt"
            << "DUPON"
            << "DUPONTE"
            << "LÉGER"
            << "müller"
            << "françois"
            << "NOËL"
            << "ABSENT"
            << "de la fontaine"
            << "";
    for (const QString& query : queries) {
        QStringList expected;
        const QString wanted = foldForMatching(query);
        for (int row = 0; row < table.count(); ++row)
            if (!wanted.isEmpty() &&
                foldForMatching(table.valueAt(row, CardField::NOMADRESS)) == wanted)
                expected << table.valueAt(row, CardField::PRENADRESS);
        QStringList found;
        for (std::uint32_t r : table.recordsWithSurname(query)) {
            QCOMPARE(foldForMatching(table.valueOfRecord(r, CardField::NOMADRESS)), wanted);
            found << table.valueOfRecord(r, CardField::PRENADRESS);
        }
        for (const QString& id : found)
            QVERIFY2(!deleted.contains(id), qPrintable(id));
        std::sort(expected.begin(), expected.end());
        std::sort(found.begin(), found.end());
        QCOMPARE(found, expected);
        if (!wanted.isEmpty() && bases.contains(wanted))
            QVERIFY2(found.size() > 50, qPrintable(query));
    }
}

QTEST_GUILESS_MAIN(TestCardLookup)
#include "test_card_lookup.moc"
