/*
 * Passes each call on to the application's QClipboard, so the QGuiApplication must exist before a
 * call is made.
 */
#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vorandel::platform {

void SystemClipboard::clear() {
    QGuiApplication::clipboard()->clear();
}

void SystemClipboard::setText(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

QString SystemClipboard::text() const {
    return QGuiApplication::clipboard()->text();
}

} // namespace vorandel::platform
