// One executable for the app tests, run under the application object that shows errors.

#include "platform/application.h"

#include <QLocale>
#include <QTest>

int runMainWindowTests(int argc, char** argv);
int runCardTableTests(int argc, char** argv);

int main(int argc, char** argv)
{
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    vorandel::platform::Application app(argc, argv);
    vorandel::platform::Application::setTitle(QStringLiteral("VORANDEL ( Version 2.0 )"));
    int failures = 0;
    failures += runCardTableTests(argc, argv);
    failures += runMainWindowTests(argc, argv);
    return failures;
}
