// The "Villes" grid's model: lazy over the delivered table, read-only, and as the grid writers'
// data set: the copied text, the saved file, the selection kept, missing fields, no rows.

#include "cities/paradox_table.h"
#include "output/cp1252_text.h"
#include "output/grid_text_writer.h"
#include "platform/application.h"
#include "platform/scripted_prompts.h"
#include "platform/scripted_seams.h"
#include "reference/cities/cities_model.h"

#include "cities_fixture.h"
#include "test_main.h"

#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace vorandel;
using namespace vorandel::reference;
using testing::errorOf;

namespace {

const QString deliveredTable = QStringLiteral(VORANDEL_CITIES_DB);

// What the copy must give: header, then "VILLE TAB CODEPOSTAL CR LF" per TSV line.
QByteArray expectedText() {
    std::string text = "Ville\tCode postal\r\n";
    for (const QStringList& row : testing::citiesTsv().rows) {
        output::appendCp1252(text, row[0]);
        text += '\t';
        output::appendCp1252(text, row[1]);
        text += "\r\n";
    }
    return QByteArray::fromStdString(text);
}

} // namespace

class TestCitiesModel : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void shape() {
        const ParadoxTable table(deliveredTable);
        CitiesModel model(table);
        QCOMPARE(model.rowCount(), 35684);
        QCOMPARE(model.columnCount(), 2);
        QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Ville");
        QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Code postal");
        QCOMPARE(model.index(0, 0).data().toString(), "Aast");
        QCOMPARE(model.index(35683, 1).data().toString(), "59670");
        QCOMPARE(model.index(735, 0).data().toString(), "Annœullin");
        const Qt::ItemFlags flags = model.flags(model.index(5, 0));
        QVERIFY(flags & Qt::ItemIsSelectable);
        QVERIFY(!(flags & Qt::ItemIsEditable));
        QVERIFY(!model.setData(model.index(5, 0), "Paris"));
    }

    // Showing the first screen reads a page or two of records, not the table.
    void firstScreenIsLazy() {
        const ParadoxTable table(deliveredTable);
        CitiesModel model(table);
        QCOMPARE(table.recordReads(), 0);
        QTableView view;
        view.setModel(&model);
        view.resize(398, 220);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCoreApplication::processEvents();
        QVERIFY(table.recordReads() > 0);
        QVERIFY2(table.recordReads() <= 256, qPrintable(QString::number(table.recordReads())));
        // Jumping to the end reads around the end only.
        view.scrollToBottom();
        QCoreApplication::processEvents();
        QVERIFY2(table.recordReads() <= 512, qPrintable(QString::number(table.recordReads())));
    }

    // n + 1 lines, the header first, file order; the saved file holds the same bytes; the
    // selected row is the same afterwards.
    void copyAndSave() {
        const ParadoxTable table(deliveredTable);
        CitiesModel model(table);
        QTableView view;
        view.setModel(&model);
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.selectRow(1234);
        QObject::connect(&model, &CitiesModel::currentRowRequested, &view, &QTableView::selectRow);

        output::GridTextWriter writer(CitiesModel::gridColumns(), model.dataSource());
        platform::MemoryClipboard clipboard;
        writer.CopyGridToClipboard(clipboard);
        QByteArray copied;
        {
            std::string bytes;
            output::appendCp1252(bytes, clipboard.text());
            copied = QByteArray::fromStdString(bytes);
        }
        QCOMPARE(copied.count("\r\n"), 35685);
        QVERIFY(copied.startsWith("Ville\tCode postal\r\nAast\t64460\r\n"));
        QVERIFY(copied.endsWith("Zuytpeene\t59670\r\n"));
        QVERIFY(copied == expectedText());

        const QString file = dir_.filePath(QStringLiteral("Villes.rtf"));
        testing::writeFile(file, "older, longer content than nothing");
        writer.SaveGridToFile(file);
        writer.SaveGridToFile(file);
        QVERIFY(testing::readFile(file) == copied);

        QCOMPARE(view.selectionModel()->selectedRows().size(), 1);
        QCOMPARE(view.selectionModel()->selectedRows().first().row(), 1234);
    }

    // A file without CODEPOSTAL (names in other cases, an extra field): the column stays empty
    // in the grid and in the text.
    void missingField() {
        const QString path = dir_.filePath(QStringLiteral("sans-code.db"));
        testing::writeParadox(path, {QStringLiteral("Nom"), QStringLiteral("ville")},
                              {{"x", "Œuilly"}, {"y", "Bastia"}});
        const ParadoxTable table(path);
        CitiesModel model(table);
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("Œuilly"));
        QCOMPARE(model.index(0, 1).data().toString(), QString());

        output::GridTextWriter writer(CitiesModel::gridColumns(), model.dataSource());
        platform::MemoryClipboard clipboard;
        writer.CopyGridToClipboard(clipboard);
        QCOMPARE(clipboard.text(),
                 QStringLiteral("Ville\tCode postal\r\nŒuilly\t\r\nBastia\t\r\n"));
    }

    // A table cut short while open: the rows it lost show as empty cells, the reason reaches the
    // error box once however many cells are asked for, and the rows read before stay.
    void readErrorShownOnce() {
        const QString path = dir_.filePath(QStringLiteral("cut-later.db"));
        QFile::remove(path);
        QVERIFY(QFile::copy(deliveredTable, path));
        const ParadoxTable table(path);
        CitiesModel model(table);
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("Aast"));
        QVERIFY(QFile::resize(path, 0x800 + 16 * 1024)); // the first block of 178 records stays

        platform::ScriptedPrompts prompts;
        auto* app = static_cast<platform::Application*>(QCoreApplication::instance());
        app->setErrorPrompts(&prompts);
        for (int row = 150; row < 3000; row += 20)
            for (int column = 0; column < 2; ++column)
                QCOMPARE(model.index(row, column).data().toString(), QString());
        QCoreApplication::processEvents();
        app->setErrorPrompts(nullptr);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral(
                                      "Enregistrement illisible dans cut-later.db : le fichier "
                                      "a raccourci depuis l'ouverture du programme.")});
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("Aast"));
    }

    // An empty table: the writer's message, nothing written; a failed write: its message.
    void writerMessages() {
        const QString path = dir_.filePath(QStringLiteral("vide.db"));
        testing::writeParadox(path, {QStringLiteral("VILLE"), QStringLiteral("CODEPOSTAL")}, {});
        const ParadoxTable empty(path);
        CitiesModel model(empty);
        QCOMPARE(model.rowCount(), 0);
        output::GridTextWriter writer(CitiesModel::gridColumns(), model.dataSource());
        const QString file = dir_.filePath(QStringLiteral("Villes-vide.rtf"));
        platform::MemoryClipboard clipboard;
        QCOMPARE(errorOf([&] { writer.CopyGridToClipboard(clipboard); }),
                 QStringLiteral("Grid contains no rows to print."));
        QCOMPARE(clipboard.text(), QString());
        QCOMPARE(errorOf([&] { writer.SaveGridToFile(file); }),
                 QStringLiteral("Grid contains no rows to print."));
        QVERIFY(!QFile::exists(file));

        const ParadoxTable table(deliveredTable);
        CitiesModel full(table);
        output::GridTextWriter fullWriter(CitiesModel::gridColumns(), full.dataSource());
        QCOMPARE(errorOf([&] { fullWriter.SaveGridToFile(dir_.filePath("absent/Villes.rtf")); }),
                 QStringLiteral("Exception occured while saving grid to file."));
    }
};

VORANDEL_TEST_MAIN(TestCitiesModel)

#include "test_cities_model.moc"
