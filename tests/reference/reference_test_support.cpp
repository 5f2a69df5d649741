/*
 * Builds a reference window from its name, and the matching report from a window, so that one test
 * body can run over all six tables. The two functions are used in turn: the window first, then the
 * report made over that same window. Both hand ownership to the caller and give null when no case
 * matches.
 */
#include "reference_test_support.h"

using namespace vorandel::reference;

namespace testing {

// The match is exact and case-sensitive, on the names in windowNames; a window added there needs a
// case here and in makeReport.
std::unique_ptr<BuiltInTableWindow> makeWindow(const QString& name,
                                               vorandel::platform::Seams& seams) {
    if (name == QLatin1String("departements"))
        return std::make_unique<TDepartementForm>(seams);
    if (name == QLatin1String("regions"))
        return std::make_unique<TRegionForm>(seams);
    if (name == QLatin1String("pays"))
        return std::make_unique<TPaysForm>(seams);
    if (name == QLatin1String("telephones"))
        return std::make_unique<TTelephoneForm>(seams);
    if (name == QLatin1String("scolaires"))
        return std::make_unique<TScolaireForm>(seams);
    if (name == QLatin1String("fuseaux"))
        return std::make_unique<TFuseauForm>(seams);
    return nullptr;
}

// The choice goes by the window's real class: qobject_cast gives null for another one, and the
// next case is tried.
std::unique_ptr<ReferenceReport> makeReport(BuiltInTableWindow& window, ReportRunner& runner) {
    if (auto* w = qobject_cast<TDepartementForm*>(&window))
        return std::make_unique<TQuickReportDepartements>(*w, runner);
    if (auto* w = qobject_cast<TRegionForm*>(&window))
        return std::make_unique<TQuickReportRegions>(*w, runner);
    if (auto* w = qobject_cast<TPaysForm*>(&window))
        return std::make_unique<TQuickReportPays>(*w, runner);
    if (auto* w = qobject_cast<TTelephoneForm*>(&window))
        return std::make_unique<TQuickReportTelephone>(*w, runner);
    if (auto* w = qobject_cast<TScolaireForm*>(&window))
        return std::make_unique<TQuickReportScolaire>(*w, runner);
    if (auto* w = qobject_cast<TFuseauForm*>(&window))
        return std::make_unique<TQuickReportFuseaux>(*w, runner);
    return nullptr;
}

} // namespace testing
