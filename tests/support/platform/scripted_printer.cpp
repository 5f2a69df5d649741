/*
 * Renders each job to its own PDF and records it, so a test can read back what was printed, where
 * and in which order. A preview can also stand for the user pressing print in its dialog, which
 * adds a second, Print job.
 */
#include "platform/scripted_printer.h"

#include <QDir>
#include <QPdfWriter>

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

QString ScriptedPrinter::printerOf(const PrintJob& job) const {
    return job.printerName && !job.printerName->isEmpty() ? *job.printerName : default_;
}

QString ScriptedPrinter::render(const PrintJob& job) {
    // files_ is not reset by clear(), so a later job gets a new number and leaves earlier PDFs
    // alone.
    const QString path = QDir(folder_).filePath(QStringLiteral("job-%1.pdf").arg(++files_));
    QPdfWriter writer(path);
    writer.setTitle(job.name);
    writer.setPageLayout(job.page);
    job.render(writer);
    return path;
}

void ScriptedPrinter::print(const PrintJob& job) {
    if (!installed_)
        return;
    const QString printer = printerOf(job);
    jobs_.append({Kind::Print, job.name, printer, render(job)});
    if (job.printed)
        job.printed();
}

void ScriptedPrinter::preview(const PrintJob& job) {
    jobs_.append({Kind::Preview, job.name, printerOf(job), render(job)});
    // Taken and emptied in one step: the scripted choice serves one preview only.
    const QString printer = std::exchange(previewPrintsOn_, QString());
    if (printer.isEmpty())
        return;
    // The chosen printer is written back to the job's owner before the pages are rendered again.
    if (job.printerName)
        *job.printerName = printer;
    jobs_.append({Kind::Print, job.name, printer, render(job)});
    if (job.printed)
        job.printed();
}

} // namespace vorandel::platform
