// What the card boxes accept: the digit filter under a French and an English locale, the
// capitals, the field widths and a character the table cannot store.

#include "card_fixture.h"

#include "cards/card_dialog.h"
#include "cards/field_binder.h"
#include "cards/key_filters.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace vorandel;
using namespace vorandel::cards;
using testing::Fixture;

namespace {

// The two locales differ in their decimal separator, the comma in French and the full stop in
// English, and that is the character the digit filter takes once.
const QLocale french(QLocale::French, QLocale::France);
const QLocale english(QLocale::English, QLocale::UnitedStates);

// Types the keys one by one; "\b" is backspace, "\x7f" the Delete key, "<" the left arrow.
void type(QWidget* box, const QString& keys) {
    // Keys go one at a time, so the box already holds the result of the previous key when the
    // filter judges the next one. Setting the whole text in one go would pass the filter by.
    for (QChar c : keys) {
        if (c == QLatin1Char('\b'))
            QTest::keyClick(box, Qt::Key_Backspace);
        else if (c == QChar(0x7f))
            QTest::keyClick(box, Qt::Key_Delete);
        else if (c == QLatin1Char('<'))
            QTest::keyClick(box, Qt::Key_Left);
        else
            testing::typeText(box, QString(c));
    }
}

} // namespace

// Drives real boxes of the dialogs with key events and pastes, then compares two places, the text
// in the box and the value in the table's current record. The table is put in insert or edit state
// before the dialog is built on it, so that what is typed has a record to go to. Most tests use
// the adding dialog, TForm1; the memo test uses TForm6, since it starts from a stored card.
class TestCardInput : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before and cleanup after each test row, also when a check has failed and
    // left the test early. An English row therefore cannot pass its locale on to the next one.
    void init() { QLocale::setDefault(french); }
    void cleanup() { QLocale::setDefault(french); }

    void digitFilter_data();
    void digitFilter();
    void decimalSeparatorCountsInTheBoxOwnTextOnly();
    void pastedTextIsNotFiltered();
    void oneLineBoxesTakeOneLine_data();
    void oneLineBoxesTakeOneLine();
    void capitals_data();
    void capitals();
    void textBoxesTakeTheirFieldWidth_data();
    void textBoxesTakeTheirFieldWidth();
    void dropDownTextIsCutWhenStored();
    void characterOutsideTheCodePageIsRefused_data();
    void characterOutsideTheCodePageIsRefused();
    void memoKeepsWindowsLineEnds();
};

void TestCardInput::digitFilter_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expected");

    // The five boxes under the digit filter. Seven key sequences run on each of them, 35 rows in
    // all, so a box that loses its filter shows up by field name.
    const char* boxes[] = {"DOSSIER", "ADCLEUNIK", "PORTADRESS", "PHONADRESS", "FAXADRESS"};
    for (const char* field : boxes) {
        QTest::addRow("fr %s dotted telephone", field) << french << field << "05.49.98.12.34"
                                                       << "05.49.98.12.34";
        // The second comma is dropped but the digits after it still arrive: 1,5,6 becomes 1,56.
        // Full stops pass freely here, as they are not the French separator.
        QTest::addRow("fr %s one comma", field) << french << field << "1,5,6"
                                                << "1,56";
        QTest::addRow("fr %s letters and blanks", field) << french << field << "1 a2-B3/e+"
                                                         << "123";
        // The third backspace meets an empty box and does nothing. Then 7 and a comma are typed,
        // the comma is erased, and a new one is accepted because the filter looks at the present
        // text, not at what was typed earlier: 7,8.
        QTest::addRow("fr %s backspace", field) << french << field << "12\b\b\b7,\b,8"
                                                << "7,8";
        // Two left arrows put the caret after the 1 and Delete removes the 2, which leaves 13.
        // Keys that carry no digit must get through the filter.
        QTest::addRow("fr %s keys typing nothing", field) << french << field << "123<<\x7f"
                                                          << "13";
        // In English the roles turn round: the first full stop is the one separator allowed, so
        // 05.49.98 becomes 05.4998, and in the next row the comma is refused outright.
        QTest::addRow("en %s one full stop", field) << english << field << "05.49.98"
                                                    << "05.4998";
        QTest::addRow("en %s comma refused", field) << english << field << "1,5"
                                                    << "15";
    }
}

void TestCardInput::digitFilter() {
    QFETCH(QLocale, locale);
    QFETCH(QString, name);
    const CardField field = testing::fieldNamed(name);
    QFETCH(QString, keys);
    // The default locale is set before the fixture and the dialog exist, so the row's separator is
    // in force from the moment the box is built.
    QLocale::setDefault(locale);
    Fixture f;
    f.open({});
    f.table.insert();
    TForm1 form1(f.table, f.seams);
    form1.show();

    QLineEdit* box = form1.form().edit(field);
    type(box, keys);
    // QTEST fetches the expected column by itself, which is why there is no QFETCH for it above.
    QTEST(box->text(), "expected");
    QTEST(f.table.fieldValue(field), "expected");
    form1.Button2Click();
}

void TestCardInput::decimalSeparatorCountsInTheBoxOwnTextOnly() {
    Fixture f;
    f.open({});
    f.table.insert();
    TForm1 form1(f.table, f.seams);
    form1.show();
    type(form1.form().edit(CardField::DOSSIER), QStringLiteral("1,2"));
    // The first box already holds a comma, yet this one still takes its own first comma and
    // refuses just its second: 3,4,5 becomes 3,45.
    type(form1.form().edit(CardField::ADCLEUNIK), QStringLiteral("3,4,5"));
    QCOMPARE(form1.form().edit(CardField::DOSSIER)->text(), QStringLiteral("1,2"));
    QCOMPARE(form1.form().edit(CardField::ADCLEUNIK)->text(), QStringLiteral("3,45"));

    // The rule itself, for a separator of another length than one character.
    QVERIFY(!digitFilterAccepts(QStringLiteral(","), QString(), QStringLiteral("٫")));
    // The arguments are the key's text, the box's present text and the separator. A backspace is
    // accepted although the text already has its comma; otherwise the comma could not be erased.
    QVERIFY(digitFilterAccepts(QStringLiteral("\b"), QStringLiteral("1,2"), QStringLiteral(",")));
    form1.Button2Click();
}

void TestCardInput::pastedTextIsNotFiltered() {
    Fixture f;
    f.open({});
    f.table.insert();
    TForm1 form1(f.table, f.seams);
    form1.show();
    // The pasted text has letters, a blank and two commas, each of which the filter would refuse
    // or limit if typed.
    QGuiApplication::clipboard()->setText(QStringLiteral("tél. 05,49,98"));
    QLineEdit* box = form1.form().edit(CardField::PHONADRESS);
    box->paste(); // what the box's context menu does
    QCOMPARE(box->text(), QStringLiteral("tél. 05,49,98"));
    QCOMPARE(f.table.fieldValue(CardField::PHONADRESS), QStringLiteral("tél. 05,49,98"));
    form1.Button2Click();
}

void TestCardInput::oneLineBoxesTakeOneLine_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("dropDown");
    QTest::newRow("surname") << "NOMADRESS" << false;
    QTest::newRow("street") << "RUEADRESS" << false;
    QTest::newRow("town drop-down") << "VILLADRESS" << true;
}

void TestCardInput::oneLineBoxesTakeOneLine() {
    QFETCH(QString, name);
    QFETCH(bool, dropDown);
    const CardField field = testing::fieldNamed(name);
    Fixture f;
    f.open({});
    f.table.insert();
    TForm1 form1(f.table, f.seams);
    form1.show();
    // Copied from a spreadsheet or a letter: a TAB and a line end come along.
    QGuiApplication::clipboard()->setText(QStringLiteral("Saint\tMartin\r\nB"));
    // A drop-down box is typed in through its inner line edit, so the paste has to go there and
    // not to the combo box itself.
    QLineEdit* box = dropDown ? form1.form().combo(field)->lineEdit() : form1.form().edit(field);
    box->setFocus();
    box->paste();
    // Each control character becomes one blank: the TAB gives one, the carriage return and line
    // feed give two. The result has 5 + 1 + 6 + 2 + 1 = 15 characters, and the caret must end
    // behind the last of them.
    QCOMPARE(box->text(), QStringLiteral("Saint Martin  B"));
    QCOMPARE(f.table.fieldValue(field), QStringLiteral("Saint Martin  B"));
    QCOMPARE(box->cursorPosition(), 15);
    form1.Button2Click();
}

void TestCardInput::capitals_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expected");
    QTest::newRow("birth date") << "AGEADRESS"
                                << "3 mars 50"
                                << "3 MARS 50";
    QTest::newRow("birth date accent") << "AGEADRESS"
                                       << "né 1950"
                                       << "NÉ 1950";
    // The ß has no single capital in ordinary upper-casing, which would write SS and lengthen the
    // text. It stays as it is and only the a changes.
    QTest::newRow("birth date ß") << "AGEADRESS"
                                  << "ßa"
                                  << "ßA";
    // In a filtered box the letter is dropped, not turned into a capital.
    QTest::newRow("mobile") << "PORTADRESS"
                            << "06.12a"
                            << "06.12";
    QTest::newRow("first name keeps case") << "PRENADRESS"
                                           << "Jean-luc"
                                           << "Jean-luc";
    QTest::newRow("fax") << "FAXADRESS"
                         << "05x"
                         << "05";
}

void TestCardInput::capitals() {
    QFETCH(QString, name);
    const CardField field = testing::fieldNamed(name);
    QFETCH(QString, keys);
    Fixture f;
    f.open({});
    f.table.insert();
    TForm1 form1(f.table, f.seams);
    form1.show();
    QLineEdit* box = form1.form().edit(field);
    testing::typeText(box, keys);
    QTEST(box->text(), "expected");
    QTEST(f.table.fieldValue(field), "expected");
    form1.Button2Click();
}

void TestCardInput::textBoxesTakeTheirFieldWidth_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("width");
    QTest::newRow("Nom") << "NOMADRESS" << 100;
    QTest::newRow("Prénom") << "PRENADRESS" << 120;
    QTest::newRow("Date de naissance") << "AGEADRESS" << 10;
    QTest::newRow("Adresse") << "RUEADRESS" << 200;
    QTest::newRow("Téléphone portable") << "PORTADRESS" << 30;
    QTest::newRow("Adresse E Mail") << "MAILADRESS" << 150;
    QTest::newRow("N° Identification") << "DOSSIER" << 100;
    QTest::newRow("Caisses") << "HOMEDRESS" << 200;
}

void TestCardInput::textBoxesTakeTheirFieldWidth() {
    QFETCH(QString, name);
    const CardField field = testing::fieldNamed(name);
    QFETCH(int, width);
    Fixture f;
    f.open({});
    f.table.insert();
    TForm1 form1(f.table, f.seams);
    form1.show();
    QLineEdit* box = form1.form().edit(field);
    QCOMPARE(box->maxLength(), width);
    // Five characters more than fit are typed. The digit 7 passes the digit filter and has no
    // capital form, so one text suits every box in the table, and the surplus must vanish without
    // a prompt.
    testing::typeText(box, QString(width + 5, QLatin1Char('7')));
    QCOMPARE(box->text().size(), width);
    QCOMPARE(f.table.fieldValue(field), QString(width, QLatin1Char('7')));
    QVERIFY(f.prompts.shown().isEmpty());
    form1.Button2Click();
}

void TestCardInput::dropDownTextIsCutWhenStored() {
    Fixture f;
    f.open({});
    f.table.insert();
    TForm1 form1(f.table, f.seams);
    form1.show();
    QComboBox* code = form1.form().combo(CardField::CODEADRESS);
    testing::typeText(code, QStringLiteral("86200 LOUDUN"));
    QCOMPARE(code->currentText(), QStringLiteral("86200 LOUDUN")); // shown as typed
    QCOMPARE(f.table.fieldValue(CardField::CODEADRESS), QStringLiteral("86200"));

    // 75 letters A and nine more make 84 characters for a field of 80, so the stored town ends in
    // BCDEF and loses GHIJ.
    const QString town = QString(75, QLatin1Char('A')) + QStringLiteral("BCDEFGHIJ");
    form1.form().combo(CardField::VILLADRESS)->setEditText(QString());
    testing::typeText(form1.form().combo(CardField::VILLADRESS), town);
    QCOMPARE(f.table.fieldValue(CardField::VILLADRESS), town.left(80));
    testing::typeText(form1.form().nameEdit(), QStringLiteral("N"));
    form1.Button1Click();
    QVERIFY(!form1.isVisible());
    QVERIFY(f.prompts.shown().isEmpty());
    // The table was opened empty, so its first card is the one just accepted; reading it again
    // checks the stored values and not just those of the record being filled.
    f.table.first();
    QCOMPARE(f.table.fieldValue(CardField::CODEADRESS), QStringLiteral("86200"));
    QCOMPARE(f.table.fieldValue(CardField::VILLADRESS), town.left(80));
}

void TestCardInput::characterOutsideTheCodePageIsRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("text box") << "NOMADRESS";
    QTest::newRow("drop-down box") << "VILLADRESS";
    QTest::newRow("memo") << "CONSULTS";
}

void TestCardInput::characterOutsideTheCodePageIsRefused() {
    QFETCH(QString, name);
    const CardField field = testing::fieldNamed(name);
    Fixture f;
    f.open({});
    f.table.insert();
    TForm1 form1(f.table, f.seams);
    form1.show();
    QWidget* box = form1.form().box(field);
    // The three kinds of box have no common way to read their text, so the type is found at run
    // time. Whatever is neither a line edit nor a combo box is taken for the memo.
    auto text = [&] {
        if (auto* e = qobject_cast<QLineEdit*>(box))
            return e->text();
        if (auto* c = qobject_cast<QComboBox*>(box))
            return c->currentText();
        return static_cast<QPlainTextEdit*>(box)->toPlainText();
    };
    if (auto* c = qobject_cast<QComboBox*>(box))
        c->setEditText(QString());
    box->setFocus();
    testing::typeText(box, QStringLiteral("Œuf à 2 €"));
    QVERIFY(f.prompts.shown().isEmpty()); // all of them are Windows-1252 characters
    testing::typeText(box, QStringLiteral("✓ ok"));

    // The refused character leaves no gap and no question mark, and the keys after it still
    // arrive. One character gives one message, which names it and the code page.
    QCOMPARE(text(), QStringLiteral("Œuf à 2 € ok")); // refused at once, nothing put instead
    QCOMPARE(f.table.fieldValue(field), QStringLiteral("Œuf à 2 € ok"));
    QCOMPARE(f.errors().size(), 1);
    QVERIFY(f.errors().first().contains(QStringLiteral("« ✓ »")));
    QVERIFY(f.errors().first().contains(QStringLiteral("Windows-1252")));
    form1.Button2Click();
}

void TestCardInput::memoKeepsWindowsLineEnds() {
    Fixture f;
    f.open({{{CardField::NOMADRESS, "A"}, {CardField::REMADRESS, "ligne 1\r\nligne 2"}}});
    f.table.edit();
    TForm6 form6(f.table, f.seams);
    form6.show();
    QPlainTextEdit* memo = form6.form().memo(CardField::REMADRESS);
    // The table stores CR LF while the memo box works with a bare LF, so the text is converted on
    // the way in.
    QCOMPARE(memo->toPlainText(), QStringLiteral("ligne 1\nligne 2"));
    memo->appendPlainText(QStringLiteral("ligne 3"));
    form6.Button1Click();
    // On the way out the two old line ends and the appended one must be CR LF again, with none
    // left bare and no carriage return doubled.
    QCOMPARE(f.table.fieldValue(CardField::REMADRESS),
             QStringLiteral("ligne 1\r\nligne 2\r\nligne 3"));
}

VORANDEL_TEST_MAIN(TestCardInput)
#include "test_card_input.moc"
