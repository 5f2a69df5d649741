// The card viewer: its window and rows, the category layout on read-only boxes, the focus and
// pointer, nothing typed or clicked reaching the card or the file, closing, "Imprimer" by
// category, and the main window's ways of opening it.

#include "card_fixture.h"

#include "app/app_windows.h"
#include "app/main_window.h"
#include "cards/card_viewer.h"
#include "cards/radio_group.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QWindow>

#include <memory>

using namespace vorandel;
using namespace vorandel::cards;
using testing::Card;
using testing::Fixture;
using State = CardTable::State;

namespace {

// Records what "Imprimer" asks for.
struct RecordingPrinting : CardPrinting {
    // The name and the label are fixed here, so the recorded calls show that the viewer takes its
    // titles from the printing object.
    QString fullName() const override { return QStringLiteral("DURAND Jean"); }
    QString listLabel() const override { return QStringLiteral("catégorie"); }
    void previewCard(const QString& title) override { calls << QStringLiteral("card ") + title; }
    void previewDetailedList(bool laboratories, const QString& label) override {
        calls << QStringLiteral("list %1 %2").arg(laboratories ? "labs" : "none", label);
    }
    // One line per request, in order of arrival, so a test can compare the whole list and notice a
    // missing or repeated call.
    QStringList calls;
};

// Fills the fields of the three lists below with values that all differ, so a box tied to the
// wrong field shows up at once. The two memo texts have CR LF line ends, as the table stores them.
// The category is a parameter because it decides the viewer's layout.
Card fullCard(const QString& category = QStringLiteral("Patients")) {
    return Card{{CardField::DOSSIER, "D-4521"},
                {CardField::NOMADRESS, "DURAND"},
                {CardField::PRENADRESS, "Jean"},
                {CardField::AGEADRESS, "12/03/1950"},
                {CardField::NATIADRESS, QString::fromUtf8("Française")},
                {CardField::PROFADRESS, QString::fromUtf8("Retraité")},
                {CardField::MEDECIN, "MARTIN"},
                {CardField::LABODRESS, "PFIZER"},
                {CardField::RUEADRESS, "12 rue des Lilas"},
                {CardField::CODEADRESS, "86200"},
                {CardField::VILLADRESS, "LOUDUN"},
                {CardField::PORTADRESS, "06.01.02.03.04"},
                {CardField::PHONADRESS, "05.49.01.02.03"},
                {CardField::FAXADRESS, "05.49.01.02.99"},
                {CardField::MAILADRESS, "jean.durand@example.fr"},
                {CardField::CIVILDRESS, "Monsieur"},
                {CardField::TYPEADRESS, category},
                {CardField::ADCLEUNIK, "150037508812345"},
                {CardField::SITUATION, QString::fromUtf8("Marié(e)")},
                {CardField::ASSURANCE, "Mutuelle Complémentaire"},
                {CardField::HOMEDRESS, "CPAM Vienne"},
                {CardField::REMADRESS, "Vit seul\r\nau premier étage"},
                {CardField::CONSULTS, "Consultation du 3 mars\r\nTension normale"}};
}

// The fields shown in text boxes, with the card's values.
const CardField textFields[] = {CardField::DOSSIER,    CardField::NOMADRESS,  CardField::PRENADRESS,
                                CardField::AGEADRESS,  CardField::NATIADRESS, CardField::PROFADRESS,
                                CardField::MEDECIN,    CardField::LABODRESS,  CardField::RUEADRESS,
                                CardField::CODEADRESS, CardField::VILLADRESS, CardField::PORTADRESS,
                                CardField::PHONADRESS, CardField::FAXADRESS,  CardField::MAILADRESS,
                                CardField::ADCLEUNIK,  CardField::HOMEDRESS};
const CardField radioFields[] = {CardField::CIVILDRESS, CardField::TYPEADRESS, CardField::SITUATION,
                                 CardField::ASSURANCE};
const CardField memoFields[] = {CardField::REMADRESS, CardField::CONSULTS};

// The viewer over a card folder, its list filtered on one category, on its first card.
struct Viewer : Fixture {
    // The table is opened, filtered and placed on a card before the viewer is built on it. The
    // three arguments the viewer receives, table, seams and printing, belong to this object and
    // exist by then.
    explicit Viewer(const QList<Card>& cards,
                    const QString& category = QStringLiteral("Patients")) {
        open(cards);
        table.applyFieldFilter(CardField::TYPEADRESS, category);
        table.first();
        viewer = std::make_unique<TForm15>(table, seams, printing);
    }
    QByteArray files() const {
        QByteArray all;
        // The three files of the card table are read one after the other with a mark between them,
        // so the result can be compared as a single value and bytes cannot slip from one file to
        // the next unnoticed.
        for (const char* ext : {"dbf", "dbt", "mdx"}) {
            QFile file(dir.filePath(QStringLiteral("vorandel.") + QLatin1String(ext)));
            file.open(QIODevice::ReadOnly);
            all += file.readAll() + "\n--\n";
        }
        return all;
    }
    // A click as the user makes it: through the window, to whatever lies under the point.
    void clickAt(QWidget* w, bool twice = false) {
        // The centre of the widget is translated into window coordinates, and the click goes to
        // the window, which finds the receiver itself. The viewer must be on screen and the widget
        // on its visible page, because the window handle exists only once the window has been
        // created.
        const QPoint at = w->mapTo(viewer.get(), w->rect().center());
        if (twice)
            QTest::mouseDClick(viewer->windowHandle(), Qt::LeftButton, {}, at);
        else
            QTest::mouseClick(viewer->windowHandle(), Qt::LeftButton, {}, at);
    }
    CardForm& form() { return viewer->form(); }

    // Declared before the viewer, so it is destroyed after it: the viewer is constructed with this
    // object and must not outlive it.
    RecordingPrinting printing;
    std::unique_ptr<TForm15> viewer;
};

// Looks through the text boxes and then the memos, and stops at the first selection found. The
// radio groups are left out, as they have no text to select.
bool anyTextSelected(CardForm& form) {
    for (CardField f : textFields)
        if (form.edit(f)->hasSelectedText())
            return true;
    for (CardField f : memoFields)
        if (form.memo(f)->textCursor().hasSelection())
            return true;
    return false;
}

} // namespace

// Opens TForm15 on a filtered card table and tries it as a user would. Most tests build a Viewer,
// which holds the table, the recording printer and the window, and pass their checks to
// testing::runModal, so these run while the window is open. What must stay unchanged is looked at
// again afterwards: the table's state, the record and the bytes of the files. The last test leaves
// out that helper and opens the viewer from TForm3, to check that the row chosen there is the card
// shown.
class TestCardViewer : public QObject {
    Q_OBJECT
private slots:
    void windowRowsAndValues();
    void categoryLayout_data();
    void categoryLayout();
    void noFocusNoCaretArrowPointer();
    void nothingTypedOrClickedChangesTheCard();
    void closing_data();
    void closing();
    void followsTheCurrentCard();
    void printByCategory_data();
    void printByCategory();
    void openedFromTheMainWindow_data();
    void openedFromTheMainWindow();
};

void TestCardViewer::windowRowsAndValues() {
    Viewer v({fullCard()});
    testing::runModal(*v.viewer, [&] {
        TForm15& w = *v.viewer;
        CardForm& form = v.form();
        QCOMPARE(w.windowTitle(), QStringLiteral(" Ouvrir"));
        QVERIFY(w.windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
        // Equal minimum and maximum sizes mean the window cannot be resized.
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QCOMPARE(w.imprimerButton()->text(), QStringLiteral("Imprimer"));
        QCOMPARE(w.fermerButton()->text(), QStringLiteral("Fermer"));
        QCOMPARE(form.pages()->tabText(0), QStringLiteral("Identification     "));
        QCOMPARE(form.pages()->tabText(1), QStringLiteral("Annexes          "));
        // The modify dialog's labels.
        QCOMPARE(form.label(CardField::PORTADRESS)->text(), QStringLiteral("Portable"));
        QCOMPARE(form.label(CardField::PHONADRESS)->text(), QString::fromUtf8("Téléphone"));
        QCOMPARE(form.label(CardField::LABODRESS)->text(), QStringLiteral("Laboratoires"));
        // The Annexes page is brought to the front first, so that its layout is in effect when the
        // positions are read.
        form.pages()->setCurrentWidget(form.annexesPage());
        // Heights are measured in the window's coordinates, since the boxes may have different
        // parents and their own y values would not compare.
        const auto top = [&](CardField f) { return form.box(f)->mapTo(&w, QPoint()).y(); };
        QVERIFY(top(CardField::REMADRESS) < top(CardField::CONSULTS));
        QVERIFY(top(CardField::CONSULTS) < top(CardField::HOMEDRESS));
        // Every value in a read-only text box, the drop-down fields too.
        QVERIFY(w.findChildren<QComboBox*>().isEmpty());
        for (CardField f : textFields) {
            QLineEdit* box = form.edit(f);
            // The box used for layout and the line edit used for text must be the same widget. The
            // field name goes into the message, because the loop would otherwise not tell which
            // field failed.
            QVERIFY2(box && box == form.box(f), vorandel::fieldName(f));
            QVERIFY(box->isReadOnly());
            QCOMPARE(box->text(), fullCard().value(f));
        }
        for (CardField f : memoFields) {
            QVERIFY(form.memo(f)->isReadOnly());
            // The memo gives its lines back with a bare LF, so the card's CR LF is converted
            // before comparing.
            QCOMPARE(form.memo(f)->toPlainText(), fullCard().value(f).replace("\r\n", "\n"));
        }
        for (CardField f : radioFields)
            QCOMPARE(form.radioGroup(f)->selected(), fullCard().value(f));
    });
    QVERIFY(v.errors().isEmpty());
}

// One row per layout: patients have their own rows and the second tab, delegates have the
// laboratories, and the remaining categories, like a card with none, have neither.
void TestCardViewer::categoryLayout_data() {
    QTest::addColumn<QString>("category");
    QTest::addColumn<bool>("patientRows"); // "Profession", "Médecin" and the Annexes tab
    QTest::addColumn<bool>("laboratories");
    QTest::newRow("Patients") << "Patients" << true << false;
    QTest::newRow("Délégués") << "Délégués" << false << true;
    QTest::newRow("Ambulanciers") << "Ambulanciers" << false << false;
    QTest::newRow("no category") << "" << false << false;
}

void TestCardViewer::categoryLayout() {
    QFETCH(QString, category);
    QFETCH(bool, patientRows);
    QFETCH(bool, laboratories);
    Viewer v({fullCard(category)}, category);
    // With no category to filter on, the list is narrowed by surname instead. The filter replaces
    // the one set in the constructor, so the table is put on its first card again, and the count
    // confirms that there is exactly one.
    if (category.isEmpty())
        v.table.applyFieldFilter(CardField::NOMADRESS, QStringLiteral("DURAND"));
    v.table.first();
    QCOMPARE(v.table.count(), 1);
    testing::runModal(*v.viewer, [&] {
        CardForm& form = v.form();
        QCOMPARE(form.radioGroup(CardField::TYPEADRESS)->selected(), category);
        for (CardField f : {CardField::PROFADRESS, CardField::MEDECIN}) {
            // isVisible is true only when the parents are visible too, so this has to run while
            // the viewer is open with the Identification page in front. The label is checked with
            // its box, or a hidden row could leave its caption behind.
            QCOMPARE(form.box(f)->isVisible(), patientRows);
            QCOMPARE(form.label(f)->isVisible(), patientRows);
        }
        QCOMPARE(form.box(CardField::LABODRESS)->isVisible(), laboratories);
        QCOMPARE(form.label(CardField::LABODRESS)->isVisible(), laboratories);
        QCOMPARE(form.annexesShown(), patientRows);
        QVERIFY(form.identificationPage()->isVisible());
        // Hidden rows keep their values.
        QCOMPARE(form.edit(CardField::PROFADRESS)->text(), QString::fromUtf8("Retraité"));
        QCOMPARE(form.edit(CardField::LABODRESS)->text(), QStringLiteral("PFIZER"));
    });
}

void TestCardViewer::noFocusNoCaretArrowPointer() {
    Viewer v({fullCard()});
    v.form().pages()->setCurrentIndex(1); // left on the Annexes tab last time
    testing::runModal(*v.viewer, [&] {
        TForm15& w = *v.viewer;
        // The tab was set to 1 before opening, and the viewer must come up on the first page all
        // the same.
        QCOMPARE(v.form().pages()->currentWidget(), v.form().identificationPage());
        // The keyboard focus rests on a widget of size zero, so no box shows a caret or a
        // selection when the window opens.
        QCOMPARE(w.focusWidget(), w.focusSink());
        QCOMPARE(w.focusSink()->size(), QSize(0, 0));
        QVERIFY(!anyTextSelected(v.form()));
        for (CardField f : textFields) {
            QLineEdit* box = v.form().edit(f);
            QCOMPARE(box->focusPolicy(), Qt::NoFocus);
            QCOMPARE(box->cursor().shape(), Qt::ArrowCursor);
        }
        // In a memo the pointer lies over the viewport, not the frame around it, so it is the
        // viewport's cursor that has to be the arrow.
        for (CardField f : memoFields)
            QCOMPARE(v.form().memo(f)->viewport()->cursor().shape(), Qt::ArrowCursor);
        for (CardField f : radioFields)
            for (QRadioButton* b : v.form().radioGroup(f)->buttons())
                QCOMPARE(b->focusPolicy(), Qt::NoFocus);
        // Tab reaches the buttons, never a box.
        QSet<QWidget*> reached;
        // Each Tab goes to whichever widget has the focus at that moment, or to the window if none
        // has. Eight presses leave room to come past both buttons, and the set gathers the stops
        // in any order.
        for (int i = 0; i < 8; ++i) {
            QTest::keyClick(w.focusWidget() ? w.focusWidget() : &w, Qt::Key_Tab);
            reached << w.focusWidget();
        }
        QVERIFY(reached.contains(w.imprimerButton()));
        QVERIFY(reached.contains(w.fermerButton()));
        for (CardField f : textFields)
            QVERIFY(!reached.contains(v.form().box(f)));
        // The Tab presses have moved the focus away, so calling the activation handler shows that
        // it brings the focus back.
        w.FormActivate();
        QCOMPARE(w.focusWidget(), w.focusSink());
    });
}

void TestCardViewer::nothingTypedOrClickedChangesTheCard() {
    // A second card in the same list gives a stray key or click somewhere to go. If one moved the
    // table, the surname read at the end would be the wrong one.
    Card other = fullCard();
    other[CardField::NOMADRESS] = "ZOLA";
    Viewer v({fullCard(), other});
    // Taken before the viewer opens, so that opening it is covered by the comparison as well.
    const QByteArray before = v.files();
    QGuiApplication::clipboard()->setText(QStringLiteral("COLLE"));
    testing::runModal(*v.viewer, [&] {
        CardForm& form = v.form();
        // Runs once per page. Boxes that are not visible are skipped, as a click on their position
        // would land on something else, so the first run deals with the Identification page and
        // the second with the Annexes.
        const auto everything = [&] {
            for (CardField f : textFields) {
                QLineEdit* box = form.edit(f);
                if (!box->isVisible())
                    continue;
                v.clickAt(box);
                v.clickAt(box, true);
                // These keys go where the focus is after the clicks, as real typing would. The
                // ones below are sent to the box itself, which tests its own refusal and not just
                // its lack of focus.
                QWidget* focus = v.viewer->focusWidget();
                QTest::keyClicks(focus ? focus : v.viewer.get(), "AB1");
                // Straight to the box, as if it had the keyboard.
                QTest::keyClicks(box, "xy9");
                QTest::keyClick(box, Qt::Key_Backspace);
                QTest::keyClick(box, Qt::Key_Delete);
                QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
                // A drag over the text and a double click on a word, straight to the box.
                const int caret = box->cursorPosition();
                // Press, move and release are sent separately, because a drag selects text through
                // the movement between them. Neither the drag nor the double click may select
                // anything or move the caret noted above.
                QTest::mousePress(box, Qt::LeftButton, {}, QPoint(4, 4));
                QTest::mouseMove(box, QPoint(box->width() - 2, 4));
                QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(box->width() - 2, 4));
                QTest::mouseDClick(box, Qt::LeftButton, {}, QPoint(8, 4));
                QVERIFY2(!box->hasSelectedText(), vorandel::fieldName(f));
                QCOMPARE(box->cursorPosition(), caret);
            }
            for (CardField f : memoFields) {
                QPlainTextEdit* memo = form.memo(f);
                if (!memo->isVisible())
                    continue;
                // A memo receives its mouse events through its viewport, so the viewport is what
                // gets clicked.
                v.clickAt(memo->viewport());
                v.clickAt(memo->viewport(), true);
                QTest::keyClicks(memo->viewport(), "texte");
                QTest::keyClick(memo, Qt::Key_Return);
                // Ctrl+A would select the whole text even in a read-only memo, so the absence of a
                // selection shows that the shortcut is stopped as well.
                QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
                QVERIFY(!memo->textCursor().hasSelection());
            }
            for (CardField f : radioFields) {
                RadioGroup* group = form.radioGroup(f);
                if (!group->isVisible())
                    continue;
                for (QRadioButton* b : group->buttons()) {
                    // Three ways to press a button: through the window, straight at the widget,
                    // and with the space bar as if it had the focus. The selection is compared
                    // after the whole group has been tried, so it must still be the card's own
                    // value.
                    v.clickAt(b);
                    QTest::mouseClick(b, Qt::LeftButton);
                    QTest::keyClick(b, Qt::Key_Space);
                }
                QCOMPARE(group->selected(), fullCard().value(f));
            }
        };
        everything();
        v.clickAt(form.pages()->tabBar()); // still switches pages
        // The click before this one lands on the middle of the tab bar, whichever tab that is, so
        // the page is set explicitly before the second run.
        form.pages()->setCurrentWidget(form.annexesPage());
        QVERIFY(form.annexesPage()->isVisible());
        everything();
        QCOMPARE(v.table.state(), State::Browse);
        QVERIFY(!anyTextSelected(form));
        for (CardField f : textFields)
            QCOMPARE(form.edit(f)->text(), fullCard().value(f));
        QCOMPARE(v.viewer->focusWidget(), v.viewer->focusSink());
    });
    QCOMPARE(v.table.state(), State::Browse);
    QCOMPARE(v.table.fieldValue(CardField::NOMADRESS), QStringLiteral("DURAND"));
    // Goes through the fields of the card itself and not the lists of boxes, so radio and memo
    // values are compared in their stored form, with CR LF line ends.
    const Card card = fullCard();
    for (auto it = card.cbegin(); it != card.cend(); ++it)
        QCOMPARE(v.table.fieldValue(it.key()), it.value());
    QVERIFY2(v.errors().isEmpty(), qPrintable(v.errors().join('\n')));
    QVERIFY(v.files() == before);
    // Closing the table could still write out something held back, so the files are compared once
    // before and once after it.
    v.table.close();
    QVERIFY(v.files() == before);
}

void TestCardViewer::closing_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Fermer") << "Fermer";
    QTest::newRow("picture") << "picture";
    QTest::newRow("close box") << "close box";
    QTest::newRow("Escape") << "Escape";
}

void TestCardViewer::closing() {
    QFETCH(QString, how);
    Viewer v({fullCard()});
    // Noted inside the modal run. Without it the check that the window is hidden afterwards would
    // also pass for a viewer that had not opened at all.
    bool open = false;
    testing::runModal(*v.viewer, [&] {
        TForm15& w = *v.viewer;
        open = w.isVisible();
        // The button and the picture are clicked through the window. The close box is stood in for
        // by close(), and Escape is sent to the window itself.
        if (how == "Fermer")
            v.clickAt(w.fermerButton());
        else if (how == "picture")
            v.clickAt(w.picture());
        else if (how == "close box")
            w.close();
        else
            QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
    });
    QVERIFY(open);
    QVERIFY(!v.viewer->isVisible());
    QCOMPARE(v.table.state(), State::Browse);
    // None of the ways of closing may start a print, which matters most for the clicks.
    QVERIFY(v.printing.calls.isEmpty());
    // Hidden, it no longer follows the table; shown again, it shows the card of the moment.
    v.table.applyFieldFilter(CardField::NOMADRESS, QStringLiteral("nobody"));
    // The filter matches no card, so on the second opening the surname box must be empty. The old
    // name here would mean that the viewer had kept the card of its first showing.
    testing::runModal(*v.viewer,
                      [&] { QCOMPARE(v.form().edit(CardField::NOMADRESS)->text(), QString()); });
}

void TestCardViewer::followsTheCurrentCard() {
    Card delegate = fullCard(QString::fromUtf8("Délégués"));
    delegate[CardField::NOMADRESS] = "MOREAU";
    delegate[CardField::LABODRESS] = "SANOFI";
    Viewer v({fullCard(), delegate});
    // The constructor filtered on patients, which would hide the delegate. The town is the same on
    // both cards, so this filter puts the two in one list, with the table on the patient first.
    v.table.applyFieldFilter(CardField::VILLADRESS, QStringLiteral("LOUDUN"));
    v.table.first();
    testing::runModal(*v.viewer, [&] {
        CardForm& form = v.form();
        QCOMPARE(form.edit(CardField::NOMADRESS)->text(), QStringLiteral("DURAND"));
        QVERIFY(form.annexesShown());
        // Moves the table while the viewer stays open. Values and layout must change together: the
        // laboratories row appears, the profession row and the second tab go.
        v.table.next();
        QCOMPARE(form.edit(CardField::NOMADRESS)->text(), QStringLiteral("MOREAU"));
        QCOMPARE(form.edit(CardField::LABODRESS)->text(), QStringLiteral("SANOFI"));
        QVERIFY(form.box(CardField::LABODRESS)->isVisible());
        QVERIFY(!form.box(CardField::PROFADRESS)->isVisible());
        QVERIFY(!form.annexesShown());
    });
    QCOMPARE(v.table.state(), State::Browse);
}

// A patient prints as a single card under the full name. Other categories print as a list, with
// the laboratories flag set for delegates alone; the text in each row is what RecordingPrinting
// writes for that call.
void TestCardViewer::printByCategory_data() {
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("call");
    QTest::newRow("Patients") << "Patients"
                              << "card DURAND Jean";
    QTest::newRow("Délégués") << "Délégués"
                              << "list labs catégorie";
    QTest::newRow("Médecins") << "Médecins"
                              << "list none catégorie";
    QTest::newRow("no category") << ""
                                 << "list none catégorie";
}

void TestCardViewer::printByCategory() {
    QFETCH(QString, category);
    QFETCH(QString, call);
    Viewer v({fullCard(category)}, category);
    if (category.isEmpty())
        v.table.applyFieldFilter(CardField::NOMADRESS, QStringLiteral("DURAND"));
    v.table.first();
    testing::runModal(*v.viewer, [&] {
        v.clickAt(v.viewer->imprimerButton());
        QVERIFY(v.viewer->isVisible()); // printing leaves the viewer open
    });
    // The whole list is compared, so a single click must give exactly one request.
    QCOMPARE(v.printing.calls, QStringList{call});
    QCOMPARE(v.table.state(), State::Browse);
}

void TestCardViewer::openedFromTheMainWindow_data() {
    // The first column names the way of opening and picks the branch in the test, so a new value
    // here needs a branch there; an unknown one would end up in the pop-up menu branch.
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("row"); // double-clicked, or made current first
    QTest::newRow("double click, Patients") << "double click" << 0 << 2;
    QTest::newRow("double click, Médecins") << "double click" << 1 << 1;
    QTest::newRow("double click, Délégués") << "double click" << 10 << 0;
    QTest::newRow("double click, Divers") << "double click" << 11 << 1;
    QTest::newRow("tool button") << "tool button" << 0 << 1;
    QTest::newRow("Fichier menu") << "Fichier" << 0 << 3;
    QTest::newRow("pop-up menu") << "pop-up" << 1 << 0;
}

void TestCardViewer::openedFromTheMainWindow() {
    QFETCH(QString, how);
    QFETCH(int, tab);
    QFETCH(int, row);
    QList<Card> cards;
    // Four categories with four cards each. The number in the surname makes all sixteen differ, so
    // the surname alone tells which card the viewer shows.
    for (const char* category : {"Patients", "Médecins", "Délégués", "Divers"})
        for (int i = 0; i < 4; ++i)
            cards << testing::card(
                QStringLiteral("%1%2").arg(QString::fromUtf8(category).toUpper()).arg(i),
                QStringLiteral("P%1").arg(i), QString::fromUtf8(category));
    Fixture f;
    f.open(cards);
    RecordingPrinting printing;
    TForm3 window(f.table, f.seams);
    // The viewer has the main window as its parent and both are local objects. Being declared
    // later it is destroyed first and leaves its parent in time; the other way round the parent
    // would delete it.
    TForm15 viewer(f.table, f.seams, printing, &window);
    AppWindows windows;
    windows.viewer = &viewer;
    window.setWindows(&windows);
    window.FormCreate();
    window.show();
    window.pageControl()->setCurrentIndex(tab);
    QTableView* grid = window.grid(tab);
    // Mouse events sent through the window handle need the window to be on screen, so the test
    // waits for that.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Read after the tab has been chosen and before anything is opened, because the row number
    // counts within the list of that tab.
    const QString wanted = f.table.valueAt(row, CardField::NOMADRESS);

    QString shown;
    bool centred = false;
    // Queued before the opening action. A modal viewer keeps control until it is closed, so the
    // look at it and its closing must run from inside its event loop; the results are kept in
    // local variables and compared once control is back.
    QTimer::singleShot(0, &viewer, [&] {
        shown = viewer.isVisible() ? viewer.form().edit(CardField::NOMADRESS)->text()
                                   : QStringLiteral("<not open>");
        // The horizontal and vertical distances are added and must stay below 8 pixels: offsets of
        // 3 and 4 pass, 4 and 4 do not. This leaves room for rounding and window frames.
        centred = (viewer.geometry().center() - window.geometry().center()).manhattanLength() < 8;
        viewer.done(0);
    });
    if (how == "double click") {
        // The cell's rectangle is in the coordinates of the grid's viewport, so it is mapped to
        // the window before the click is sent.
        const QRect cell = grid->visualRect(grid->model()->index(row, 1));
        // Through the window, as the user double-clicks: press, release, press, release.
        const QPoint at = grid->viewport()->mapTo(&window, cell.center());
        QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {}, at);
    } else {
        // The buttons and menus open the current card, so the row is made current first. The
        // double click above has to do this by itself, and that is part of what its rows test.
        f.table.moveToRow(row);
        QAction* action = nullptr;
        // The tool button is found by position and the menu entry by its text, with the leading
        // blank as part of it. In the pop-up menu the start of the text is enough, so anything may
        // follow it.
        if (how == "tool button")
            action = window.toolButton(2);
        else if (how == "Fichier")
            action = window.action(QStringLiteral(" Ouvrir la fiche"));
        else
            for (QAction* a : window.popupMenu()->actions())
                if (a->text().startsWith(QStringLiteral(" Ouvrir la fiche")))
                    action = a;
        QVERIFY(action);
        action->trigger();
    }
    QCOMPARE(shown, wanted);
    QVERIFY(centred);
    // After closing, the main window's table must still be on the card that was shown, in browse
    // state.
    QCOMPARE(f.table.fieldValue(CardField::NOMADRESS), wanted);
    QCOMPARE(f.table.state(), State::Browse);
    QVERIFY(f.errors().isEmpty());
}

VORANDEL_TEST_MAIN(TestCardViewer)

#include "test_card_viewer.moc"
