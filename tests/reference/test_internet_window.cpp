// The web links window: its links and thumbnails, the link look, the clicks and "Copier".

#include "card_fixture.h"

#include "reference/internet_links.h"
#include "reference/internet_window.h"
#include "reference/reference_picture.h"
#include "reference/url_label.h"

#include <QEnterEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace vorandel::reference;
using testing::Fixture;

namespace {

// What a link looks like at one moment, so that two moments can be compared in one step. The
// defaulted comparison covers all the fields, so a field added here is compared without further
// code.
struct Look {
    QString text;
    QFont font;
    QColor colour;
    bool filled;
    Qt::CursorShape cursor;
    bool operator==(const Look&) const = default;
};

// The values are given in the order of Look's fields.
Look lookOf(const UrlLabel* link) {
    return {link->text(), link->font(), link->palette().color(QPalette::WindowText),
            link->autoFillBackground(), link->cursor().shape()};
}

// The event is sent straight to the label, so the test does not depend on where the real pointer
// is. sendEvent delivers it before returning and does not take ownership, which is why an event on
// the stack will do.
void hover(UrlLabel* link) {
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(link, &enter);
}

void leave(UrlLabel* link) {
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(link, &event);
}

} // namespace

class InternetWindowTest : public QObject {
    Q_OBJECT
private slots:
    void shape();
    void thumbnailsScrollToTheLast();
    void hoverAndLeaveRestoreTheLabel();
    void clickOpensTheTrimmedAddress();
    void clickOfEveryLinkOpensItsPage();
    void copyPutsTheFourteenAddresses();
    void copyAnsweredNoLeavesClipboard();
    void fermerDoesNothing();
};

void InternetWindowTest::shape() {
    Fixture f;
    TInternetForm window(f.seams);
    QCOMPARE(window.windowTitle(), QString(" Internet"));
    QCOMPARE(window.size(), QSize(575, 399));
    QCOMPARE(window.Panel1->geometry(), QRect(96, 8, 321, 383));
    QCOMPARE(window.Image1->geometry(), QRect(16, 16, 48, 48));
    QCOMPARE(window.Button1->text(), QString("Copier"));
    QCOMPARE(window.Button1->geometry(), QRect(8, 138, 81, 25));
    QCOMPARE(window.Button2->text(), QString("Fermer"));
    QCOMPARE(window.Button2->geometry(), QRect(8, 166, 81, 25));
    QCOMPARE(window.ScrollBox1->geometry(), QRect(424, 8, 145, 383));
    QCOMPARE(window.ScrollBox1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    QCOMPARE(window.links.size(), 14);
    for (int i = 0; i < 14; ++i) {
        UrlLabel* link = window.links[i];
        // The links sit in a widget between them and Panel1, so the x and y checked next are
        // relative to that inner widget, not to the panel.
        QCOMPARE(link->parentWidget()->parentWidget(), window.Panel1);
        QCOMPARE(link->x(), 24);
        // Links are 24 pixels apart and 18 high, which leaves 6 between them; the last one, i =
        // 13, is at 336.
        QCOMPARE(link->y(), 24 + 24 * i);
        QCOMPARE(link->height(), 18);
        QCOMPARE(link->text(), QString::fromUtf8(internetLinks[i].caption));
        QCOMPARE(link->font().family(), QString("Arial"));
        QCOMPARE(link->font().pointSize(), 10);
        QVERIFY(!link->font().underline());
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(QUrl(link->Url).isValid());
        QVERIFY(link->Url.startsWith("https://"));
    }
    // Written out because the steps are uneven: 94 pixels for the first four, then 95, and 94
    // again before the last. With pictures 90 high, the gaps are 4 or 5 pixels.
    const QList<int> tops{2, 96, 190, 284, 378, 473, 568, 663, 758, 853, 948, 1043, 1138, 1232};
    QCOMPARE(window.thumbnails.size(), 14);
    for (int i = 0; i < 14; ++i) {
        QCOMPARE(window.thumbnails[i]->geometry(), QRect(2, tops[i], 120, 90));
        // A picture that failed to load would leave an empty pixmap of size 0 by 0, so this also
        // checks the loading.
        QCOMPARE(window.thumbnails[i]->pixmap().size(), QSize(120, 90));
    }
}

void InternetWindowTest::thumbnailsScrollToTheLast() {
    Fixture f;
    TInternetForm window(f.seams);
    // Shown first, so that the box is laid out and its scroll bar has a range to read.
    window.show();
    QScrollBar* bar = window.ScrollBox1->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());
    QLabel* last = window.thumbnails.last();
    // Gives the picture's corner as seen through the viewport after scrolling. Unscrolled it lies
    // at 1232 in a box 383 high, so only a full scroll can bring all 90 pixels of it into view.
    const QPoint inView = last->mapTo(window.ScrollBox1->viewport(), QPoint(0, 0));
    QVERIFY(inView.y() >= 0);
    QVERIFY(inView.y() + 90 <= window.ScrollBox1->viewport()->height());
    // The link list itself has no scroll bar.
    QVERIFY(window.Panel1->findChildren<QScrollBar*>().isEmpty());
}

void InternetWindowTest::hoverAndLeaveRestoreTheLabel() {
    Fixture f;
    TInternetForm window(f.seams);
    window.show();
    UrlLabel* link = window.links[2];
    const Look before = lookOf(link);
    // The starting look is checked on its own, since the comparison at the end would also pass if
    // the label looked hovered from the beginning.
    QCOMPARE(before.colour, QColor(Qt::black));
    QVERIFY(!before.filled);

    hover(link);
    QVERIFY(link->hovered());
    QCOMPARE(link->text(), link->HoverCaption);
    QVERIFY(link->font().underline());
    // Hovering may add the underline but must keep the family and the size.
    QCOMPARE(link->font().family(), QString("Arial"));
    QCOMPARE(link->font().pointSize(), 10);
    QCOMPARE(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
    QVERIFY(link->autoFillBackground());
    QCOMPARE(link->palette().color(QPalette::Window), window.palette().color(QPalette::Window));

    leave(link);
    QVERIFY(!link->hovered());
    // Covers text, font, colour, fill and cursor at once.
    QVERIFY(lookOf(link) == before);
    QVERIFY(f.urls.opened.isEmpty());
}

void InternetWindowTest::clickOpensTheTrimmedAddress() {
    Fixture f;
    TInternetForm window(f.seams);
    window.show();
    UrlLabel* link = window.links[0];
    // The address is changed after the window was built, so the click has to read Url at that
    // moment as well as trim it.
    link->Url = "   https://www.ameli.fr/assure  ";
    QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(f.urls.opened, QList<QUrl>{QUrl("https://www.ameli.fr/assure")});
    // A right click opens nothing.
    QTest::mouseClick(link, Qt::RightButton);
    // Still one address, the one from the left click.
    QCOMPARE(f.urls.opened.size(), 1);
    // A failure of the browser is not reported.
    f.urls.result = false;
    // The opener now answers false but still records the request, so the count goes to 2 while no
    // prompt appears.
    QTest::mouseClick(window.links[1], Qt::LeftButton);
    QCOMPARE(f.urls.opened.size(), 2);
    QVERIFY(f.prompts.texts().isEmpty());
}

void InternetWindowTest::clickOfEveryLinkOpensItsPage() {
    Fixture f;
    TInternetForm window(f.seams);
    window.show();
    QList<QUrl> expected;
    for (int i = 0; i < 14; ++i) {
        QTest::mouseClick(window.links[i], Qt::LeftButton);
        expected << QUrl(QString::fromUtf8(internetLinks[i].url));
    }
    // The whole list is compared in order, so a link that opened twice or opened its neighbour's
    // page would fail.
    QCOMPARE(f.urls.opened, expected);
    // The first link opens a page of its site, not the address it shows.
    QVERIFY(expected.first() != QUrl(QString::fromUtf8(internetLinks[0].caption)));
    // The caption is only the beginning of the address: the link shows the site and opens a page
    // within it.
    QVERIFY(expected.first().toString().startsWith(QString::fromUtf8(internetLinks[0].caption)));
}

void InternetWindowTest::copyPutsTheFourteenAddresses() {
    Fixture f;
    TInternetForm window(f.seams);
    f.clipboard.setText("avant");
    f.prompts.answer(true);
    QTest::mouseClick(window.Button1, Qt::LeftButton);
    QCOMPARE(f.prompts.texts(),
             QStringList{QStringLiteral("Copier le texte vers le presse papiers ?         ")});
    const QString text = f.clipboard.text();
    QVERIFY(!text.endsWith("\r\n"));
    // Fourteen lines joined by thirteen separators, with none after the last.
    QCOMPARE(text.count("\r\n"), 13);
    // remove() changes the string it is called on, so it works on a copy. Any line feed left over
    // would be one without its carriage return.
    QVERIFY(!QString(text).remove("\r\n").contains('\n'));
    const QStringList lines = f.clipboard.text().split("\r\n");
    QCOMPARE(lines.size(), 14);
    // The first line is the full address, not the shorter caption on the label. The loop below
    // therefore starts at 1, where the copied text and the label agree.
    QCOMPARE(lines.first(), QString::fromUtf8(internetLinks[0].url));
    QCOMPARE(lines.last(), QString("https://www.ars.sante.fr"));
    for (int i = 1; i < 14; ++i)
        QCOMPARE(lines[i], window.links[i]->text());
    QCOMPARE(f.prompts.shown().size(), 1); // no message follows
}

void InternetWindowTest::copyAnsweredNoLeavesClipboard() {
    Fixture f;
    TInternetForm window(f.seams);
    f.clipboard.setText("avant");
    f.prompts.answer(false);
    // Calls the handler directly; the path from the mouse to the button is covered by the test
    // above.
    window.Button1Click();
    QCOMPARE(f.clipboard.text(), QString("avant"));
}

void InternetWindowTest::fermerDoesNothing() {
    Fixture f;
    TInternetForm window(f.seams);
    window.show();
    QTest::mouseClick(window.Button2, Qt::LeftButton);
    QVERIFY(window.isVisible());
    QVERIFY(f.prompts.texts().isEmpty());
    // Image1 is what closes the window. This second click also shows that isVisible() can turn
    // false, so the check after Button2 means something.
    QTest::mouseClick(window.Image1, Qt::LeftButton);
    QVERIFY(!window.isVisible());
}

VORANDEL_TEST_MAIN(InternetWindowTest)
#include "test_internet_window.moc"
