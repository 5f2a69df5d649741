#pragma once

// A printer for tests: every job is rendered into a PDF file of its own in a folder, and
// recorded; a preview's file holds the preview's own pages, each painted as the preview paints
// it. Installed or not, with a default printer name, and a preview whose print dialog can
// be scripted to print on a given printer.

#include "platform/printer.h"

#include <QList>
#include <QString>

namespace vorandel::platform {

class ScriptedPrinter : public Printer {
public:
    enum class Kind { Print, Preview, Setup };
    struct Job {
        Kind kind;
        QString name;    // print-job name / preview caption
        QString printer; // the printer it went to (Print) or was opened on (Preview)
        QString pdf;     // the pages rendered (empty for Setup)
    };

    explicit ScriptedPrinter(QString folder, QString defaultPrinter = QStringLiteral("Défaut"));

    // No printer installed: print() does nothing; the preview still shows.
    void setInstalled(bool installed) { installed_ = installed; }
    // The next preview prints from its print dialog on printer, as the user would.
    void printFromNextPreview(const QString& printer) { previewPrintsOn_ = printer; }

    void print(const PrintJob& job) override;
    void preview(const PrintJob& job) override;
    void setup() override { jobs_.append({Kind::Setup, {}, {}, {}}); }

    const QList<Job>& jobs() const { return jobs_; }
    QList<Job> jobs(Kind kind) const;
    void clear() { jobs_.clear(); }

private:
    QString render(const PrintJob& job);
    QString renderPreview(const PrintJob& job);
    QString printerOf(const PrintJob& job) const;

    QString folder_;
    QString default_;
    bool installed_ = true;
    QString previewPrintsOn_;
    QList<Job> jobs_;
    int files_ = 0;
};

} // namespace vorandel::platform
