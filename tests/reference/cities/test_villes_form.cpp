// The "Villes" window over the delivered table: its grid, the three questions, the copied and
// saved text, the selection kept; the table opened at the first show and not before, and a
// table that cannot be opened said once then.

#include "cities/cities_table_file.h"
#include "output/cp1252_text.h"
#include "platform/folder_chooser.h"
#include "platform/history_store.h"
#include "platform/scripted_prompts.h"
#include "platform/seams.h"
#include "platform/url_opener.h"
#include "reference/cities/villes_form.h"

#include "accessible_table.h"
#include "cities_fixture.h"
#include "test_main.h"

#include <QAccessible>
#include <QFrame>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace vorandel;
using namespace vorandel::reference;
using testing::errorOf;

namespace {

const QString deliveredTable = QStringLiteral(VORANDEL_CITIES_DB);

struct Folder {
    Folder() : history(dir.filePath("registre.ini")) { application()->setErrorPrompts(&prompts); }
    ~Folder() { application()->setErrorPrompts(nullptr); }
    static platform::Application* application() {
        return static_cast<platform::Application*>(QCoreApplication::instance());
    }
    QStringList errors() const { return prompts.texts(platform::ScriptedPrompts::Kind::Error); }
    QTemporaryDir dir;
    platform::ScriptedPrompts prompts;
    platform::SettingsHistoryStore history;
    platform::MemoryClipboard clipboard;
    platform::ScriptedFolderChooser folders;
    platform::RecordingUrlOpener urls;
    platform::Seams seams{prompts, history, clipboard,
                          folders, urls,    platform::DataFolder(dir.path())};
};

// The window over the delivered table, shown once as the menu command shows it.
struct Shown {
    explicit Shown(Folder& f, const QString& table = deliveredTable)
        : cities({table}), form(f.seams, cities) {
        form.show();
        QCoreApplication::processEvents();
        form.hide();
    }
    DeferredCitiesTable cities;
    TVilleForm form;
};

// Gives -1 when no row or more than one is selected, so comparing the result with 20000 also
// checks that the selection is a single row.
int selectedRow(const TVilleForm& form) {
    const auto rows = form.PrintDBGrid1->selectionModel()->selectedRows();
    return rows.size() == 1 ? rows.first().row() : -1;
}

} // namespace

class TestVillesForm : public QObject {
    Q_OBJECT

private slots:
    void shape() {
        Folder f;
        Shown shown(f);
        TVilleForm& form = shown.form;
        QCOMPARE(form.windowTitle(), QStringLiteral(" Villes "));
        QCOMPARE(form.size(), QSize(512, 248));
        QTableView* grid = form.PrintDBGrid1;
        QCOMPARE(grid->parentWidget(), form.Panel1);
        QCOMPARE(grid->geometry(), QRect(4, 4, 398, 220));
        QCOMPARE(grid->columnWidth(0), 271);
        QCOMPARE(grid->columnWidth(1), 104);
        QVERIFY(!grid->verticalHeader()->isVisible());
        QCOMPARE(grid->horizontalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
        QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(grid->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(grid->model()->rowCount(), 35684);
        QCOMPARE(form.Button1->text(), QStringLiteral("Copier"));
        QCOMPARE(form.Button2->geometry(), QRect(8, 108, 81, 25));
        QCOMPARE(form.Button3->text(), QStringLiteral("Imprimer"));
        QCOMPARE(selectedRow(form), 0);
        // Showing the window read the rows on screen, not the table.
        QVERIFY(form.table()->recordReads() > 0);
        QVERIFY(form.table()->recordReads() <= 256);
        QVERIFY(f.errors().isEmpty());
    }

    // Made, the window has not touched the file: one put in place afterwards is the one shown,
    // and the grid is read through the accessibility interface as any other.
    void tableOpenedAtFirstShow() {
        Folder f;
        const QString place = f.dir.filePath("vorandel.db");
        DeferredCitiesTable cities({place});
        TVilleForm form(f.seams, cities);
        QVERIFY(!cities.asked());
        QVERIFY(!form.table());
        QCOMPARE(form.PrintDBGrid1->model()->rowCount(), 0);
        QVERIFY(QFile::copy(deliveredTable, place));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(form.table());
        QCOMPARE(form.table()->path(), place);
        QCOMPARE(form.PrintDBGrid1->model()->rowCount(), 35684);
        QCOMPARE(selectedRow(form), 0);
        QAccessibleTableInterface* accessible = testing::freshAccessibleTable(form.PrintDBGrid1);
        QVERIFY(accessible);
        QCOMPARE(accessible->rowCount(), 35684);
        QCOMPARE(accessible->columnCount(), 2);
        QCOMPARE(accessible->cellAt(0, 0)->text(QAccessible::Name), QStringLiteral("Aast"));
        QCOMPARE(accessible->selectedRows(), QList<int>{0});
        // Closing and showing again opens nothing new.
        const ParadoxTable* table = form.table();
        form.hide();
        form.show();
        QCOMPARE(form.table(), table);
        QVERIFY(f.errors().isEmpty());
    }

    void questions_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("question");
        QTest::newRow("Copier") << 1 << "Copier la table vers le presse papiers ?         ";
        QTest::newRow("Enregistrer") << 2 << "Enregistrer la table au format RTF ?             ";
        QTest::newRow("Imprimer") << 3 << "Imprimer tout le contenu de la table ?           ";
    }
    // No: nothing copied, nothing written, nothing else shown.
    void questions() {
        QFETCH(int, button);
        QFETCH(QString, question);
        Folder f;
        Shown shown(f);
        TVilleForm& form = shown.form;
        f.clipboard.setText(QStringLiteral("avant"));
        f.prompts.answer(false);
        (button == 1 ? form.Button1 : button == 2 ? form.Button2 : form.Button3)->click();
        QCOMPARE(f.prompts.texts(), QStringList{question});
        QCOMPARE(f.clipboard.text(), QStringLiteral("avant"));
        QVERIFY(!QFile::exists(f.seams.data.file("Villes.rtf")));
    }

    // Yes: the copied text has n + 1 lines, header first; the saved file is the same text; the
    // selected row is the same afterwards.
    void copyAndSave() {
        Folder f;
        Shown shown(f);
        TVilleForm& form = shown.form;
        form.PrintDBGrid1->selectRow(20000);
        f.prompts.answer(true);
        form.Button1->click();
        QVERIFY(f.clipboard.wasCleared());
        std::string copied;
        output::appendCp1252(copied, f.clipboard.text());
        QCOMPARE(QByteArray::fromStdString(copied).count("\r\n"), 35685);
        QVERIFY(copied.starts_with("Ville\tCode postal\r\nAast\t64460\r\n"));
        QCOMPARE(selectedRow(form), 20000);

        f.prompts.answer(true);
        form.Button2->click();
        f.prompts.answer(true);
        form.Button2->click();
        QVERIFY(testing::readFile(f.seams.data.file("Villes.rtf")) ==
                QByteArray::fromStdString(copied));
        QCOMPARE(selectedRow(form), 20000);
        QCOMPARE(f.prompts.texts(platform::ScriptedPrompts::Kind::Inform), QStringList());
    }

    // The window is made whatever the file; at the first show the reason is said in the error
    // box, once, and the window stays without rows; "Copier" then says the table is closed.
    void badTableAtFirstShow_data() {
        QTest::addColumn<QByteArray>("contents"); // empty: no file
        QTest::addColumn<QString>("error");
        QTest::newRow("missing") << QByteArray() << QStringLiteral("Cannot open file.");
        QTest::newRow("no Paradox table")
            << QByteArray("pas une table Paradox, rien qu'un texte assez long pour "
                          "ressembler à un en-tête de fichier quelconque.......")
            << QStringLiteral("Unsupported file format.");
        // A header that claims two billion records: refused before the grid sizes its rows.
        QByteArray huge = testing::readFile(deliveredTable);
        for (int i = 0; i < 4; ++i)
            huge[0x06 + i] = char(i < 3 ? 0xFF : 0x7F);
        QTest::newRow("two billion records") << huge << QStringLiteral("Unsupported file format.");
    }
    void badTableAtFirstShow() {
        QFETCH(QByteArray, contents);
        QFETCH(QString, error);
        Folder f;
        const QString place = f.dir.filePath("vorandel.db");
        if (!contents.isEmpty())
            testing::writeFile(place, contents);
        // A damaged file in the first place is said, not passed over for the next (a missing
        // one would be).
        DeferredCitiesTable cities(contents.isEmpty() ? QStringList{place}
                                                      : QStringList{place, deliveredTable});
        std::unique_ptr<TVilleForm> form;
        QCOMPARE(errorOf([&] { form = std::make_unique<TVilleForm>(f.seams, cities); }),
                 QStringLiteral("<no error>"));
        QCoreApplication::processEvents();
        QVERIFY(f.errors().isEmpty());

        for (int show = 0; show < 2; ++show) {
            form->show();
            QCoreApplication::processEvents();
            QVERIFY(form->isVisible());
            QCOMPARE(f.errors(), QStringList{error});
            QCOMPARE(form->PrintDBGrid1->model()->rowCount(), 0);
            form->hide();
        }
        f.prompts.answer(true);
        QCOMPARE(errorOf([&] { form->Button1Click(); }),
                 QStringLiteral("DataSource.Dataset is inactive."));
        QCOMPARE(f.errors(), QStringList{error});
    }
};

// The moc file is included below because a Q_OBJECT class defined in a .cpp file needs its
// generated code in the same translation unit.
VORANDEL_TEST_MAIN(TestVillesForm)

#include "test_villes_form.moc"
