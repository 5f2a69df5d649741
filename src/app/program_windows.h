#pragma once

// Every window of the program beside the main window, created once, in their fixed order, as
// members of this object (their order here is their order of creation), with the reports that
// print them and the cities table the card dialogs offer their communes from. Making them reads
// no cities table: the "Villes" window opens it at its first show and the card dialogs at their
// first town look-up, and a table that cannot be opened is said then, once, while the program
// goes on. Throws when a window cannot be made: the program does not start.

#include "app/about_box.h"
#include "app/app_windows.h"
#include "app/cities_town_directory.h"
#include "app/viewer_printing.h"
#include "cards/card_dialog.h"
#include "cards/card_viewer.h"
#include "cards/pick_list_dialogs.h"
#include "cards/search_dialog.h"
#include "cities/cities_table_file.h"
#include "output/reports/card_reports.h"
#include "output/reports/label_sheet.h"
#include "reference/cities/villes_form.h"
#include "reference/internet_window.h"
#include "reference/reference_windows.h"
#include "reference/report_engine_connection.h"
#include "reference/system_report.h"
#include "reference/system_window.h"
#include "reference/villes_report.h"

#include "platform/printer.h"
#include "platform/seams.h"
#include "platform/system_facts.h"

namespace vorandel {

class CardTable;
class TForm3;

class ProgramWindows {
public:
    // citiesPlaces: where vorandel.db is looked for when it is first needed, in order
    // (reference::citiesTableCandidates).
    ProgramWindows(CardTable& table, platform::Seams& seams, platform::SystemFacts& facts,
                   platform::Printer& printer, TForm3& mainWindow, QStringList citiesPlaces);
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    // What the main window's commands show.
    AppWindows& commandTargets() { return targets_; }

private:
    reference::EngineReportRunner reports_;
    reference::TFuseauForm fuseaux_;
    cards::TForm5 search_;
    reference::TSystemForm systemInfo_;
    cards::TForm6 modifyCard_;
    cards::TForm1 newCard_;
    ViewerPrinting viewerPrinting_;
    cards::TForm15 viewer_;
    reference::TTelephoneForm telephones_;
    reference::DeferredCitiesTable cities_;
    reference::TVilleForm villes_;
    CitiesTownDirectory towns_;
    reference::TDepartementForm departements_;
    reference::TRegionForm regions_;
    reference::TScolaireForm scolaires_;
    reference::TQuickReportScolaire scolairesReport_;
    reference::TQuickReportTelephone telephonesReport_;
    TForm4 about_;
    reference::TPaysForm pays_;
    reference::TQuickReportPays paysReport_;
    output::CardReports cardReports_; // the card, list, detailed list and file-structure reports
    reference::TQuickReportDepartements departementsReport_;
    reference::TQuickReportRegions regionsReport_;
    reference::TQuickReportFuseaux fuseauxReport_;
    reference::TQuickReportVilles villesReport_;
    output::AddressLabels labels_;
    reference::EngineSystemReportRunner systemReports_;
    reference::TQuickReportSysteme systemReport_;
    cards::TVilleBisForm cityPick_;
    cards::TMedecinForm doctorPick_;
    cards::TCodeBisForm postalCodePick_;
    cards::TProfessionForm professionPick_;
    cards::TNationForm nationPick_;
    reference::TInternetForm internet_;
    AppWindows targets_;
};

} // namespace vorandel
