#include "cardtable/error_sink.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <cstdio>
#include <string>

namespace vorandel {

void raiseAfterEvent(const Error& error) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        std::fprintf(stderr, "%s\n", error.what());
        return;
    }
    // Queued to the application object: thrown from that event, it reaches the event loop's
    // handler like any command's error.
    QMetaObject::invokeMethod(
        app, [text = std::string(error.what())] { throw Error(text); }, Qt::QueuedConnection);
}

} // namespace vorandel
