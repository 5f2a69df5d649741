// What start-up makes and what it leaves for later: every window exists once the windows are
// made and the cities table is open, yet none of its records is read until the "Villes" window
// is first shown or a card dialog first looks a town up; a table that cannot be opened ends the
// start-up. And the tool bar's styled hints.

#include "accessible_table.h"
#include "card_fixture.h"
#include "scripted_system_facts.h"
#include "test_files.h"

#include "app/hint_style.h"
#include "app/main_window.h"
#include "app/program_windows.h"
#include "cards/card_dialog.h"
#include "cards/town_offers.h"
#include "platform/scripted_printer.h"
#include "reference/cities/villes_form.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolTip>

#include <functional>
#include <memory>

using namespace vorandel;
using testing::Fixture;

namespace {

const QString deliveredTable = QStringLiteral(VORANDEL_CITIES_DB);

// The program's windows made as start-up makes them, the cities table looked for in one place.
struct Program {
    explicit Program(const QString& citiesPlace) : printer(f.dir.path()) {
        f.open({testing::card("ARNAUD", "Luc")});
        window = std::make_unique<TForm3>(f.table, f.seams);
        window->FormCreate();
        windows = std::make_unique<ProgramWindows>(f.table, f.seams, facts, printer, *window,
                                                   QStringList{citiesPlace});
        window->setWindows(&windows->commandTargets());
    }
    ~Program() {
        windows.reset();
        window.reset();
    }
    reference::TVilleForm& villes() const {
        return *static_cast<reference::TVilleForm*>(windows->commandTargets().villes);
    }
    cards::CardDialog& newCard() const {
        return *static_cast<cards::CardDialog*>(windows->commandTargets().newCard);
    }
    // Runs the menu command; body runs while the window it opens is shown, then it is closed.
    void whileShown(const QString& command, QDialog& shown, const std::function<void()>& body) {
        QTimer::singleShot(0, &shown, [&] {
            QCoreApplication::sendPostedEvents(); // what the show posted (an error box)
            body();
            if (shown.isVisible())
                shown.done(QDialog::Rejected);
        });
        window->action(command)->trigger();
    }

    Fixture f;
    testing::ScriptedSystemFacts facts;
    platform::ScriptedPrinter printer;
    std::unique_ptr<TForm3> window;
    std::unique_ptr<ProgramWindows> windows;
};

QStringList communesListed(cards::CardDialog& dialog) {
    return dialog.form().townOffers().communesListed();
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void citiesTableReadAtFirstShow();
    void citiesTableReadAtFirstLookUp();
    void unopenableTableEndsTheStartUp_data();
    void unopenableTableEndsTheStartUp();
    void hintsHaveTheirFrameColoursAndFont();
};

// The style the program runs with.
void StartupTest::initTestCase() {
    installHintStyle(*qApp);
}

// The grid gets its rows at the window's first show.
void StartupTest::citiesTableReadAtFirstShow() {
    QTemporaryDir folder;
    const QString place = folder.filePath(QStringLiteral("vorandel.db"));
    QVERIFY(QFile::copy(deliveredTable, place));
    Program p(place);
    QVERIFY(!p.villes().table());
    QCOMPARE(p.villes().PrintDBGrid1->model()->rowCount(), 0);
    p.whileShown(QStringLiteral(" Villes"), p.villes(), [&] {
        QVERIFY(p.villes().table());
        QCOMPARE(p.villes().table()->path(), place);
        QCOMPARE(p.villes().PrintDBGrid1->model()->rowCount(), 35684);
        QAccessibleTableInterface* accessible =
            testing::freshAccessibleTable(p.villes().PrintDBGrid1);
        QVERIFY(accessible);
        QCOMPARE(accessible->rowCount(), 35684);
        QCOMPARE(accessible->cellAt(0, 0)->text(QAccessible::Name), QStringLiteral("Aast"));
        QCOMPARE(accessible->cellAt(0, 1)->text(QAccessible::Name), QStringLiteral("64460"));
    });
    // The card dialog's look-up reads the same open table.
    const reference::ParadoxTable* opened = p.villes().table();
    p.whileShown(QStringLiteral(" Nouveau"), p.newCard(), [&] {
        QComboBox* code = p.newCard().form().combo(CardField::CODEADRESS);
        code->setFocus();
        code->lineEdit()->selectAll();
        testing::typeText(code->lineEdit(), QStringLiteral("20000"));
        QCOMPARE(communesListed(p.newCard()), (QStringList{"Ajaccio", "Lecci"}));
        p.newCard().annulerButton()->click();
    });
    QCOMPARE(p.villes().table(), opened);
    QVERIFY(p.f.errors().isEmpty());
}

// A card dialog's first look-up reads the table before any show of the "Villes" window.
void StartupTest::citiesTableReadAtFirstLookUp() {
    QTemporaryDir folder;
    const QString place = folder.filePath(QStringLiteral("vorandel.db"));
    QVERIFY(QFile::copy(deliveredTable, place));
    Program p(place);
    p.whileShown(QStringLiteral(" Nouveau"), p.newCard(), [&] {
        QVERIFY(p.f.errors().isEmpty());
        QVERIFY(p.newCard().form().townOffers().directory());
        QComboBox* code = p.newCard().form().combo(CardField::CODEADRESS);
        code->setFocus();
        code->lineEdit()->selectAll();
        testing::typeText(code->lineEdit(), QStringLiteral("51300"));
        QCOMPARE(communesListed(p.newCard()).size(), 46);
        p.newCard().annulerButton()->click();
    });
    QVERIFY(!p.villes().table()); // the window's grid waits for its own first show
    p.whileShown(QStringLiteral(" Villes"), p.villes(),
                 [&] { QCOMPARE(p.villes().PrintDBGrid1->model()->rowCount(), 35684); });
    QVERIFY(p.f.errors().isEmpty());
}

void StartupTest::unopenableTableEndsTheStartUp_data() {
    QTest::addColumn<QByteArray>("contents"); // empty: no file
    QTest::addColumn<QString>("error");
    const QByteArray text = "un texte, pas une table Paradox, assez long pour passer pour un "
                            "en-tête de fichier quelconque.................................";
    QTest::newRow("missing") << QByteArray() << "Cannot open file";
    QTest::newRow("no Paradox table") << text << "Unsupported file format";
}

// The error arises while the windows are made, for the start-up's error box.
void StartupTest::unopenableTableEndsTheStartUp() {
    QFETCH(QByteArray, contents);
    QFETCH(QString, error);
    QTemporaryDir folder;
    const QString place = folder.filePath(QStringLiteral("vorandel.db"));
    if (!contents.isEmpty())
        testing::writeFile(place, contents);
    try {
        Program p(place);
        QFAIL("the windows were made without a cities table");
    } catch (const Error& e) {
        QCOMPARE(QString::fromUtf8(e.what()), error);
    }
}

// An orange frame around black Arial 8 pt on pale yellow, as the style sheet had them.
void StartupTest::hintsHaveTheirFrameColoursAndFont() {
    QWidget owner;
    owner.resize(200, 50);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    QToolTip::showText(owner.mapToGlobal(QPoint(10, 10)), QStringLiteral(" Rechercher "), &owner);
    QWidget* tip = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowType() == Qt::ToolTip && w->isVisible())
            tip = w;
    QVERIFY(tip);
    QCOMPARE(tip->font().family(), QStringLiteral("Arial"));
    QCOMPARE(tip->font().pointSize(), 8);
    const QImage image = tip->grab().toImage();
    const QSize size = image.size();
    for (const QPoint corner : {QPoint(0, 0), QPoint(size.width() - 1, size.height() - 1)})
        QCOMPARE(QColor(image.pixel(corner)), QColor(255, 128, 0));
    QCOMPARE(QColor(image.pixel(2, 2)), QColor(255, 255, 225));
    QToolTip::hideText();
}

VORANDEL_TEST_MAIN(StartupTest)
#include "test_startup.moc"
