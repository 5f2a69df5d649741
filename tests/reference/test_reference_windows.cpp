// The shape of the reference windows and their "Copier" and "Enregistrer" commands.

#include "card_fixture.h"
#include "reference_test_support.h"

#include "output/cp1252_text.h"
#include "reference/reference_picture.h"
#include "reference/string_grid.h"
#include "reference/table_text.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

using namespace vorandel::reference;
using testing::Fixture;
using vorandel::platform::ScriptedPrompts;

namespace {

// A file that cannot be opened gives a marker text and not empty bytes, so it cannot pass for an
// empty file and the failed comparison shows the cause.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

// Widths from left to right, so that one comparison covers both the number of columns and the size
// of each.
QList<int> columnWidths(const StringGrid& grid) {
    QList<int> widths;
    for (int c = 0; c < grid.ColCount(); ++c)
        widths << grid.columnWidth(c);
    return widths;
}

// The next widget that Tab reaches after from.
QWidget* nextTabStop(QWidget* from) {
    // Qt links the widgets of a window in a ring that also holds those Tab never stops at. The
    // loop passes over widgets without Tab focus or hidden in the window, and coming back to from
    // ends it when there is no other stop.
    QWidget* w = from->nextInFocusChain();
    while (w != from && !((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(from->window())))
        w = w->nextInFocusChain();
    return w;
}

} // namespace

class ReferenceWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void shape_data();
    void shape();
    void gridSettings();
    void clickSelectsWholeRows();
    void pictureClickCloses();
    void tabOrderGridThenButtons();

    void copyAsksThenReplacesClipboard();
    void noToCopyOrSaveChangesNothing();
    void saveFiles_data();
    void saveFiles();
    void savingTwiceLeavesOneCopy();
    void saveIntoMissingFolderFails();
    void saveOverReadOnlyFileFails();
};

// The large column picks between the two sets of sizes that shape() checks; widths lists the grid
// columns from left to right, so its length is the expected number of columns.
void ReferenceWindowsTest::shape_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("large");
    QTest::addColumn<QList<int>>("widths");
    QTest::newRow("départements") << "departements" << QString::fromUtf8(" Départements ") << false
                                  << QList<int>{89, 286};
    QTest::newRow("régions") << "regions" << QString::fromUtf8(" Régions") << false
                             << QList<int>{196, 239};
    QTest::newRow("pays") << "pays"
                          << " Pays" << true << QList<int>{256, 126, 112};
    QTest::newRow("téléphone") << "telephones" << QString::fromUtf8(" Zones téléphoniques ") << true
                               << QList<int>{164, 164, 165, 164, 164};
    QTest::newRow("scolaires") << "scolaires"
                               << " Zones scolaires" << true << QList<int>{164, 164, 165};
    QTest::newRow("fuseaux") << "fuseaux"
                             << " Fuseaux horaires" << true << QList<int>{164, 164, 165};
}

void ReferenceWindowsTest::shape() {
    QFETCH(QString, window);
    QFETCH(QString, caption);
    QFETCH(bool, large);
    QFETCH(QList<int>, widths);
    Fixture f;
    auto w = testing::makeWindow(window, f.seams);
    w->show();
    // The window must be on the screen before its final size and its position can be compared.
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));

    QCOMPARE(w->windowTitle(), caption);
    QCOMPARE(w->size(), large ? QSize(632, 283) : QSize(512, 248));
    // Equal minimum and maximum sizes fix the size of the window, whatever its frame offers.
    QCOMPARE(w->minimumSize(), w->maximumSize()); // no resizing
    const Qt::WindowFlags flags = w->windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));

    QCOMPARE(w->Image1->geometry(), QRect(16, 16, 48, 48));
    QCOMPARE(w->Panel1->geometry(), large ? QRect(96, 9, 526, 264) : QRect(96, 9, 407, 229));
    QCOMPARE(w->Panel1->frameShadow(), QFrame::Raised);
    QCOMPARE(w->StringGrid1->parentWidget(), w->Panel1);
    QCOMPARE(w->StringGrid1->geometry(), large ? QRect(4, 4, 518, 256) : QRect(4, 4, 398, 220));

    const QStringList texts{"Copier", "Enregistrer", "Imprimer"};
    const QList<QPushButton*> buttons{w->Button1, w->Button2, w->Button3};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(buttons[i]->text(), texts[i]);
        // The buttons stand 28 pixels apart: tops at 88, 116 and 144 in a large window, at 80, 108
        // and 136 in a small one.
        QCOMPARE(buttons[i]->geometry(), QRect(8, (large ? 88 : 80) + 28 * i, 81, 25));
        // A push button in a QDialog is autoDefault unless told otherwise, and Enter could then
        // press it from the grid. Both properties have to be off.
        QVERIFY(!buttons[i]->isDefault());
        QVERIFY(!buttons[i]->autoDefault());
    }
    QCOMPARE(columnWidths(*w->StringGrid1), widths);
    QCOMPARE(w->font().pointSize(), 8);
    // The centre of the screen.
    const QRect screen = w->screen()->availableGeometry();
    // QRect::center() rounds to whole pixels, so an even and an odd size can differ by one.
    QVERIFY(qAbs(w->geometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(w->geometry().center().y() - screen.center().y()) <= 1);
}

void ReferenceWindowsTest::gridSettings() {
    Fixture f;
    for (const QString& name : testing::windowNames) {
        auto w = testing::makeWindow(name, f.seams);
        StringGrid* grid = w->StringGrid1;
        // The telephone table is the exception to the common settings: its five columns add up to
        // 821 pixels (four of 164 and one of 165) in a grid 518 wide, so it may scroll sideways,
        // and its font is one point smaller.
        const bool telephone = name == QLatin1String("telephones");
        QVERIFY(!grid->verticalHeader()->isVisible()); // no fixed column
        QVERIFY(!grid->horizontalHeader()->isHidden());
        QCOMPARE(grid->horizontalHeader()->height(), 17);
        QCOMPARE(grid->rowHeight(0), 17);
        // The first and the last row stand for all of them.
        QCOMPARE(grid->rowHeight(grid->model()->rowCount() - 1), 17);
        QCOMPARE(grid->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(grid->selectionMode(), QAbstractItemView::ContiguousSelection);
        QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(!(grid->model()->flags(grid->model()->index(0, 0)) & Qt::ItemIsEditable));
        QCOMPARE(grid->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        QCOMPARE(grid->horizontalScrollBarPolicy(),
                 telephone ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        QCOMPARE(grid->font().pointSize(), telephone ? 7 : 8);
        QCOMPARE(grid->palette().color(QPalette::Base), QColor(Qt::white));
        QVERIFY(grid->showGrid());
        // Grid rows count the header as row 0, so 1 is the first entry.
        QCOMPARE(grid->currentGridRow(), 1);
    }
}

void ReferenceWindowsTest::clickSelectsWholeRows() {
    Fixture f;
    TPaysForm w(f.seams);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    StringGrid* grid = w.StringGrid1;
    // visualRect() answers in viewport coordinates, so the clicks must go to the viewport and not
    // to the grid itself.
    QWidget* cells = grid->viewport();
    // The model counts entries from 0 without the header, while Cells() counts the header as row
    // 0. Model row 2 is therefore grid row 3, the one read at the end of the test.
    const QRect second = grid->visualRect(grid->model()->index(2, 1));
    QTest::mouseClick(cells, Qt::LeftButton, {}, second.center());
    QCOMPARE(grid->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(grid->selectionModel()->selectedRows().first().row(), 2);
    // One selected row of a three-column table gives three indexes, although only its middle cell
    // was clicked.
    QCOMPARE(grid->selectionModel()->selectedIndexes().size(), 3); // the whole row
    // A range, as a drag over rows gives: from the current row to the one reached.
    const QRect fifth = grid->visualRect(grid->model()->index(5, 0));
    // Shift extends the selection from model row 2 to model row 5, which makes four rows: 2, 3, 4
    // and 5.
    QTest::mouseClick(cells, Qt::LeftButton, Qt::ShiftModifier, fifth.center());
    QCOMPARE(grid->selectionModel()->selectedRows().size(), 4);
    // A double click opens no editor.
    QTest::mouseDClick(cells, Qt::LeftButton, {}, second.center());
    // The default editor of a text cell is a QLineEdit created inside the view, so finding none
    // means that no editing began.
    QVERIFY(!grid->findChild<QLineEdit*>());
    QCOMPARE(grid->Cells(1, 3), QStringLiteral("AL"));
}

void ReferenceWindowsTest::pictureClickCloses() {
    Fixture f;
    TFuseauForm w(f.seams);
    int result = 0;
    bool sawIt = false;
    // The lambda acts while the window is open modally, and runModal returns the dialog's result
    // after the click has closed it. Without sawIt, a window that never appeared could also end as
    // hidden and rejected.
    result = testing::runModal(w, [&] {
        sawIt = w.isVisible();
        QTest::mouseClick(w.Image1, Qt::LeftButton);
    });
    QVERIFY(sawIt);
    QVERIFY(!w.isVisible());
    QCOMPARE(result, int(QDialog::Rejected)); // closed by the picture, not by the guard
    QVERIFY(f.prompts.shown().isEmpty());
}

void ReferenceWindowsTest::tabOrderGridThenButtons() {
    Fixture f;
    TRegionForm w(f.seams);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The four checks go round the whole ring, grid to the three buttons and back to the grid, so
    // any further Tab stop, such as the picture, would break one of them.
    QCOMPARE(nextTabStop(w.StringGrid1), w.Button1);
    QCOMPARE(nextTabStop(w.Button1), w.Button2);
    QCOMPARE(nextTabStop(w.Button2), w.Button3);
    QCOMPARE(nextTabStop(w.Button3), w.StringGrid1);
}

void ReferenceWindowsTest::copyAsksThenReplacesClipboard() {
    Fixture f;
    TFuseauForm w(f.seams);
    // The earlier text makes it visible that the copy replaces the contents and does not add to
    // them.
    f.clipboard.setText(QStringLiteral("ancien"));
    f.prompts.answer(true);
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    QCOMPARE(f.prompts.texts(),
             QStringList{QStringLiteral("Copier la table vers le presse papiers ?         ")});
    QVERIFY(f.clipboard.wasCleared());
    const QString text = f.clipboard.text();
    // Each line, the titles included, has a tab after every cell, also after the last one, and
    // then CR LF.
    QVERIFY(text.startsWith(
        QString::fromUtf8("Ville\tPays\tDécalage\t\r\nAthènes\tGRECE\t+ 1 h\t\r\n")));
    QVERIFY(text.endsWith(QStringLiteral("Washington\tETATS UNIS\t- 6 h\t\r\n")));
    // tableText() returns Windows-1252 bytes, the same that go into the file; they are decoded
    // here because the clipboard holds Unicode text.
    QCOMPARE(text, vorandel::output::decodeCp1252(tableText(*w.StringGrid1)));
    // The whole table, whatever rows are selected.
    w.StringGrid1->selectRow(4);
    f.prompts.answer(true);
    w.Button1Click();
    QCOMPARE(f.clipboard.text(), text);
}

void ReferenceWindowsTest::noToCopyOrSaveChangesNothing() {
    Fixture f;
    TPaysForm w(f.seams);
    f.clipboard.setText(QStringLiteral("ancien"));
    // Answers are queued before the clicks and used in order: the first No is for the copy, the
    // second for the save.
    f.prompts.answer(false);
    f.prompts.answer(false);
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    QTest::mouseClick(w.Button2, Qt::LeftButton);
    QCOMPARE(f.prompts.texts(),
             (QStringList{QStringLiteral("Copier la table vers le presse papiers ?         "),
                          QStringLiteral("Enregistrer la table au format RTF ?             ")}));
    QVERIFY(!f.clipboard.wasCleared());
    QCOMPARE(f.clipboard.text(), QStringLiteral("ancien"));
    // The path where a Yes would have put the file, as saveFiles() checks for this window.
    QVERIFY(!QFile::exists(f.dir.filePath(QStringLiteral("Pays.rtf"))));
}

// The file names are the window captions without the blanks around them, plus ".rtf".
void ReferenceWindowsTest::saveFiles_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("file");
    QTest::newRow("départements") << "departements" << QString::fromUtf8("Départements.rtf");
    QTest::newRow("régions") << "regions" << QString::fromUtf8("Régions.rtf");
    QTest::newRow("pays") << "pays"
                          << "Pays.rtf";
    QTest::newRow("téléphone") << "telephones" << QString::fromUtf8("Zones téléphoniques.rtf");
    QTest::newRow("scolaires") << "scolaires"
                               << "Zones scolaires.rtf";
    QTest::newRow("fuseaux") << "fuseaux"
                             << "Fuseaux horaires.rtf";
}

void ReferenceWindowsTest::saveFiles() {
    QFETCH(QString, window);
    QFETCH(QString, file);
    Fixture f;
    auto w = testing::makeWindow(window, f.seams);
    f.prompts.answer(true);
    QTest::mouseClick(w->Button2, Qt::LeftButton);
    QCOMPARE(f.prompts.texts(),
             QStringList{QStringLiteral("Enregistrer la table au format RTF ?             ")});
    const QByteArray bytes = fileBytes(f.dir.filePath(file));
    // The file is compared byte for byte with the table text, so neither the encoding nor the line
    // ends may change on the way to the disk.
    QCOMPARE(bytes, QByteArray::fromStdString(tableText(*w->StringGrid1)));
    QVERIFY(!bytes.startsWith("{\\rtf")); // plain text in spite of the extension
    // One line end for each grid row, the header included: the 199 countries make 200 lines.
    QCOMPARE(bytes.count("\r\n"), w->StringGrid1->RowCount());
}

void ReferenceWindowsTest::savingTwiceLeavesOneCopy() {
    Fixture f;
    TScolaireForm w(f.seams);
    const QString path = f.dir.filePath(QStringLiteral("Zones scolaires.rtf"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // If the save wrote over the old bytes without cutting the file short, the rest of these 5000
    // would remain after the table.
    old.write(QByteArray(5000, 'x')); // longer than the table: nothing of it may remain
    old.close();
    f.prompts.answer(true);
    f.prompts.answer(true);
    w.Button2Click();
    w.Button2Click();
    const QByteArray once = QByteArray::fromStdString(tableText(*w.StringGrid1));
    QCOMPARE(fileBytes(path), once);
    // A second save that appended to the first would give two.
    QCOMPARE(fileBytes(path).count("Zone A"), 1);
    const QStringList left = QDir(f.dir.path()).entryList(QDir::Files);
    // The search text ends with a dot after "rtf", so it finds a leftover named after the target
    // with a suffix added, but not the target itself, which is followed by a space or by the end
    // of the list.
    QVERIFY2(!left.join(' ').contains(QStringLiteral("Zones scolaires.rtf.")),
             qPrintable(left.join(' '))); // no temporary file left behind
}

void ReferenceWindowsTest::saveIntoMissingFolderFails() {
    Fixture f;
    const QString missing = f.dir.filePath(QStringLiteral("absent"));
    // The same seams as the fixture's, except for the data folder, which names a folder that is
    // not created. Prompts and errors can still be read through f.
    vorandel::platform::Seams seams{f.prompts, f.history, f.clipboard,
                                    f.folders, f.urls,    vorandel::platform::DataFolder(missing)};
    TRegionForm w(seams);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    f.prompts.answer(true);
    // A real click sends the error through Qt's event delivery, which is why it is read from
    // f.errors(); the read-only test calls the method directly and catches the text with
    // errorText().
    QTest::mouseClick(w.Button2, Qt::LeftButton); // the error reaches the event-loop handler
    const QString path = QDir::toNativeSeparators(missing + QString::fromUtf8("/Régions.rtf"));
    // This message ends with a full stop, while the one for a read-only file has the same wording
    // without it.
    QCOMPARE(f.errors(),
             QStringList{QString::fromUtf8("Impossible de créer le fichier ") + path + "."});
    QVERIFY(w.isVisible());
    // A failed save must not create the folder on its own.
    QVERIFY(!QFileInfo::exists(missing));
}

void ReferenceWindowsTest::saveOverReadOnlyFileFails() {
    Fixture f;
    TPaysForm w(f.seams);
    const QString path = f.dir.filePath(QStringLiteral("Pays.rtf"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("ancien");
    old.close();
    // Nobody may write to the file any more, but fileBytes() can still read it for the check
    // below.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    f.prompts.answer(true);
    QCOMPARE(testing::errorText([&] { w.Button2Click(); }),
             QString::fromUtf8("Impossible de créer le fichier ") + QDir::toNativeSeparators(path));
    // The old contents must survive the failure, so the save may not empty the target before it
    // knows that it can write.
    QCOMPARE(fileBytes(path), QByteArray("ancien"));
    // Some systems refuse to delete a read-only file, so the right to write is given back before
    // the test folder goes away.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

VORANDEL_TEST_MAIN(ReferenceWindowsTest)
#include "test_reference_windows.moc"
