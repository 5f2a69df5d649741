#include "app/startup.h"

#include "app/about_box.h"
#include "app/app_windows.h"
#include "app/cities_town_directory.h"
#include "app/command_line.h"
#include "app/main_window.h"
#include "app/splash_form.h"
#include "app/viewer_printing.h"
#include "cards/card_dialog.h"
#include "cards/card_viewer.h"
#include "cards/pick_list_dialogs.h"
#include "cards/search_dialog.h"
#include "cardtable/card_table.h"
#include "output/reports/card_reports.h"
#include "output/reports/label_sheet.h"
#include "platform/application.h"
#include "platform/error_report.h"
#include "platform/installed_data.h"
#include "platform/printer.h"
#include "platform/seams.h"
#include "platform/system_facts.h"
#include "cities/cities_table_file.h"
#include "reference/cities/villes_form.h"
#include "reference/internet_window.h"
#include "reference/reference_windows.h"
#include "reference/report_engine_connection.h"
#include "reference/system_report.h"
#include "reference/system_window.h"
#include "reference/villes_report.h"

#include <QCoreApplication>
#include <QDir>

#include <memory>

namespace vorandel {

namespace {

const char* const applicationTitle = "VORANDEL ( Version 2.0 )";

// The hint style of the tool bar: an orange frame, black Arial 8 pt.
const char* const hintStyle = "QToolTip { border: 1px solid rgb(255, 128, 0); color: black; "
                              "background: rgb(255, 255, 225); font-family: Arial; font-size: 8pt; "
                              "padding: 1px; }";

} // namespace

int runApplication(int argc, char** argv) {
    // 1. Initialise the application.
    platform::Application app(argc, argv);
    if (const auto exitCode = checkCommandLine(app.arguments()))
        return *exitCode;
    app.setApplicationName(QStringLiteral("Vorandel"));
    app.setDesktopFileName(QStringLiteral("fr.vorandel.Vorandel"));
    app.installFrenchTranslations();

    platform::MessageBoxPrompts prompts;
    app.setErrorPrompts(&prompts);
    platform::SettingsHistoryStore history;
    platform::SystemClipboard clipboard;
    platform::DialogFolderChooser folders;
    platform::DesktopUrlOpener urls;
    platform::Seams seams{prompts, history, clipboard,
                          folders, urls,    platform::DataFolder::fromEnvironment(app.arguments())};

    platform::HostSystemFacts systemFacts;

    // 2. The splash window, shown and painted at once. Steps 3 to 5 are guarded: the splash
    // window is released whatever happens in them.
    SplashGuard splash;

    // 3. Help file (the data folder's help page) and application title.
    platform::Application::setTitle(QString::fromUtf8(applicationTitle));
    app.setStyleSheet(QString::fromUtf8(hintStyle));

    // 4. Every window, once, main window first.
    CardTable table;
    TForm3 mainWindow(table, seams);
    prompts.setParent(&mainWindow);
    platform::SystemPrinter printer(&mainWindow);
    mainWindow.FormCreate();

    // The others, children of the main window, in their fixed order. Places of windows that
    // are not built yet are kept in the comments.
    using namespace cards;
    using namespace reference;
    EngineReportRunner reports(printer);
    TFuseauForm fuseaux(seams, &mainWindow);
    TForm5 search(table, seams, &mainWindow);
    TSystemForm systemInfo(seams, systemFacts, &mainWindow);
    TForm6 modifyCard(table, seams, &mainWindow);
    TForm1 newCard(table, seams, &mainWindow);
    ViewerPrinting viewerPrinting(mainWindow);
    TForm15 viewer(table, seams, viewerPrinting, &mainWindow);
    TTelephoneForm telephones(seams, &mainWindow);
    // Without its cities table the program does not start. The card dialogs offer the communes
    // of the same table; handing it to them may read it whole already (the current card's
    // postal code), so that is guarded too.
    std::unique_ptr<TVilleForm> villes;
    std::unique_ptr<CitiesTownDirectory> towns;
    try {
        villes = std::make_unique<TVilleForm>(
            seams,
            citiesTableCandidates(QDir::currentPath(), QCoreApplication::applicationDirPath(),
                                  platform::installedDataFolder()),
            &mainWindow);
        towns = std::make_unique<CitiesTownDirectory>(villes->table());
        newCard.setTownDirectory(towns.get());
        modifyCard.setTownDirectory(towns.get());
    } catch (...) {
        platform::showErrorBox(prompts, std::current_exception());
        return 1;
    }
    TDepartementForm departements(seams, &mainWindow);
    TRegionForm regions(seams, &mainWindow);
    TScolaireForm scolaires(seams, &mainWindow);
    TQuickReportScolaire scolairesReport(scolaires, reports);
    TQuickReportTelephone telephonesReport(telephones, reports);
    TForm4 about(seams, &mainWindow);
    TPaysForm pays(seams, &mainWindow);
    TQuickReportPays paysReport(pays, reports);
    // The card, list, detailed list and file-structure reports.
    output::CardReports cardReports(table, prompts, printer);
    viewerPrinting.setReports(&cardReports);
    TQuickReportDepartements departementsReport(departements, reports);
    TQuickReportRegions regionsReport(regions, reports);
    TQuickReportFuseaux fuseauxReport(fuseaux, reports);
    TQuickReportVilles villesReport(printer);
    villes->setReport(&villesReport);
    output::AddressLabels labels(table, printer);
    EngineSystemReportRunner systemReports(printer);
    TQuickReportSysteme systemReport(systemInfo, systemReports);
    TVilleBisForm cityPick(table, seams, &mainWindow);
    TMedecinForm doctorPick(table, seams, &mainWindow);
    TCodeBisForm postalCodePick(table, seams, &mainWindow);
    TProfessionForm professionPick(table, seams, &mainWindow);
    TNationForm nationPick(table, seams, &mainWindow);
    TInternetForm internet(seams, &mainWindow);

    AppWindows windows;
    windows.search = &search;
    windows.modifyCard = &modifyCard;
    windows.newCard = &newCard;
    windows.viewer = &viewer;
    windows.cityPick = &cityPick;
    windows.doctorPick = &doctorPick;
    windows.postalCodePick = &postalCodePick;
    windows.professionPick = &professionPick;
    windows.nationPick = &nationPick;
    windows.departements = &departements;
    windows.regions = &regions;
    windows.pays = &pays;
    windows.telephones = &telephones;
    windows.scolaires = &scolaires;
    windows.fuseaux = &fuseaux;
    windows.villes = villes.get();
    windows.reports = &cardReports;
    windows.system = &systemInfo;
    windows.internet = &internet;
    windows.about = &about;
    windows.labels = &labels;
    mainWindow.setWindows(&windows);

    // 5-6. Two more seconds of the splash window, then it is hidden and released.
    splash.finish();

    // 7. The event loop; showing the main window runs its show routine.
    mainWindow.show();
    return app.exec();
}

} // namespace vorandel
