#include "reference/report_engine_connection.h"

#include "dbase/error.h"

#include <QPrinterInfo>

namespace vorandel::reference {

bool EngineReportRunner::hasPrinter() const {
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

void runReferenceReport(ReferenceReport& report, ReportDestination destination, QWidget* parent) {
    Q_UNUSED(report);
    Q_UNUSED(destination);
    Q_UNUSED(parent);
    // To be connected to the band report engine (src/output/report).
    throw Error("L'impression des tables n'est pas encore disponible");
}

} // namespace vorandel::reference
