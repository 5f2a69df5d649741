// The filter form FIELD ='value': built with doubled quotes, parsed exactly.

#include "dbase/filter_expression.h"
#include "dbase/table.h"

#include <QtTest>

using namespace vorandel::dbase;

// Checks both directions of the text form used for filters: a field name, one blank, an equals
// sign and a value in single quotes. Values are built into an expression and parsed back, which
// must return them unchanged whatever quotes they hold. Further rows feed the parser directly,
// with accepted forms and with near misses. A near miss must raise an Error whose message quotes
// the rejected expression.
class TestFilterExpression : public QObject {
    Q_OBJECT
private slots:
    void build_data();
    void build();
    void parseGood_data();
    void parseGood();
    void parseBad_data();
    void parseBad();
};

void TestFilterExpression::build_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expression");
    QTest::newRow("plain") << "Patients"
                           << "TYPEADRESS ='Patients'";
    QTest::newRow("apostrophe") << "Agent d' assurance"
                                << "TYPEADRESS ='Agent d'' assurance'";
    // Three quotes double to six, and the two delimiters bring the run after the equals sign to
    // eight.
    QTest::newRow("only quotes") << "'''"
                                 << "TYPEADRESS =''''''''";
    // Two adjacent quotes with nothing after them are an empty value, not a doubled quote inside
    // an open one.
    QTest::newRow("empty") << ""
                           << "TYPEADRESS =''";
    // The four quotes in the value are doubled, so the OR stays inside the literal and comes back
    // as text.
    QTest::newRow("injection") << "x' OR 'a'='a"
                               << "TYPEADRESS ='x'' OR ''a''=''a'";
}

void TestFilterExpression::build() {
    QFETCH(QString, value);
    QFETCH(QString, expression);
    const std::string e = filterExpression("TYPEADRESS", value.toStdString());
    QCOMPARE(QString::fromStdString(e), expression);
    const ParsedFilter p = parseFilterExpression(e);
    QCOMPARE(p.field, std::string("TYPEADRESS"));
    QCOMPARE(QString::fromStdString(p.value), value); // always data, never more expression
}

void TestFilterExpression::parseGood_data() {
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::newRow("category") << "TYPEADRESS ='Patients'"
                              << "TYPEADRESS"
                              << "Patients";
    QTest::newRow("blanks inside") << "ASSURANCE ='Régime 100 %'"
                                   << "ASSURANCE"
                                   << "Régime 100 %";
    // Blanks inside the quotes belong to the value, so the parser must not trim it.
    QTest::newRow("leading blank kept") << "NOMADRESS =' A'"
                                        << "NOMADRESS"
                                        << " A";
    QTest::newRow("doubled quote") << "NOMADRESS ='D''ARTAGNAN'"
                                   << "NOMADRESS"
                                   << "D'ARTAGNAN";
    // The field name is returned in the case it was written in.
    QTest::newRow("lower-case field") << "medecin ='X'"
                                      << "medecin"
                                      << "X";
    // The value may itself look like an expression. Of the three closing quotes, the first two
    // stand for one quote and the third ends the value.
    QTest::newRow("equals in value") << "NOMADRESS ='a =''b'''"
                                     << "NOMADRESS"
                                     << "a ='b'";
}

void TestFilterExpression::parseGood() {
    QFETCH(QString, expression);
    QFETCH(QString, field);
    QFETCH(QString, value);
    const ParsedFilter p = parseFilterExpression(expression.toStdString());
    QCOMPARE(QString::fromStdString(p.field), field);
    QCOMPARE(QString::fromStdString(p.value), value);
}

void TestFilterExpression::parseBad_data() {
    QTest::addColumn<QString>("expression");
    QTest::newRow("empty field") << " ='x'";
    // The form is strict about spacing: exactly one blank before the equals sign and none after
    // it, as this row and the next two show.
    QTest::newRow("no blank") << "TYPEADRESS='Patients'";
    QTest::newRow("two blanks") << "TYPEADRESS  ='Patients'";
    QTest::newRow("blank after =") << "TYPEADRESS = 'Patients'";
    QTest::newRow("double quotes") << "TYPEADRESS =\"Patients\"";
    QTest::newRow("unterminated") << "TYPEADRESS ='Patients";
    // The quote after D is followed by a letter, not a second quote, so it ends the value and
    // leaves text over.
    QTest::newRow("lone quote inside") << "NOMADRESS ='D'ARTAGNAN'";
    QTest::newRow("trailing text") << "TYPEADRESS ='Patients' AND X ='Y'";
    // Nothing may follow the closing quote, not even a blank.
    QTest::newRow("trailing blank") << "TYPEADRESS ='Patients' ";
    QTest::newRow("other operator") << "TYPEADRESS <>'Patients'";
    QTest::newRow("only a name") << "TYPEADRESS";
}

void TestFilterExpression::parseBad() {
    QFETCH(QString, expression);
    try {
        parseFilterExpression(expression.toStdString());
        // Reached only when no exception was thrown, that is, when a malformed expression was
        // taken as valid.
        QFAIL("accepted");
    } catch (const vorandel::Error& e) {
        const QString text = QString::fromUtf8(e.what());
        // The start of the message is fixed text, so rewording it in the parser means changing it
        // here too.
        QVERIFY2(text.startsWith("Expression de filtre incorrecte"), e.what());
        QVERIFY2(text.contains(expression), e.what());
    }
}

QTEST_GUILESS_MAIN(TestFilterExpression)
#include "test_filter_expression.moc"
