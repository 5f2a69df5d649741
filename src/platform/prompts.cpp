/*
 * Shows modal message boxes and waits for the user's answer. Both questions make the accepting
 * button the default, so Enter accepts, while Escape counts as a refusal.
 */
#include "platform/prompts.h"

#include "platform/application.h"

#include <QMessageBox>

namespace vorandel::platform {

QString boxCaption(BoxKind kind) {
    switch (kind) {
    case BoxKind::Confirmation:
        return QStringLiteral("Confirmation");
    case BoxKind::Information:
        return QStringLiteral("Information");
    case BoxKind::Error:
        // Errors share the final return, which reads the application title each time a box is
        // shown, so a later setTitle() takes effect.
        break;
    }
    return Application::title();
}

bool MessageBoxPrompts::confirm(const QString& text) {
    return QMessageBox::question(parent_, boxCaption(BoxKind::Confirmation), text,
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

bool MessageBoxPrompts::confirmOkCancel(const QString& text) {
    return QMessageBox::question(parent_, boxCaption(BoxKind::Confirmation), text,
                                 QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Ok) == QMessageBox::Ok;
}

void MessageBoxPrompts::inform(const QString& text) {
    QMessageBox::information(parent_, boxCaption(BoxKind::Information), text, QMessageBox::Ok);
}

void MessageBoxPrompts::error(const QString& text) {
    QMessageBox::critical(parent_, boxCaption(BoxKind::Error), text, QMessageBox::Ok);
}

QString errorBoxText(const QString& message) {
    // "Disque plein" becomes "Disque plein."; a text ending in "..." is left alone, and an empty
    // one becomes a single period.
    return message.endsWith(QLatin1Char('.')) ? message : message + QLatin1Char('.');
}

} // namespace vorandel::platform
