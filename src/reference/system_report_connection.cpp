// Where the system information report meets the band report engine.

#include "reference/system_report.h"

#include "dbase/error.h"

namespace vorandel::reference {

void runSystemReport(TQuickReportSysteme& report, ReportDestination destination, QWidget* parent) {
    Q_UNUSED(report);
    Q_UNUSED(destination);
    Q_UNUSED(parent);
    // To be connected to the band report engine (src/output/report).
    throw Error("L'impression des informations système n'est pas encore disponible");
}

} // namespace vorandel::reference
