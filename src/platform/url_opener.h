#pragma once

#include <QList>
#include <QUrl>

namespace vorandel::platform {

// Opens a web address, or a local page such as the help file, in the desktop's browser.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool open(const QUrl& url) = 0;
};

class DesktopUrlOpener : public UrlOpener {
public:
    bool open(const QUrl& url) override;
};

} // namespace vorandel::platform
