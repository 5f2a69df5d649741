#include "output/reports/label_sheet.h"

#include "output/report/report_render.h"
#include "output/report_preview_pages.h"
#include "output/reports/card_table_rows.h"
#include "platform/printer.h"

#include <QPagedPaintDevice>

namespace vorandel::output {

AddressLabels::AddressLabels(CardTable& table, platform::Printer& printer)
    : table_(table), printer_(printer), sheet_(etiquettesDesign) {}

void AddressLabels::previewLabels(const QString& titleWord) {
    // With no current card the values are empty: the blanks and " - " still print.
    const QString name = titleWord + QLatin1Char(' ') + table_.fieldValue(CardField::PRENADRESS) +
                         QLatin1Char(' ') + table_.fieldValue(CardField::NOMADRESS);
    const QString town = table_.fieldValue(CardField::CODEADRESS) + QStringLiteral(" - ") +
                         table_.fieldValue(CardField::VILLADRESS);
    for (int slot = 0; slot < labelSlots; ++slot) {
        sheet_.setText(nameLineOf(slot), name);
        sheet_.setText(townLineOf(slot), town);
    }
    platform::PrintJob job;
    job.name = sheet_.title();
    job.printerName = &sheet_.printerName;
    // The street is read at each rendering, from the card that is current then.
    report::setReportJob(job, sheet_, [this] { return std::make_unique<CurrentCard>(table_); });
    printer_.preview(job);
}

} // namespace vorandel::output
