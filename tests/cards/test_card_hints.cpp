// The hints of the card dialogs: the social-security key, the telephone numbers grouped by pairs
// and the mobile warning, birth dates compared as people type them; in the dialogs, the hint
// labels and a click that writes the grouped number, while nothing else is ever rewritten.

#include "card_fixture.h"

#include "cards/card_dialog.h"
#include "cards/card_hints.h"
#include "cards/input_hints.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextDocumentFragment>

using namespace vorandel;
using namespace vorandel::cards;
using testing::Card;
using testing::Fixture;

// Checks the hint rules twice, first as plain functions and then through the dialogs. Tables of
// texts go straight to checkNirKey, frenchPhone and sameBirthDate; after that the same kinds of
// text are typed or set in the boxes of TForm1 and TForm6, and the label beside the box is read
// back. Qt Test runs a slot once for each row of the slot with the same name plus "_data", so the
// two must keep matching names and columns. The dialog tests also read the table, because a hint
// must leave the typed text as it is until its link is activated.
class TestCardHints : public QObject {
    Q_OBJECT
private slots:
    void nirKey_data();
    void nirKey();
    void frenchPhones_data();
    void frenchPhones();
    void birthDates_data();
    void birthDates();
    void nirHintInTheDialog_data();
    void nirHintInTheDialog();
    void phoneHintsInTheDialog_data();
    void phoneHintsInTheDialog();
    void groupingIsWrittenOnlyWhenAccepted();
};

// The key is 97 less the remainder of the first thirteen digits divided by 97. For 1850578006084
// the remainder is 6, so the key is 91. The expected column holds this computed key even where the
// typed one is wrong; in rows with verdict -1 it is just a filler that the test does not compare.
void TestCardHints::nirKey_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("verdict"); // -1 nothing to say, 0 wrong, 1 right
    QTest::addColumn<int>("expected");

    QTest::newRow("right") << "185057800608491" << 1 << 91;
    QTest::newRow("right with blanks") << "1 85 05 78 006 084 91" << 1 << 91;
    QTest::newRow("right with full stops") << "1.85.05.78.006.084.91" << 1 << 91;
    QTest::newRow("wrong key") << "1 85 05 78 006 084 36" << 0 << 91;
    // The last digit before the key goes from 4 to 5, so the remainder goes from 6 to 7 and the
    // expected key from 91 to 90, while 91 is still what was typed.
    QTest::newRow("one digit typed wrong") << "1 85 05 78 006 085 91" << 0 << 90;
    QTest::newRow("woman, key 36") << "2 55 02 75 012 345 36" << 1 << 36;
    // The upper end of the range: 1000000000047 divides by 97 with nothing left, and 97 - 0 gives
    // 97, not 0.
    QTest::newRow("key of 97") << "100000000004797" << 1 << 97;
    // 2A counts as 19 in the division: 1850519006084 leaves 62, and 97 - 62 is 35. 2B counts as
    // 18, leaves 35 and gives 62. The row typed with the plain digits 19 must therefore reach the
    // same key as 2A.
    QTest::newRow("Corse-du-Sud 2A") << "1 85 05 2A 006 084 35" << 1 << 35;
    QTest::newRow("Haute-Corse 2B") << "1 85 05 2B 006 084 62" << 1 << 62;
    QTest::newRow("2b in small letters") << "1 85 05 2b 006 084 62" << 1 << 62;
    QTest::newRow("2A read as 2B is wrong") << "1 85 05 2A 006 084 62" << 0 << 35;
    QTest::newRow("Corsica read by the digits") << "1 85 05 19 006 084 35" << 1 << 35;
    // A letter is accepted only in the department position. Anywhere else the text is no number to
    // check, so the answer is "nothing to say" rather than "wrong".
    QTest::newRow("letter elsewhere") << "1 85 05 78 0A6 084 91" << -1 << 0;
    QTest::newRow("no key") << "1 85 05 78 006 084" << -1 << 0;
    QTest::newRow("one digit short") << "1 85 05 78 006 08 91" << -1 << 0;
    QTest::newRow("one digit too many") << "1 85 05 78 006 0844 91" << -1 << 0;
    QTest::newRow("free text") << "en attente de la carte" << -1 << 0;
    QTest::newRow("empty") << "" << -1 << 0;
    QTest::newRow("decimal comma") << "1,85057800608491" << -1 << 0;
}

void TestCardHints::nirKey() {
    QFETCH(QString, text);
    QFETCH(int, verdict);
    QFETCH(int, expected);
    const auto key = checkNirKey(text);
    // No value at all and a value with right set to false are different answers: the first leaves
    // the user alone, the second reports a wrong key. The members are read only once there is a
    // value.
    QCOMPARE(key.has_value(), verdict >= 0);
    if (key) {
        QCOMPARE(key->right, verdict == 1);
        QCOMPARE(key->expected, expected);
    }
}

// Blanks, full stops and hyphens between the digits are dropped before grouping; a comma makes the
// text no French number. The national form is cut into five pairs, while +33 stays in front of a
// single digit and four pairs.
void TestCardHints::frenchPhones_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("grouped"); // empty: no French number
    QTest::addColumn<bool>("mobile");

    QTest::newRow("mobile 06") << "0612345678"
                               << "06 12 34 56 78" << true;
    QTest::newRow("mobile 07") << "0712345678"
                               << "07 12 34 56 78" << true;
    QTest::newRow("home") << "0549981234"
                          << "05 49 98 12 34" << false;
    QTest::newRow("full stops") << "05.49.98.12.34"
                                << "05 49 98 12 34" << false;
    QTest::newRow("already grouped") << "05 49 98 12 34"
                                     << "05 49 98 12 34" << false;
    QTest::newRow("hyphens") << "06-12-34-56-78"
                             << "06 12 34 56 78" << true;
    QTest::newRow("+33 mobile") << "+33612345678"
                                << "+33 6 12 34 56 78" << true;
    QTest::newRow("+33 with blanks") << "+33 5 49 98 12 34"
                                     << "+33 5 49 98 12 34" << false;
    // The mobile flag follows the 06 and 07 prefixes, or 6 and 7 after +33, so an 08 number is
    // grouped like the others but is not a mobile.
    QTest::newRow("special 08") << "0800123456"
                                << "08 00 12 34 56" << false;
    // After +33 the leading 0 has to be gone, so +33 followed by 06 is refused instead of being
    // repaired. The next row shows that ten digits starting with 0 are not enough either: the
    // second digit may not be 0.
    QTest::newRow("+33 then 0") << "+330612345678"
                                << "" << false;
    QTest::newRow("00 prefix") << "0012345678"
                               << "" << false;
    QTest::newRow("nine digits") << "061234567"
                                 << "" << false;
    QTest::newRow("eleven digits") << "06123456789"
                                   << "" << false;
    QTest::newRow("no leading 0") << "6123456789"
                                  << "" << false;
    QTest::newRow("foreign") << "+32 2 123 45 67"
                             << "" << false;
    QTest::newRow("decimal comma") << "06,12345678"
                                   << "" << false;
    QTest::newRow("empty") << ""
                           << "" << false;
}

void TestCardHints::frenchPhones() {
    QFETCH(QString, text);
    QFETCH(QString, grouped);
    QFETCH(bool, mobile);
    const auto phone = frenchPhone(text);
    // An empty grouped column means that no number may be recognised, so presence is compared
    // first, and the mobile column counts only in rows where a number is expected.
    QCOMPARE(phone.has_value(), !grouped.isEmpty());
    if (phone) {
        QCOMPARE(phone->grouped, grouped);
        QCOMPARE(phone->mobile, mobile);
    }
}

void TestCardHints::birthDates_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");

    QTest::newRow("same text") << "12/03/1950"
                               << "12/03/1950" << true;
    QTest::newRow("full stops") << "12/03/1950"
                                << "12.03.1950" << true;
    QTest::newRow("leading zero") << "12/03/1950"
                                  << "12/3/1950" << true;
    QTest::newRow("blanks around") << " 12/03/1950 "
                                   << "12-03-1950" << true;
    QTest::newRow("other day") << "12/03/1950"
                               << "13/03/1950" << false;
    // The short year is not completed to 1950, so the two texts stay different even though a
    // reader might take them for the same date.
    QTest::newRow("short year") << "12/03/1950"
                                << "12/03/50" << false;
    QTest::newRow("day and month swapped") << "12/03/1950"
                                           << "03/12/1950" << false;
    QTest::newRow("words, case ignored") << "MARS 1950"
                                         << "mars 1950" << true;
    QTest::newRow("words and digits") << "MARS 1950"
                                      << "03/1950" << false;
}

void TestCardHints::birthDates() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    QCOMPARE(sameBirthDate(a, b), same);
    // The comparison has to give the same answer with its arguments exchanged, so one row covers
    // both orders.
    QCOMPARE(sameBirthDate(b, a), same);
}

void TestCardHints::nirHintInTheDialog_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("hint");
    QTest::newRow("right") << "185057800608491" << CardHints::nirRight();
    QTest::newRow("wrong") << "185057800608436" << CardHints::nirWrong();
    QTest::newRow("too short") << "1850578006084" << QString();
    // The digit filter keeps letters out, but a pasted 2A card still gets its check.
    QTest::newRow("pasted 2A") << "1 85 05 2A 006 084 35" << CardHints::nirRight();
}

void TestCardHints::nirHintInTheDialog() {
    QFETCH(QString, typed);
    QFETCH(QString, hint);
    Fixture f;
    f.open({testing::card("ARNAUD", "Luc")});
    TForm1 dialog(f.table, f.seams);
    f.table.insert();
    testing::runModal(dialog, [&] {
        QLineEdit* box = dialog.form().edit(CardField::ADCLEUNIK);
        // typeText sends keys, which the digit filter of this box would strip of the letter. The
        // 2A text is therefore set directly, as a paste would leave it.
        if (typed.contains(QLatin1Char('A')))
            box->setText(typed);
        else
            testing::typeText(box, typed);
        QCOMPARE(box->text(), typed); // nothing refused, nothing rewritten
        QLabel* label = dialog.form().hint(CardField::ADCLEUNIK);
        // The label holds rich text, so its markup is removed before the words are compared. A row
        // without a hint compares with an empty text.
        QCOMPARE(QTextDocumentFragment::fromHtml(label->text()).toPlainText(), hint);
        // The tooltip of a wrong key names the right one: the row typed with 36 has 1850578006084
        // in front, whose key is 91.
        if (hint == CardHints::nirWrong())
            QVERIFY(label->toolTip().contains(QStringLiteral("serait 91")));
        testing::typeText(dialog.form().nameEdit(), QStringLiteral("DURAND"));
        dialog.Button1Click();
    });
    // The hidden dialog shows that the card was accepted, in the rows with a wrong or missing key
    // too: the hint informs and does not block. Filtering on the new surname then finds the stored
    // card, whose number must be the text exactly as typed.
    QVERIFY(!dialog.isVisible());
    f.table.applyFieldFilter(CardField::NOMADRESS, QStringLiteral("DURAND"));
    QCOMPARE(f.visible(CardField::ADCLEUNIK), QStringList{typed});
}

void TestCardHints::phoneHintsInTheDialog_data() {
    QTest::addColumn<bool>("modify");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("hint");

    QTest::newRow("mobile box, mobile") << false << "PORTADRESS"
                                        << "0612345678"
                                        << "06 12 34 56 78";
    // The hint can have two parts, the grouping on offer and the warning. When the number is
    // grouped already, as in the next row, the warning stands alone.
    QTest::newRow("mobile box, home number") << false << "PORTADRESS"
                                             << "0549981234"
                                             << "05 49 98 12 34 " + CardHints::landLine();
    QTest::newRow("Portable, grouped home number") << true << "PORTADRESS"
                                                   << "05 49 98 12 34" << CardHints::landLine();
    QTest::newRow("Portable, special number") << true << "PORTADRESS"
                                              << "0800123456"
                                              << "08 00 12 34 56 " + CardHints::specialNumber();
    QTest::newRow("home box, home number") << false << "PHONADRESS"
                                           << "05.49.98.12.34"
                                           << "05 49 98 12 34";
    QTest::newRow("Téléphone, mobile: no warning") << true << "PHONADRESS"
                                                   << "0612345678"
                                                   << "06 12 34 56 78";
    QTest::newRow("fax, already grouped") << false << "FAXADRESS"
                                          << "05 49 98 12 35"
                                          << "";
    QTest::newRow("not French") << false << "PORTADRESS"
                                << "3225123456"
                                << "";
}

void TestCardHints::phoneHintsInTheDialog() {
    QFETCH(bool, modify);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, hint);
    const CardField f0 = testing::fieldNamed(field);
    Fixture f;
    f.open({testing::card("ARNAUD", "Luc")});
    std::unique_ptr<CardDialog> dialog;
    // Modifying uses TForm6 on a table in edit state, adding uses TForm1 on a table in insert
    // state. Both are held as CardDialog, so the steps below serve the two.
    if (modify) {
        f.table.edit();
        dialog = std::make_unique<TForm6>(f.table, f.seams);
    } else {
        f.table.insert();
        dialog = std::make_unique<TForm1>(f.table, f.seams);
    }
    testing::runModal(*dialog, [&] {
        QLineEdit* box = dialog->form().edit(f0);
        box->clear();
        if (typed.contains(QLatin1Char(' ')))
            box->setText(typed); // pasted: the digit filter takes no blank
        else
            testing::typeText(box, typed);
        QCOMPARE(box->text(), typed);
        QLabel* label = dialog->form().hint(f0);
        QCOMPARE(QTextDocumentFragment::fromHtml(label->text()).toPlainText(), hint);
        // The text reaches the table's current record while the dialog is still open, still in its
        // typed form even when a grouping is on offer.
        QCOMPARE(f.table.fieldValue(f0), typed);
        dialog->annulerButton()->click();
    });
}

// Two numbers that could both be grouped are typed and the link of one is activated. The other
// must be stored as typed, which shows that an offer that is ignored changes nothing.
void TestCardHints::groupingIsWrittenOnlyWhenAccepted() {
    Fixture f;
    f.open({testing::card("ARNAUD", "Luc")});
    TForm1 dialog(f.table, f.seams);
    f.table.insert();
    testing::runModal(dialog, [&] {
        CardForm& form = dialog.form();
        testing::typeText(form.nameEdit(), QStringLiteral("DURAND"));
        testing::typeText(form.edit(CardField::PORTADRESS), QStringLiteral("0612345678"));
        testing::typeText(form.edit(CardField::PHONADRESS), QStringLiteral("0549981234"));
        QCOMPARE(form.hints().offeredGrouping(CardField::PORTADRESS),
                 QStringLiteral("06 12 34 56 78"));
        // The link of the hint, as a click on it sends it.
        emit form.hint(CardField::PORTADRESS)->linkActivated(QStringLiteral("grouper"));
        // Once the grouped text is in the box it equals what would be offered, so the label
        // empties and the offer goes away.
        QCOMPARE(form.edit(CardField::PORTADRESS)->text(), QStringLiteral("06 12 34 56 78"));
        QVERIFY(form.hint(CardField::PORTADRESS)->text().isEmpty()); // nothing more to offer
        QVERIFY(form.hints().offeredGrouping(CardField::PORTADRESS).isEmpty());
        dialog.Button1Click();
    });
    QVERIFY(!dialog.isVisible());
    f.table.applyFieldFilter(CardField::NOMADRESS, QStringLiteral("DURAND"));
    QCOMPARE(f.visible(CardField::PORTADRESS), QStringList{"06 12 34 56 78"});
    QCOMPARE(f.visible(CardField::PHONADRESS), QStringList{"0549981234"}); // not accepted
    QVERIFY(f.errors().isEmpty());
}

// The class with Q_OBJECT is declared in a .cpp file, so the code moc generates for it is included
// below, after the class it needs to see.
VORANDEL_TEST_MAIN(TestCardHints)
#include "test_card_hints.moc"
