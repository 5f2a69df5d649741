// One executable for the report tests: offscreen, French locale, the application object that
// shows errors.

#include "platform/application.h"

#include <QLocale>

int runReportEngineTests(int argc, char** argv);
int runCardReportsTests(int argc, char** argv);
int runMainWindowReportsTests(int argc, char** argv);
int runSystemPrinterTests(int argc, char** argv);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    vorandel::platform::Application app(argc, argv);
    int failures = 0;
    failures += runReportEngineTests(argc, argv);
    failures += runCardReportsTests(argc, argv);
    failures += runMainWindowReportsTests(argc, argv);
    failures += runSystemPrinterTests(argc, argv);
    return failures;
}
