/*
 * Stands in for a printer by turning each print or preview job into a numbered PDF in one folder
 * and recording it in a job list. Printing draws through the job's own render callback, while a
 * preview paints the job's preview pages one by one. A preview can also go on to print, if a
 * printer was set for it beforehand, and then leaves two records and two files.
 */
#include "platform/scripted_printer.h"

#include <QDir>
#include <QPainter>
#include <QPdfWriter>

#include <stdexcept>

#include <utility>

namespace vorandel::platform {

ScriptedPrinter::ScriptedPrinter(QString folder, QString defaultPrinter)
    : folder_(std::move(folder)), default_(std::move(defaultPrinter)) {}

QList<ScriptedPrinter::Job> ScriptedPrinter::jobs(Kind kind) const {
    QList<Job> out;
    for (const Job& j : jobs_)
        if (j.kind == kind)
            out.append(j);
    return out;
}

// A null or empty printer name falls back to the default printer.
QString ScriptedPrinter::printerOf(const PrintJob& job) const {
    return job.printerName && !job.printerName->isEmpty() ? *job.printerName : default_;
}

QString ScriptedPrinter::render(const PrintJob& job) {
    const QString path = QDir(folder_).filePath(QStringLiteral("job-%1.pdf").arg(++files_));
    QPdfWriter writer(path);
    writer.setTitle(job.name);
    writer.setPageLayout(job.page);
    job.render(writer);
    return path;
}

void ScriptedPrinter::print(const PrintJob& job) {
    // With no printer installed, nothing is drawn or recorded and the printed callback stays
    // uncalled; preview() makes no such check.
    if (!installed_)
        return;
    const QString printer = printerOf(job);
    jobs_.append({Kind::Print, job.name, printer, render(job)});
    if (job.printed)
        job.printed();
}

QString ScriptedPrinter::renderPreview(const PrintJob& job) {
    if (!job.pages)
        throw std::logic_error("a preview job without its preview pages");
    const QString path = QDir(folder_).filePath(QStringLiteral("job-%1.pdf").arg(++files_));
    QPdfWriter writer(path);
    writer.setTitle(job.name);
    writer.setPageLayout(job.page);
    const std::unique_ptr<PreviewPages> pages = job.pages(writer);
    QPainter painter(&writer);
    // The preview's pages are painted from the sheet's corner; the writer's origin is the
    // printable area.
    const QPoint corner = writer.pageLayout().paintRectPixels(writer.resolution()).topLeft();
    for (int page = 0; page < pages->pageCount(); ++page) {
        // The writer already starts on a page, so three pages need two calls.
        if (page > 0)
            writer.newPage();
        painter.save();
        painter.translate(-corner);
        pages->paint(painter, page);
        painter.restore();
    }
    return path;
}

void ScriptedPrinter::preview(const PrintJob& job) {
    jobs_.append({Kind::Preview, job.name, printerOf(job), renderPreview(job)});
    // Taking the name also clears it, so only one preview prints.
    const QString printer = std::exchange(previewPrintsOn_, QString());
    if (printer.isEmpty())
        return;
    // Writing the choice back lets a later job sharing this name start on that printer.
    if (job.printerName)
        *job.printerName = printer;
    jobs_.append({Kind::Print, job.name, printer, render(job)});
    if (job.printed)
        job.printed();
}

} // namespace vorandel::platform
