/*
 * Exercises the card table without a window: what it does while closed, how a list model follows
 * its filter, which signals it sends and what closing saves. Apart from the closed-table check, a
 * test writes its cards into a temporary folder, opens them and then looks through a model, signal
 * spies or a second table. Spies are attached after the opening and the first positioning, so
 * their counts cover just the steps under test. The folder is declared before the table, so the
 * table is destroyed while its files still exist.
 */
#include "app/card_list_model.h"
#include "card_fixture.h"
#include "cardtable/card_table.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace vorandel;
using testing::Card;

class CardTableTest : public QObject {
    Q_OBJECT
private slots:
    void closedTableReportsItsError();
    void modelFollowsTheList();
    void batchTellsOnceAtTheEnd();
    void categorySwitchTellsOnceAndKeepsTheCard();
    void fieldChangeReachesListeners();
    void closePostsAPendingChange();
};

void CardTableTest::closedTableReportsItsError() {
    CardTable table;
    QVERIFY(table.isEmpty());
    QCOMPARE(table.count(), 0);
    try {
        table.first();
        // QFAIL leaves the test, so a first() that returns normally is a failure instead of
        // slipping past the catch.
        QFAIL("no error");
    } catch (const Error& e) {
        QCOMPARE(QString::fromUtf8(e.what()),
                 QString::fromUtf8(
                     "Impossible d'effectuer cette opération sur un ensemble de données fermé"));
    }
}

void CardTableTest::modelFollowsTheList() {
    QTemporaryDir dir;
    const QString path = testing::makeCardTable(
        dir.path(), {testing::card("MARTIN", "Paul"), testing::card("BERNARD", "Anne", "Médecins"),
                     testing::card("DURAND", "Luc")});
    CardTable table;
    // The model is built on a table that is still closed, so its rows can only come from following
    // the later open and filter.
    CardListModel model(table);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    table.open(path);
    table.applyFieldFilter(CardField::TYPEADRESS, "Patients");
    QCOMPARE(model.rowCount(), 2);
    // Rows are in surname order, not file order: MARTIN was written first, but DURAND is row 0 and
    // Paul's card row 1.
    QCOMPARE(model.data(model.index(0, 0)).toString(), QString("DURAND"));
    QCOMPARE(model.data(model.index(1, 1)).toString(), QString("Paul"));
    QCOMPARE(model.data(model.index(0, 4)).toString(), QString("LOUDUN"));
    QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), QString("Code"));
    QVERIFY(model.data(model.index(0, 3), Qt::BackgroundRole).isValid());
    QVERIFY(!model.data(model.index(0, 2), Qt::BackgroundRole).isValid());
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
    table.applyFieldFilter(CardField::TYPEADRESS, QString::fromUtf8("Médecins"));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.data(model.index(0, 0)).toString(), QString("BERNARD"));
}

void CardTableTest::batchTellsOnceAtTheEnd() {
    QTemporaryDir dir;
    const QString path =
        testing::makeCardTable(dir.path(), {testing::card("A", ""), testing::card("B", ""),
                                            testing::card("C", ""), testing::card("D", "")});
    CardTable table;
    table.open(path);
    QSignalSpy moved(&table, &CardTable::currentChanged);
    {
        // The batch holds the signal back until its scope closes. The loop makes several moves
        // over rows 0 to 3, yet one signal comes out and the current row is 3, not one past the
        // end.
        CardTable::Batch batch(table);
        while (!table.eof())
            table.next();
        QCOMPARE(moved.count(), 0);
    }
    QCOMPARE(moved.count(), 1);
    QCOMPARE(table.currentRow(), 3);
}

// Switching the filter off and on again inside the switch is not seen: one list, one current
// card, and the card stays the nearest one in surname order.
void CardTableTest::categorySwitchTellsOnceAndKeepsTheCard() {
    QTemporaryDir dir;
    const QString path = testing::makeCardTable(
        dir.path(), {testing::card("ARNAUD", "Anne", "Médecins"), testing::card("BERNARD", "Luc"),
                     testing::card("CARON", "Paul", "Médecins"), testing::card("DURAND", "Léa")});
    CardTable table;
    table.open(path);
    table.applyFieldFilter(CardField::TYPEADRESS, "Patients");
    table.last(); // DURAND
    QSignalSpy lists(&table, &CardTable::listChanged);
    QSignalSpy moved(&table, &CardTable::currentChanged);
    table.applyFieldFilter(CardField::TYPEADRESS, QString::fromUtf8("Médecins"));
    QCOMPARE(lists.count(), 1);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(table.count(), 2);
    // No doctor after DURAND: the nearest before it.
    QCOMPARE(table.fieldValue(CardField::NOMADRESS), QString("CARON"));
    // From CARON the next patient is DURAND; BERNARD comes before it.
    table.applyFieldFilter(CardField::TYPEADRESS, "Patients");
    QCOMPARE(table.fieldValue(CardField::NOMADRESS), QString("DURAND"));
    table.first(); // BERNARD
    // From BERNARD the doctors are ARNAUD before and CARON after; the one after wins.
    table.applyFieldFilter(CardField::TYPEADRESS, QString::fromUtf8("Médecins"));
    QCOMPARE(table.fieldValue(CardField::NOMADRESS), QString("CARON"));
    // Three filter changes since the spy was attached; first() adds no list signal.
    QCOMPARE(lists.count(), 3);
}

void CardTableTest::fieldChangeReachesListeners() {
    QTemporaryDir dir;
    CardTable table;
    table.open(testing::makeCardTable(dir.path(), {testing::card("A", "x")}));
    QSignalSpy changed(&table, &CardTable::fieldChanged);
    table.edit();
    table.setFieldValue(CardField::PRENADRESS, "y");
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<CardField>(), CardField::PRENADRESS);
    table.setFieldValue(CardField::PRENADRESS, "y"); // same value: nothing to tell
    QCOMPARE(changed.count(), 1);
    table.cancel();
    QCOMPARE(table.fieldValue(CardField::PRENADRESS), QString("x"));
}

void CardTableTest::closePostsAPendingChange() {
    QTemporaryDir dir;
    const QString path = testing::makeCardTable(dir.path(), {testing::card("A", "x")});
    {
        CardTable table;
        table.open(path);
        table.edit();
        table.setFieldValue(CardField::PRENADRESS, "changé");
        // No post before the close: the value can reach the file only if close() stores the edit,
        // which the second table then reads back.
        table.close();
    }
    CardTable again;
    again.open(path);
    QCOMPARE(again.fieldValue(CardField::PRENADRESS), QString::fromUtf8("changé"));
}

VORANDEL_TEST_MAIN(CardTableTest)

#include "test_card_table.moc"
