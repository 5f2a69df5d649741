#pragma once

// The application object: the one place where an error that ended a command is caught and
// shown (see error_report.h for what is said of it).

#include <QApplication>
#include <QStringList>

namespace vorandel::platform {

class Prompts;

class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    // Where errors are shown; without one they go to the standard error stream.
    void setErrorPrompts(Prompts* prompts) { prompts_ = prompts; }
    bool notify(QObject* receiver, QEvent* event) override;
    // A StaleTableError is shown once until this is called (the user refreshes the table).
    void forgetStaleErrors() { staleShown_.clear(); }
    // Shows an error the way the event-loop handler does (for code that runs outside the loop).
    void showError(const QString& message);
    // Loads Qt's French translations so that the standard buttons read Oui/Non/Annuler.
    void installFrenchTranslations();

    // The application title ("VORANDEL ( Version 2.0 )"): the caption of the error box.
    // Kept apart from Qt's display name, which Qt would append to every window's caption.
    static void setTitle(const QString& title);
    static QString title();

private:
    Prompts* prompts_ = nullptr;
    QStringList staleShown_;
};

} // namespace vorandel::platform
