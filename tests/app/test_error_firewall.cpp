// Errors raised where they cannot travel to the event loop's handler (signal emissions, model
// callbacks, painting) are shown after the event in the same error box, and the program goes on.

#include "app/main_window.h"
#include "card_fixture.h"
#include "cardtable/card_field_defs.h"
#include "cardtable/card_table.h"
#include "dbase/table.h"

#include <QFile>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <memory>

using namespace vorandel;
using testing::Card;

namespace {

QList<Card> someCards() {
    QList<Card> cards;
    for (int i = 0; i < 40; ++i)
        cards << testing::card(QStringLiteral("PATIENT%1").arg(i, 2, 10, QLatin1Char('0')),
                               QStringLiteral("Jean"));
    cards << testing::card(QStringLiteral("MERCIER"), QStringLiteral("Hélène"),
                           QStringLiteral("Médecins"));
    return cards;
}

struct Window {
    explicit Window(testing::Fixture& f) : window(std::make_unique<TForm3>(f.table, f.seams)) {
        window->FormCreate();
        window->show();
        QCoreApplication::processEvents();
    }
    ~Window() { window->hide(); }
    QTableView* grid() const { return window->grid(window->activeTab()); }
    std::unique_ptr<TForm3> window;
};

} // namespace

class ErrorFirewallTest : public QObject {
    Q_OBJECT
private slots:
    void throwingListenerDuringTabSwitch();
    void tableCutShortBetweenTwoPaints();
    void tableWithoutACardField();
};

void ErrorFirewallTest::throwingListenerDuringTabSwitch() {
    testing::Fixture f;
    testing::makeCardTable(f.dir.path(), someCards());
    Window w(f);
    QVERIFY(f.errors().isEmpty());
    bool fail = true;
    QObject::connect(&f.table, &CardTable::listChanged, &f.table, [&] {
        if (fail)
            throw Error("Le disque a disparu");
    });
    // The switch ends a batch of the card table: its listeners' errors must not end the program.
    w.window->pageControl()->setCurrentIndex(1);
    QCoreApplication::processEvents();
    QCOMPARE(f.errors(), QStringList{QStringLiteral("Le disque a disparu.")});
    QCOMPARE(f.table.count(), 1);
    QCOMPARE(f.table.fieldValue(CardField::NOMADRESS), QStringLiteral("MERCIER"));
    fail = false;
    w.window->pageControl()->setCurrentIndex(0);
    QCoreApplication::processEvents();
    QCOMPARE(f.errors().size(), 1);
    QCOMPARE(f.table.count(), 40);
}

void ErrorFirewallTest::tableCutShortBetweenTwoPaints() {
    testing::Fixture f;
    testing::makeCardTable(f.dir.path(), someCards());
    Window w(f);
    w.grid()->viewport()->repaint();
    QVERIFY(f.errors().isEmpty());
    {
        // Another program cuts the table down to its first record.
        QFile dbf(f.tablePath());
        QVERIFY(dbf.open(QIODevice::ReadWrite));
        const QByteArray head = dbf.read(12);
        const int headerLength = quint8(head[8]) | quint8(head[9]) << 8;
        const int recordLength = quint8(head[10]) | quint8(head[11]) << 8;
        QVERIFY(dbf.resize(headerLength + recordLength));
    }
    w.grid()->scrollToBottom();
    w.grid()->viewport()->repaint();
    QCoreApplication::processEvents();
    // One box for the list, not one per cell painted.
    QCOMPARE(f.errors().size(), 1);
    QVERIFY2(f.errors().first().contains(QStringLiteral("raccourcie")),
             qPrintable(f.errors().first()));
    // The program goes on: a refresh reads what the file holds now.
    f.table.refresh();
    w.grid()->viewport()->repaint();
    QCoreApplication::processEvents();
    QVERIFY(f.table.count() <= 1);
}

void ErrorFirewallTest::tableWithoutACardField() {
    testing::Fixture f;
    std::vector<dbase::FieldDef> fields = cardFieldDefs();
    std::erase_if(fields, [](const dbase::FieldDef& d) { return d.name == "VILLADRESS"; });
    dbase::Table::create(f.tablePath().toStdString(), fields, cardIndexTag);
    Window w(f);
    // Refused at open, naming the field; then the first list finds the table closed.
    QVERIFY(!f.errors().isEmpty());
    QCOMPARE(f.errors().first(),
             QStringLiteral("Le champ VILLADRESS est introuvable dans la table ") + f.tablePath() +
                 QLatin1Char('.'));
    QVERIFY(!f.table.isOpen());
    // The window goes on without a table.
    f.prompts.clear();
    QMetaObject::invokeMethod(
        w.window.get(), [&] { w.window->pageControl()->setCurrentIndex(2); }, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    w.grid()->viewport()->repaint();
    QCOMPARE(w.window->activeTab(), 2);
    QCOMPARE(f.errors().size(), 1); // the closed table, once
    QVERIFY(w.window->isVisible());
}

VORANDEL_TEST_MAIN(ErrorFirewallTest)
#include "test_error_firewall.moc"
