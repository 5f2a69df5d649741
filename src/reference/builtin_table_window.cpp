/*
 * Fills a grid from a built-in table once, at construction, and serves the three buttons from that
 * grid. Each button asks first and does nothing on a refusal. Copying and saving both start from
 * tableText() of the grid. Printing resets the row counter and starts the report, which gets its
 * rows through NextReportRow() because setReport() made this window its feed.
 */
#include "reference/builtin_table_window.h"

#include "base/error.h"
#include "output/cp1252_text.h"
#include "output/whole_file_writer.h"
#include "platform/seams.h"
#include "reference/string_grid.h"
#include "reference/table_text.h"

#include <QDir>
#include <QPushButton>

namespace vorandel::reference {

// The setting is kept by reference and read again later, by title() for instance, so it must
// outlive the window, and so must the seams.
BuiltInTableWindow::BuiltInTableWindow(const BuiltInWindowSetting& setting, platform::Seams& seams,
                                       QWidget* parent)
    : ReferenceWindow(QString::fromUtf8(setting.caption), tableShape(setting.size), parent),
      StringGrid1(new StringGrid), setting_(setting), seams_(seams) {
    if (setting.smallFont) {
        QFont small = font();
        small.setPointSize(7);
        StringGrid1->setFont(small);
        StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    setPanelContent(StringGrid1);
    connect(Button1, &QPushButton::clicked, this, &BuiltInTableWindow::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &BuiltInTableWindow::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &BuiltInTableWindow::Button3Click);
    FormCreate();
}

// Writes into StringGrid1, so the constructor calls it last. Grid row 0 holds the headers and
// entry r goes to row r + 1: 5 entries make 6 rows.
void BuiltInTableWindow::FormCreate() {
    const BuiltInTable table = setting_.table();
    const int columns = int(table.headers.size());
    StringGrid1->setSize(columns, 1 + int(table.rows.size()));
    for (int c = 0; c < columns; ++c)
        StringGrid1->setCell(c, 0, table.headers[c]);
    for (int r = 0; r < table.rows.size(); ++r)
        for (int c = 0; c < columns; ++c)
            StringGrid1->setCell(c, r + 1, table.rows[r].value(c));
    StringGrid1->setColWidths(setting_.columnWidths);
    StringGrid1->selectRow(0); // the first entry is the current row, as in any grid
}

QString BuiltInTableWindow::title() const {
    return QString::fromUtf8(setting_.caption).trimmed();
}

QString BuiltInTableWindow::saveFile() const {
    return seams_.data.file(title() + QStringLiteral(".rtf"));
}

void BuiltInTableWindow::setReport(ReferenceReport* report) {
    report_ = report;
    if (report)
        report->setFeed(this);
}

// With 3 entries RowCount() is 4: the calls at rows 1, 2 and 3 answer true, the fourth finds
// ReportRow at 4 and resets it.
bool BuiltInTableWindow::NextReportRow() {
    if (ReportRow >= StringGrid1->RowCount()) {
        ReportRow = 1;
        return false;
    }
    // Fills only as many labels as there are columns, and the reverse. Without a report the row
    // still counts as passed.
    if (report_) {
        const int labels = int(report_->detailLabels.size());
        for (int c = 0; c < StringGrid1->ColCount() && c < labels; ++c)
            report_->detailLabels[c].Caption = StringGrid1->Cells(c, ReportRow);
    }
    ++ReportRow;
    return true;
}

QString BuiltInTableWindow::copyQuestion() {
    return QStringLiteral("Copier la table vers le presse papiers ?         ");
}

QString BuiltInTableWindow::saveQuestion() {
    return QStringLiteral("Enregistrer la table au format RTF ?             ");
}

QString BuiltInTableWindow::printQuestion() {
    return QStringLiteral("Imprimer le contenu de la table ?                   ");
}

void BuiltInTableWindow::Button1Click() {
    if (!seams_.prompts.confirm(copyQuestion()))
        return;
    seams_.clipboard.clear();
    // The table text is in Windows-1252 bytes: Button2Click writes them as they are, the clipboard
    // gets them decoded.
    seams_.clipboard.setText(output::decodeCp1252(tableText(*StringGrid1)));
}

void BuiltInTableWindow::Button2Click() {
    if (!seams_.prompts.confirm(saveQuestion()))
        return;
    const QString path = saveFile();
    if (output::writeWholeFile(path, tableText(*StringGrid1)) != output::WriteFailure::None)
        throw Error("Impossible de créer le fichier " +
                    QDir::toNativeSeparators(path).toStdString());
}

void BuiltInTableWindow::Button3Click() {
    if (!seams_.prompts.confirm(printQuestion()))
        return;
    // A run broken off before NextReportRow() answered false would leave the counter in mid-table.
    ReportRow = 1;
    if (!report_)
        return;
    if (setting_.destination == ReportDestination::Preview)
        report_->Preview();
    else
        report_->Print();
}

} // namespace vorandel::reference
