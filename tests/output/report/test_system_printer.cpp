// The system printer seam's preview, offscreen: its caption, the pages it asks for, and an error
// of the rendering, which closes the preview and ends the command.

#include "dbase/error.h"
#include "platform/printer.h"
#include "test_main.h"

#include <QApplication>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QWidget>

using vorandel::platform::PrintJob;
using vorandel::platform::SystemPrinter;

namespace {

// Closes the preview once it is shown, noting its caption.
struct Closer {
    QString caption;
    QTimer timer;
    Closer() {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                caption = w->windowTitle();
                w->close();
            }
        });
        timer.start();
    }
};

} // namespace

class SystemPrinterTest : public QObject {
    Q_OBJECT
private slots:
    void previewShowsThePagesUnderTheJobName();
    void renderingErrorClosesThePreview();
};

void SystemPrinterTest::previewShowsThePagesUnderTheJobName() {
    SystemPrinter printer;
    QString name;
    PrintJob job;
    job.name = QString::fromUtf8(" Aperçu avant impression");
    job.printerName = &name;
    int passes = 0;
    bool printed = false;
    job.render = [&](QPagedPaintDevice& device) {
        ++passes;
        QPainter p(&device);
        p.drawText(QPointF(100, 100), QStringLiteral("page"));
    };
    job.printed = [&] { printed = true; };
    Closer closer;
    printer.preview(job);
    QCOMPARE(closer.caption, job.name);
    QVERIFY(passes >= 1);
    QVERIFY(!printed); // looked at, not printed
    QVERIFY(name.isEmpty());
}

void SystemPrinterTest::renderingErrorClosesThePreview() {
    SystemPrinter printer;
    PrintJob job;
    job.name = QStringLiteral("essai");
    job.render = [](QPagedPaintDevice&) { throw vorandel::Error("Table fermée"); };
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
