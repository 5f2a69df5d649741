#include "platform/prompts.h"

#include "platform/application.h"

#include <QMessageBox>

namespace vorandel::platform {

namespace {

QString caption() {
    return Application::title();
}

} // namespace

bool MessageBoxPrompts::confirm(const QString& text) {
    return QMessageBox::question(parent_, caption(), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

bool MessageBoxPrompts::confirmOkCancel(const QString& text) {
    return QMessageBox::question(parent_, caption(), text, QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Ok) == QMessageBox::Ok;
}

void MessageBoxPrompts::inform(const QString& text) {
    QMessageBox::information(parent_, caption(), text, QMessageBox::Ok);
}

void MessageBoxPrompts::error(const QString& text) {
    QMessageBox::critical(parent_, caption(), text, QMessageBox::Ok);
}

QString errorBoxText(const QString& message) {
    return message.endsWith(QLatin1Char('.')) ? message : message + QLatin1Char('.');
}

} // namespace vorandel::platform
