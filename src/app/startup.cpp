#include "app/startup.h"

#include "app/command_line.h"
#include "app/hint_style.h"
#include "app/main_window.h"
#include "app/program_windows.h"
#include "app/splash_form.h"
#include "cardtable/card_table.h"
#include "cities/cities_table_file.h"
#include "platform/application.h"
#include "platform/error_report.h"
#include "platform/installed_data.h"
#include "platform/printer.h"
#include "platform/seams.h"
#include "platform/system_facts.h"

#include <QDir>

#include <memory>

namespace vorandel {

namespace {

const char* const applicationTitle = "VORANDEL ( Version 2.0 )";

// The seams of the running desktop.
struct DesktopSeams {
    explicit DesktopSeams(const QStringList& arguments)
        : seams{prompts, history, clipboard,
                folders, urls,    platform::DataFolder::fromEnvironment(arguments)} {}
    platform::MessageBoxPrompts prompts;
    platform::SettingsHistoryStore history;
    platform::SystemClipboard clipboard;
    platform::DialogFolderChooser folders;
    platform::DesktopUrlOpener urls;
    platform::Seams seams;
    platform::HostSystemFacts systemFacts;
};

} // namespace

int runApplication(int argc, char** argv) {
    // 1. The application, its command line and its seams.
    platform::Application app(argc, argv);
    if (const auto exitCode = checkCommandLine(app.arguments()))
        return *exitCode;
    app.setApplicationName(QStringLiteral("Vorandel"));
    app.setDesktopFileName(QStringLiteral("fr.vorandel.Vorandel"));
    app.installFrenchTranslations();
    DesktopSeams desktop(app.arguments());
    app.setErrorPrompts(&desktop.prompts);

    // 2. The splash window, shown and painted at once, released whatever happens until it ends.
    SplashGuard splash;

    // 3. The application title and the hints' style.
    platform::Application::setTitle(QString::fromUtf8(applicationTitle));
    installHintStyle(app);

    // 4. Every window, once, main window first (it opens the card table), then the others; the
    // cities table is looked for in the current directory of this moment when first needed.
    CardTable table;
    TForm3 mainWindow(table, desktop.seams);
    desktop.prompts.setParent(&mainWindow);
    platform::SystemPrinter printer(&mainWindow);
    mainWindow.FormCreate();
    std::unique_ptr<ProgramWindows> windows;
    try {
        windows = std::make_unique<ProgramWindows>(
            table, desktop.seams, desktop.systemFacts, printer, mainWindow,
            reference::citiesTableCandidates(QDir::currentPath(),
                                             QCoreApplication::applicationDirPath(),
                                             platform::installedDataFolder()));
    } catch (...) {
        platform::showErrorBox(desktop.prompts, std::current_exception());
        return 1;
    }
    mainWindow.setWindows(&windows->commandTargets());

    // 5-6. Two more seconds of the splash window, then it is hidden and released.
    splash.finish();

    // 7. The event loop; showing the main window runs its show routine.
    mainWindow.show();
    return app.exec();
}

} // namespace vorandel
