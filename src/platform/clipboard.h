#pragma once

#include <QString>

namespace vorandel::platform {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void clear() = 0;
    virtual void setText(const QString& text) = 0;
    virtual QString text() const = 0;
};

// The system clipboard (QClipboard); on Windows Qt also offers the ANSI text form.
class SystemClipboard : public Clipboard {
public:
    void clear() override;
    void setText(const QString& text) override;
    QString text() const override;
};

} // namespace vorandel::platform
