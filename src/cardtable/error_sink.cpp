#include "cardtable/error_sink.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <cstdio>

namespace vorandel {

void raiseAfterEvent(std::exception_ptr error) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "erreur inconnue\n");
        }
        return;
    }
    // Queued to the application object: thrown from that event, it reaches the event loop's
    // handler like any command's error.
    QMetaObject::invokeMethod(
        app, [error = std::move(error)] { std::rethrow_exception(error); }, Qt::QueuedConnection);
}

} // namespace vorandel
