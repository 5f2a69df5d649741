#pragma once

// Printing: straight to a printer with no dialog, the print preview, the printer set-up dialog.
// Reports talk to this seam, never to QPrinter's dialogs, so that tests can print to files.

#include <QPageLayout>
#include <QPageSize>
#include <QString>

#include <QSizeF>

#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;
class QWidget;

namespace vorandel::platform {

// A report's pages as the preview shows them: laid out once, each painted when it comes on
// screen, so that neither the time to the first page nor the memory grows with the page count.
class PreviewPages {
public:
    virtual ~PreviewPages() = default;
    virtual int pageCount() const = 0;
    virtual QSizeF pageSizeMm() const = 0;
    // Paints page (0-based); the painter's coordinates are the pixels, from the sheet's top left
    // corner, of the device the pages were laid out for. May throw vorandel::Error.
    virtual void paint(QPainter& painter, int page) = 0;
};

struct PrintJob {
    // The print-job name; also the preview's caption when not empty.
    QString name;
    // The job's printer: empty for the system's default printer. A printer picked in the
    // preview's print dialog is written back here, so that it stays the job owner's choice.
    QString* printerName = nullptr;
    QPageLayout page{QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                     QPageLayout::Millimeter};
    // Paints every page onto the device; may throw vorandel::Error, which ends the command.
    std::function<void(QPagedPaintDevice&)> render;
    // The preview's pages, laid out for a device with this resolution and these fonts (the
    // printer); may throw as render does. Every job shown in the preview gives them.
    std::function<std::unique_ptr<PreviewPages>(const QPaintDevice&)> pages;
    // Run once the pages went to a printer (straight, or from the preview). May be empty.
    std::function<void()> printed;
};

class Printer {
public:
    virtual ~Printer() = default;
    // Sends the pages to the printer at once, one copy, no dialog. With no printer installed it
    // prints nothing and shows nothing. Returns when the pages are handed to the spooler.
    virtual void print(const PrintJob& job) = 0;
    // Shows the job's pages in the preview window; returns when the user has closed it. Its
    // print renders the job once more onto the printer picked in its print dialog.
    virtual void preview(const PrintJob& job) = 0;
    // The system's printer set-up dialog; its result is not passed on.
    virtual void setup() = 0;
};

// The system's printers through Qt (CUPS on Linux).
class SystemPrinter : public Printer {
public:
    explicit SystemPrinter(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }
    void print(const PrintJob& job) override;
    void preview(const PrintJob& job) override;
    void setup() override;

private:
    QWidget* parent_;
};

} // namespace vorandel::platform
