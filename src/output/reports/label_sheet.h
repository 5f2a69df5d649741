#pragma once

// The address-label sheet (TQuickReportEtiquettes), created once at start-up: one A4 page of
// twelve labels, two across and six down, all carrying the current card's address. The name
// and town lines keep the texts of the last run until the next one.

#include "output/report/report.h"

#include <QString>

namespace vorandel {
class CardTable;
}
namespace vorandel::platform {
class Printer;
}

namespace vorandel::output {

// The design: one detail band of the whole printable area; in each slot the name line
// (QRLabel1, 4, 7 ... 34), the street field and the town line (QRLabel3, 6, 9 ... 36).
extern const report::ReportDesign etiquettesDesign;

// The names of the name and town lines, slot by slot in reading order (row 1 left, row 1
// right, row 2 left ...).
QString nameLineOf(int slot);
QString townLineOf(int slot);
inline constexpr int labelSlots = 12;

class AddressLabels {
public:
    AddressLabels(CardTable& table, platform::Printer& printer);

    report::Report& TQuickReportEtiquettes() { return sheet_; }

    // Imprimerlestiquettes1Click: the name line (titleWord, a blank, first name, a blank,
    // surname) and the town line (code, " - ", city) of the current card into every slot, then
    // the sheet in the preview. The texts are used as they stand; the card table does not move.
    void previewLabels(const QString& titleWord);

private:
    CardTable& table_;
    platform::Printer& printer_;
    report::Report sheet_;
};

} // namespace vorandel::output
