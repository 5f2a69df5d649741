#include "app/startup.h"

#include "app/app_windows.h"
#include "app/card_table.h"
#include "app/main_window.h"
#include "cards/card_dialog.h"
#include "cards/pick_list_dialogs.h"
#include "cards/search_dialog.h"
#include "output/reports/card_reports.h"
#include "platform/application.h"
#include "platform/printer.h"
#include "platform/seams.h"

#include <QDir>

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
    app.setApplicationName(QStringLiteral("Vorandel"));
    app.installFrenchTranslations();

    platform::MessageBoxPrompts prompts;
    app.setErrorPrompts(&prompts);
    platform::SettingsHistoryStore history;
    platform::SystemClipboard clipboard;
    platform::DialogFolderChooser folders;
    platform::DesktopUrlOpener urls;
    platform::Seams seams{prompts, history, clipboard,
                          folders, urls,    platform::DataFolder::fromEnvironment(app.arguments())};

    // 2. The splash window takes its place here.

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
    // time zones reference window
    using namespace cards;
    TForm5 search(table, seams, &mainWindow);
    // system information window
    TForm6 modifyCard(table, seams, &mainWindow);
    TForm1 newCard(table, seams, &mainWindow);
    // card viewer; reference windows
    // The report templates (the file-structure report among them).
    output::CardReports reports(table, prompts, printer);
    // about box
    TVilleBisForm cityPick(table, seams, &mainWindow);
    TMedecinForm doctorPick(table, seams, &mainWindow);
    TCodeBisForm postalCodePick(table, seams, &mainWindow);
    TProfessionForm professionPick(table, seams, &mainWindow);
    TNationForm nationPick(table, seams, &mainWindow);
    // web links window

    AppWindows windows;
    windows.search = &search;
    windows.modifyCard = &modifyCard;
    windows.newCard = &newCard;
    windows.cityPick = &cityPick;
    windows.doctorPick = &doctorPick;
    windows.postalCodePick = &postalCodePick;
    windows.professionPick = &professionPick;
    windows.nationPick = &nationPick;
    windows.reports = &reports;
    mainWindow.setWindows(&windows);

    // 5-6. The splash window is closed and released here.

    // 7. The event loop; showing the main window runs its show routine.
    mainWindow.show();
    return app.exec();
}

} // namespace vorandel
