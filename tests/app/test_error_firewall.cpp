// Errors raised where they cannot travel to the event loop's handler (signal emissions, model
// callbacks, painting) are shown after the event in the same error box, and the program goes on.

#include "app/main_window.h"
#include "card_fixture.h"
#include "cardtable/card_field_defs.h"
#include "cardtable/card_table.h"
#include "cardtable/error_sink.h"
#include "dbase/table.h"

#include <QAbstractTableModel>
#include <QFile>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <memory>
#include <new>
#include <stdexcept>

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

// Throws the exception of the kind named.
[[noreturn]] void throwKind(const QString& kind) {
    if (kind == QLatin1String("Error"))
        throw Error("Le disque a disparu");
    if (kind == QLatin1String("out_of_range"))
        throw std::out_of_range("index 7");
    if (kind == QLatin1String("invalid_argument"))
        throw std::invalid_argument("mauvais format");
    if (kind == QLatin1String("bad_alloc"))
        throw std::bad_alloc();
    throw 42; // not even an exception class
}

// A model whose cells are read as the program's models read theirs: behind the error sink.
class ThrowingModel : public QAbstractTableModel {
public:
    explicit ThrowingModel(QString kind) : kind_(std::move(kind)) {}
    int rowCount(const QModelIndex& = {}) const override { return 3; }
    int columnCount(const QModelIndex& = {}) const override { return 2; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole)
            return {};
        QVariant value;
        if (!thrown_ && !reportingLater([&] {
                if (index.row() == 1)
                    throwKind(kind_);
                value = index.row();
            }))
            thrown_ = true;
        return value;
    }

private:
    QString kind_;
    mutable bool thrown_ = false;
};

} // namespace

class ErrorFirewallTest : public QObject {
    Q_OBJECT
private slots:
    void everyKindOfErrorEndsOnlyItsCommand_data();
    void everyKindOfErrorEndsOnlyItsCommand();
    void everyListenerRunsWhateverAnEarlierOneThrew();
    void batchHoldsValueChangesBackUntilItsEnd();
    void throwingListenerDuringTabSwitch();
    void tableCutShortBetweenTwoPaints();
    void tableWithoutACardField();
};

void ErrorFirewallTest::everyKindOfErrorEndsOnlyItsCommand_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("box");
    const QString fault = QStringLiteral("Erreur interne du programme, la commande est abandonnée");
    const struct {
        const char* kind;
        QString box;
    } kinds[] = {
        {"Error", QStringLiteral("Le disque a disparu.")},
        {"out_of_range", fault + QStringLiteral(" : index 7.")},
        {"invalid_argument", fault + QStringLiteral(" : mauvais format.")},
        {"bad_alloc", QStringLiteral("Mémoire insuffisante, la commande est abandonnée.")},
        {"int", fault + QLatin1Char('.')},
    };
    for (const auto& k : kinds)
        for (const char* from : {"command", "listener", "model"})
            QTest::addRow("%s from a %s", k.kind, from) << k.kind << from << k.box;
}

// Whatever a command, a listener of the card table or a model throws, the error box says it
// once and the program goes on.
void ErrorFirewallTest::everyKindOfErrorEndsOnlyItsCommand() {
    QFETCH(QString, kind);
    QFETCH(QString, from);
    QFETCH(QString, box);
    testing::Fixture f;
    testing::makeCardTable(f.dir.path(), someCards());
    f.table.open(f.tablePath());
    QObject context;
    std::unique_ptr<ThrowingModel> model;
    std::unique_ptr<QTableView> view;
    if (from == QLatin1String("command")) {
        QMetaObject::invokeMethod(
            &context, [kind] { throwKind(kind); }, Qt::QueuedConnection);
    } else if (from == QLatin1String("listener")) {
        f.table.listen(&CardTable::currentChanged, &context, [kind] { throwKind(kind); });
        QMetaObject::invokeMethod(
            &context, [&] { f.table.last(); }, Qt::QueuedConnection);
    } else {
        model = std::make_unique<ThrowingModel>(kind);
        view = std::make_unique<QTableView>();
        view->setModel(model.get());
        view->show();
        view->viewport()->repaint();
    }
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(f.errors(), QStringList{box});
    // The program goes on: the next command runs.
    bool ran = false;
    QMetaObject::invokeMethod(
        &context, [&] { ran = true; }, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    QVERIFY(ran);
    QCOMPARE(f.errors().size(), 1);
}

void ErrorFirewallTest::everyListenerRunsWhateverAnEarlierOneThrew() {
    testing::Fixture f;
    testing::makeCardTable(f.dir.path(), someCards());
    f.table.open(f.tablePath());
    QObject context;
    int later = 0;
    f.table.listen(&CardTable::currentChanged, &context, [] { throw Error("Premier à l'écoute"); });
    f.table.listen(&CardTable::currentChanged, &context, [&] { ++later; });
    f.table.listen(&CardTable::fieldChanged, &context,
                   [](CardField) { throw std::out_of_range("x"); });
    int fields = 0;
    f.table.listen(&CardTable::fieldChanged, &context, [&](CardField field) {
        if (field == CardField::PRENADRESS)
            ++fields;
    });
    f.table.next();
    f.table.edit();
    f.table.setFieldValue(CardField::PRENADRESS, QStringLiteral("Paul"));
    QCOMPARE(later, 1);
    QCOMPARE(fields, 1);
    QCoreApplication::processEvents();
    QCOMPARE(f.errors().size(), 2);
    QCOMPARE(f.errors().first(), QStringLiteral("Premier à l'écoute."));
    f.table.cancel();
}

// A batch sends nothing while it lives; at its end one recordChanged stands for every value
// that changed in it.
void ErrorFirewallTest::batchHoldsValueChangesBackUntilItsEnd() {
    testing::Fixture f;
    testing::makeCardTable(f.dir.path(), someCards());
    f.table.open(f.tablePath());
    QObject context;
    QStringList heard;
    f.table.listen(&CardTable::fieldChanged, &context, [&] { heard << QStringLiteral("field"); });
    f.table.listen(&CardTable::recordChanged, &context, [&] { heard << QStringLiteral("record"); });
    f.table.listen(&CardTable::stateChanged, &context, [&] { heard << QStringLiteral("state"); });
    f.table.listen(&CardTable::currentChanged, &context,
                   [&] { heard << QStringLiteral("current"); });
    {
        const CardTable::Batch batch(f.table);
        f.table.next();
        f.table.edit();
        f.table.setFieldValue(CardField::PRENADRESS, QStringLiteral("Paul"));
        f.table.setFieldValue(CardField::RUEADRESS, QStringLiteral("1 rue Haute"));
        f.table.post();
        QCOMPARE(heard, QStringList());
    }
    // The state went to edit and back: told once, in the order the header gives.
    QCOMPARE(heard, (QStringList{QStringLiteral("state"), QStringLiteral("record"),
                                 QStringLiteral("current")}));
    QCOMPARE(f.table.fieldValue(CardField::PRENADRESS), QStringLiteral("Paul"));
}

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
    // Keys, a tab switch and the count: said once until the user refreshes, and no count of the
    // cards the file no longer has.
    for (int i = 0; i < 5; ++i)
        QMetaObject::invokeMethod(
            w.window.get(), [&] { w.window->Suivant1Click(); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        w.window.get(), [&] { w.window->pageControl()->setCurrentIndex(1); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        w.window.get(), [&] { w.window->Compterlatable1Click(); }, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    w.grid()->viewport()->repaint();
    QCoreApplication::processEvents();
    QCOMPARE(f.errors().size(), 1);
    QVERIFY(f.prompts.texts(platform::ScriptedPrompts::Kind::Inform).isEmpty());
    w.window->pageControl()->setCurrentIndex(0);
    // The program goes on: a refresh reads what the file holds now.
    f.prompts.answer(true);
    w.window->Rafraichirlatable1Click();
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
