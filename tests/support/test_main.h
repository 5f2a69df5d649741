#pragma once

// The one main() of the window tests. It pins what changes from machine to machine: no display
// (offscreen), 96 DPI, the French locale, and a settings folder of its own, so that no test
// reads or writes the user's settings. Errors reach the application object's handler, as in
// the program.

#include "platform/application.h"

#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace testing {

inline void pinTestEnvironment() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_FONT_DPI", "96");
    qputenv("QT_SCALE_FACTOR", "1");
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
}

inline void pinSettings(const QTemporaryDir& folder) {
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, folder.path());
}

// Runs the test class under the application object, with its own settings folder; the
// environment is pinned first (pinTestEnvironment).
template <typename TestClass> int runPinnedTests(int argc, char** argv) {
    vorandel::platform::Application app(argc, argv);
    QTemporaryDir settings;
    pinSettings(settings);
    vorandel::platform::Application::setTitle(QStringLiteral("VORANDEL ( Version 2.0 )"));
    TestClass test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace testing

#define VORANDEL_TEST_MAIN(TestClass)                                                              \
    int main(int argc, char** argv) {                                                              \
        testing::pinTestEnvironment();                                                             \
        return testing::runPinnedTests<TestClass>(argc, argv);                                     \
    }
