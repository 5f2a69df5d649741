// The system printer seam's preview, offscreen: its caption, its pages painted only when they are
// on screen, its commands through the keyboard and the accessibility bus, and an error of the
// layout or of a page's painting, which closes the preview and ends the command.

#include "dbase/error.h"
#include "platform/preview_page_view.h"
#include "platform/print_preview.h"
#include "platform/printer.h"
#include "test_main.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

using vorandel::platform::PreviewPages;
using vorandel::platform::PreviewPageView;
using vorandel::platform::PrintJob;
using vorandel::platform::PrintPreviewWindow;
using vorandel::platform::SystemPrinter;

namespace {

// Pages that note which of them were painted; one of them may fail.
struct Notebook {
    QList<int> painted;
    int failing = -1;
    qreal darkLeftHalfDpi = 0; // when set: the left half of each sheet painted black
};

class NotedPages : public PreviewPages {
public:
    NotedPages(int count, Notebook& notes) : count_(count), notes_(notes) {}
    int pageCount() const override { return count_; }
    QSizeF pageSizeMm() const override { return {210, 297}; }
    void paint(QPainter& painter, int page) override {
        if (page == notes_.failing)
            throw vorandel::Error("Table fermée");
        notes_.painted << page;
        if (const qreal dpi = notes_.darkLeftHalfDpi)
            painter.fillRect(QRectF(0, 0, 105 / 25.4 * dpi, 297 / 25.4 * dpi), Qt::black);
        painter.drawText(QPointF(1000, 1000), QStringLiteral("page %1").arg(page + 1));
    }

private:
    int count_;
    Notebook& notes_;
};

PrintJob jobOf(int pages, Notebook& notes) {
    PrintJob job;
    job.name = QString::fromUtf8(" Aperçu avant impression");
    job.render = [](QPagedPaintDevice&) {};
    job.pages = [pages, &notes](const QPaintDevice&) {
        return std::make_unique<NotedPages>(pages, notes);
    };
    return job;
}

// Runs check on the preview once it is shown, then closes it.
struct WhenShown {
    std::function<void(PrintPreviewWindow&)> check;
    QString caption;
    QTimer timer;
    explicit WhenShown(std::function<void(PrintPreviewWindow&)> c = {}) : check(std::move(c)) {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto* w = qobject_cast<PrintPreviewWindow*>(QApplication::activeModalWidget());
            if (!w)
                return;
            timer.stop();
            QVERIFY(QTest::qWaitForWindowExposed(w));
            caption = w->windowTitle();
            if (check)
                check(*w);
            w->close();
        });
        timer.start();
    }
};

// The accessible child of root (at any depth) with this name.
QAccessibleInterface* accessibleNamed(QAccessibleInterface* root, const QString& name) {
    if (!root)
        return nullptr;
    if (root->text(QAccessible::Name) == name)
        return root;
    for (int i = 0; i < root->childCount(); ++i)
        if (QAccessibleInterface* found = accessibleNamed(root->child(i), name))
            return found;
    return nullptr;
}

void press(QWidget& window, const QString& name) {
    QAccessibleInterface* button =
        accessibleNamed(QAccessible::queryAccessibleInterface(&window), name);
    QVERIFY2(button, qPrintable(name));
    QVERIFY(button->actionInterface());
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QApplication::processEvents();
}

QLineEdit* pageBoxOf(QWidget& w) {
    for (QLineEdit* e : w.findChildren<QLineEdit*>())
        if (e->accessibleName() == QLatin1String("Page"))
            return e;
    return nullptr;
}

// Paints the view now, as the screen would.
void paintNow(PrintPreviewWindow& w) {
    w.view()->viewport()->repaint();
}

} // namespace

class SystemPrinterTest : public QObject {
    Q_OBJECT
private slots:
    void previewShowsThePagesUnderTheJobName();
    void onlyThePagesOnScreenArePainted();
    void highZoomPaintsThePartOnScreen();
    void commandsThroughTheAccessibilityBus_data();
    void commandsThroughTheAccessibilityBus();
    void keyboardMovesThroughThePages();
    void zoomBoxTakesATypedFactor();
    void errorsCloseThePreview_data();
    void errorsCloseThePreview();
};

void SystemPrinterTest::previewShowsThePagesUnderTheJobName() {
    SystemPrinter printer;
    QString name;
    Notebook notes;
    PrintJob job = jobOf(3, notes);
    job.printerName = &name;
    bool printed = false;
    job.printed = [&] { printed = true; };
    WhenShown shown([](PrintPreviewWindow& w) {
        paintNow(w);
        QCOMPARE(w.view()->pageCount(), 3);
        QCOMPARE(pageBoxOf(w)->text(), QStringLiteral("1"));
    });
    printer.preview(job);
    QCOMPARE(shown.caption, job.name);
    QVERIFY(notes.painted.contains(0));
    QVERIFY(!printed); // looked at, not printed
    QVERIFY(name.isEmpty());
}

// A report of 14 000 pages: the first page is painted, then the last one when asked, and none
// of those between; the view holds the pictures of the pages on screen only.
void SystemPrinterTest::onlyThePagesOnScreenArePainted() {
    QPrinter printer(QPrinter::HighResolution);
    Notebook notes;
    const PrintJob job = jobOf(14000, notes);
    PrintPreviewWindow w(printer, job);
    w.resize(800, 900);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    paintNow(w);
    QCOMPARE(notes.painted.value(0, -1), 0);
    QVERIFY(notes.painted.size() <= 2);
    w.action(QStringLiteral("lastPage"))->trigger();
    paintNow(w);
    QCOMPARE(w.view()->currentPage(), 13999);
    QVERIFY(notes.painted.contains(13999));
    for (int page : notes.painted)
        QVERIFY2(page <= 1 || page >= 13998, qPrintable(QString::number(page)));
    QVERIFY(w.view()->heldPictures() <= 2);
    // Back to the first page: painted again, the last one's picture dropped.
    notes.painted.clear();
    w.action(QStringLiteral("firstPage"))->trigger();
    paintNow(w);
    QCOMPARE(notes.painted.value(0, -1), 0);
    QVERIFY(w.view()->heldPictures() <= 2);
}

// At the highest zoom a page is many screens large: the part on screen is painted, in its place,
// and no picture of the page is kept.
void SystemPrinterTest::highZoomPaintsThePartOnScreen() {
    QPrinter printer(QPrinter::HighResolution);
    Notebook notes;
    notes.darkLeftHalfDpi = printer.logicalDpiX();
    const PrintJob job = jobOf(3, notes);
    PrintPreviewWindow w(printer, job);
    w.resize(600, 700);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.view()->setZoom(PreviewPageView::maxZoom);
    w.view()->setCurrentPage(1);
    QWidget* viewport = w.view()->viewport();
    const QPoint middle(viewport->width() / 2, viewport->height() / 2);
    QScrollBar* across = w.view()->horizontalScrollBar();
    across->setValue(across->minimum());
    notes.painted.clear();
    QImage shot = viewport->grab().toImage();
    QCOMPARE(notes.painted.value(0, -1), 1);
    QCOMPARE(shot.pixelColor(middle), QColor(Qt::black)); // the left half of the sheet
    QCOMPARE(w.view()->heldPictures(), 0);
    across->setValue(across->maximum());
    shot = viewport->grab().toImage();
    QCOMPARE(shot.pixelColor(middle), QColor(Qt::white)); // its right half
    QCOMPARE(w.view()->heldPictures(), 0);
    QCOMPARE(w.findChild<QComboBox*>()->currentText(), QStringLiteral("800 %"));
}

void SystemPrinterTest::commandsThroughTheAccessibilityBus_data() {
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<int>("page");      // current page afterwards, 1-based
    QTest::addColumn<QString>("check"); // which fit action is checked afterwards, or "none"
    QTest::newRow("next twice") << QStringList{"Page suivante", "Page suivante"} << 3 << "fitPage";
    QTest::newRow("last, previous")
        << QStringList{"Dernière page", "Page précédente"} << 9 << "fitPage";
    QTest::newRow("first from the last")
        << QStringList{"Dernière page", "Première page"} << 1 << "fitPage";
    QTest::newRow("zoom in") << QStringList{"Zoom avant"} << 1 << "none";
    QTest::newRow("fit to width") << QStringList{"Zoom avant", "Ajuster à la largeur"} << 1
                                  << "fitWidth";
    QTest::newRow("facing pages, next")
        << QStringList{"Pages en vis-à-vis", "Page suivante"} << 2 << "fitPage";
    QTest::newRow("overview") << QStringList{"Vue d'ensemble des pages"} << 1 << "fitWidth";
}

void SystemPrinterTest::commandsThroughTheAccessibilityBus() {
    QFETCH(QStringList, buttons);
    QFETCH(int, page);
    QFETCH(QString, check);
    QPrinter printer(QPrinter::HighResolution);
    Notebook notes;
    const PrintJob job = jobOf(10, notes);
    PrintPreviewWindow w(printer, job);
    w.resize(700, 800);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const qreal zoom = w.view()->zoom();
    for (const QString& b : buttons)
        press(w, b);
    QCOMPARE(w.view()->currentPage() + 1, page);
    QCOMPARE(pageBoxOf(w)->text(), QString::number(page));
    for (const char* fit : {"fitWidth", "fitPage"})
        QCOMPARE(w.action(QLatin1String(fit))->isChecked(), check == QLatin1String(fit));
    if (buttons.contains(QStringLiteral("Zoom avant")) && check == QLatin1String("none"))
        QVERIFY(qAbs(w.view()->zoom() - zoom * 1.25) < 1e-9);
    // The page on screen has been painted.
    paintNow(w);
    QVERIFY(notes.painted.contains(w.view()->currentPage()));
}

void SystemPrinterTest::keyboardMovesThroughThePages() {
    QPrinter printer(QPrinter::HighResolution);
    Notebook notes;
    const PrintJob job = jobOf(5, notes);
    PrintPreviewWindow w(printer, job);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QApplication::setActiveWindow(&w);
    QVERIFY(w.view()->hasFocus());
    QTest::keyClick(w.view(), Qt::Key_End);
    QCOMPARE(w.view()->currentPage(), 4);
    QTest::keyClick(w.view(), Qt::Key_Home);
    QCOMPARE(w.view()->currentPage(), 0);
    QTest::keyClick(w.view(), Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(w.view()->currentPage(), 1);
    // A page number typed into the page box.
    QLineEdit* pageBox = pageBoxOf(w);
    QVERIFY(pageBox);
    pageBox->setFocus();
    pageBox->selectAll();
    QTest::keyClicks(pageBox, QStringLiteral("4"));
    QTest::keyClick(pageBox, Qt::Key_Return);
    QCOMPARE(w.view()->currentPage(), 3);
    // The scroll keys move the view, and the page box follows.
    w.view()->setFocus();
    QTest::keyClick(w.view(), Qt::Key_Home);
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(w.view(), Qt::Key_PageDown);
    QVERIFY(w.view()->currentPage() > 0);
    QCOMPARE(pageBox->text(), QString::number(w.view()->currentPage() + 1));
    QCOMPARE(w.view()->accessibleDescription(),
             QStringLiteral("Page %1 sur 5").arg(w.view()->currentPage() + 1));
    // Tab goes round every command of the tool bar; Space on "Dernière page" runs it.
    QStringList reached;
    w.view()->setFocus();
    for (int i = 0; i < 30; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const QWidget* focus = QApplication::focusWidget();
        if (focus == w.view())
            break;
        reached << (focus->accessibleName().isEmpty() ? focus->toolTip() : focus->accessibleName());
    }
    for (const char* name : {"Ajuster à la largeur", "Zoom", "Page", "Dernière page", "Une page",
                             "Vue d'ensemble des pages", "Mise en page", "Imprimer"})
        QVERIFY2(reached.contains(QString::fromUtf8(name)), qPrintable(reached.join(", ")));
    while (QApplication::focusWidget()->toolTip() != QStringLiteral("Dernière page"))
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(w.view()->currentPage(), 4);
}

void SystemPrinterTest::zoomBoxTakesATypedFactor() {
    QPrinter printer(QPrinter::HighResolution);
    Notebook notes;
    const PrintJob job = jobOf(2, notes);
    PrintPreviewWindow w(printer, job);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* zoom = w.findChild<QComboBox*>();
    QVERIFY(zoom);
    QCOMPARE(zoom->accessibleName(), QStringLiteral("Zoom"));
    zoom->lineEdit()->setFocus();
    zoom->lineEdit()->selectAll();
    QTest::keyClicks(zoom->lineEdit(), QStringLiteral("150"));
    QTest::keyClick(zoom->lineEdit(), Qt::Key_Return);
    QVERIFY(qAbs(w.view()->zoom() - 1.5) < 1e-9);
    QCOMPARE(zoom->currentText(), QStringLiteral("150 %"));
    QVERIFY(!w.action(QStringLiteral("fitPage"))->isChecked());
    // Text that is no number leaves the zoom as it was.
    zoom->lineEdit()->selectAll();
    QTest::keyClicks(zoom->lineEdit(), QStringLiteral("abc"));
    QTest::keyClick(zoom->lineEdit(), Qt::Key_Return);
    QVERIFY(qAbs(w.view()->zoom() - 1.5) < 1e-9);
    QCOMPARE(zoom->currentText(), QStringLiteral("150 %"));
}

void SystemPrinterTest::errorsCloseThePreview_data() {
    QTest::addColumn<bool>("inLayout");
    QTest::newRow("laying the pages out") << true;
    QTest::newRow("painting the first page") << false;
}

void SystemPrinterTest::errorsCloseThePreview() {
    QFETCH(bool, inLayout);
    SystemPrinter printer;
    Notebook notes;
    notes.failing = 0;
    PrintJob job = jobOf(3, notes);
    if (inLayout)
        job.pages = [](const QPaintDevice&) -> std::unique_ptr<PreviewPages> {
            throw vorandel::Error("Table fermée");
        };
    // Should the error not close it, the window closes after a while and the test fails.
    WhenShown shown([](PrintPreviewWindow& w) {
        paintNow(w);
        QTest::qWait(200);
    });
    QString error;
    try {
        printer.preview(job);
    } catch (const vorandel::Error& e) {
        error = QString::fromUtf8(e.what());
    }
    QCOMPARE(error, QString::fromUtf8("Table fermée"));
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

VORANDEL_TEST_MAIN(SystemPrinterTest)

#include "test_system_printer.moc"
