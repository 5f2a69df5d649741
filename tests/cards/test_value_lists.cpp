// The built-in lists, entry by entry where it matters: counts, trailing blanks, the doubled
// entry, the order in which the boxes offer them.

#include "card_fixture.h"

#include "cards/card_dialog.h"
#include "cards/value_lists.h"

#include <QComboBox>

#include <algorithm>

using namespace vorandel::cards;
using vorandel::CardField;

// Each list goes through lists::toStringList first, so blanks, spelling and order are judged on
// the same QStringList that the boxes are compared with in the last check.
class TestValueLists : public QObject {
    Q_OBJECT
private slots:
    void counts_data();
    void counts();
    void professionsAsWritten();
    void doctorsAreSortedCapitals();
    void boxesOfferTheListsInOrder();
};

// counts() fetches these columns by name at run time, so a column renamed here must be renamed
// there too; the compiler does not notice a mismatch.
void TestValueLists::counts_data() {
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("endingInBlanks");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::newRow("nationalities")
        << lists::toStringList(lists::nationalities) << 8 << 0 << "Allemande"
        << "Suisse";
    QTest::newRow("postal codes") << lists::toStringList(lists::postalCodes) << 5 << 0 << "86110"
                                  << "86420";
    QTest::newRow("towns") << lists::toStringList(lists::towns) << 43 << 0 << "ANGERS"
                           << "TOURS";
    QTest::newRow("laboratories") << lists::toStringList(lists::laboratories) << 114 << 1
                                  << "3M SANTE"
                                  << "VITALAIRE";
    // 51 of the 228 entries end in a blank, the first and the last among them, so the blank
    // belongs to the expected text.
    QTest::newRow("professions") << lists::toStringList(lists::professions) << 228 << 51
                                 << "Accompagnateur "
                                 << "Voyante ";
    QTest::newRow("doctors") << lists::toStringList(lists::doctors) << 44 << 0 << "ARNAUD"
                             << "VINCENT";
}

void TestValueLists::counts() {
    QFETCH(QStringList, list);
    QTEST(int(list.size()), "count");
    // Entries are counted, not blanks: "ONCOPHARM  " ends in two but adds 1, which is the whole
    // expected total for the laboratories.
    QTEST(int(std::count_if(list.begin(), list.end(),
                            [](const QString& e) { return e.endsWith(QLatin1Char(' ')); })),
          "endingInBlanks");
    // first() and last() need a list that is not empty; QTEST leaves the function when the size is
    // wrong, so an empty list stops above.
    QTEST(list.first(), "first");
    QTEST(list.last(), "last");
    for (const QString& e : list)
        QVERIFY(!e.isEmpty());
}

void TestValueLists::professionsAsWritten() {
    const QStringList p = lists::toStringList(lists::professions);
    QCOMPARE(p.count(QStringLiteral("Hydrogéologue")), 1);
    QCOMPARE(p.count(QStringLiteral("Hydrogéologue ")), 1);
    // indexOf matches whole entries and gives -1 for a missing one, which could pass this
    // comparison; the two counts above rule that out.
    QVERIFY(p.indexOf(QStringLiteral("Hydrogéologue")) <
            p.indexOf(QStringLiteral("Hydrogéologue ")));
    QCOMPARE(int(std::count_if(p.begin(), p.end(),
                               [](const QString& e) { return e.contains(QLatin1Char('\'')); })),
             21);
    // Spelling slips and stray blanks are part of the expected text, so tidying one of these
    // entries in the list fails the test.
    for (const char* e : {"Agent d' enquêtes  ", "Restaurateur d' oeuvres d' art ", "Verrier d' rt",
                          "Huissier de jsutice", "Tapisseur d'art", "Secrétaire à domicile "})
        QVERIFY2(p.contains(QString::fromUtf8(e)), e);
    QCOMPARE(p.at(5), QStringLiteral("Agent d' assurance"));
    QVERIFY(lists::toStringList(lists::laboratories).contains(QStringLiteral("ONCOPHARM  ")));
}

void TestValueLists::doctorsAreSortedCapitals() {
    const QStringList d = lists::toStringList(lists::doctors);
    QVERIFY(std::is_sorted(d.begin(), d.end()));
    // is_sorted accepts equal neighbours; the set drops duplicates, so 44 here, the size given in
    // counts_data, means that no doctor appears twice.
    QCOMPARE(int(QSet<QString>(d.begin(), d.end()).size()), 44);
    for (const QString& e : d)
        QCOMPARE(e, e.toUpper());
}

void TestValueLists::boxesOfferTheListsInOrder() {
    testing::Fixture f;
    f.open({});
    f.table.insert();
    TForm1 form1(f.table, f.seams);
    const std::pair<CardField, QStringList> boxes[] = {
        {CardField::NATIADRESS, lists::toStringList(lists::nationalities)},
        {CardField::PROFADRESS, lists::toStringList(lists::professions)},
        {CardField::MEDECIN, lists::toStringList(lists::doctors)},
        {CardField::LABODRESS, lists::toStringList(lists::laboratories)},
        {CardField::CODEADRESS, lists::toStringList(lists::postalCodes)},
        {CardField::VILLADRESS, lists::toStringList(lists::towns)}};
    for (const auto& [field, list] : boxes) {
        QComboBox* box = form1.form().combo(field);
        QStringList offered;
        for (int i = 0; i < box->count(); ++i)
            offered << box->itemText(i);
        // The whole list must match, so an extra entry in a box, such as an empty first line,
        // fails just as a wrong order does.
        QCOMPARE(offered, list);
    }
}

VORANDEL_TEST_MAIN(TestValueLists)
#include "test_value_lists.moc"
