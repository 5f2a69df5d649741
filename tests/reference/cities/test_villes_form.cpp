// The "Villes" window over the delivered table: its grid, the three questions, the copied and
// saved text, the selection kept, and the start-up failures.

#include "output/cp1252_text.h"
#include "platform/folder_chooser.h"
#include "platform/history_store.h"
#include "platform/scripted_prompts.h"
#include "platform/seams.h"
#include "platform/url_opener.h"
#include "reference/cities/villes_form.h"

#include "cities_fixture.h"
#include "test_main.h"

#include <QFrame>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace vorandel;
using namespace vorandel::reference;
using testing::errorOf;

namespace {

const QString deliveredTable = QStringLiteral(VORANDEL_CITIES_DB);

struct Folder {
    Folder() : history(dir.filePath("registre.ini")) {}
    QTemporaryDir dir;
    platform::ScriptedPrompts prompts;
    platform::SettingsHistoryStore history;
    platform::MemoryClipboard clipboard;
    platform::ScriptedFolderChooser folders;
    platform::RecordingUrlOpener urls;
    platform::Seams seams{prompts, history, clipboard,
                          folders, urls,    platform::DataFolder(dir.path())};
};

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
        TVilleForm form(f.seams, {deliveredTable});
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
        // Creating the window reads no record.
        QCOMPARE(form.table().recordReads(), 0);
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
        TVilleForm form(f.seams, {deliveredTable});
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
        TVilleForm form(f.seams, {deliveredTable});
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

    void startupFailures() {
        Folder f;
        const QString missing = f.dir.filePath("vorandel.db");
        QCOMPARE(errorOf([&] { TVilleForm form(f.seams, {missing}); }),
                 QStringLiteral("Cannot open file"));
        testing::writeFile(missing, "pas une table Paradox, rien qu'un texte assez long pour "
                                    "ressembler à un en-tête de fichier quelconque.......");
        QCOMPARE(errorOf([&] {
                     TVilleForm form(f.seams, {missing, deliveredTable});
                 }),
                 QStringLiteral("Unsupported file format"));
        // A header that claims two billion records: refused before the grid sizes its rows.
        QByteArray huge = testing::readFile(deliveredTable);
        for (int i = 0; i < 4; ++i)
            huge[0x06 + i] = char(i < 3 ? 0xFF : 0x7F);
        testing::writeFile(missing, huge);
        QCOMPARE(errorOf([&] {
                     TVilleForm form(f.seams, {missing, deliveredTable});
                 }),
                 QStringLiteral("Unsupported file format"));
    }
};

VORANDEL_TEST_MAIN(TestVillesForm)

#include "test_villes_form.moc"
