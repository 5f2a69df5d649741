#pragma once

// The one-page form of the system information window, TQuickReportSysteme: A4 portrait, 10 mm
// margins, Arial 10 points, everything on one detail band printed once. Its fourteen value labels
// carry their row's caption as design text; "Imprimer" fills them with the window's values, and
// once the report has been printed on paper they are emptied.

#include "reference/reference_report.h"
#include "reference/reference_report_layout.h"

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace vorandel::platform {
class Printer;
}

namespace vorandel::reference {

class TSystemForm;

// One thing the band prints, at its place in millimetres within the band.
struct SystemReportItem {
    enum class Kind {
        Gradient, // colour to endColour, left to right
        Block,    // a rectangle filled with colour
        Picture,  // the picture called name (the product logo, the word-mark)
        Rule,     // a grey rule
        Frame,    // a rectangle outlined in colour, not filled
        Text,     // a label
    };
    Kind kind;
    QString name;
    layout::BoxMm box;
    QString text;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    double pointSize = layout::defaultPointSize;
    bool bold = false;
    layout::Rgb colour{0, 0, 0};
    layout::Rgb endColour{255, 255, 255};
};

struct SystemReportPage {
    static constexpr double detailHeightMm = 276.8;
    static constexpr bool showProgress = false;
    static QString title() { return QString(); } // no title property
};

class TQuickReportSysteme;

// Shows the report: the connection to the report engine, replaced by a recorder in tests.
class SystemReportRunner {
public:
    virtual ~SystemReportRunner() = default;
    // The preview window; the engine calls report.QuickRepAfterPrint() each time the user has
    // printed the pages from it.
    virtual void preview(TQuickReportSysteme& report) = 0;
};

class TQuickReportSysteme {
public:
    // Attaches itself to its window for the whole run.
    TQuickReportSysteme(TSystemForm& window, SystemReportRunner& runner);
    ~TQuickReportSysteme();
    TQuickReportSysteme(const TQuickReportSysteme&) = delete;
    TQuickReportSysteme& operator=(const TQuickReportSysteme&) = delete;

    // QRLabel1, QRLabel6, QRLabel7, QRLabel19 to QRLabel29, in row order.
    QList<QRLabel> valueLabels;
    void setValues(const QStringList& values); // row for row; missing ones empty
    QStringList values() const;

    // Everything on the detail band, the value labels with their texts of the moment.
    QList<SystemReportItem> items() const;

    void Preview();
    void QuickRepAfterPrint();

private:
    TSystemForm& window_;
    SystemReportRunner& runner_;
};

// Builds the page from report.items() and shows it in the preview window, whose print sends it
// to the printer and then calls report.QuickRepAfterPrint().
// printerName: the printer picked in this report's preview, kept for the run.
void runSystemReport(TQuickReportSysteme& report, ReportDestination destination,
                     platform::Printer& printer, QString& printerName);

class EngineSystemReportRunner : public SystemReportRunner {
public:
    explicit EngineSystemReportRunner(platform::Printer& printer) : printer_(printer) {}
    void preview(TQuickReportSysteme& report) override {
        runSystemReport(report, ReportDestination::Preview, printer_, printerName_);
    }

private:
    platform::Printer& printer_;
    QString printerName_;
};

} // namespace vorandel::reference
