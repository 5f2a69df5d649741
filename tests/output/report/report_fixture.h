#pragma once

// What the card-report tests share: a card folder, a scripted printer printing into it, the
// reports, and reading a job's pages back.

#include "card_fixture.h"
#include "output/reports/card_reports.h"
#include "pdf_text.h"
#include "platform/scripted_printer.h"

#include <QProcess>

namespace testing {

inline constexpr double tolerance = 0.3; // mm

inline bool near(double a, double b) {
    return qAbs(a - b) < tolerance;
}

// Patients named NOM01 .. NOMnn (first name, street, code and city from the number).
inline QList<Card> patients(int count, const QString& category = QStringLiteral("Patients")) {
    QList<Card> cards;
    for (int i = 1; i <= count; ++i) {
        const QString n = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        cards << Card{{CardField::NOMADRESS, QStringLiteral("NOM") + n},
                      {CardField::PRENADRESS, QStringLiteral("Prenom") + n},
                      {CardField::RUEADRESS, QStringLiteral("rue") + n},
                      {CardField::CODEADRESS, QStringLiteral("860") + n},
                      {CardField::VILLADRESS, QStringLiteral("VILLE") + n},
                      {CardField::TYPEADRESS, category}};
    }
    return cards;
}

struct ReportFixture {
    // VORANDEL_REPORT_PDF_DIR keeps the PDFs of a run there, to look at them.
    ReportFixture()
        : printer(qEnvironmentVariable("VORANDEL_REPORT_PDF_DIR", f.dir.path())),
          reports(f.table, f.prompts, printer) {}

    void open(const QList<Card>& cards, const QString& category = QStringLiteral("Patients")) {
        f.open(cards);
        f.table.applyFieldFilter(CardField::TYPEADRESS, category);
        f.table.first();
    }
    QString current() const { return f.table.fieldValue(CardField::NOMADRESS); }

    PdfDocument onlyJob(vorandel::platform::ScriptedPrinter::Kind kind) const {
        const auto jobs = printer.jobs();
        if (jobs.size() != 1 || jobs[0].kind != kind)
            return PdfDocument{
                {}, QStringLiteral("expected one job of the kind asked, got %1").arg(jobs.size())};
        return readPdf(jobs[0].pdf);
    }

    Fixture f;
    vorandel::platform::ScriptedPrinter printer;
    vorandel::output::CardReports reports;
};

// The pictures each page of a PDF draws, by their pixel sizes ("1346x253"), from pdfimages.
inline QList<QStringList> imagesPerPage(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    p.waitForFinished(60000);
    QList<QStringList> pages;
    const QStringList lines = QString::fromLocal8Bit(p.readAllStandardOutput()).split('\n');
    for (const QString& line : lines.mid(2)) {
        const QStringList cols = line.simplified().split(' ');
        if (cols.size() < 5 || cols[2] != QLatin1String("image")) // not their masks
            continue;
        const int page = cols[0].toInt();
        while (pages.size() < page)
            pages.append(QStringList());
        pages[page - 1] << cols[3] + QLatin1Char('x') + cols[4];
    }
    return pages;
}

} // namespace testing
