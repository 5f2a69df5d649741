#pragma once

// A reference window showing one of the built-in tables in a string grid: "Copier" puts the table
// text on the clipboard, "Enregistrer" writes it to the data folder's <title>.rtf (plain text in
// spite of the extension), "Imprimer" produces the window's report from the grid, row by row.
// The grid is filled once, when the window is created, and never changes.

#include "reference/builtin_tables.h"
#include "reference/reference_report.h"
#include "reference/reference_window.h"

#include <QList>

namespace vorandel::platform {
struct Seams;
}

namespace vorandel::reference {

class StringGrid;

struct BuiltInWindowSetting {
    const char* caption; // with its blanks; the title is the caption without them
    ReferenceWindow::Size size;
    QList<int> columnWidths;
    BuiltInTable (*table)();
    ReportDestination destination;
    bool smallFont = false; // both scroll bars, 7 points
};

class BuiltInTableWindow : public ReferenceWindow, public ReportRowFeed {
    Q_OBJECT
public:
    StringGrid* StringGrid1;
    // The grid row the report prints next; 1 whenever no report is running.
    int ReportRow = 1;

    // The caption without its blanks: "Zones téléphoniques".
    QString title() const;
    // The data folder's title + ".rtf".
    QString saveFile() const;
    ReportDestination destination() const { return setting_.destination; }

    // The window's report; its detail labels get the rows.
    void setReport(ReferenceReport* report);
    ReferenceReport* report() const { return report_; }

    // Hands grid row ReportRow to the report's detail labels and moves on; past the last row it
    // touches no label, stands at row 1 again and answers false.
    bool NextReportRow() override;

    static QString copyQuestion();
    static QString saveQuestion();
    static QString printQuestion();

public slots:
    void FormCreate();
    void Button1Click(); // Copier
    void Button2Click(); // Enregistrer
    void Button3Click(); // Imprimer

protected:
    BuiltInTableWindow(const BuiltInWindowSetting& setting, platform::Seams& seams,
                       QWidget* parent);

private:
    const BuiltInWindowSetting& setting_;
    platform::Seams& seams_;
    ReferenceReport* report_ = nullptr;
};

} // namespace vorandel::reference
