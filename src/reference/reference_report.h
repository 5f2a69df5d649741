#pragma once

// The report templates of the reference windows. One design (page header, title, column header,
// detail, page footer; see reference_report_layout.h) differs per report only in its title, its
// columns and its detail band. A report with built-in rows gets them from its window: before every
// detail band the report engine asks QuickRepNeedData, which hands the window's next grid row to
// the detail labels, or says that there is no more data.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QObject;

namespace vorandel::reference {

struct ReportColumn {
    QString title; // fixed text of the template, not read from the grid
    double leftMm;
    double widthMm;
    QString label; // name of the column's detail label
};

struct ReferenceReportDesign {
    QString className;   // TQuickReportPays
    QString reportTitle; // the title band's text
    QList<ReportColumn> columns;
    double detailHeightMm = 6.9;
    double detailTopMm = 0.5;      // detail labels from the top of their band
    double detailPointSize = 10.0; // Arial
};

enum class ReportDestination {
    Printer, // straight to the current printer, no dialog
    Preview, // the preview window, whose own print produces the report again
};

// A detail label: the caption the engine prints in its column.
struct QRLabel {
    QString Name;
    QString Caption;
};

// Where a report's rows come from: its window's NextReportRow.
class ReportRowFeed {
public:
    virtual ~ReportRowFeed() = default;
    virtual bool NextReportRow() = 0;
};

class ReferenceReport;

// Produces a report: the connection to the report engine, replaced by a recorder in tests.
class ReportRunner {
public:
    virtual ~ReportRunner() = default;
    virtual bool hasPrinter() const = 0;
    virtual void print(ReferenceReport& report) = 0;
    virtual void preview(ReferenceReport& report) = 0;
};

class ReferenceReport {
public:
    ReferenceReport(ReferenceReportDesign design, ReportRunner& runner);
    virtual ~ReferenceReport() = default;
    ReferenceReport(const ReferenceReport&) = delete;
    ReferenceReport& operator=(const ReferenceReport&) = delete;

    const ReferenceReportDesign& design() const { return design_; }
    // The report's title property: the preview window's caption and the print job's name.
    static QString ReportTitle() { return QString::fromUtf8(" Aperçu avant impression"); }

    // The detail labels, one per column in column order.
    QList<QRLabel> detailLabels;
    QRLabel* label(const QString& name);
    QStringList detailCaptions() const;

    void setFeed(ReportRowFeed* feed) { feed_ = feed; }
    ReportRowFeed* feed() const { return feed_; }

    // Called by the engine before every detail band; MoreData false ends the detail part.
    void QuickRepNeedData(QObject* Sender, bool& MoreData);
    // The same as a row source: the next detail band's captions, or nothing when the rows are
    // done (the window then stands at its first row again).
    std::optional<QStringList> nextRow();

    // Direct print on the current printer; nothing when no printer is installed.
    void Print();
    // The preview window; returns when it is closed.
    void Preview();

private:
    ReferenceReportDesign design_;
    ReportRunner& runner_;
    ReportRowFeed* feed_ = nullptr;
};

} // namespace vorandel::reference
