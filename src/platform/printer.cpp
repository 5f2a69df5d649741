/*
 * Runs a PrintJob on a system printer, either directly or through Qt's preview, with the job's
 * render callback painting the pages. The printer is chosen first, then prepare() sets the name,
 * copies and page layout, and only then does painting start. The printed callback runs only after
 * rendering ended without an exception and, for a preview, only if pages went beyond the screen.
 */
#include "platform/printer.h"

#include <QMetaObject>
#include <QPaintEngine>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <exception>

namespace vorandel::platform {

namespace {

// The job's own printer, or the default one when it has none or it is gone; null when no
// printer is installed.
QPrinterInfo printerFor(const PrintJob& job) {
    if (job.printerName && !job.printerName->isEmpty()) {
        const QPrinterInfo named = QPrinterInfo::printerInfo(*job.printerName);
        if (!named.isNull())
            return named;
    }
    return QPrinterInfo::defaultPrinter();
}

void prepare(QPrinter& printer, const PrintJob& job) {
    printer.setDocName(job.name);
    printer.setCopyCount(1);
    printer.setPageLayout(job.page);
}

} // namespace

void SystemPrinter::print(const PrintJob& job) {
    const QPrinterInfo info = printerFor(job);
    if (info.isNull())
        return;
    QPrinter printer(info, QPrinter::HighResolution);
    prepare(printer, job);
    job.render(printer);
    if (job.printed)
        job.printed();
}

void SystemPrinter::preview(const PrintJob& job) {
    const QPrinterInfo info = printerFor(job);
    QPrinter printer(QPrinter::HighResolution);
    // With no printer installed the preview still opens, whereas print() returns early.
    if (!info.isNull())
        printer.setPrinterName(info.printerName());
    prepare(printer, job);

    QPrintPreviewDialog dialog(&printer, parent_);
    if (!job.name.isEmpty())
        dialog.setWindowTitle(job.name);
    bool printedOnPaper = false;
    std::exception_ptr failure;
    // No exception may cross Qt's signal: the first one closes the preview and is rethrown.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* p) {
        // The dialog may ask for another repaint before the queued reject() closes it.
        if (failure)
            return;
        // The preview records its pages with an engine of type Picture; another type means real
        // output.
        const bool onPaper = p->paintEngine() && p->paintEngine()->type() != QPaintEngine::Picture;
        try {
            job.render(*p);
            if (onPaper)
                printedOnPaper = true;
        } catch (...) {
            failure = std::current_exception();
            QMetaObject::invokeMethod(&dialog, &QDialog::reject, Qt::QueuedConnection);
        }
    });
    dialog.exec();
    if (failure)
        std::rethrow_exception(failure);
    if (printedOnPaper) {
        // The dialog works on this same printer object, so it now holds the user's choice. Output
        // to a PDF file leaves the job's printer name as it was.
        if (job.printerName && printer.outputFormat() == QPrinter::NativeFormat)
            *job.printerName = printer.printerName();
        if (job.printed)
            job.printed();
    }
}

void SystemPrinter::setup() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, parent_);
    dialog.exec();
}

} // namespace vorandel::platform
