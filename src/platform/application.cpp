/*
 * Delivers events under one catch, so that an exception thrown by a handler becomes an error box,
 * or a line on the standard error stream while no prompts are set. It also keeps the program's
 * title as a property of the running application object and loads Qt's French texts.
 */
#include "platform/application.h"

#include "dbase/error.h"
#include "platform/error_report.h"
#include "platform/prompts.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>

namespace vorandel::platform {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

// Whatever a command, a listener or a model let escape ends that command, not the program.
bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const StaleTableError& e) {
        const QString text = QString::fromUtf8(e.what());
        if (staleShown_.contains(text))
            return false; // said already; it holds until the user refreshes
        // Noted before the box is shown, so the same text raised again meanwhile is already
        // silenced. The text is the key: a stale error worded differently still gets its own box.
        staleShown_ << text;
        showError(text);
    } catch (...) {
        if (prompts_)
            showErrorBox(*prompts_, std::current_exception());
        else
            logError(std::current_exception());
    }
    return false;
}

void Application::showError(const QString& message) {
    if (prompts_)
        showErrorBox(*prompts_, message);
    else
        std::fprintf(stderr, "%s\n", errorBoxText(message).toLocal8Bit().constData());
}

namespace {
const char titleProperty[] = "vorandelTitle";
}

void Application::setTitle(const QString& title) {
    // A title set before the application object exists is dropped, and title() then returns an
    // empty string.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->setProperty(titleProperty, title);
}

QString Application::title() {
    if (!QCoreApplication::instance())
        return QString();
    return QCoreApplication::instance()->property(titleProperty).toString();
}

void Application::installFrenchTranslations() {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* name : {"qtbase_fr", "qt_fr"}) {
        // installTranslator() takes no ownership: the application, as parent, deletes a loaded
        // translator, and one that failed to load is deleted at once.
        auto* translator = new QTranslator(this);
        if (translator->load(QString::fromLatin1(name), folder))
            installTranslator(translator);
        else
            delete translator;
    }
}

} // namespace vorandel::platform
