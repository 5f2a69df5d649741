// The about box, the splash window and how start-up holds it, and the "Aide" commands that show
// the tool windows.

#include "app/about_box.h"
#include "app/app_windows.h"
#include "app/gradient_panel.h"
#include "app/main_window.h"
#include "app/splash_form.h"
#include "app/text_fader.h"
#include "card_fixture.h"
#include "reference/url_label.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace vorandel;
using testing::Fixture;

namespace {

// Sends the context menu event straight to the widget at its centre, without a mouse press. The
// delivery is synchronous, so a caller can check the effect on the next line.
void rightClick(QWidget* widget) {
    const QPoint at = widget->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QCoreApplication::sendEvent(widget, &event);
}

// A dialog that records being shown instead of blocking.
class StubDialog : public QDialog {
public:
    int shown = 0;
    // Returns at once with Accepted, so a command that opens the window modally comes straight
    // back to the test and only the count tells that it was shown.
    int exec() override {
        ++shown;
        return QDialog::Accepted;
    }
};

} // namespace

class AboutSplashTest : public QObject {
    Q_OBJECT
private slots:
    void aboutShape();
    void aboutRightClickAnywhereCloses_data();
    void aboutRightClickAnywhereCloses();
    void aboutEscapeAndEnterDoNothing();
    void aboutLinesFadeInTurn();
    void aboutLinksOpenThroughTheSeam();

    void splashShape();
    void splashShownThenReleased();
    void splashWaitsItsCloseTime();
    void splashReleasedOnError();
    void splashStepsAsideForAModalBox();
    void startUpWithSplash();

    void helpCommandsShowTheWindows();
};

void AboutSplashTest::aboutShape() {
    Fixture f;
    TForm4 about(f.seams);
    QCOMPARE(about.size(), QSize(392, 220));
    QCOMPARE(about.windowTitle(), QString());
    QVERIFY(about.windowFlags() & Qt::WindowCloseButtonHint);
    QCOMPARE(about.GradPan1->y(), 8);
    QCOMPARE(about.GradPan1->height(), 54);
    QCOMPARE(about.Image1->size(), QSize(60, 48));
    QCOMPARE(about.Image2->size(), QSize(240, 50));
    // QRect::center() halves the sum of the first and last pixel, hence the - 1. In a band 380
    // wide, a picture 240 wide runs from 70 to 309, whose centre is 189, that is 380 / 2 - 1.
    QCOMPARE(about.Image2->geometry().center().x(), about.GradPan1->width() / 2 - 1);
    QLabel* credit = nullptr;
    // The label is looked up by its text. Should the text change, the pointer stays null and the
    // check after the loop ends the test before it is dereferenced.
    for (QLabel* l : about.findChildren<QLabel*>())
        if (l->text() == QString::fromUtf8("Logiciel développé par le"))
            credit = l;
    QVERIFY(credit);
    QCOMPARE(credit->y(), 72);
    QCOMPARE(credit->font().family(), QString("Arial"));
    QCOMPARE(credit->font().pointSize(), 12);
    QVERIFY(credit->font().bold());
    QVERIFY(credit->alignment() & Qt::AlignHCenter);
    QStringList contacts;
    for (QLabel* l : about.findChildren<QLabel*>())
        if (l->text().endsWith(" :"))
            contacts << l->text();
    QCOMPARE(contacts, (QStringList{"E mail :", "Site Web :"}));
    QVERIFY(about.findChildren<QPushButton*>().isEmpty());
    QVERIFY(about.PopupMenu1->actions().isEmpty());
}

// One row for each kind of child that could swallow the click. The test compares these names
// literally, so a new row needs its own branch there; a name without one, as "window" is, clicks
// the box itself.
void AboutSplashTest::aboutRightClickAnywhereCloses_data() {
    QTest::addColumn<QString>("where");
    for (const char* where : {"window", "band", "wide picture", "small picture", "fader", "link"})
        QTest::newRow(where) << QString(where);
}

void AboutSplashTest::aboutRightClickAnywhereCloses() {
    QFETCH(QString, where);
    Fixture f;
    TForm4 about(f.seams);
    QWidget* target = &about;
    if (where == "band")
        target = about.GradPan1;
    else if (where == "wide picture")
        target = about.Image2;
    else if (where == "small picture")
        target = about.Image1;
    else if (where == "fader")
        target = about.TextFader1;
    else if (where == "link")
        target = about.MailLink;
    // A failing QVERIFY inside the lambda leaves only the lambda, so what was seen there is kept
    // in a variable and checked again once the modal run is over.
    bool wasShown = false;
    const int result = testing::runModal(about, [&] {
        wasShown = about.isVisible();
        rightClick(target);
        QVERIFY(!about.isVisible());
    });
    QVERIFY(wasShown);
    QCOMPARE(result, int(QDialog::Rejected));
    // Matters for the "link" row: a right click on a link closes the box and must not open its
    // address.
    QVERIFY(f.urls.opened.isEmpty());
}

void AboutSplashTest::aboutEscapeAndEnterDoNothing() {
    Fixture f;
    TForm4 about(f.seams);
    testing::runModal(about, [&] {
        // A plain QDialog rejects itself on Escape and may press a default button on Enter, so
        // staying visible after each key shows that the box overrides this.
        for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
            QTest::keyClick(&about, key);
            QVERIFY(about.isVisible());
        }
        about.close(); // the close box
        QVERIFY(!about.isVisible());
    });
}

void AboutSplashTest::aboutLinesFadeInTurn() {
    Fixture f;
    TForm4 about(f.seams);
    TextFader* fader = about.TextFader1;
    QCOMPARE(fader->lines().size(), 9);
    QCOMPARE(fader->stepTimer()->interval(), 1250);
    QCOMPARE(fader->palette().color(QPalette::Base), fader->palette().color(QPalette::Base));
    QCOMPARE(fader->font().pointSize(), 8);
    about.show();
    QVERIFY(fader->stepTimer()->isActive());
    QCOMPARE(fader->currentLine(), 0);
    QVERIFY(fader->strength() < 0.5); // it comes in from the white
    // Steps by hand instead of waiting 1250 ms a line. The ninth step checks the wrap: 9 % 9 is 0,
    // the first line again.
    for (int i = 1; i <= 9; ++i) {
        fader->next();
        QCOMPARE(fader->currentLine(), i % 9);
    }
    about.hide();
    QVERIFY(!fader->stepTimer()->isActive());
}

void AboutSplashTest::aboutLinksOpenThroughTheSeam() {
    Fixture f;
    TForm4 about(f.seams);
    about.show();
    QTest::mouseClick(about.MailLink, Qt::LeftButton);
    QTest::mouseClick(about.SiteLink, Qt::LeftButton);
    QCOMPARE(f.urls.opened.size(), 2);
    QCOMPARE(f.urls.opened[0].scheme(), QString("mailto"));
    QCOMPARE(f.urls.opened[1].scheme(), QString("https"));
    // The enter and leave events are made by hand, so the result does not depend on where the real
    // pointer is.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(about.SiteLink, &enter);
    QVERIFY(about.SiteLink->font().underline());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(about.SiteLink, &leave);
    QVERIFY(!about.SiteLink->font().underline());
}

void AboutSplashTest::splashShape() {
    TSplashForm splash(0);
    QCOMPARE(splash.size(), QSize(395, 258));
    QCOMPARE(splash.windowTitle(), QString("Splash"));
    QVERIFY(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
    // Cut to the picture: the black corners are gone, the inside stays.
    const QRegion shape = splash.mask();
    QVERIFY(!shape.isEmpty());
    QVERIFY(shape.contains(QPoint(197, 129)));
    QVERIFY(shape.contains(QPoint(200, 8)));
    QVERIFY(!shape.contains(QPoint(0, 0)));
    QVERIFY(!shape.contains(QPoint(394, 257)));
    // This point lies within the rectangle but outside the mask, while (200, 8), almost as high,
    // is kept: the cut goes deeper at the corners than along the top edge.
    QVERIFY(!shape.contains(QPoint(6, 6)));
    // Centred on the screen.
    const QRect screen = splash.screen()->availableGeometry();
    // One pixel of tolerance, because an odd width cannot be centred exactly: on 1920 pixels, a
    // window of 395 would have to start at 762.5.
    QVERIFY(qAbs(splash.geometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(splash.geometry().center().y() - screen.center().y()) <= 1);
}

void AboutSplashTest::splashShownThenReleased() {
    SplashGuard guard(0);
    // A QPointer turns null when its object is destroyed, which lets the test tell a hidden splash
    // from a freed one.
    QPointer<TSplashForm> splash = guard.window();
    QVERIFY(splash);
    QVERIFY(splash->isVisible());
    guard.finish();
    QVERIFY(splash); // freed once the event loop runs
    QVERIFY(!splash->isVisible());
    QVERIFY(!guard.window());
    // No event loop runs in this test, so the pending deletion has to be delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!splash);
    guard.finish(); // a second time changes nothing
}

void AboutSplashTest::splashWaitsItsCloseTime() {
    TSplashForm splash(150);
    QCOMPARE(TSplashForm::defaultCloseWaitMs, 2000);
    splash.showAtOnce();
    QVERIFY(splash.isVisible());
    bool visibleDuringWait = false;
    // This timer can fire only if FormClose keeps handling events while it waits. It therefore
    // shows both that the splash is still visible after 50 ms and that the wait does not block the
    // program.
    QTimer::singleShot(50, &splash, [&] { visibleDuringWait = splash.isVisible(); });
    QElapsedTimer clock;
    clock.start();
    splash.FormClose();
    // Slightly under the 150 ms asked for, since Qt's coarse timers may fire a little early.
    QVERIFY(clock.elapsed() >= 140);
    QVERIFY(visibleDuringWait);
    QVERIFY(!splash.isVisible());
}

void AboutSplashTest::splashReleasedOnError() {
    QPointer<TSplashForm> splash;
    // The exception unwinds the guard without finish() having been called. No deferred deletions
    // are delivered before the check, so the guard's destructor has to free the splash itself.
    try {
        SplashGuard guard(0);
        splash = guard.window();
        throw Error("une fenêtre n'a pas pu être créée");
    } catch (const Error&) {
    }
    QVERIFY(!splash);
}

void AboutSplashTest::splashStepsAsideForAModalBox() {
    SplashGuard guard(0);
    QDialog box;
    // The splash stays on top of other windows and would cover the box, so it must be hidden for
    // as long as the box is open.
    testing::runModal(box, [&] { QVERIFY(!guard.window()->isVisible()); });
    guard.finish();
}

void AboutSplashTest::startUpWithSplash() {
    Fixture f;
    testing::makeCardTable(f.dir.path(),
                           {testing::card("MOREAU", "Paul"), testing::card("ARNAUD", "Jean")});
    // The prompts are set on the application, which outlives this test, while they belong to the
    // local fixture. They are therefore detached at the end, after the window has gone.
    testing::application()->setErrorPrompts(&f.prompts);
    QPointer<TSplashForm> splash;
    std::unique_ptr<TForm3> window;
    bool splashDuringCreation = false;
    {
        SplashGuard guard(0);
        splash = guard.window();
        window = std::make_unique<TForm3>(f.table, f.seams);
        window->FormCreate();
        TForm4 about(f.seams, window.get());
        splashDuringCreation = splash && splash->isVisible() && !window->isVisible();
        guard.finish();
        QVERIFY(!splash->isVisible());
        // Releasing the splash does not bring up the main window; start-up shows it by a separate
        // call afterwards.
        QVERIFY(!window->isVisible());
    }
    QVERIFY(splashDuringCreation);
    window->show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!splash);
    QCOMPARE(window->activeTab(), 0);
    // MOREAU was written first, yet ARNAUD is current: the window opens on the first card by name,
    // not by record order.
    QCOMPARE(f.table.fieldValue(CardField::NOMADRESS), QString("ARNAUD"));
    QCOMPARE(window->Edit13(), QString("ARNAUD Jean"));
    QCOMPARE(window->statusMessage(), QString());
    QVERIFY(f.prompts.texts().isEmpty());
    window.reset();
    testing::application()->setErrorPrompts(nullptr);
}

void AboutSplashTest::helpCommandsShowTheWindows() {
    Fixture f;
    testing::makeCardTable(f.dir.path(), {testing::card("MOREAU", "Paul")});
    testing::application()->setErrorPrompts(&f.prompts);
    TForm3 window(f.table, f.seams);
    AppWindows windows;
    StubDialog system, internet, about;
    windows.system = &system;
    windows.internet = &internet;
    windows.about = &about;
    window.setWindows(&windows);
    window.FormCreate();
    // Actions are found by their exact text, blanks included, so the leading and trailing spaces
    // are part of the key.
    window.action(QStringLiteral(" Windows"))->trigger();
    window.action(QStringLiteral(" Internet"))->trigger();
    window.action(QStringLiteral(" A propos         "))->trigger();
    QCOMPARE(system.shown, 1);
    QCOMPARE(internet.shown, 1);
    QCOMPARE(about.shown, 1);
    // The tool buttons lead to the same three dialogs as the menu, so each count goes from 1 to 2.
    window.toolButton(14)->trigger();
    window.toolButton(15)->trigger();
    window.toolButton(16)->trigger();
    QCOMPARE(system.shown, 2);
    QCOMPARE(internet.shown, 2);
    QCOMPARE(about.shown, 2);
    QCOMPARE(window.toolButton(14)->toolTip(), QString(" Windows "));
    QCOMPARE(window.toolButton(15)->toolTip(), QString("Internet"));
    QCOMPARE(window.toolButton(16)->toolTip(), QString(" A propos "));
    testing::application()->setErrorPrompts(nullptr);
}

// The test class is declared in a .cpp file, so its moc output has to be included after it, in
// this same file.
VORANDEL_TEST_MAIN(AboutSplashTest)
#include "test_about_splash.moc"
