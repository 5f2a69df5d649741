/*
 * Defines the built-in table windows and their reports, almost entirely as data. Each window
 * passes a constant setting to BuiltInTableWindow, and each report passes a freshly built design
 * to BuiltInTableReport. A report registers itself with its window on construction and withdraws
 * on destruction, so the window has to be created before its report and outlive it.
 */
#include "reference/reference_windows.h"

namespace vorandel::reference {

namespace {

using Size = ReferenceWindow::Size;

// The braces hold one number per table column, so their count must follow the table: two here,
// five for the telephone zones. The table is named without parentheses, so the setting carries the
// function and nothing is built at this point.
const BuiltInWindowSetting departementsWindow{
    " Départements ", Size::Small, {89, 286}, departementsTable, ReportDestination::Printer};
// The one setting here whose destination is the preview; the others go straight to the printer.
const BuiltInWindowSetting regionsWindow{
    " Régions", Size::Small, {196, 239}, regionsTable, ReportDestination::Preview};
const BuiltInWindowSetting paysWindow{
    " Pays", Size::Large, {256, 126, 112}, paysTable, ReportDestination::Printer};
const BuiltInWindowSetting telephonesWindow{" Zones téléphoniques ",    Size::Large,
                                            {164, 164, 165, 164, 164},  telephonesTable,
                                            ReportDestination::Printer, true};
const BuiltInWindowSetting scolairesWindow{
    " Zones scolaires", Size::Large, {164, 164, 165}, scolairesTable, ReportDestination::Printer};
const BuiltInWindowSetting fuseauxWindow{
    " Fuseaux horaires", Size::Large, {164, 164, 165}, fuseauxTable, ReportDestination::Printer};

// The literals hold accented letters, as in "Départements", so they are decoded explicitly as
// UTF-8.
QString u(const char* text) {
    return QString::fromUtf8(text);
}

// Three columns with the usual detail labels.
QList<ReportColumn> threeColumns(const char* a, double leftA, const char* b, double leftB,
                                 const char* c, double leftC, double width) {
    // All three columns share one width. With 55.3 mm and lefts of 9.5, 67.2 and 124.9, the first
    // ends at 64.8, which leaves 2.4 mm before the second, and the last ends at 180.2, inside the
    // 190 mm band.
    return {{u(a), leftA, width, u("QRLabel2")},
            {u(b), leftB, width, u("QRLabel5")},
            {u(c), leftC, width, u("QRLabel7")}};
}

// Each design needs a class name of its own, because EngineReportRunner keeps one engine report
// per class name; two designs sharing a name would share the first one's layout.
ReferenceReportDesign departementsReport() {
    return {
        u("TQuickReportDepartements"),
        u("Codes des départements"),
        {{u("Codes"), 15.9, 28.8, u("QRLabel2")}, {u("Départements"), 50.8, 99.7, u("QRLabel5")}},
        6.6};
}

// The columns end at 15.9 + 77.5 = 93.4 and 97.4 + 87.0 = 184.4 mm. The second must stay wide,
// since it takes all the codes of a région as one text.
ReferenceReportDesign regionsReport() {
    return {
        u("TQuickReportRegions"),
        u("Codes des régions"),
        {{u("Régions"), 15.9, 77.5, u("QRLabel2")}, {u("Départements"), 97.4, 87.0, u("QRLabel5")}},
        6.6};
}

ReferenceReportDesign paysReport() {
    return {u("TQuickReportPays"),
            u("Codes des pays"),
            {{u("Liste des pays"), 9.5, 80.7, u("QRLabel2")},
             {u("Code 2 chiffres"), 92.6, 42.6, u("QRLabel5")},
             {u("Code 3 chiffres"), 137.6, 42.6, u("QRLabel7")}},
            6.9};
}

// The label names do not rise with the columns: the fourth is QRLabel11 and the fifth QRLabel7.
// The engine's texts are set by these names, so a renumbering must keep them distinct within the
// report.
ReferenceReportDesign telephoneReport() {
    ReferenceReportDesign d{u("TQuickReportTelephone"),
                            u("Zones téléphoniques"),
                            {{u("Secteur 01"), 9.5, 27.8, u("QRLabel2")},
                             {u("Secteur 02"), 39.2, 28.6, u("QRLabel5")},
                             {u("Secteur 03"), 69.8, 34.7, u("QRLabel10")},
                             {u("Secteur 04"), 106.6, 35.7, u("QRLabel11")},
                             {u("Secteur 05"), 144.5, 36.2, u("QRLabel7")}},
                            6.6};
    // Below the layout's default of 10 points, as five columns share the width that the other
    // reports give to two or three.
    d.detailPointSize = 8.0;
    return d;
}

ReferenceReportDesign scolaireReport() {
    return {u("TQuickReportScolaire"), u("Zones scolaires"),
            threeColumns("Zone A", 9.5, "Zone B", 67.2, "Zone C", 124.9, 55.3), 6.9};
}

ReferenceReportDesign fuseauxReport() {
    return {u("TQuickReportFuseaux"), u("Fuseaux horaires"),
            threeColumns("Ville", 9.5, "Pays", 67.2, "Décalage", 124.9, 55.3), 6.9};
}

} // namespace

TDepartementForm::TDepartementForm(platform::Seams& seams, QWidget* parent)
    : BuiltInTableWindow(departementsWindow, seams, parent) {}
TRegionForm::TRegionForm(platform::Seams& seams, QWidget* parent)
    : BuiltInTableWindow(regionsWindow, seams, parent) {}
TPaysForm::TPaysForm(platform::Seams& seams, QWidget* parent)
    : BuiltInTableWindow(paysWindow, seams, parent) {}
TTelephoneForm::TTelephoneForm(platform::Seams& seams, QWidget* parent)
    : BuiltInTableWindow(telephonesWindow, seams, parent) {}
TScolaireForm::TScolaireForm(platform::Seams& seams, QWidget* parent)
    : BuiltInTableWindow(scolairesWindow, seams, parent) {}
TFuseauForm::TFuseauForm(platform::Seams& seams, QWidget* parent)
    : BuiltInTableWindow(fuseauxWindow, seams, parent) {}

// The window receives this pointer while the derived report is still under construction, so
// setReport must do no more than the base part allows.
BuiltInTableReport::BuiltInTableReport(ReferenceReportDesign design, BuiltInTableWindow& window,
                                       ReportRunner& runner)
    : ReferenceReport(std::move(design), runner), window_(window) {
    window_.setReport(this);
}

// Withdraws this report only if it is still the registered one. If a second report has taken its
// place on the same window, destroying the first leaves the second attached.
BuiltInTableReport::~BuiltInTableReport() {
    if (window_.report() == this)
        window_.setReport(nullptr);
}

// Taking the concrete window type, here and in the constructors below, lets the compiler reject a
// report paired with another table's window.
TQuickReportDepartements::TQuickReportDepartements(TDepartementForm& window, ReportRunner& runner)
    : BuiltInTableReport(departementsReport(), window, runner) {}
TQuickReportRegions::TQuickReportRegions(TRegionForm& window, ReportRunner& runner)
    : BuiltInTableReport(regionsReport(), window, runner) {}
TQuickReportPays::TQuickReportPays(TPaysForm& window, ReportRunner& runner)
    : BuiltInTableReport(paysReport(), window, runner) {}
TQuickReportTelephone::TQuickReportTelephone(TTelephoneForm& window, ReportRunner& runner)
    : BuiltInTableReport(telephoneReport(), window, runner) {}
TQuickReportScolaire::TQuickReportScolaire(TScolaireForm& window, ReportRunner& runner)
    : BuiltInTableReport(scolaireReport(), window, runner) {}
TQuickReportFuseaux::TQuickReportFuseaux(TFuseauForm& window, ReportRunner& runner)
    : BuiltInTableReport(fuseauxReport(), window, runner) {}

} // namespace vorandel::reference
