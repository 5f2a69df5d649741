/*
 * Gives an executable that holds one test class its whole main function, so the macro can be
 * expanded only once per program.
 */
#pragma once

// The test main(): under the application object that shows errors, in a French locale.

#include "platform/application.h"

#include <QLocale>
#include <QTest>

// The application object is built before the test object and destroyed after it, as widgets need.
// The result of qExec, 0 when nothing failed, becomes the exit code.
#define VORANDEL_APP_TEST_MAIN(TestClass)                                                          \
    int main(int argc, char** argv) {                                                              \
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));                            \
        vorandel::platform::Application app(argc, argv);                                           \
        vorandel::platform::Application::setTitle(QStringLiteral("VORANDEL ( Version 2.0 )"));     \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
