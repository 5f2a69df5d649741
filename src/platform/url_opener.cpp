/*
 * Passes the address to Qt's desktop services and returns their answer unchanged.
 */
#include "platform/url_opener.h"

#include <QDesktopServices>

namespace vorandel::platform {

bool DesktopUrlOpener::open(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

} // namespace vorandel::platform
