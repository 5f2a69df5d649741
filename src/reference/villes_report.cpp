/*
 * Prints a table of cities by feeding its records one by one to the report engine. Print only
 * fills in a job; the drawing waits in its callback, which builds a new row source at each call
 * and so starts again at the first record. The source loads both cells in next and hands them out
 * by field name in value. The design binds its columns through the same two name constants.
 */
#include "reference/villes_report.h"

#include "output/cp1252_text.h"
#include "output/grid_data_set.h"
#include "output/report/report_render.h"
#include "output/report/row_source.h"
#include "platform/printer.h"
#include "reference/reference_report_design.h"

#include <QPagedPaintDevice>

#include <array>
#include <string>

namespace vorandel::reference {

namespace {

const QString villeField = QStringLiteral("VILLE");
const QString codeField = QStringLiteral("CODEPOSTAL");

// The table's records in order, each read when its band is due, never the whole table at once.
class TableRows : public report::RowSource {
public:
    explicit TableRows(const output::GridDataSet& table)
        : table_(table), fields_{table.fieldIndex(villeField), table.fieldIndex(codeField)} {}

    bool next() override {
        // The row starts at -1: an empty table stops at 0 >= 0, while two records let rows 0 and 1
        // through before 2 >= 2 ends the run.
        if (row_ + 1 >= table_.rowCount())
            return false;
        ++row_;
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            // Emptied before the field test, so an absent field gives a blank text.
            values_[i].clear();
            if (fields_[i] < 0)
                continue;
            bytes_.clear();
            table_.appendCell(row_, fields_[i], bytes_);
            values_[i] = output::decodeCp1252(bytes_);
        }
        return true;
    }

    QString value(const QString& field) const override {
        if (field == villeField)
            return values_[0];
        if (field == codeField)
            return values_[1];
        return {};
    }

private:
    const output::GridDataSet& table_;
    std::array<int, 2> fields_;
    std::array<QString, 2> values_;
    std::string bytes_;
    int row_ = -1;
};

} // namespace

TQuickReportVilles::TQuickReportVilles(platform::Printer& printer)
    : printer_(printer), report_(engineReport(design(), DetailItems::Fields)) {}

ReferenceReportDesign TQuickReportVilles::design() {
    ReferenceReportDesign d{QStringLiteral("TQuickReportVilles"),
                            QStringLiteral("Codes postaux"),
                            {{QStringLiteral("Ville"), 9.0, 69.6, villeField},
                             {QStringLiteral("Code postal"), 84.7, 25.7, codeField}},
                            6.6};
    d.detailTopMm = 1.1;
    return d;
}

void TQuickReportVilles::Print(const output::GridDataSet& table) {
    platform::PrintJob job;
    job.name = report_.title();
    job.printerName = &report_.printerName;
    // Holds the caller's table by reference, so the job must be rendered while that table is still
    // alive.
    job.render = [this, &table](QPagedPaintDevice& device) {
        TableRows rows(table);
        report::render(report_, rows, device);
    };
    printer_.print(job);
}

} // namespace vorandel::reference
